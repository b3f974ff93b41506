/*
 * Adds up the process's CPU time and wraps each forwarded spreadsheet call in a timer that writes
 * to the shared log.
 */
#include "tests/support/desktop/measured_spreadsheet.h"

#include <sys/resource.h>

#include <string_view>

namespace kobalist::demo {

double ProcessCpuSeconds() {
  rusage usage{};
  getrusage(RUSAGE_SELF, &usage);
  auto seconds = [](const timeval& t) {
    return static_cast<double>(t.tv_sec) + static_cast<double>(t.tv_usec) / 1e6;
  };
  return seconds(usage.ru_utime) + seconds(usage.ru_stime);
}

void MeasuredSpreadsheetPlatform::Around(const char* operation, const std::function<void()>& call) {
  using Clock = std::chrono::steady_clock;
  const std::string_view name = operation;
  // Noted before the read itself runs, so that its time counts towards the row loop.
  if (!log_.firstCellRead && (name == "ReadValue" || name == "ReadRowValues")) {
    log_.firstCellRead = {Clock::now(), log_.cpuSeconds()};
  }
  struct Entry {
    SpreadsheetCallLog& log;
    const char* operation;
    Clock::time_point start = Clock::now();
    // Entries are added as calls end, so a nested call would stand before the outer one.
    ~Entry() { log.calls.push_back({operation, start, Clock::now() - start}); }
  } entry{log_, operation};
  call();
}

}  // namespace kobalist::demo
