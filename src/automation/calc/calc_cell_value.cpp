/*
 * Sorts a spreadsheet cell into empty, text, number or other by its content type. A formula is
 * sorted by the type of its result, and numeric results share the path of plain numbers, where the
 * number format decides between a number and its shown text. Format verdicts are cached per key
 * for the reader's life.
 */
#include "automation/calc/calc_cell_value.h"

#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/table/CellContentType.hpp>
#include <com/sun/star/text/XTextRange.hpp>
#include <com/sun/star/util/NumberFormat.hpp>

#include "automation/calc/uno_environment.h"

namespace kobalist::calc {

namespace {

using css::uno::Reference;
using css::uno::UNO_QUERY_THROW;

std::u16string ShownText(const Reference<css::table::XCell>& cell) {
  return FromOUString(Reference<css::text::XTextRange>(cell, UNO_QUERY_THROW)->getString());
}

}  // namespace

CalcCellReader::CalcCellReader(Reference<css::util::XNumberFormats> formats)
    : formats_(std::move(formats)) {}

CellValue CalcCellReader::Read(const Reference<css::table::XCell>& cell) {
  switch (cell->getType()) {
    case css::table::CellContentType_EMPTY:
      return CellValue::Empty();
    case css::table::CellContentType_TEXT:
      return CellValue::Text(ShownText(cell));
    case css::table::CellContentType_FORMULA: {
      // If the property yields no integer, result stays 0, matches neither test below and the cell
      // counts as other, as an error value does.
      sal_Int32 result = 0;
      Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)
          ->getPropertyValue("FormulaResultType2") >>= result;
      if (result == css::sheet::FormulaResult::STRING) return CellValue::Text(ShownText(cell));
      if (result == css::sheet::FormulaResult::VALUE) return ReadNumber(cell);
      return CellValue::Other(ShownText(cell));
    }
    default:
      return ReadNumber(cell);
  }
}

CellValue CalcCellReader::ReadNumber(const Reference<css::table::XCell>& cell) {
  sal_Int32 key = 0;
  Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)->getPropertyValue("NumberFormat") >>=
      key;
  // The format is checked before the value is fetched, so a date leaves as the text on display and
  // not as its serial number.
  if (FormatShowsOther(key)) return CellValue::Other(ShownText(cell));
  return CellValue::Number(cell->getValue());
}

bool CalcCellReader::FormatShowsOther(sal_Int32 key) {
  auto known = showsOtherByKey_.find(key);
  if (known != showsOtherByKey_.end()) return known->second;
  // Type is a set of bits, so it is masked, not compared. A user-defined date format has 1 + 2 = 3
  // and still matches DATE (2); a currency format (8) matches none of the three.
  sal_Int16 type = 0;
  formats_->getByKey(key)->getPropertyValue("Type") >>= type;
  // A time counts as a date, as in the workbook's original application.
  const bool other = (type & (css::util::NumberFormat::DATE | css::util::NumberFormat::TIME |
                              css::util::NumberFormat::LOGICAL)) != 0;
  showsOtherByKey_.emplace(key, other);
  return other;
}

}  // namespace kobalist::calc
