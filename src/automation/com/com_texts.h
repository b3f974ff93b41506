#pragma once

#include <string>
#include <string_view>

// Every text the Excel adapter puts into a failure's description.
namespace kobalist::com_texts {

// Follows what was being done: "Excel の Application.Workbooks に失敗しました".
inline constexpr char16_t kFailed[] = u"に失敗しました";
inline std::u16string ExcelCall(std::u16string_view call) {
  return u"Excel の " + std::u16string(call);
}
inline std::u16string NoObjectReturned(std::u16string_view call) {
  return u"Excel の " + std::u16string(call) + u" はオブジェクトを返しませんでした";
}

// Starting COM and reaching Excel.
inline constexpr char16_t kApartmentStart[] = u"COM の開始";
inline constexpr char16_t kFilterRegistration[] = u"COM のメッセージフィルタの登録";
inline std::u16string Attach(std::u16string_view progId) {
  return u"実行中の " + std::u16string(progId) + u" への接続";
}
inline std::u16string Launch(std::u16string_view progId) {
  return std::u16string(progId) + u" の起動";
}
inline std::u16string BindByFile(std::u16string_view path) {
  return u"ブック「" + std::u16string(path) + u"」のファイルモニカーでの結び付け";
}

// Causes in plain words for the codes whose system text says little to a seller.
inline constexpr char16_t kBusy[] =
    u"Excel が呼び出しを受け付けません。セルの編集中か、ダイアログが開いています";
inline constexpr char16_t kDisconnected[] = u"Excel が終了したか、ブックが閉じられました";
inline constexpr char16_t kConnectionLost[] =
    u"Excel との接続が切れています。Excel が終了したか異常終了しました";

}  // namespace kobalist::com_texts
