#include "tests/window/framed_x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <memory>
#include <stdexcept>
#include <thread>
#include <vector>

#include "posix/forked_exec.h"

namespace kobalist::testing {
namespace {

using Clock = std::chrono::steady_clock;

std::runtime_error CannotStart(const std::string& program, const std::string& cause) {
  return std::runtime_error("cannot start " + program + ": " + cause);
}

// Runs command in a child that gets SIGTERM when the calling thread ends, however it ends,
// with out as its standard output. env finds the program on PATH and takes the NAME=VALUE
// words before it into the environment.
pid_t StartTiedToThisThread(const std::vector<std::string>& command, int out) {
  std::vector<char*> argv = {const_cast<char*>("/usr/bin/env")};
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  const int devNull = open("/dev/null", O_RDONLY | O_CLOEXEC);
  if (devNull < 0) throw CannotStart(command.back(), std::strerror(errno));
  const pid_t parent = getpid();
  const pid_t pid = fork();
  if (pid == 0) {
    prctl(PR_SET_PDEATHSIG, SIGTERM);
    // The parent may have died before the request was made.
    if (getppid() != parent) _exit(127);
    ExecInForkedChild(argv.data(), devNull, out, STDERR_FILENO);
  }
  const int forkError = errno;
  close(devNull);
  if (pid < 0) throw CannotStart(command.back(), std::strerror(forkError));
  return pid;
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
}

// Whether the child has ended, after which pid is -1, as the process is gone; a program that
// env did not find fails the start.
bool Ended(pid_t& pid, const std::string& program) {
  int status = 0;
  if (waitpid(pid, &status, WNOHANG) != pid) return false;
  pid = -1;
  if (WIFEXITED(status) && WEXITSTATUS(status) == 127) throw CannotStart(program, "not on PATH");
  return true;
}

// The server writes its display number and a newline once it accepts clients.
// The empty text when it does not within 10 seconds.
std::string ReadDisplayNumber(int fd) {
  std::string number;
  char c = 0;
  pollfd ready{fd, POLLIN, 0};
  while (poll(&ready, 1, 10000) == 1 && read(fd, &c, 1) == 1 && c != '\n') number += c;
  return number;
}

// A small window of ours that asks to be mapped until the window manager has framed it.
// openbox announces itself on the root window before its event loop runs, and a window
// mapped in between can stay unmapped for good; once it has framed a window, it frames the
// next ones too.
class ProbeWindow {
 public:
  explicit ProbeWindow(const std::string& display)
      : connection_(xcb_connect(display.c_str(), nullptr)) {
    if (!Usable()) return;
    const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(connection_)).data;
    root_ = screen->root;
    window_ = xcb_generate_id(connection_);
    const uint32_t events = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
    xcb_create_window(connection_, XCB_COPY_FROM_PARENT, window_, root_, 0, 0, 1, 1, 0,
                      XCB_WINDOW_CLASS_INPUT_OUTPUT, screen->root_visual, XCB_CW_EVENT_MASK,
                      &events);
  }
  // The window goes with the connection.
  ~ProbeWindow() { xcb_disconnect(connection_); }
  ProbeWindow(const ProbeWindow&) = delete;
  ProbeWindow& operator=(const ProbeWindow&) = delete;

  // False when the server refused the connection, as it now and then does right after it
  // said it was ready.
  bool Usable() const { return xcb_connection_has_error(connection_) == 0; }

  // Asks to be mapped again now and then; true once the window manager framed the window.
  bool Framed() {
    if (Clock::now() >= nextRequest_) {
      xcb_map_window(connection_, window_);
      xcb_flush(connection_);
      nextRequest_ = Clock::now() + std::chrono::milliseconds(250);
    }
    while (xcb_generic_event_t* event = xcb_poll_for_event(connection_)) {
      if ((event->response_type & 0x7f) == XCB_REPARENT_NOTIFY) {
        const auto* reparent = reinterpret_cast<const xcb_reparent_notify_event_t*>(event);
        framed_ = framed_ || (reparent->window == window_ && reparent->parent != root_);
      }
      free(event);
    }
    return framed_;
  }

