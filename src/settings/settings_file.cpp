#include "settings/settings_file.h"

#include <unistd.h>

#include <cerrno>
#include <exception>
#include <system_error>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "settings/profile_format.h"
#include "settings/settings_file_io.h"

namespace kobalist {
namespace {

constexpr char16_t kMissing[] = u"ERROR";

std::string ExecutablePath() {
  std::string path(256, '\0');
  for (;;) {
    ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
    if (length < 0) {
      throw OperationFailure(
          u"設定ファイルの場所を決められません: 実行ファイルのパス (/proc/self/exe) "
          u"を読めません: " +
          FromUtf8(std::generic_category().message(errno)));
    }
    if (static_cast<size_t>(length) < path.size()) return path.substr(0, length);
    path.resize(path.size() * 2);
  }
}

}  // namespace

// A failure of either operation shows only in its result: the callers run resume-on-error.
std::u16string GetINIValue(const std::u16string& KEY, const std::u16string& Section,
                           const std::u16string& ININame) {
  try {
    std::optional<std::string> file = ReadSettingsBytes(ToUtf8(ININame));
    if (!file) return kMissing;
    return ReadProfileValue(*file, Section, KEY).value_or(kMissing);
  } catch (const std::exception&) {
    return kMissing;
  }
}

bool SetINIValue(const std::u16string& Value, const std::u16string& KEY,
                 const std::u16string& Section, const std::u16string& ININame) {
  try {
    std::string path = ToUtf8(ININame);
    std::optional<std::string> written =
        WriteProfileValue(ReadSettingsBytes(path).value_or(std::string()), Section, KEY, Value);
    if (!written) return false;
    ReplaceSettingsBytes(path, *written);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::u16string SettingsFilePath() {
  std::string executable = ExecutablePath();
  return FromUtf8(executable.substr(0, executable.rfind('/') + 1) + "kobalist.ini");
}

}  // namespace kobalist
