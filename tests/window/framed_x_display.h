#pragma once

#include <sys/types.h>

#include <string>

namespace kobalist::testing {

// A private X server (Xvfb, display number chosen by the server) with a window manager
// (openbox) that frames windows as a desktop does. Both end with this object.
class FramedXDisplay {
 public:
  // Throws std::runtime_error naming the program that did not start.
  FramedXDisplay();
  ~FramedXDisplay();
  FramedXDisplay(const FramedXDisplay&) = delete;
  FramedXDisplay& operator=(const FramedXDisplay&) = delete;

  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }

 private:
  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  std::string name_;
};

}  // namespace kobalist::testing
