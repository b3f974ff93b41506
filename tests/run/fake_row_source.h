#pragma once

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "run/row_source.h"

namespace kobalist::testing {

// A worksheet in memory; records every read and mark in order ("A5", "mark 5").
class FakeRowSource : public RowSource {
 public:
  std::map<std::pair<int32_t, int>, CellValue> cells;
  std::vector<std::string> calls;
  std::vector<int32_t> markedRows;

  void SetRow(int32_t row, std::vector<CellValue> values) {
    for (size_t i = 0; i < values.size(); ++i) cells[{row, static_cast<int>(i) + 1}] = values[i];
  }
  CellValue ReadCell(int32_t row, int column) override {
    calls.push_back(std::string(1, static_cast<char>('A' + column - 1)) + std::to_string(row));
    auto found = cells.find({row, column});
    return found == cells.end() ? CellValue::Empty() : found->second;
  }
  void MarkRow(int32_t row) override {
    calls.push_back("mark " + std::to_string(row));
    markedRows.push_back(row);
  }
};

}  // namespace kobalist::testing
