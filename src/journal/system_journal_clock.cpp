#include <ctime>

#include "journal/journal_clock.h"

namespace kobalist {

// std::localtime shares one buffer; the program reads the clock on its one thread only.
LocalTime SystemJournalClock::Now() {
  const std::time_t now = std::time(nullptr);
  const std::tm* local = std::localtime(&now);
  if (!local) return {};
  return {local->tm_year + 1900, local->tm_mon + 1, local->tm_mday,
          local->tm_hour,        local->tm_min,     local->tm_sec};
}

}  // namespace kobalist
