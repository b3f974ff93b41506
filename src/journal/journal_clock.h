#pragma once

namespace kobalist {

// A moment on the user's local clock, to the second.
struct LocalTime {
  int year = 0;
  int month = 0;  // 1 to 12
  int day = 0;
  int hour = 0;
  int minute = 0;
  int second = 0;
};

class JournalClock {
 public:
  virtual ~JournalClock() = default;
  virtual LocalTime Now() = 0;
};

// The system's clock in the user's time zone.
class SystemJournalClock : public JournalClock {
 public:
  LocalTime Now() override;
};

}  // namespace kobalist
