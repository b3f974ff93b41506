#pragma once

#include <com/sun/star/frame/XModel.hpp>
#include <com/sun/star/sheet/XSpreadsheet.hpp>
#include <memory>
#include <optional>
#include <string>

#include "automation/calc/calc_cell_reader.h"
#include "automation/calc/office_connection.h"
#include "automation/spreadsheet_port.h"

namespace kobalist::calc {

// One sheet of a Calc document. Every call goes to the office; only number formats'
// kinds are remembered.
class CalcWorksheet : public SpreadsheetWorksheet {
 public:
  CalcWorksheet(std::shared_ptr<OfficeConnection> connection,
                const css::uno::Reference<css::frame::XModel>& document,
                const css::uno::Reference<css::sheet::XSpreadsheet>& sheet,
                std::u16string documentName);

  void Activate() override;
  CellValue ReadValue(int32_t row, int column) override;
  std::vector<CellValue> ReadRowValues(int32_t row, std::span<const int> columns) override;
  void PaintRowRed(int32_t row, int firstColumn, int lastColumn) override;

 private:
  css::uno::Reference<css::table::XCell> Cell(int32_t row, int column);
  // Throws css::uno::Exception.
  CalcCellReader& Reader();
  // Why the office left the sheet as it was. Throws css::uno::Exception.
  std::u16string WhyAChangeDidNotTake();

  std::shared_ptr<OfficeConnection> connection_;
  css::uno::Reference<css::frame::XModel> document_;
  css::uno::Reference<css::sheet::XSpreadsheet> sheet_;
  std::u16string documentName_;
  std::optional<CalcCellReader> reader_;
};

}  // namespace kobalist::calc
