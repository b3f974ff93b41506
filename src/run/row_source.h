#pragma once

#include <cstdint>
#include <span>
#include <vector>

#include "run/cell_value.h"

namespace kobalist {

// The run's view of the one worksheet it works on. Rows and columns count from 1
// (column 1 is A). Every operation may throw OperationFailure.
class RowSource {
 public:
  virtual ~RowSource() = default;

  // The cell's current value, read afresh at every call.
  virtual CellValue ReadCell(int32_t row, int column) = 0;
  // The current values of the row's cells in columns (ascending), in that order, read
  // together at one moment, in as few calls as the spreadsheet allows.
  virtual std::vector<CellValue> ReadCells(int32_t row, std::span<const int> columns) = 0;
  // Paints columns 1 to 5 of the row, in that order, as cancelled. Changes no value
  // and never saves the workbook.
  virtual void MarkRow(int32_t row) = 0;
};

}  // namespace kobalist
