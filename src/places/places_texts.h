#pragma once

#include <string>

// The texts of the folder lookups, as the user reads them in a failure.
namespace kobalist::places_texts {

inline constexpr char16_t kUserFolderUnknown[] = u"利用者のフォルダーが分かりません";
// The same, naming the known folder that was asked for.
inline std::u16string UserFolderUnknown(const std::u16string& folder) {
  return kUserFolderUnknown + (u"（" + folder + u"）");
}

inline std::u16string NoAbsolutePath(const std::u16string& variable) {
  return variable + u" も HOME も絶対パスではありません";
}

}  // namespace kobalist::places_texts
