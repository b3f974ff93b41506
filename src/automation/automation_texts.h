#pragma once

#include <string>
#include <string_view>

// Every text the two bindings show: status texts, the login prompt and the descriptions of
// the failures they find themselves.
namespace kobalist::automation_texts {

// Status texts.
inline constexpr char16_t kLaunchingSpreadsheetStatus[] = u"Excelファイルを起動中・・・";

// The login prompt, with OK and Cancel.
inline constexpr char16_t kLoginPrompt[] =
    u"ログインしてください。準備ができたらOKを押してください。キャンセルで終了します。";

// What an unbound worksheet cannot do.
inline std::u16string CellUnreadable(std::u16string_view cell) {
  return u"セル " + std::u16string(cell) + u" を読めません";
}
inline std::u16string RowUnmarkable(std::u16string_view row) {
  return u"行 " + std::u16string(row) + u" に取消の印を付けられません";
}
// The failure of a worksheet that the binding could not bind, at what it cannot do.
inline std::u16string WorksheetUnbound(std::u16string_view whatFails) {
  return u"ワークシートを結び付けられなかったため、" + std::u16string(whatFails) + u"。";
}

}  // namespace kobalist::automation_texts
