#include "automation/calc/calc_worksheet.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>

#include "automation/calc/calc_document_window.h"
#include "automation/calc/office_failure.h"
#include "automation/spreadsheet_cell_name.h"

namespace kobalist::calc {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

CalcWorksheet::CalcWorksheet(std::shared_ptr<OfficeConnection> connection,
                             Reference<css::frame::XModel> document,
                             Reference<css::sheet::XSpreadsheet> sheet, std::u16string documentName)
    : connection_(std::move(connection)),
      document_(std::move(document)),
      sheet_(std::move(sheet)),
      documentName_(std::move(documentName)) {}

void CalcWorksheet::Activate() {
  OfficeCall(u"ブック " + documentName_ + u" の先頭のシートをアクティブにできません", [&] {
    Reference<css::sheet::XSpreadsheetView>(document_->getCurrentController(), UNO_QUERY_THROW)
        ->setActiveSheet(sheet_);
    ShowDocumentWindow(document_, true);
  });
}

CellValue CalcWorksheet::ReadValue(int32_t row, int column) {
  return OfficeCall(
      u"ブック " + documentName_ + u" のセル " + SpreadsheetCellName(row, column) +
          u" を読めません",
      [&] {
        if (!reader_) {
          reader_.emplace(Reference<css::util::XNumberFormatsSupplier>(document_, UNO_QUERY_THROW)
                              ->getNumberFormats());
        }
        return reader_->Read(Cell(row, column));
      });
}

void CalcWorksheet::PaintRed(int32_t row, int column) {
  OfficeCall(u"ブック " + documentName_ + u" のセル " + SpreadsheetCellName(row, column) +
                 u" を赤く塗れません",
             [&] {
               // Names in ascending order, as setPropertyValues requires.
               css::uno::Sequence<rtl::OUString> names(2);
               names[0] = "CellBackColor";
               names[1] = "IsCellBackgroundTransparent";
               css::uno::Sequence<css::uno::Any> values(2);
               values[0] <<= sal_Int32(0xFF0000);
               values[1] <<= false;
               Reference<css::beans::XMultiPropertySet>(Cell(row, column), UNO_QUERY_THROW)
                   ->setPropertyValues(names, values);
             });
}

Reference<css::table::XCell> CalcWorksheet::Cell(int32_t row, int column) {
  // Positions count from 0 in the office; a negative one is refused there.
  return sheet_->getCellByPosition(column - 1, row - 1);
}

}  // namespace kobalist::calc
