#pragma once

#include <chrono>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "automation/spreadsheet_port.h"

namespace kobalist::demo {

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
};

// CPU seconds this process has used so far, from getrusage.
double ProcessCpuSeconds();

// Forwards every call to another spreadsheet platform and logs it; the objects it hands
// out do the same. The log is borrowed and must outlive every object handed out.
class MeasuredSpreadsheetPlatform : public SpreadsheetPlatform {
 public:
  MeasuredSpreadsheetPlatform(SpreadsheetPlatform& inner, SpreadsheetCallLog& log)
      : inner_(inner), log_(log) {}

  std::unique_ptr<SpreadsheetApplication> Attach() override;
  std::unique_ptr<SpreadsheetApplication> Launch() override;

 private:
  SpreadsheetPlatform& inner_;
  SpreadsheetCallLog& log_;
};

}  // namespace kobalist::demo
