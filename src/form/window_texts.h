#pragma once

// Every text the window shows of its own: its title, the captions and tooltips of its
// controls and the file types of the Open dialog. The run's and the bindings' texts live
// in run/run_texts.h and automation/automation_texts.h.
namespace kobalist::window_texts {

// The caption of the window and of every message box.
inline constexpr char16_t kTitle[] = u"Kobalist";

// Captions and tooltips, by control.
inline constexpr char16_t kCommandopenCaption[] = u"ファイルを指定";
inline constexpr char16_t kCommandopenTip[] = u"Excelファイルを指定してください";
inline constexpr char16_t kCmdHenshuCaption[] = u"一括編集開始";
inline constexpr char16_t kCommandStopCaption[] = u"停止";
inline constexpr char16_t kCommandStopTip[] = u"データ取得を停止します";
inline constexpr char16_t kLabel8Caption[] = u"Excelﾌｧｲﾙ:";
inline constexpr char16_t kTextFileTip[] = u"ここにドラッグ＆ドロップ可能";
inline constexpr char16_t kLabel7Caption[] = u"対象コード：";
inline constexpr char16_t kLabelKugurisagakuCaption[] = u"クグリ値差額：";
inline constexpr char16_t kCheck1Caption[] = u"在庫０商品を出品取消";
inline constexpr char16_t kLabelKugurichiCaption[] = u"クグリ値：";
inline constexpr char16_t kCheck2Caption[] = u"在庫数を変更しない";
inline constexpr char16_t kLabel2Caption[] = u"開始行：";
inline constexpr char16_t kLabel3Caption[] = u"最終行：";
inline constexpr char16_t kLabel6Caption[] = u"corvane-lab";

// Combo1's list holds the run's search key texts (run_texts::kExhibitIdKey, kSkuKey).

// The Open dialog's file types.
inline constexpr char16_t kExcelFilesFilter[] = u"Excelファイル (*.xls)";
inline constexpr char16_t kCsvFilesFilter[] = u"CSVファイル (*.CSV)";

}  // namespace kobalist::window_texts
