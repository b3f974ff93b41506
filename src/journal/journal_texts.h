#pragma once

#include <string>

// The journal's own texts, as the user reads them in the CSV file and the status label.
namespace kobalist::journal_texts {

// The header line, one name per column.
inline constexpr const char16_t* kColumns[] = {
    u"時刻", u"行",   u"出品ID",   u"SKU",  u"取扱い中止", u"処理",
    u"価格", u"在庫", u"最低価格", u"判定", u"内容",
};

// Column 判定: what the price rule made of the row's price.
inline constexpr char16_t kUndercut[] = u"値下げ";
inline constexpr char16_t kMatchedLowest[] = u"最低価格に合わせる";
inline constexpr char16_t kOutsideRange[] = u"範囲外のため据え置き";
inline constexpr char16_t kNoLowestPrice[] = u"最低価格なし";
inline constexpr char16_t kNoThreshold[] = u"クグリ値差額0のため据え置き";

// The kind of line (column 処理) for the lines that are not rows.
inline constexpr char16_t kStarted[] = u"開始";
inline constexpr char16_t kRowsBegin[] = u"設定";
inline constexpr char16_t kEnded[] = u"終了";

// Column 取扱い中止 of a row whose listing was cancelled as discontinued: cancelled now,
// found cancelled before (a run stopped after the cancellation), or the cancellation sent
// without its answer seen.
inline constexpr char16_t kCancelledAsDiscontinued[] = u"取消";
inline constexpr char16_t kCancelledBefore[] = u"取消済み";
inline constexpr char16_t kSentUnanswered[] = u"送信済み・結果未確認";

// Column 内容 of the line written as a form goes out (column 処理 kSentUnanswered).
inline constexpr char16_t kSentDiscontinuedCancel[] = u"取扱い中止の出品の取消を送信";
inline constexpr char16_t kSentZeroStockCancel[] = u"在庫0の出品の取消を送信";
inline constexpr char16_t kSentUpdate[] = u"価格・在庫の更新を送信";

// Column 処理 of a row, by what the row came to.
inline constexpr char16_t kUpdated[] = u"更新";
inline constexpr char16_t kNoInformation[] = u"情報なし（送信せず）";
inline constexpr char16_t kZeroStockCancelled[] = u"在庫0で出品取消・行を赤く";
inline constexpr char16_t kZeroStockNotFound[] = u"在庫0・取消対象なし・行を赤く";
inline constexpr char16_t kZeroStockLeft[] = u"在庫0・処理なし";
inline constexpr char16_t kFailed[] = u"失敗";

// Column 内容 of the end line, by how the run ended.
inline constexpr char16_t kEndNoWorkbookChosen[] = u"ワークブック未指定";
inline constexpr char16_t kEndLoginCancelled[] = u"ログインでキャンセル";
inline constexpr char16_t kEndOfData[] = u"データの終わり";
inline constexpr char16_t kEndFinalRow[] = u"最終行まで処理";
inline constexpr char16_t kEndStopped[] = u"停止";
inline constexpr char16_t kEndFailed[] = u"失敗";
// Between kEndFailed and the run's failure report.
inline constexpr char16_t kBeforeFailureReport[] = u"：";

// Column 内容 of the start and the settings lines: names before their values (the search
// key's value is the run's own text, run_texts::kExhibitIdKey or kSkuKey).
inline constexpr char16_t kWorkbook[] = u"ワークブック：";
inline constexpr char16_t kStartRow[] = u"開始行：";
inline constexpr char16_t kFinalRow[] = u"最終行：";
inline constexpr char16_t kSearchBy[] = u"対象コード：";
inline constexpr char16_t kUndercutThreshold[] = u"クグリ値差額：";
inline constexpr char16_t kUndercutAmount[] = u"クグリ値：";
inline constexpr char16_t kCancelZeroStock[] = u"在庫０商品を出品取消：";
inline constexpr char16_t kKeepStock[] = u"在庫数を変更しない：";
inline constexpr char16_t kTicked[] = u"する";
inline constexpr char16_t kUnticked[] = u"しない";
inline constexpr char16_t kSeparator[] = u"、";

// What the journal's files on disk could not do.
inline std::u16string CannotMakeFolder(const std::u16string& folder) {
  return u"フォルダー「" + folder + u"」を作れません";
}
inline std::u16string CannotMakeFile(const std::u16string& file) {
  return u"ファイル「" + file + u"」を作れません";
}
inline std::u16string CannotWrite(const std::u16string& file) {
  return u"ファイル「" + file + u"」に書き込めません";
}

// The status label after a run whose journal could not be written whole.
inline constexpr char16_t kWriteFailed[] = u"実行記録を書けませんでした：";
inline constexpr char16_t kNoFreeName[] = u"実行記録のファイル名が空いていません";

}  // namespace kobalist::journal_texts
