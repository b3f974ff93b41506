#pragma once

#include <string>
#include <string_view>

// Every text the settings library puts into a failure's description.
namespace kobalist::settings_texts {

inline constexpr char16_t kLocationUnknown[] = u"設定ファイルの場所を決められません";
// source: where the path was asked for, when it is worth naming.
inline std::u16string ExecutablePathUnreadable(std::u16string_view source) {
  if (source.empty()) return u"実行ファイルのパスを読めません";
  return u"実行ファイルのパス (" + std::u16string(source) + u") を読めません";
}

// What failed on a file, followed by its path.
inline constexpr char16_t kTemporaryNotCreated[] = u"設定ファイルの一時ファイルを作れません";
inline constexpr char16_t kTemporaryNotWritten[] = u"設定ファイルの一時ファイルに書けません";
inline constexpr char16_t kTemporaryModeNotSet[] =
    u"設定ファイルの一時ファイルに元の権限を付けられません";
inline constexpr char16_t kTemporaryNotSynced[] =
    u"設定ファイルの一時ファイルをディスクに書き込めません";
inline constexpr char16_t kTemporaryNotClosed[] = u"設定ファイルの一時ファイルを閉じられません";
inline constexpr char16_t kNotOpened[] = u"設定ファイルを開けません";
inline constexpr char16_t kNotRead[] = u"設定ファイルを読めません";
inline constexpr char16_t kNotWritable[] = u"設定ファイルに書き込めません";
inline constexpr char16_t kNotReplaced[] = u"設定ファイルを置き換えられません";
inline std::u16string OnFile(std::u16string_view failed, std::u16string_view path) {
  return std::u16string(failed) + u"「" + std::u16string(path) + u"」";
}

// Code page 932.
inline constexpr char16_t kConverterUnavailable[] = u"文字コード CP932 の変換を用意できません";
inline constexpr char16_t kNotConverted[] = u"文字列を CP932 に変換できません";

}  // namespace kobalist::settings_texts
