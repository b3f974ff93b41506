#include "automation/chromium/windows/command_line_windows.h"

namespace kobalist {
namespace {

void AppendQuoted(const std::wstring& argument, std::wstring& line) {
  if (!argument.empty() && argument.find_first_of(L" \t\n\v\"") == std::wstring::npos) {
    line += argument;
    return;
  }
  line += L'"';
  size_t backslashes = 0;
  for (wchar_t c : argument) {
    if (c == L'\\') {
      ++backslashes;
      continue;
    }
    // Backslashes count double before a quote, and the quote gets one of its own.
    if (c == L'"') backslashes = backslashes * 2 + 1;
    line.append(backslashes, L'\\');
    backslashes = 0;
    line += c;
  }
  // Before the closing quote, backslashes count double too.
  line.append(backslashes * 2, L'\\');
  line += L'"';
}

}  // namespace

std::wstring WindowsCommandLine(const std::vector<std::wstring>& arguments) {
  std::wstring line;
  for (size_t i = 0; i < arguments.size(); ++i) {
    if (i > 0) line += L' ';
    AppendQuoted(arguments[i], line);
  }
  return line;
}

}  // namespace kobalist
