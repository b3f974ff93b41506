// The spreadsheet contract's stage on Linux: a headless LibreOffice of the test's own, looked
// at through a probe connection of its own.
#include <signal.h>

#include <cerrno>
#include <cstring>
#include <optional>
#include <stdexcept>
#include <utility>

#include "automation/calc/calc_platform.h"
#include "base/number_text.h"
#include "base/text_encoding.h"
#include "office_test_environment.h"
#include "tests/automation/spreadsheet_stage.h"
#include "tests/support/calc/calc_document_probe.h"

namespace kobalist::testing {
namespace {

using Kind = SheetCell::Kind;

// The cell as LibreOffice is told to hold it: a truth value and a date are numbers in their
// formats, empty text and an error the formulas that give them.
std::optional<ProbeCell> ProbeCellOf(int32_t row, int column, const SheetCell& cell) {
  // Currency, truth values and dates differ from a plain number only in the format passed here;
  // the number itself is written the same way for all.
  const auto number = [&](std::u16string format) {
    return ProbeCell{row, column, ProbeCell::Kind::kNumber, NumberText(cell.number),
                     std::move(format)};
  };
  const auto formula = [&](std::u16string text) {
    return ProbeCell{row, column, ProbeCell::Kind::kFormula, std::move(text), u""};
  };
  switch (cell.kind) {
    case Kind::kEmpty:
      // No cell is written at all, which keeps an empty cell apart from one whose text is empty.
      return std::nullopt;
    case Kind::kNumber:
      return number(u"");
    case Kind::kCurrency:
      return number(u"[$¥-411]#,##0");
    case Kind::kText:
      // Storing an empty string would leave the cell empty, so a formula that results in empty
      // text stands in for it.
      if (cell.text.empty()) return formula(u"=\"\"");
      return ProbeCell{row, column, ProbeCell::Kind::kText, cell.text, u""};
    case Kind::kTruth:
      return number(u"BOOLEAN");
    case Kind::kDate:
      return number(u"YYYY/MM/DD");
    case Kind::kError:
      if (cell.text == u"#N/A") return formula(u"=NA()");
      if (cell.text == u"#DIV/0!") return formula(u"=1/0");
      // Stops the test rather than building a workbook without the error it asked for. A new error
      // text needs its formula added above.
      throw std::invalid_argument("no formula gives the error " + ToUtf8(cell.text));
  }
  // Each case above returns or throws, so only a value outside the listed kinds gets here.
  return std::nullopt;
}

// The ending is compared with its case, and a name that matches neither ending is written as
// .xlsx.
std::string FilterOf(const std::u16string& name) {
  if (name.ends_with(u".xls")) return "MS Excel 97";
  if (name.ends_with(u".ods")) return "calc8";
  return "Calc MS Excel 2007 XML";
}

class CalcSpreadsheetStage : public SpreadsheetStage {
 public:
  SpreadsheetPlatform& Platform() override { return platform_; }

  // Made by an office of their own, ended before the test looks.
  std::vector<std::u16string> WriteWorkbooks(std::span<const WorkbookFile> files) override {
    // Uses the same profile and pipe name as platform_, so this office must be gone before
    // StartWith launches the other. Both locals end with the function, the probe before the office
    // it talks to. Call this before StartWith.
    CalcPlatform maker(environment_.Options());
    if (maker.Launch() == nullptr) throw std::runtime_error("no office to make the workbooks");
    CalcDocumentProbe probe(maker.options());
    std::vector<std::u16string> paths;
    for (const WorkbookFile& file : files) {
      std::vector<ProbeCell> cells;
      for (size_t row = 0; row < file.rows.size(); ++row) {
        for (size_t column = 0; column < file.rows[row].size(); ++column) {
          // Indexes count from 0 and sheet positions from 1, so rows[0][0] becomes A1 and
          // rows[2][1] becomes B3.
          const auto cell = ProbeCellOf(static_cast<int32_t>(row + 1), static_cast<int>(column + 1),
                                        file.rows[row][column]);
          if (cell) cells.push_back(*cell);
        }
      }
      paths.push_back(environment_.Path(ToUtf8(file.name)));
      probe.CreateWorkbook(paths.back(), FilterOf(file.name), cells);
    }
    return paths;
  }

  void StartWith(std::span<const std::u16string> paths) override {
    if (platform_.Launch() == nullptr) throw std::runtime_error("the office did not start");
    // Loads in the given order and activates each in turn, so the last path is the active workbook
    // when the test begins.
    for (const std::u16string& path : paths) Probe().LoadAndActivate(path);
  }
  void ShowAnotherSheet(const std::u16string& path) override { Probe().ShowNewSecondSheet(path); }
  int ActiveSheetNumber(const std::u16string& path) override {
    // The probe counts sheets from 0, the stage from 1.
    return Probe().ActiveSheetIndex(path) + 1;
  }
  int OpenCopies(const std::u16string& path) override { return Probe().LoadedCopies(path); }
  CellPaint Paint(const std::u16string& path, int32_t row, int column) override {
    const CalcDocumentProbe::Fill fill = Probe().CellFill(path, row, column);
    // Asked first, because the color of a transparent fill says nothing about what is seen.
    if (fill.transparent) return CellPaint::kNone;
    return fill.color == 0xFF0000 ? CellPaint::kSolidRed : CellPaint::kOther;
  }
  // Joins the shown text and the format code, so a comparison before and after notices a change in
  // either, even when the shown text stays the same.
  std::u16string ShownText(const std::u16string& path, int32_t row, int column) override {
    return Probe().CellShownText(path, row, column) + u" / " +
           Probe().CellFormatCode(path, row, column);
  }
  bool Modified(const std::u16string& path) override { return Probe().IsModified(path); }
  void SetNumber(const std::u16string& path, int32_t row, int column, double value) override {
    Probe().SetCellNumber(path, row, column, value);
  }
  // Returns the pieces a failure message must contain: the sheet's name in brackets, the word for
  // protection and the cell in column A, such as A5 for row 5.
  std::vector<std::string> Protect(const std::u16string& path, int32_t row) override {
    const std::string sheet = ToUtf8(Probe().ProtectFirstSheet(path));
    return {"シート「" + sheet + "」", "保護", "A" + std::to_string(row)};
  }
  void KillApplication() override {
    // Drops the connection before its office dies. The next call to Probe then connects to
    // whichever office runs by that time.
    probe_.reset();
    const pid_t office = platform_.LaunchedOfficePidForTesting();
    // The negative ID signals the whole process group, so processes started by the launched
    // soffice end too. Zero has to be ruled out first: kill with 0 would hit the test's own group.
    if (office <= 0 || kill(-office, SIGKILL) != 0) {
      throw std::runtime_error(std::string("the office was not killed: ") + std::strerror(errno));
    }
  }
  std::string GoneWords() override { return "LibreOffice との接続が切れています"; }

 private:
  // A probe of the office that runs now, made anew after a kill.
  CalcDocumentProbe& Probe() {
    // Connects on first use, so an office must be running when a method that looks through the
    // probe is called.
    if (!probe_) probe_.emplace(platform_.options());
    return *probe_;
  }

  // Built in this order and destroyed in reverse: the probe first, then the platform with its
  // office, and the folder with the profile last.
  OfficeTestEnvironment environment_;
  CalcPlatform platform_{environment_.Options()};
  std::optional<CalcDocumentProbe> probe_;
};

}  // namespace

std::unique_ptr<SpreadsheetStage> MakeSpreadsheetStage() {
  return std::make_unique<CalcSpreadsheetStage>();
}

}  // namespace kobalist::testing
