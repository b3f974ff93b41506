#include "run/bulk_edit_run.h"

#include <cmath>
#include <limits>
#include <optional>

#include "base/number_text.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "run/cell_text.h"
#include "run/marketplace_pages.h"
#include "run/sheet_row.h"
#include "run/undercut_rule.h"

namespace kobalist {
namespace {

constexpr char16_t kNoWorkbookChosen[] = u"excelファイルを指定してください｡";
constexpr char16_t kCancelled[] = u"キャンセルしました";
constexpr char16_t kDesignPath[] = u"C:\\";

// Stands in when the binding itself threw: as with a binding that found no worksheet,
// the run notices at its first read.
class UnboundRowSource : public RowSource {
 public:
  CellValue ReadCell(int32_t, int) override { Fail(); }
  void MarkRow(int32_t) override { Fail(); }

 private:
  [[noreturn]] static void Fail() {
    throw OperationFailure(u"ワークシートを結び付けられませんでした");
  }
};

std::u16string CellName(int32_t row, int column) {
  return std::u16string(1, static_cast<char16_t>(u'A' + column - 1)) + IntegerText(row);
}

bool IsEndMarker(const CellValue& value) {
  switch (value.kind()) {
    case CellValue::Kind::kEmpty:
      return true;
    case CellValue::Kind::kNumber:
      return value.number() == 0;
    case CellValue::Kind::kText: {
      if (value.text().empty()) return true;
      std::optional<double> number = ReadNumber(value.text());
      return number && *number == 0;
    }
    case CellValue::Kind::kOther:
      return false;
  }
  return false;
}

int32_t ReadRowNumber(const std::u16string& text, std::u16string_view field) {
  std::optional<double> value = ReadNumber(text);
  if (!value || std::trunc(*value) != *value || *value < std::numeric_limits<int32_t>::min() ||
      *value > std::numeric_limits<int32_t>::max()) {
    throw OperationFailure(std::u16string(field) + u"「" + text +
                           u"」は行番号として読めません（32ビットの範囲の整数を入力してください）");
  }
  return static_cast<int32_t>(*value);
}

// The steps of one run from the window acquisition on. Every step first says what it is
// doing, so that the report of a failure can name the row and the step.
class RunSteps {
 public:
  RunSteps(RunHost& host, RunPlatform& platform, FormState& form, RowSource& rows,
           const SellerSiteAddresses& addresses)
      : host_(host), platform_(platform), form_(form), rows_(rows), addresses_(addresses) {}

  void Run() {
    Step(u"マーケットプレイスのブラウザーウィンドウの準備");
    PageDriver& page = platform_.AcquireMarketplaceWindow(addresses_.ListingPage(), host_);
    Step(u"ログインの確認");
    if (!platform_.AskForLogin()) return;

    Step(u"開始行・最終行の読み取り");
    const RunOptions options = host_.CurrentOptions();
    const int32_t startRow = ReadRowNumber(options.startRowText, u"開始行");
    const int32_t finalRow = ReadRowNumber(options.finalRowText, u"最終行");
    const SearchKeyKind keyKind = options.keyKind;
    UndercutRule rule;
    MarketplacePages pages(page, addresses_);

    for (int64_t row = startRow; row <= finalRow; ++row) {
      row_ = static_cast<int32_t>(row);
      host_.ShowStatus(IntegerText(row));
      form_.keepRunning = true;
      host_.ProcessPendingEvents();
      if (!form_.keepRunning) {
        host_.ShowMessage(kCancelled);
        return;
      }
      Step(u"セル" + CellName(*row_, 1) + u"の読み取り（データの終わりの判定）");
      if (IsEndMarker(rows_.ReadCell(*row_, 1))) return;
      HandleRow(pages, rule, keyKind);
    }
  }

  // The failure report: where the run was, and why it failed.
  std::u16string Report(const std::u16string& cause) const {
    std::u16string where = row_ ? IntegerText(*row_) + u"行目の" + step_ : step_;
    return where + u"で失敗したため、処理を中止しました。\n原因：" + cause;
  }

 private:
  void Step(std::u16string step) { step_ = std::move(step); }

