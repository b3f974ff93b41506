#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace kobalist {

// A save writes the new settings to "<file name>.<process id>.<n>.tmp" beside the settings file
// and then puts it in the file's place. A program killed in between leaves that file behind;
// the next save removes those whose process has ended. Char is char (POSIX) or wchar_t (Windows).

template <typename Char>
std::basic_string<Char> TemporaryFileName(std::basic_string_view<Char> target, uint64_t processId,
                                          unsigned n) {
  const auto digits = [](uint64_t value) {
    std::basic_string<Char> text;
    do {
      text.insert(text.begin(), static_cast<Char>('0' + value % 10));
      value /= 10;
    } while (value != 0);
    return text;
  };
  std::basic_string<Char> name(target);
  name += static_cast<Char>('.');
  name += digits(processId);
  name += static_cast<Char>('.');
  name += digits(n);
  for (char c : std::string_view(".tmp")) name += static_cast<Char>(c);
  return name;
}

// The process that made `name` as a temporary file of the settings file `target` (both file
// names without their folder); nullopt when `name` is no such file.
template <typename Char>
std::optional<uint64_t> TemporaryFileOwner(std::basic_string_view<Char> name,
                                           std::basic_string_view<Char> target) {
  if (name.size() <= target.size() || name.substr(0, target.size()) != target) return std::nullopt;
  name.remove_prefix(target.size());
  // ".<digits>" as a number, taken off the front of name; nullopt without digits or beyond 64 bits.
  const auto number = [&name]() -> std::optional<uint64_t> {
    if (name.empty() || name.front() != static_cast<Char>('.')) return std::nullopt;
    name.remove_prefix(1);
    uint64_t value = 0;
    size_t length = 0;
    for (; length < name.size() && name[length] >= '0' && name[length] <= '9'; ++length) {
      if (length == 19) return std::nullopt;
      value = value * 10 + static_cast<uint64_t>(name[length] - '0');
    }
    if (length == 0) return std::nullopt;
    name.remove_prefix(length);
    return value;
  };
  const std::optional<uint64_t> processId = number();
  if (!processId || !number()) return std::nullopt;
  const std::string_view suffix = ".tmp";
  if (name.size() != suffix.size()) return std::nullopt;
  for (size_t i = 0; i < suffix.size(); ++i) {
    if (name[i] != static_cast<Char>(suffix[i])) return std::nullopt;
  }
  return processId;
}

}  // namespace kobalist
