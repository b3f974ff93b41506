/*
 * Holds the adapter's Japanese failure texts as constants and as small functions that insert
 * names, paths and durations. The functions return strings of their own, so the views passed in
 * need to live just for the call. The views are copied into std::u16string before joining, as
 * operator+ takes no string view before C++26. Callers pass some texts as what failed and others
 * as the cause, so a cause such as kEmptyPath has to read well after a sentence such as
 * PathUnusable.
 */
#pragma once

#include <string>
#include <string_view>

// Every text the LibreOffice adapter puts into a failure's description.
namespace kobalist::calc_texts {

// Follows what failed when the office's connection is gone.
inline constexpr char16_t kConnectionLost[] =
    u"。LibreOffice との接続が切れています（LibreOffice が終了したか異常終了しました）";

// Starting and reaching the office.
inline constexpr char16_t kAttachFailed[] = u"起動中の LibreOffice に接続できません";
inline constexpr char16_t kLaunchFailed[] = u"LibreOffice を起動できません";
// Takes the bare pipe name, not the socket's path; ForeignPipe is the one that shows the path.
inline std::u16string ConnectFailed(std::u16string_view pipe) {
  return u"LibreOffice（パイプ " + std::u16string(pipe) + u"）に接続できません";
}
// A duration: "10 秒", "1.5 秒".
inline std::u16string Seconds(std::u16string_view number) {
  return std::u16string(number) + u" 秒";
}
// waited is a finished text from Seconds, unit included: "10 秒" runs straight on into "待っても". A
// bare number would leave the sentence without its unit.
inline std::u16string HandoverUnanswered(std::u16string_view pipe, std::u16string_view waited) {
  return u"起動中の LibreOffice にパイプ " + std::u16string(pipe) +
         u" での接続の受け付けを頼みましたが、" + std::u16string(waited) +
         u"待っても応答がありません";
}
// For a soffice that is still running when the time is up; LauncherHandedOver is for one that has
// ended.
inline std::u16string LaunchUnanswered(std::u16string_view pipe, std::u16string_view waited) {
  return u"LibreOffice を起動しましたが、" + std::u16string(waited) + u"待ってもパイプ " +
         std::u16string(pipe) + u" で応答しません";
}
// Both durations are texts from Seconds: endedAfter counts from the start of soffice to its end,
// waitedAfter from that end until the wait was given up. Swapping them compiles but tells a wrong
// story.
inline std::u16string LauncherHandedOver(std::u16string_view pipe, std::u16string_view endedAfter,
                                         std::u16string_view waitedAfter) {
  return u"LibreOffice（soffice）を起動しましたが、" + std::u16string(endedAfter) +
         u"で終了しました（同じプロファイルで動いている LibreOffice に起動を渡したとみられます）。"
         u"その後 " +
         std::u16string(waitedAfter) + u"待ってもパイプ " + std::u16string(pipe) +
         u" で応答しません";
}
// The pipes that another user may have made first.
inline constexpr char16_t kConnectionPipe[] = u"接続用のパイプ";
inline constexpr char16_t kHandoverPipe[] = u"起動の受け渡し用のパイプ";
// use is kConnectionPipe or kHandoverPipe and begins the sentence, so both are noun phrases
// without a full stop. owner is the numeric user id as text.
inline std::u16string ForeignPipe(std::u16string_view use, std::u16string_view path,
                                  std::u16string_view owner) {
  return std::u16string(use) + u"の名前 " + std::u16string(path) + u" を別のユーザー（ユーザーID " +
         std::u16string(owner) +
         u"）が先に作っています。そのユーザーに消してもらうか、管理者に相談してください";
}
inline constexpr char16_t kStartFailed[] = u"LibreOffice を起動できませんでした";
inline std::u16string ProgramStartFailed(std::u16string_view program) {
  return u"LibreOffice（" + std::u16string(program) + u"）を起動できませんでした";
}
inline std::u16string UnoStartFailed(std::u16string_view program) {
  return u"UNO の実行環境を起動できませんでした（" + std::u16string(program) + u"）";
}

// Workbooks.
inline std::u16string OpenFailed(std::u16string_view path) {
  return u"ファイル " + std::u16string(path) + u" をブックとして開けません";
}
inline constexpr char16_t kFileMissing[] = u"ファイルがありません";
inline constexpr char16_t kLoadRefused[] = u"LibreOffice が読み込みを拒みました";
inline constexpr char16_t kNotSpreadsheet[] = u"スプレッドシートではありません";
inline constexpr char16_t kActiveWorkbookFailed[] = u"LibreOffice のアクティブなブックを取れません";
inline constexpr char16_t kNoOpenDocument[] = u"開いている文書がありません";
inline constexpr char16_t kActiveNotSpreadsheet[] =
    u"アクティブな文書がスプレッドシートではありません";
inline constexpr char16_t kLoadedWorkbooksFailed[] =
    u"LibreOffice で開いているブックを調べられません";
inline constexpr char16_t kShowWindowFailed[] = u"LibreOffice のウィンドウを表示できません";
// The name of a workbook that was never saved.
inline constexpr char16_t kUnnamedWorkbook[] = u"（名前なし）";
// workbook is a display name from CalcWorkbook::NameOf, which may be kUnnamedWorkbook.
inline std::u16string FirstSheetFailed(std::u16string_view workbook) {
  return u"ブック " + std::u16string(workbook) + u" の先頭のシートを取れません";
}
inline std::u16string ActivateFailed(std::u16string_view workbook) {
  return u"ブック " + std::u16string(workbook) + u" の先頭のシートをアクティブにできません";
}
// cell may name one cell or several, since ReadRowValues passes the names of a whole row's
// columns.
inline std::u16string CellReadFailed(std::u16string_view workbook, std::u16string_view cell) {
  return u"ブック " + std::u16string(workbook) + u" のセル " + std::u16string(cell) +
         u" を読めません";
}
inline std::u16string CellPaintFailed(std::u16string_view workbook, std::u16string_view cell) {
  return u"ブック " + std::u16string(workbook) + u" のセル " + std::u16string(cell) +
         u" を赤く塗れません";
}
// Why a change the office accepted without an exception did not take.
inline std::u16string SheetProtected(std::u16string_view sheet) {
  // Chosen when the sheet reports protection after a change was ignored; SheetChangeRefused covers
  // the remaining cases, where the cause is unknown.
  return u"シート「" + std::u16string(sheet) +
         u"」が保護されているため、LibreOffice が変更を受け付けませんでした";
}
inline std::u16string SheetChangeRefused(std::u16string_view sheet) {
  return u"シート「" + std::u16string(sheet) + u"」への変更を LibreOffice が受け付けませんでした";
}

// Paths.
inline std::u16string PathUnusable(std::u16string_view path) {
  return u"パス「" + std::u16string(path) + u"」をファイルの場所にできません";
}
inline constexpr char16_t kEmptyPath[] = u"空のパスです";
inline std::u16string PathWithoutUrl(std::u16string_view path) {
  return u"パス「" + std::u16string(path) + u"」を URL にできません";
}

}  // namespace kobalist::calc_texts
