#pragma once

#include <sys/types.h>

#include <cstdint>
#include <string>

namespace kobalist::testing {

// A private X server (Xvfb, display number chosen by the server) with a window manager
// (openbox) that frames windows as a desktop does. Both end with this object, and with this
// process when it dies without ending the object (a crash, a timeout's kill). Made on the
// main thread only: its children are told to end when the thread that started them does.
class FramedXDisplay {
 public:
  // Returns once the window manager frames new windows. Throws std::runtime_error naming
  // the program that did not start or get ready, std::logic_error on another thread.
  FramedXDisplay();
  ~FramedXDisplay();
  FramedXDisplay(const FramedXDisplay&) = delete;
  FramedXDisplay& operator=(const FramedXDisplay&) = delete;

  // ":N", for DISPLAY.
  const std::string& Name() const { return name_; }

  pid_t ServerProcessIdForTesting() const { return server_; }
  pid_t WindowManagerProcessIdForTesting() const { return windowManager_; }

 private:
  void StartServer();
  void StartWindowManager();

  pid_t server_ = -1;
  pid_t windowManager_ = -1;
  std::string name_;
};

// The window manager's frame around a window on the display in DISPLAY: the window's
// ancestor that is a child of the root (the window itself when it has no frame).
std::uint32_t FrameAround(std::uint32_t window);

// Waits until the window manager has taken the frame off the screen, handling none of this
// program's window events meanwhile. False when it has not within the time.
bool FrameLeavesTheScreen(std::uint32_t frame, int milliseconds);

}  // namespace kobalist::testing
