#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "automation/spreadsheet_port.h"

namespace kobalist::testing {

// One cell of a workbook file that a stage writes, by what the seller typed into it.
struct SheetCell {
  enum class Kind {
    kEmpty,
    kNumber,    // number: the value
    kCurrency,  // a yen amount: the value, shown with its currency format
    kText,      // text: the text, "" for a cell holding empty text
    kTruth,     // a truth value: number 1 for TRUE, 0 for FALSE
    kDate,      // a date: number the day's serial, text how it is shown ("2024/03/15")
    kError,     // an error value: text the error ("#N/A")
  };
  Kind kind = Kind::kEmpty;
  double number = 0;
  std::u16string text;
};

using SheetRow = std::vector<SheetCell>;

struct WorkbookFile {
  std::u16string name;  // the file name, such as u"出品リスト.xlsx"
  std::vector<SheetRow> rows;
};

// How a cell's background looks, as the contract knows it.
enum class CellPaint { kNone, kSolidRed, kOther };

// A spreadsheet application of one platform as the binding's contract tests meet it: the
// adapter's own platform under test, and a hand of the test's that makes the workbook files,
// starts the application as the user would, looks at its documents and ends it. Documents are
// named by their file's path; the first worksheet is meant.
class SpreadsheetStage {
 public:
  virtual ~SpreadsheetStage() = default;

  // The platform the program would use, bound to this stage's application.
  virtual SpreadsheetPlatform& Platform() = 0;
  // Writes the files into a folder of the stage's, with no application left running; gives
  // their paths in the same order.
  virtual std::vector<std::u16string> WriteWorkbooks(std::span<const WorkbookFile> files) = 0;
  // Starts the application as the user would and opens the files, the last one current.
  virtual void StartWith(std::span<const std::u16string> paths) = 0;
  // Makes the workbook current with a worksheet other than its first one active.
  virtual void ShowAnotherSheet(const std::u16string& path) = 0;
  // 1 for the first worksheet of the workbook's window.
  virtual int ActiveSheetNumber(const std::u16string& path) = 0;
  virtual int OpenCopies(const std::u16string& path) = 0;
  virtual CellPaint Paint(const std::u16string& path, int32_t row, int column) = 0;
  virtual std::u16string ShownText(const std::u16string& path, int32_t row, int column) = 0;
  virtual bool Modified(const std::u16string& path) = 0;
  virtual void SetNumber(const std::u16string& path, int32_t row, int column, double value) = 0;
  // Protects the first worksheet; gives the words a refused paint of that row must show
  // besides the binding's own (the sheet, the cell or the call, the application's reason).
  virtual std::vector<std::string> Protect(const std::u16string& path, int32_t row) = 0;
  // Kills the application's processes, as a crash would, while the binding holds its objects.
  virtual void KillApplication() = 0;
  // What a call's failure says once the application has gone.
  virtual std::string GoneWords() = 0;
};

// The stage of the platform this test program is built for.
std::unique_ptr<SpreadsheetStage> MakeSpreadsheetStage();

}  // namespace kobalist::testing
