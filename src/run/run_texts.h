#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "base/number_text.h"

// Every text the run shows: its messages, the step names of its failure report and the
// descriptions of the failures it finds itself.
namespace kobalist::run_texts {

// Messages.
inline constexpr char16_t kNoWorkbookChosen[] = u"excelファイルを指定してください｡";
inline constexpr char16_t kCancelled[] = u"キャンセルしました";

// The texts of the search key's list: the first selects the search by exhibit ID.
inline constexpr char16_t kExhibitIdKey[] = u"出品ID";
inline constexpr char16_t kSkuKey[] = u"SKU";

// The status while the browser's window is being made, for the run's and the maker link's.
inline constexpr char16_t kStartingBrowserStatus[] = u"IEを起動中・・・";

// The workbook path that the window shows until one is chosen; the run refuses it.
inline constexpr char16_t kUnchosenWorkbookPath[] = u"C:\\";

// The report of a failure that ended the run: where it was, and why it failed.
inline std::u16string FailureReport(std::optional<int32_t> row, std::u16string_view step,
                                    std::u16string_view cause) {
  std::u16string where =
      row ? IntegerText(*row) + u"行目の" + std::u16string(step) : std::u16string(step);
  return where + u"で失敗したため、処理を中止しました。\n原因：" + std::u16string(cause);
}

// The report of a failure before the row that a restart begins with (the window's
// acquisition, the login, a record that could not be written).
inline std::u16string FailureReportBeforeRow(std::optional<int32_t> row, std::u16string_view step,
                                             std::u16string_view cause) {
  if (!row) return FailureReport(std::nullopt, step, cause);
  return std::u16string(step) + u"で失敗したため、" + IntegerText(*row) +
         u"行目の前で処理を中止しました。\n原因：" + std::u16string(cause);
}

// What the row had sent to the site when it failed, after the report.
inline constexpr char16_t kDiscontinuedCancelForm[] = u"取扱い中止の出品の取消";
inline constexpr char16_t kZeroStockCancelForm[] = u"在庫0の出品の取消";
inline constexpr char16_t kUpdateForm[] = u"価格・在庫の更新";
inline std::u16string CancelConfirmed(std::u16string_view form) {
  return std::u16string(form) + u"（取消済み）";
}
inline std::u16string SentUnanswered(std::u16string_view form) {
  return std::u16string(form) + u"（送信済み・結果未確認）";
}
inline std::u16string SentInThisRow(const std::vector<std::u16string>& sent) {
  if (sent.empty()) return {};
  std::u16string text = u"\nこの行でサイトに送信済み：";
  for (size_t i = 0; i < sent.size(); ++i) text += (i > 0 ? u"、" : u"") + sent[i];
  return text;
}
// After the report when the spreadsheet application ended during the run.
inline std::u16string PaintedRowsLost(int32_t first, int32_t last) {
  const std::u16string rows = first == last
                                  ? IntegerText(first) + u"行目"
                                  : IntegerText(first) + u"〜" + IntegerText(last) + u"行目";
  return u"\n表計算ソフトが終了したため、この実行で赤くした行（" + rows +
         u"）の色は、保存していなければブックに残っていません。";
}

// Step names, as the failure report names them.
inline constexpr char16_t kStepAcquireWindow[] = u"マーケットプレイスのブラウザーウィンドウの準備";
inline constexpr char16_t kStepLogin[] = u"ログインの確認";
inline constexpr char16_t kStepReadRows[] = u"開始行・最終行の読み取り";
inline constexpr char16_t kStepOpenListingPage[] = u"出品一覧ページを開く処理";
inline constexpr char16_t kStepCheckDiscontinued[] = u"取扱い中止の確認";
inline constexpr char16_t kStepExtractExhibitId[] = u"検索結果からの出品IDの取り出し";
inline constexpr char16_t kStepReadLowestPrice[] = u"更新ページの最低価格の読み取り";
inline constexpr char16_t kStepApplyUndercut[] = u"クグリ値による価格の計算";
inline constexpr char16_t kStepSubmitUpdate[] = u"価格・在庫の送信";
inline constexpr char16_t kStepAwaitUpdateAnswer[] = u"価格・在庫の送信結果の確認";
inline constexpr char16_t kStepWriteRecord[] = u"実行記録の書き込み";
inline constexpr char16_t kStepMarkRow[] = u"行の色付け（A〜E列）";

inline std::u16string StepReadEndMarker(std::u16string_view cell) {
  return u"セル" + std::u16string(cell) + u"の読み取り（データの終わりの判定）";
}
inline std::u16string StepReadCell(std::u16string_view cell, std::u16string_view what) {
  return u"セル" + std::u16string(cell) + u"（" + std::u16string(what) + u"）の読み取り";
}
inline std::u16string StepSearchByExhibitId(std::u16string_view exhibitId) {
  return u"出品ID「" + std::u16string(exhibitId) + u"」での検索";
}
inline std::u16string StepSearchBySku(std::u16string_view sku) {
  return u"SKU「" + std::u16string(sku) + u"」での検索";
}
inline std::u16string StepCancelDiscontinued(std::u16string_view exhibitId) {
  return u"取扱いが中止された出品（出品ID「" + std::u16string(exhibitId) + u"」）の取消";
}
inline std::u16string StepOpenUpdatePage(std::u16string_view exhibitId) {
  return u"更新ページ（出品ID「" + std::u16string(exhibitId) + u"」）を開く処理";
}
inline std::u16string StepCancelZeroStock(std::u16string_view exhibitId) {
  return u"在庫0の出品（出品ID「" + std::u16string(exhibitId) + u"」）の取消";
}

// The names of the window's fields and the workbook's columns, as the texts above and
// below name them.
inline constexpr char16_t kStartRowField[] = u"開始行";
inline constexpr char16_t kFinalRowField[] = u"最終行";
inline constexpr char16_t kUndercutThresholdField[] = u"クグリ値差額";
inline constexpr char16_t kUndercutAmountField[] = u"クグリ値";
inline constexpr char16_t kExhibitIdColumn[] = u"出品ID";
inline constexpr char16_t kSkuColumn[] = u"SKU";
inline constexpr char16_t kStockColumn[] = u"在庫";
inline constexpr char16_t kPriceColumn[] = u"価格";

// The name of a cell whose column has no letters (a column below 1).
inline std::u16string CellWithoutColumnLetters(std::u16string_view column,
                                               std::u16string_view row) {
  return u"列" + std::u16string(column) + u" 行" + std::u16string(row);
}

// Failures the run finds itself.
inline std::u16string RowNumberUnreadable(std::u16string_view field, std::u16string_view text) {
  return std::u16string(field) + u"「" + std::u16string(text) +
         u"」は行番号として読めません（2,147,483,647 までの整数を入力してください）";
}
inline std::u16string IntegerUnreadable(std::u16string_view field, std::u16string_view text) {
  return std::u16string(field) + u"「" + std::u16string(text) +
         u"」は数として読めません（-2,147,483,648〜2,147,483,647 "
         u"円の範囲の数を半角で入力してください）";
}
inline std::u16string NumberUnreadable(std::u16string_view field, std::u16string_view text) {
  return std::u16string(field) + u"「" + std::u16string(text) + u"」は数値として読めません";
}
inline std::u16string PriceDifferenceOutOfRange(std::u16string_view price) {
  return u"価格「" + std::u16string(price) +
         u"」と最低価格の差が扱える範囲（±2,147,483,647 円）を超えています";
}
inline std::u16string UndercutPriceOutOfRange(int64_t price) {
  return u"クグリ値で求めた価格 " + IntegerText(price) +
         u" 円が扱える範囲（±2,147,483,647 円）を超えています";
}
inline std::u16string UndercutPriceBelowOneYen(int64_t price) {
  return u"クグリ値で求めた価格 " + IntegerText(price) + u" 円は1円未満のため送信しません";
}
inline constexpr char16_t kNoLowestPrice[] = u"更新ページに「最低価格」がありません";
inline constexpr char16_t kLowestPriceOutOfRange[] =
    u"更新ページの最低価格が扱える範囲（2,147,483,647 円まで）を超えています";
inline std::u16string CellValueNotText(std::u16string_view shown) {
  return u"真偽値・日付・エラー値（" + std::u16string(shown) + u"）は文字として扱えません";
}

}  // namespace kobalist::run_texts
