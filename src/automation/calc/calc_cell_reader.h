#pragma once

#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/table/XCellRange.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <map>
#include <span>
#include <vector>

#include "run/cell_value.h"

namespace kobalist::calc {

// Turns cells of one document into CellValue: empty; a number (currency too); a text (the
// empty text too); other for a truth value, date, time or error value, with its shown
// text. A formula counts by its current result. A number format's kind is remembered by
// its key, since a key keeps its format for the document's life. Each call into the office
// is a round trip, so both reads ask as little as tells the kinds apart.
class CalcCellReader {
 public:
  explicit CalcCellReader(const css::uno::Reference<css::util::XNumberFormats>& formats);

  // One cell: its content type, formula result type and number format in one call, then
  // its value or text. Throws css::uno::Exception as the office raises it.
  CellValue Read(const css::uno::Reference<css::table::XCell>& cell);
  // The cells at offsets (0 for the range's first column) of a one-row range, from the
  // range's data array in one call; only a number's format, an empty text's cell type and
  // an error's shown text take calls of their own. Throws css::uno::Exception.
  std::vector<CellValue> ReadRow(const css::uno::Reference<css::table::XCellRange>& range,
                                 std::span<const int> offsets);

 private:
  CellValue NumberOrOther(const css::uno::Reference<css::table::XCell>& cell, sal_Int32 key,
                          double number);
  bool FormatShowsOther(sal_Int32 key);

  css::uno::Reference<css::util::XNumberFormats> formats_;
  std::map<sal_Int32, bool> showsOtherByKey_;
};

}  // namespace kobalist::calc
