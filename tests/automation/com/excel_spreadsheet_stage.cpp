// The spreadsheet contract's stage under Wine: the stand-in Excel, started and looked at
// through its StandIn members, over the program's own Excel platform.
#include <cmath>
#include <filesystem>
#include <optional>
#include <stdexcept>

#include "automation/com/com_apartment.h"
#include "automation/spreadsheet_factory.h"
#include "base/number_text.h"
#include "base/text_encoding.h"
#include "standin_excel_probe.h"
#include "tests/automation/spreadsheet_stage.h"

namespace kobalist::testing {
namespace {

using Kind = SheetCell::Kind;

// A cell in the stand-in's file format (standin_excel/standin_book.h).
std::string FileCell(const SheetCell& cell) {
  switch (cell.kind) {
    case Kind::kEmpty:
      return "";
    case Kind::kNumber:
      return "n:" + ToUtf8(NumberText(cell.number));
    case Kind::kCurrency:
      return "c:" + ToUtf8(NumberText(cell.number));
    case Kind::kText:
      return "t:" + ToUtf8(cell.text);
    case Kind::kTruth:
      return cell.number != 0 ? "b:TRUE" : "b:FALSE";
    case Kind::kDate:
      return "d:" + ToUtf8(NumberText(cell.number)) + "|" + ToUtf8(cell.text);
    case Kind::kError:
      return "e:" + ToUtf8(cell.text);
  }
  return "";
}

std::u16string NameOf(const std::u16string& path) {
  return std::filesystem::path(path).filename().u16string();
}

class ExcelSpreadsheetStage : public SpreadsheetStage {
 public:
  ~ExcelSpreadsheetStage() override {
    // Ends with the stage also a stand-in that the binding launched and the test never met.
    if (!excel_) excel_ = StandInExcel::Running();
  }

  SpreadsheetPlatform& Platform() override { return *platform_; }

  std::vector<std::u16string> WriteWorkbooks(std::span<const WorkbookFile> files) override {
    std::vector<std::u16string> paths;
    for (const WorkbookFile& file : files) {
      std::string rows;
      for (const SheetRow& row : file.rows) {
        for (size_t column = 0; column < row.size(); ++column) {
          rows += (column == 0 ? "" : "\t") + FileCell(row[column]);
        }
        rows += '\n';
      }
      paths.push_back(folder_.Write(file.name, rows));
    }
    return paths;
  }

  void StartWith(std::span<const std::u16string> paths) override {
    excel_.emplace(StandInExcel::Start());
    for (const std::u16string& path : paths) excel_->Open(path);
  }
  void ShowAnotherSheet(const std::u16string& path) override { Excel().Activate(NameOf(path), 2); }
  // The stand-in tells the active sheet of the current workbook only; 0 for another one.
  int ActiveSheetNumber(const std::u16string& path) override {
    const std::u16string active = Excel().ActiveSheet();
    const std::u16string prefix = NameOf(path) + u"!";
    return active.starts_with(prefix) ? std::stoi(ToUtf8(active.substr(prefix.size()))) : 0;
  }
  int OpenCopies(const std::u16string& path) override { return Excel().Copies(path); }
  CellPaint Paint(const std::u16string& path, int32_t row, int column) override {
    const std::u16string fill = Excel().Fill(NameOf(path), row, column);
    if (fill.empty()) return CellPaint::kNone;
    // ColorIndex 3 (red in the default palette), pattern solid.
    return fill == u"3/1" ? CellPaint::kSolidRed : CellPaint::kOther;
  }
  std::u16string ShownText(const std::u16string& path, int32_t row, int column) override {
    return Excel().Shown(NameOf(path), row, column);
  }
  bool Modified(const std::u16string& path) override { return !Excel().Saved(NameOf(path)); }
  void SetNumber(const std::u16string& path, int32_t row, int column, double value) override {
    if (value != std::trunc(value)) throw std::invalid_argument("the stage sets whole numbers");
    Excel().SetCell(NameOf(path), row, column, com::Variant(static_cast<int32_t>(value)));
  }
  std::vector<std::string> Protect(const std::u16string& path, int32_t row) override {
    Excel().Protect(NameOf(path));
    return {"Cells(" + std::to_string(row) + ", 1).Resize(1, 5).Interior.ColorIndex = 3",
            "Interior クラスの ColorIndex プロパティを設定できません"};
  }
  void KillApplication() override {
    Excel().Kill();
    excel_.reset();
  }
  std::string GoneWords() override { return "Excel との接続が切れています"; }

 private:
  // The stand-in the test started, or else the one the binding launched.
  StandInExcel& Excel() {
    if (!excel_) excel_ = StandInExcel::Running();
    if (!excel_) throw std::runtime_error("no stand-in Excel runs");
    return *excel_;
  }

  // Busy calls are retried for a short while here, so that a refusing Excel fails quickly.
  com::ComApartment apartment_{{std::chrono::seconds(2), std::chrono::milliseconds(50)}};
  // The program's own factory, as the composition makes the platform.
  std::unique_ptr<SpreadsheetPlatform> platform_ = MakeSpreadsheetPlatform({});
  WorkbookFolder folder_;
  std::optional<StandInExcel> excel_;
};

}  // namespace

std::unique_ptr<SpreadsheetStage> MakeSpreadsheetStage() {
  return std::make_unique<ExcelSpreadsheetStage>();
}

}  // namespace kobalist::testing
