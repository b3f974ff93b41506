#pragma once

#include <functional>
#include <map>
#include <string>
#include <utility>
#include <vector>

#include "run/row_source.h"

namespace kobalist::testing {

// A worksheet in memory; records every read and mark in order ("A5", "A5 B5 D5" for one
// read of several cells, "mark 5").
class FakeRowSource : public RowSource {
 public:
  std::map<std::pair<int32_t, int>, CellValue> cells;
  std::vector<std::string> calls;
  std::vector<int32_t> markedRows;
  // Called with each call's record before it runs; may throw to inject a failure.
  std::function<void(const std::string& call)> beforeCall;

  void SetRow(int32_t row, std::vector<CellValue> values) {
    for (size_t i = 0; i < values.size(); ++i) cells[{row, static_cast<int>(i) + 1}] = values[i];
  }
  CellValue ReadCell(int32_t row, int column) override {
    Record(Name(row, column));
    return Value(row, column);
  }
  std::vector<CellValue> ReadCells(int32_t row, std::span<const int> columns) override {
    std::string call;
    std::vector<CellValue> values;
    for (int column : columns) {
      call += (call.empty() ? "" : " ") + Name(row, column);
      values.push_back(Value(row, column));
    }
    Record(call);
    return values;
  }
  void MarkRow(int32_t row) override {
    Record("mark " + std::to_string(row));
    markedRows.push_back(row);
  }

 private:
  void Record(std::string call) {
    if (beforeCall) beforeCall(call);
    calls.push_back(std::move(call));
  }
  static std::string Name(int32_t row, int column) {
    return std::string(1, static_cast<char>('A' + column - 1)) + std::to_string(row);
  }
  CellValue Value(int32_t row, int column) const {
    auto found = cells.find({row, column});
    return found == cells.end() ? CellValue::Empty() : found->second;
  }
};

}  // namespace kobalist::testing
