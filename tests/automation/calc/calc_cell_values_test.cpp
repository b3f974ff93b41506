/*
 * Checks what a read gives for cells in .xls, .xlsx, .ods and CSV files opened by a running
 * LibreOffice, and that a path without a file fails by name. One table supplies both the cells the
 * probe writes and the values expected back, so a new kind of cell needs only a new entry. The
 * fixture launches the office before each test, and the tests then reach it through Attach.
 */
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "automation/calc/calc_platform.h"
#include "base/operation_failure.h"
#include "office_test_environment.h"
#include "tests/run/cell_value_printer.h"
#include "tests/support/calc/calc_document_probe.h"

namespace kobalist {
namespace {

using Kind = ProbeCell::Kind;

struct CellCase {
  const char* what;
  ProbeCell cell;
  CellValue expected;
  // LibreOffice stores a truth value in .xls as a number shown "TRUE", which reads back,
  // in Excel too, as that number.
  bool xlsKeepsIt = true;
};

// Row by row: what the workbook's cell holds, and the value a read must give.
const std::vector<CellCase>& Cases() {
  // All entries go into one sheet, so no two may share a cell, and the value under test belongs in
  // column 1, the one that is read. The empty case therefore puts its text in column 2 of row 5.
  // The formula in row 12 needs a positive number in A1, here 123.5. The date is a day count:
  // 45292 days after 1899/12/30 is 2024/01/01.
  static const std::vector<CellCase> cases{
      {"number", {1, 1, Kind::kNumber, u"123.5", u""}, CellValue::Number(123.5)},
      {"zero", {2, 1, Kind::kNumber, u"0", u""}, CellValue::Number(0)},
      {"currency", {3, 1, Kind::kNumber, u"1980", u"[$¥-411]#,##0"}, CellValue::Number(1980)},
      {"digits as text", {4, 1, Kind::kText, u"00123", u""}, CellValue::Text(u"00123")},
      {"empty", {5, 2, Kind::kText, u"beside an empty A5", u""}, CellValue::Empty()},
      {"empty text", {6, 1, Kind::kFormula, u"=\"\"", u""}, CellValue::Text(u"")},
      {"truth value", {7, 1, Kind::kNumber, u"1", u"BOOLEAN"}, CellValue::Other(u"TRUE"), false},
      {"date", {8, 1, Kind::kNumber, u"45292", u"YYYY/MM/DD"}, CellValue::Other(u"2024/01/01")},
      {"error", {9, 1, Kind::kFormula, u"=1/0", u""}, CellValue::Other(u"#DIV/0!")},
      {"formula number", {10, 1, Kind::kFormula, u"=6*7", u""}, CellValue::Number(42)},
      {"formula truth value",
       {12, 1, Kind::kFormula, u"=A1>0", u"BOOLEAN"},
       CellValue::Other(u"TRUE"),
       false},
      {"japanese text", {11, 1, Kind::kText, u"在庫ソ表", u""}, CellValue::Text(u"在庫ソ表")},
  };
  return cases;
}

class CalcCellValuesTest : public ::testing::Test {
 protected:
  // A fatal failure here keeps the test body from running, so the tests can count on an office to
  // attach to.
  void SetUp() override { ASSERT_NE(platform_.Launch(), nullptr); }

  testing::OfficeTestEnvironment environment_;
  CalcPlatform platform_{environment_.Options()};
};

TEST_F(CalcCellValuesTest, WorkbooksReadAsTheirCellsHoldThem) {
  CalcDocumentProbe probe(platform_.options());
  std::vector<ProbeCell> cells;
  for (const CellCase& c : Cases()) cells.push_back(c.cell);
  for (const auto& [file, filter] :
       std::vector<std::pair<std::string, std::string>>{{"fixture.xls", "MS Excel 97"},
                                                        {"fixture.xlsx", "Calc MS Excel 2007 XML"},
                                                        {"fixture.ods", "calc8"}}) {
    SCOPED_TRACE(file);
    probe.CreateWorkbook(environment_.Path(file), filter, cells);
    // The application that Attach returns is a temporary gone after this statement, so the
    // worksheet has to go on working without it.
    auto worksheet = platform_.Attach()->Open(environment_.Path(file))->FirstWorksheet();
    for (const CellCase& c : Cases()) {
      SCOPED_TRACE(c.what);
      // Leaves out the two truth values for .xls only; the other formats must give them back as
      // TRUE.
      if (file == "fixture.xls" && !c.xlsKeepsIt) continue;
      EXPECT_EQ(worksheet->ReadValue(c.cell.row, 1), c.expected);
      // The same cell read with others of its row, from the row's value array.
      constexpr int kColumns[] = {1, 3};
      EXPECT_EQ(worksheet->ReadRowValues(c.cell.row, kColumns).front(), c.expected);
    }
  }
}

TEST_F(CalcCellValuesTest, CsvReadsUtf8WithOrWithoutBomAndCp932OtherwiseWithoutADialog) {
  // "在庫ソ" then a number, a date and a quoted field with a comma. In code page 932,
  // "ソ" is 0x83 0x5C: its second byte is a backslash.
  const std::string utf8 = "\xE5\x9C\xA8\xE5\xBA\xAB\xE3\x82\xBD,5,2024/01/02,\"a,b\"\r\n";
  // The same line as above in code page 932: two bytes for each Japanese character instead of
  // three, the rest unchanged.
  const std::string cp932 = "\x8D\xDD\x8C\xC9\x83\x5C,5,2024/01/02,\"a,b\"\r\n";
  environment_.WriteFile("utf8.csv", utf8);
  // The upper-case extension also checks that the file is taken for CSV whatever the case of its
  // name.
  environment_.WriteFile("bom.CSV", "\xEF\xBB\xBF" + utf8);
  environment_.WriteFile("sjis.csv", cp932);
  for (const char* file : {"utf8.csv", "bom.CSV", "sjis.csv"}) {
    SCOPED_TRACE(file);
    auto worksheet = platform_.Attach()->Open(environment_.Path(file))->FirstWorksheet();
    EXPECT_EQ(worksheet->ReadValue(1, 1), CellValue::Text(u"在庫ソ"));
    EXPECT_EQ(worksheet->ReadValue(1, 2), CellValue::Number(5));
    // Only the kind is checked, because how a date is shown depends on the format chosen when the
    // CSV is loaded.
    EXPECT_EQ(worksheet->ReadValue(1, 3).kind(), CellValue::Kind::kOther);
    EXPECT_EQ(worksheet->ReadValue(1, 4), CellValue::Text(u"a,b"));
    // The line break that ends the first line must not bring a value into a second row.
    EXPECT_EQ(worksheet->ReadValue(2, 1), CellValue::Empty());
  }
}

TEST_F(CalcCellValuesTest, PathsWithoutAFileFailToOpenSayingWhich) {
  // A folder with a workbook's name: the path exists, yet there is no file to open.
  std::filesystem::create_directory(ToUtf8(environment_.Path("folder.xls")));
  auto application = platform_.Attach();
  for (const char* file : {"missing.xls", "folder.xls"}) {
    SCOPED_TRACE(file);
    try {
      application->Open(environment_.Path(file));
      ADD_FAILURE() << "opened";
    } catch (const OperationFailure& failure) {
      EXPECT_NE(std::string(failure.what()).find(file), std::string::npos) << failure.what();
    }
  }
}

}  // namespace
}  // namespace kobalist