  std::u16string ReadText(int column, std::u16string_view what) {
    Step(u"セル" + CellName(*row_, column) + u"（" + std::u16string(what) + u"）の読み取り");
    return CellText(rows_.ReadCell(*row_, column));
  }

  void HandleRow(MarketplacePages& pages, UndercutRule& rule, SearchKeyKind keyKind) {
    Step(u"出品一覧ページを開く処理");
    pages.OpenListingPage();

    SheetRow sheet;
    sheet.exhibitId = ReadText(1, u"出品ID");
    sheet.sku = ReadText(2, u"SKU");
    sheet.price = ReadText(4, u"価格");

    const bool byId = keyKind == SearchKeyKind::ExhibitId;
    Step(byId ? u"出品ID「" + sheet.exhibitId + u"」での検索"
              : u"SKU「" + sheet.sku + u"」での検索");
    pages.SearchListing(keyKind, byId ? sheet.exhibitId : sheet.sku);

    Step(u"取扱い中止の確認");
    if (pages.IsDiscontinued()) {
      Step(u"取扱いが中止された出品（出品ID「" + sheet.exhibitId + u"」）の取消");
      pages.CancelListing(sheet.exhibitId);
    }

    Step(u"検索結果からの出品IDの取り出し");
    sheet.exhibitId = pages.ExtractExhibitId();

    sheet.stock = ReadText(3, u"在庫");
    std::optional<double> stock = ReadNumber(sheet.stock);
    if (!stock) throw OperationFailure(u"在庫「" + sheet.stock + u"」は数値として読めません");

    if (*stock != 0) {
      UpdateListing(pages, rule, sheet);
    } else {
      HandleZeroStock(pages, sheet);
    }
  }

  void UpdateListing(MarketplacePages& pages, UndercutRule& rule, SheetRow& sheet) {
    Step(u"更新ページ（出品ID「" + sheet.exhibitId + u"」）を開く処理");
    const std::u16string pageText = pages.OpenUpdatePage(sheet.exhibitId);
    if (MarketplacePages::ShowsNoInformation(pageText)) return;

    Step(u"更新ページの最低価格の読み取り");
    rule.UpdateLowestPrice(pageText);

    Step(u"クグリ値による価格の計算");
    const RunOptions options = host_.CurrentOptions();
    sheet.price =
        rule.ApplyUndercut(sheet.price, options.undercutThresholdText, options.undercutAmountText);

    Step(u"価格・在庫の送信");
    pages.SubmitUpdate(
        sheet.price, options.keepStock ? std::nullopt : std::optional<std::u16string>(sheet.stock));
  }

  void HandleZeroStock(MarketplacePages& pages, const SheetRow& sheet) {
    if (!host_.CurrentOptions().cancelZeroStock) return;
    Step(u"在庫0の出品（出品ID「" + sheet.exhibitId + u"」）の取消");
    pages.CancelListingIfFound(sheet.exhibitId);
    Step(u"行の色付け（A〜E列）");
    rows_.MarkRow(*row_);
  }

  RunHost& host_;
  RunPlatform& platform_;
  FormState& form_;
  RowSource& rows_;
  const SellerSiteAddresses& addresses_;
  std::optional<int32_t> row_;
  std::u16string step_;
};

}  // namespace

void BulkEditRun::Run() {
  // Up to the window acquisition a failing step is skipped in silence.
  try {
    form_.filePath = host_.CurrentOptions().workbookPath;
  } catch (...) {
  }
  if (form_.filePath == kDesignPath) {
    host_.ShowMessage(kNoWorkbookChosen);
    return;
  }
  std::unique_ptr<RowSource> rows;
  try {
    rows = platform_.BindWorkbook(form_.filePath, host_);
  } catch (...) {
  }
  if (!rows) rows = std::make_unique<UnboundRowSource>();

  RunSteps steps(host_, platform_, form_, *rows, addresses_);
  try {
    steps.Run();
  } catch (const OperationFailure& failure) {
    host_.ShowMessage(steps.Report(failure.Description()));
  } catch (const std::exception& failure) {
    host_.ShowMessage(steps.Report(FromUtf8(failure.what())));
  }
}

}  // namespace kobalist
