#pragma once

#include <chrono>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/spreadsheet_wrapper.h"

namespace kobalist::demo {

// CPU seconds this process has used so far, from getrusage.
double ProcessCpuSeconds();

// What the measured spreadsheet saw: every call into the spreadsheet application with its
// latency, and the moment of the first cell read, where a run's row loop begins.
struct SpreadsheetCallLog {
  struct Call {
    std::string operation;
    std::chrono::steady_clock::time_point start;
    std::chrono::nanoseconds latency;
  };
  struct Moment {
    std::chrono::steady_clock::time_point time;
    // CPU time this process had used by then (user and system, all threads).
    double cpuSeconds;
  };

  std::vector<Call> calls;
  std::optional<Moment> firstCellRead;
  // What a moment's cpuSeconds reads: this process's by default; the demo adds its
  // browser relay's, which works for it.
  std::function<double()> cpuSeconds = ProcessCpuSeconds;
};

// Forwards every call to another spreadsheet platform and logs it; the objects it hands
// out do the same. The log is borrowed and must outlive every object handed out.
class MeasuredSpreadsheetPlatform : public SpreadsheetPlatformWrapper {
 public:
  MeasuredSpreadsheetPlatform(SpreadsheetPlatform& inner, SpreadsheetCallLog& log)
      : SpreadsheetPlatformWrapper(inner), log_(log) {}

  // Logs the call under operation whether it returns or throws; the first cell read also
  // notes the moment the run's row loop begins.
  void Around(const char* operation, const std::function<void()>& call) override;

 private:
  SpreadsheetCallLog& log_;
};

}  // namespace kobalist::demo
