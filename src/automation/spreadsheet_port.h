#pragma once

#include <cstdint>
#include <memory>
#include <span>
#include <string>
#include <vector>

#include "run/cell_value.h"

namespace kobalist {

// The spreadsheet application's object model as the workbook binding uses it. Every
// operation either does its work or throws OperationFailure saying, in Japanese, what it
// was doing and why it failed; none waits on a dialog. Objects stay usable as long as
// their application runs; after it has gone, each call fails.

// One worksheet. Every call goes to the application at once; nothing is cached.
class SpreadsheetWorksheet {
 public:
  virtual ~SpreadsheetWorksheet() = default;

  // Makes this the active sheet of its workbook's window and that workbook the current one.
  virtual void Activate() = 0;
  // The cell's current value; a formula counts by its current result. Rows and columns
  // count from 1.
  virtual CellValue ReadValue(int32_t row, int column) = 0;
  // Added for row reads with fewer calls: the current values of the row's cells in
  // columns (ascending, at least one), in that order, as ReadValue gives each. This
  // default reads them one by one, so an adapter need not override it; one whose
  // application gives a range's values in one call (a range's value array) should.
  virtual std::vector<CellValue> ReadRowValues(int32_t row, std::span<const int> columns) {
    std::vector<CellValue> values;
    for (int column : columns) values.push_back(ReadValue(row, column));
    return values;
  }
  // Fills the row's cells from firstColumn to lastColumn solid pure red (0xFF0000) as one
  // range, so that a failure leaves none of them painted rather than some. Their values,
  // fonts, borders and number formats stay as they are; the workbook then shows as modified
  // and is never saved. Fails when the fill did not take (a protected sheet), naming the
  // sheet and the cause.
  virtual void PaintRowRed(int32_t row, int firstColumn, int lastColumn) = 0;
};

class SpreadsheetWorkbook {
 public:
  virtual ~SpreadsheetWorkbook() = default;

  // The first worksheet in tab order.
  virtual std::unique_ptr<SpreadsheetWorksheet> FirstWorksheet() = 0;
};

class SpreadsheetApplication {
 public:
  virtual ~SpreadsheetApplication() = default;

  // Opens the file at path as a workbook.
  virtual std::unique_ptr<SpreadsheetWorkbook> Open(const std::u16string& path) = 0;
  // The workbook that is current in the application.
  virtual std::unique_ptr<SpreadsheetWorkbook> ActiveWorkbook() = 0;
  // The workbook of the file at path: the copy already open, or else the file opened.
  virtual std::unique_ptr<SpreadsheetWorkbook> WorkbookByFile(const std::u16string& path) = 0;
  // Shows the application's window with the workbooks taken through this object.
  virtual void MakeVisible() = 0;
};

class SpreadsheetPlatform {
 public:
  virtual ~SpreadsheetPlatform() = default;

  // The running application, or nullptr when none runs.
  virtual std::unique_ptr<SpreadsheetApplication> Attach() = 0;
  // Starts a new application, with no workbook shown yet.
  virtual std::unique_ptr<SpreadsheetApplication> Launch() = 0;
};

}  // namespace kobalist