 private:
  xcb_connection_t* connection_;
  xcb_window_t root_ = XCB_NONE;
  xcb_window_t window_ = XCB_NONE;
  Clock::time_point nextRequest_;
  bool framed_ = false;
};

}  // namespace

FramedXDisplay::FramedXDisplay() {
  // The children are told to end when the thread that started them ends: on any other thread
  // than the main one that can be long before this object or the process ends.
  if (gettid() != getpid()) throw std::logic_error("a FramedXDisplay is made on the main thread");
  StartServer();
  try {
    StartWindowManager();
  } catch (...) {
    End(windowManager_);
    End(server_);
    throw;
  }
}

FramedXDisplay::~FramedXDisplay() {
  End(windowManager_);
  End(server_);
}

void FramedXDisplay::StartServer() {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw CannotStart("Xvfb", std::strerror(errno));
  try {
    server_ = StartTiedToThisThread(
        {"Xvfb", "-displayfd", "1", "-nolisten", "tcp", "-screen", "0", "1024x768x24"}, pipeFds[1]);
  } catch (...) {
    close(pipeFds[0]);
    close(pipeFds[1]);
    throw;
  }
  close(pipeFds[1]);
  const std::string number = ReadDisplayNumber(pipeFds[0]);
  close(pipeFds[0]);
  if (number.empty()) {
    const bool ended = Ended(server_, "Xvfb");
    End(server_);
    throw std::runtime_error(ended ? "Xvfb ended before it gave a display number"
                                   : "Xvfb gave no display number within 10 s");
  }
  name_ = ":" + number;
}

void FramedXDisplay::StartWindowManager() {
  const auto deadline = Clock::now() + std::chrono::seconds(10);
  std::unique_ptr<ProbeWindow> probe;
  // A window manager that could not open the display right after the server said it was
  // ready gave up: it is started again.
  while (windowManager_ <= 0 || !probe || !probe->Usable() || !probe->Framed()) {
    if (windowManager_ > 0) Ended(windowManager_, "openbox");
    if (windowManager_ <= 0) {
      windowManager_ =
          StartTiedToThisThread({"DISPLAY=" + name_, "openbox", "--sm-disable"}, STDERR_FILENO);
    }
    if (!probe || !probe->Usable()) probe = std::make_unique<ProbeWindow>(name_);
    if (Clock::now() > deadline) {
      throw std::runtime_error("openbox did not frame a window on " + name_ + " within 10 s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

std::uint32_t FrameAround(std::uint32_t window) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  xcb_window_t frame = window;
  while (xcb_connection_has_error(connection) == 0) {
    xcb_query_tree_reply_t* tree =
        xcb_query_tree_reply(connection, xcb_query_tree(connection, frame), nullptr);
    const bool topLevel = tree == nullptr || tree->parent == tree->root;
    if (!topLevel) frame = tree->parent;
    free(tree);
    if (topLevel) break;
  }
  xcb_disconnect(connection);
  return frame;
}

bool FrameLeavesTheScreen(std::uint32_t frame, int milliseconds) {
  xcb_connection_t* connection = xcb_connect(nullptr, nullptr);
  const auto deadline = Clock::now() + std::chrono::milliseconds(milliseconds);
  bool left = false;
  while (!left && xcb_connection_has_error(connection) == 0 && Clock::now() < deadline) {
    xcb_get_window_attributes_reply_t* attributes = xcb_get_window_attributes_reply(
        connection, xcb_get_window_attributes(connection, frame), nullptr);
    // A frame that is gone has left the screen too.
    left = attributes == nullptr || attributes->map_state != XCB_MAP_STATE_VIEWABLE;
    free(attributes);
    if (!left) std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  xcb_disconnect(connection);
  return left;
}

}  // namespace kobalist::testing
