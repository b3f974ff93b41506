/*
 * Reads cells of one sheet and paints cells of a row over UNO. Each exchange runs inside
 * OfficeCall, so an office exception leaves as an OperationFailure that names what was being done.
 * Rows and columns arrive counted from 1 and are lowered by one where the office's positions are
 * built. Both ways of reading share one cell reader, made at first use, while painting reads its
 * result back before it counts as done.
 */
#include "automation/calc/calc_worksheet.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/container/XNamed.hpp>
#include <com/sun/star/sheet/XSpreadsheetView.hpp>
#include <com/sun/star/util/XNumberFormatsSupplier.hpp>
#include <com/sun/star/util/XProtectable.hpp>

#include "automation/calc/calc_document_window.h"
#include "automation/calc/calc_texts.h"
#include "automation/calc/office_failure.h"
#include "automation/calc/uno_environment.h"
#include "run/spreadsheet_cell_name.h"

namespace kobalist::calc {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

namespace {

constexpr sal_Int32 kRed = 0xFF0000;

}  // namespace

// The shared connection keeps the bridge from being ended while this sheet lives. Declared first,
// it is released last, after the references that go through it.
CalcWorksheet::CalcWorksheet(std::shared_ptr<OfficeConnection> connection,
                             const Reference<css::frame::XModel>& document,
                             const Reference<css::sheet::XSpreadsheet>& sheet,
                             std::u16string documentName)
    : connection_(std::move(connection)),
      document_(document),
      sheet_(sheet),
      documentName_(std::move(documentName)) {}

void CalcWorksheet::Activate() {
  OfficeCall(FailureKind::kWorkbookUnavailable, calc_texts::ActivateFailed(documentName_), [&] {
    // UNO_QUERY_THROW throws when the document has no controller or its view shows no spreadsheet;
    // OfficeCall turns that into kWorkbookUnavailable.
    Reference<css::sheet::XSpreadsheetView>(document_->getCurrentController(), UNO_QUERY_THROW)
        ->setActiveSheet(sheet_);
    ShowDocumentWindow(document_, true);
  });
}

CellValue CalcWorksheet::ReadValue(int32_t row, int column) {
  return OfficeCall(FailureKind::kCellUnreadable,
                    calc_texts::CellReadFailed(documentName_, SpreadsheetCellName(row, column)),
                    [&] { return Reader().Read(Cell(row, column)); });
}

std::vector<CellValue> CalcWorksheet::ReadRowValues(int32_t row, std::span<const int> columns) {
  if (columns.size() == 1) return {ReadValue(row, columns.front())};
  return OfficeCall(
      FailureKind::kCellUnreadable,
      calc_texts::CellReadFailed(documentName_, SpreadsheetCellNames(row, columns)), [&] {
        // Positions count from 0 in the office; a negative one is refused there.
        const int first = columns.front();
        std::vector<int> offsets;
        // Columns 3, 5 and 6 give offsets 0, 2 and 3 in a range over positions 2 to 5. Column 4
        // lies in the range without an offset. The columns must not be empty, and the first and
        // last must be the smallest and largest.
        for (int column : columns) offsets.push_back(column - first);
        return Reader().ReadRow(
            sheet_->getCellRangeByPosition(first - 1, row - 1, columns.back() - 1, row - 1),
            offsets);
      });
}

void CalcWorksheet::PaintRowRed(int32_t row, int firstColumn, int lastColumn) {
  const std::u16string doing = calc_texts::CellPaintFailed(
      documentName_, SpreadsheetRangeName(row, firstColumn, lastColumn));
  OfficeCall(FailureKind::kCellUnreadable, doing, [&] {
    // Names in ascending order, as setPropertyValues requires.
    css::uno::Sequence<rtl::OUString> names(2);
    names[0] = "CellBackColor";
    names[1] = "IsCellBackgroundTransparent";
    css::uno::Sequence<css::uno::Any> values(2);
    values[0] <<= kRed;
    values[1] <<= false;
    // Positions count from 0 in the office.
    Reference<css::beans::XMultiPropertySet> cells(
        sheet_->getCellRangeByPosition(firstColumn - 1, row - 1, lastColumn - 1, row - 1),
        UNO_QUERY_THROW);
    cells->setPropertyValues(names, values);
    // The office ignores a change it refuses (a protected sheet) without a word; a range
    // whose cells differ reads as no value.
    const css::uno::Sequence<css::uno::Any> now = cells->getPropertyValues(names);
    // Both start as "not painted": a void value makes >>= return false and leaves them unchanged.
    sal_Int32 color = 0;
    bool transparent = true;
    if (!(now[0] >>= color) || color != kRed || !(now[1] >>= transparent) || transparent) {
      // OfficeCall passes an OperationFailure on as it is, so this reason reaches the caller.
      throw OperationFailure(FailureKind::kCellUnreadable, doing, WhyAChangeDidNotTake());
    }
  });
}

std::u16string CalcWorksheet::WhyAChangeDidNotTake() {
  const std::u16string sheet =
      FromOUString(Reference<css::container::XNamed>(sheet_, UNO_QUERY_THROW)->getName());
  if (Reference<css::util::XProtectable>(sheet_, UNO_QUERY_THROW)->isProtected()) {
    return calc_texts::SheetProtected(sheet);
  }
  return calc_texts::SheetChangeRefused(sheet);
}

// When making the reader throws, reader_ stays empty and the next call tries again.
CalcCellReader& CalcWorksheet::Reader() {
  if (!reader_) {
    reader_.emplace(Reference<css::util::XNumberFormatsSupplier>(document_, UNO_QUERY_THROW)
                        ->getNumberFormats());
  }
  return *reader_;
}

Reference<css::table::XCell> CalcWorksheet::Cell(int32_t row, int column) {
  // Positions count from 0 in the office; a negative one is refused there.
  return sheet_->getCellByPosition(column - 1, row - 1);
}

}  // namespace kobalist::calc
