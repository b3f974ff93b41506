#pragma once

#include <com/sun/star/table/XCell.hpp>
#include <com/sun/star/util/XNumberFormats.hpp>
#include <map>

#include "run/cell_value.h"

namespace kobalist::calc {

// Turns cells of one document into CellValue: empty; a number (currency too); a text (the
// empty text too); other for a truth value, date, time or error value, with its shown
// text. A formula counts by its current result. A number format's kind is remembered by
// its key, since a key keeps its format for the document's life.
class CalcCellReader {
 public:
  explicit CalcCellReader(css::uno::Reference<css::util::XNumberFormats> formats);

  // Throws css::uno::Exception as the office raises it.
  CellValue Read(const css::uno::Reference<css::table::XCell>& cell);

 private:
  CellValue ReadNumber(const css::uno::Reference<css::table::XCell>& cell);
  bool FormatShowsOther(sal_Int32 key);

  css::uno::Reference<css::util::XNumberFormats> formats_;
  std::map<sal_Int32, bool> showsOtherByKey_;
};

}  // namespace kobalist::calc
