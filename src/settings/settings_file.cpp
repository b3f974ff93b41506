#include "settings/settings_file.h"

#include <exception>
#include <filesystem>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "base/utf8_path.h"
#include "places/user_folders.h"
#include "settings/profile_format.h"
#include "settings/settings_file_io.h"

namespace kobalist {
namespace {

constexpr char16_t kMissing[] = u"ERROR";
constexpr char kFileName[] = "kobalist.ini";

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
    // A file that does not exist counts as empty content, so the first write creates it. One that
    // exists but cannot be read throws instead, which keeps its other keys from being lost.
    std::optional<std::string> written =
        WriteProfileValue(ReadSettingsBytes(path).value_or(std::string()), Section, KEY, Value);
    if (!written) return false;
    ReplaceSettingsBytes(path, *written);
    return true;
  } catch (const std::exception&) {
    return false;
  }
}

std::u16string SettingsFilePathFor(const std::string& programFolder,
                                   const std::function<std::string()>& userSettingsFolder) {
  const std::filesystem::path beside = PathFromUtf8(programFolder) / kFileName;
  std::error_code error;
  // An installed copy keeps the settings per user, whoever runs it and whatever stands there.
  if (!IsInstalledProgramFolder(programFolder) &&
      (std::filesystem::exists(beside, error) || FolderGrantsWrite(programFolder))) {
    return FromUtf8(Utf8FromPath(beside));
  }
  return FromUtf8(Utf8FromPath(PathFromUtf8(userSettingsFolder()) / kFileName));
}

std::u16string SettingsFilePath() {
  return SettingsFilePathFor(ExecutableFolder(), UserSettingsFolder);
}

}  // namespace kobalist
