#include "automation/calc/calc_cell_reader.h"

#include <com/sun/star/beans/XMultiPropertySet.hpp>
#include <com/sun/star/beans/XPropertySet.hpp>
#include <com/sun/star/sheet/FormulaResult.hpp>
#include <com/sun/star/sheet/XCellRangeData.hpp>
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

sal_Int32 NumberFormatKey(const Reference<css::table::XCell>& cell) {
  sal_Int32 key = 0;
  Reference<css::beans::XPropertySet>(cell, UNO_QUERY_THROW)->getPropertyValue("NumberFormat") >>=
      key;
  return key;
}

}  // namespace

CalcCellReader::CalcCellReader(const Reference<css::util::XNumberFormats>& formats)
    : formats_(formats) {}

CellValue CalcCellReader::Read(const Reference<css::table::XCell>& cell) {
  // Names in ascending order, as getPropertyValues requires.
  css::uno::Sequence<rtl::OUString> names(3);
  names[0] = "CellContentType";
  names[1] = "FormulaResultType2";
  names[2] = "NumberFormat";
  const css::uno::Sequence<css::uno::Any> properties =
      Reference<css::beans::XMultiPropertySet>(cell, UNO_QUERY_THROW)->getPropertyValues(names);
  css::table::CellContentType type = css::table::CellContentType_EMPTY;
  sal_Int32 result = 0;
  sal_Int32 key = 0;
  properties[0] >>= type;
  properties[1] >>= result;
  properties[2] >>= key;
  // The content type is a formula's result type (a value or a text); the formula result
  // type tells an error value, and is a text's for every cell without a formula.
  switch (type) {
    case css::table::CellContentType_EMPTY:
      return CellValue::Empty();
    case css::table::CellContentType_TEXT:
      return CellValue::Text(ShownText(cell));
    default:
      if (result == css::sheet::FormulaResult::ERROR) return CellValue::Other(ShownText(cell));
      return NumberOrOther(cell, key, cell->getValue());
  }
}

std::vector<CellValue> CalcCellReader::ReadRow(const Reference<css::table::XCellRange>& range,
                                               std::span<const int> offsets) {
  // A number (also a formula's) comes as a double, a text as a string, an empty cell as
  // the empty string, an error value as nothing.
  const css::uno::Sequence<css::uno::Sequence<css::uno::Any>> data =
      Reference<css::sheet::XCellRangeData>(range, UNO_QUERY_THROW)->getDataArray();
  std::vector<CellValue> values;
  for (const int offset : offsets) {
    const css::uno::Any& element = data[0][offset];
    double number = 0;
    rtl::OUString text;
    if (element >>= number) {
      const Reference<css::table::XCell> cell = range->getCellByPosition(offset, 0);
      values.push_back(NumberOrOther(cell, NumberFormatKey(cell), number));
    } else if (!(element >>= text)) {
      values.push_back(CellValue::Other(ShownText(range->getCellByPosition(offset, 0))));
    } else if (!text.isEmpty()) {
      values.push_back(CellValue::Text(FromOUString(text)));
    } else {
      // Empty, or a formula whose result is the empty text.
      const bool empty =
          range->getCellByPosition(offset, 0)->getType() == css::table::CellContentType_EMPTY;
      values.push_back(empty ? CellValue::Empty() : CellValue::Text(u""));
    }
  }
  return values;
}

CellValue CalcCellReader::NumberOrOther(const Reference<css::table::XCell>& cell, sal_Int32 key,
                                        double number) {
  if (FormatShowsOther(key)) return CellValue::Other(ShownText(cell));
  return CellValue::Number(number);
}

bool CalcCellReader::FormatShowsOther(sal_Int32 key) {
  auto known = showsOtherByKey_.find(key);
  if (known != showsOtherByKey_.end()) return known->second;
  sal_Int16 type = 0;
  formats_->getByKey(key)->getPropertyValue("Type") >>= type;
  // A time counts as a date, as in the workbook's original application.
  const bool other = (type & (css::util::NumberFormat::DATE | css::util::NumberFormat::TIME |
                              css::util::NumberFormat::LOGICAL)) != 0;
  showsOtherByKey_.emplace(key, other);
  return other;
}

}  // namespace kobalist::calc
