/*
 * Plays the application, workbook and worksheet ports over maps of cells. The objects handed out
 * hold a reference to the fake and at most a path, not cells, so a change to the files shows in
 * the next read and the fake must outlive them. Port calls are recorded through one Call, which
 * may then throw. Activating a worksheet makes its workbook the current one, which is what
 * ActiveWorkbook returns next.
 */
#pragma once

#include <map>
#include <memory>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "automation/spreadsheet_port.h"
#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "run/spreadsheet_cell_name.h"

namespace kobalist::testing {

// A spreadsheet application in memory. Records every call in order ("attach",
// "open /a.xls", "first sheet /a.xls", "read A5", "read A5 B5 D5", "paint A5:E5", ...) and throws
// OperationFailure("<step> failed") from the steps named in `failing`
// ("attach", "launch", "open", "active", "by file", "first sheet", "activate",
// "visible", "read", "paint").
class FakeSpreadsheet : public SpreadsheetPlatform {
 public:
  using Cells = std::map<std::pair<int32_t, int>, CellValue>;

  // Only Attach looks at this, so an application object handed out earlier keeps answering after a
  // test sets it to false.
  bool running = false;
  // The workbook current in the running application; empty for none.
  std::u16string activeWorkbook;
  // The workbooks' first sheets, by path; a path not listed does not open.
  std::map<std::u16string, Cells> files;
  // Matched against the step alone, so "open" fails for every path and "read" for every cell.
  std::set<std::string> failing;
  std::vector<std::string> calls;

  std::unique_ptr<SpreadsheetApplication> Attach() override {
    Call("attach");
    // The attempt is recorded even when it finds nothing, so a launch normally shows as "attach"
    // followed by "launch".
    if (!running) return nullptr;
    return std::make_unique<Application>(*this);
  }
  std::unique_ptr<SpreadsheetApplication> Launch() override {
    Call("launch");
    // Set only after Call returns, so a failing launch leaves the application not running.
    running = true;
    return std::make_unique<Application>(*this);
  }

 private:
  void Call(const std::string& step, const std::u16string& what = u"") {
    calls.push_back(what.empty() ? step : step + " " + ToUtf8(what));
    if (failing.contains(step))
      throw OperationFailure(FailureKind::kCallFailed, FromUtf8(step) + u" failed");
  }

  class Worksheet : public SpreadsheetWorksheet {
   public:
    Worksheet(FakeSpreadsheet& fake, std::u16string path) : fake_(fake), path_(std::move(path)) {}
    void Activate() override {
      fake_.Call("activate", path_);
      // A failing "activate" throws above, leaving the earlier workbook current.
      fake_.activeWorkbook = path_;
    }
    CellValue ReadValue(int32_t row, int column) override {
      fake_.Call("read", SpreadsheetCellName(row, column));
      return Value(row, column);
    }
    std::vector<CellValue> ReadRowValues(int32_t row, std::span<const int> columns) override {
      std::u16string names;
      std::vector<CellValue> values;
      for (int column : columns) {
        // Row 5 with columns 1, 2 and 4 builds "A5 B5 D5", recorded below as one read where
        // separate ReadValue calls would give three.
        names += (names.empty() ? u"" : u" ") + SpreadsheetCellName(row, column);
        values.push_back(Value(row, column));
      }
      fake_.Call("read", names);
      return values;
    }
    void PaintRowRed(int32_t row, int firstColumn, int lastColumn) override {
      // Only the call is kept, no colour: tests check painting through the recorded range.
      fake_.Call("paint", SpreadsheetRangeName(row, firstColumn, lastColumn));
    }

   private:
    CellValue Value(int32_t row, int column) const {
      const Cells& cells = fake_.files.at(path_);
      auto found = cells.find({row, column});
      // A cell missing from the map reads as empty; a path missing from the files makes at() above
      // throw std::out_of_range instead.
      return found == cells.end() ? CellValue::Empty() : found->second;
    }

    FakeSpreadsheet& fake_;
    std::u16string path_;
  };

  class Workbook : public SpreadsheetWorkbook {
   public:
    Workbook(FakeSpreadsheet& fake, std::u16string path) : fake_(fake), path_(std::move(path)) {}
    std::unique_ptr<SpreadsheetWorksheet> FirstWorksheet() override {
      fake_.Call("first sheet", path_);
      return std::make_unique<Worksheet>(fake_, path_);
    }

   private:
    FakeSpreadsheet& fake_;
    std::u16string path_;
  };

  class Application : public SpreadsheetApplication {
   public:
    explicit Application(FakeSpreadsheet& fake) : fake_(fake) {}
    std::unique_ptr<SpreadsheetWorkbook> Open(const std::u16string& path) override {
      fake_.Call("open", path);
      return Opened(path);
    }
    std::unique_ptr<SpreadsheetWorkbook> ActiveWorkbook() override {
      fake_.Call("active");
      // Carries kWorkbookUnavailable, unlike the kCallFailed of a step named in failing, so tests
      // can tell a missing workbook from a broken call.
      if (fake_.activeWorkbook.empty())
        throw OperationFailure(FailureKind::kWorkbookUnavailable, u"no active workbook");
      return std::make_unique<Workbook>(fake_, fake_.activeWorkbook);
    }
    std::unique_ptr<SpreadsheetWorkbook> WorkbookByFile(const std::u16string& path) override {
      fake_.Call("by file", path);
      return Opened(path);
    }
    void MakeVisible() override { fake_.Call("visible"); }

   private:
    std::unique_ptr<SpreadsheetWorkbook> Opened(const std::u16string& path) {
      // Open and WorkbookByFile both end here and differ only in the recorded step; neither
      // changes the current workbook.
      if (!fake_.files.contains(path))
        throw OperationFailure(FailureKind::kWorkbookUnavailable, u"no such file");
      return std::make_unique<Workbook>(fake_, path);
    }

    FakeSpreadsheet& fake_;
  };
};

}  // namespace kobalist::testing
