#pragma once

#include <memory>
#include <string>

#include "automation/com/dispatch_object.h"
#include "automation/spreadsheet_port.h"

namespace kobalist::com {

// Excel's Application, Workbook and Worksheet as the spreadsheet port sees them. Each holds
// its one automation object and releases it when dropped.

class ExcelApplication : public SpreadsheetApplication {
 public:
  explicit ExcelApplication(DispatchObject application) : application_(std::move(application)) {}

  std::unique_ptr<SpreadsheetWorkbook> Open(const std::u16string& path) override;
  std::unique_ptr<SpreadsheetWorkbook> ActiveWorkbook() override;
  // Binds the path as a file moniker: the copy that is open already, or else the file
  // opened by the application registered for it.
  std::unique_ptr<SpreadsheetWorkbook> WorkbookByFile(const std::u16string& path) override;
  void MakeVisible() override;

 private:
  DispatchObject application_;
};

class ExcelWorkbook : public SpreadsheetWorkbook {
 public:
  explicit ExcelWorkbook(DispatchObject workbook) : workbook_(std::move(workbook)) {}

  std::unique_ptr<SpreadsheetWorksheet> FirstWorksheet() override;

 private:
  DispatchObject workbook_;
};

class ExcelWorksheet : public SpreadsheetWorksheet {
 public:
  explicit ExcelWorksheet(DispatchObject worksheet) : worksheet_(std::move(worksheet)) {}

  void Activate() override;
  CellValue ReadValue(int32_t row, int column) override;
  // Interior.ColorIndex = 3 (red in the default palette), then Interior.Pattern = xlSolid.
  void PaintRowRed(int32_t row, int firstColumn, int lastColumn) override;

 private:
  DispatchObject Cell(int32_t row, int column) const;

  DispatchObject worksheet_;
};

}  // namespace kobalist::com
