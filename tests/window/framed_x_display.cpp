#include "tests/window/framed_x_display.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>
#include <xcb/xcb.h>

#include <cerrno>
#include <chrono>
#include <cstdlib>
#include <cstring>
#include <stdexcept>
#include <thread>
#include <vector>

namespace kobalist::testing {
namespace {

// 0 or the error number; pid is set on success.
int Spawn(const std::vector<std::string>& command, const posix_spawn_file_actions_t* actions,
          char** environment, pid_t& pid) {
  std::vector<char*> argv;
  argv.reserve(command.size() + 1);
  for (const std::string& word : command) argv.push_back(const_cast<char*>(word.c_str()));
  argv.push_back(nullptr);
  return posix_spawnp(&pid, argv[0], actions, nullptr, argv.data(), environment);
}

std::runtime_error CannotStart(const char* program, int error) {
  return std::runtime_error(std::string("cannot start ") + program + ": " + std::strerror(error));
}

void End(pid_t pid) {
  if (pid <= 0) return;
  kill(pid, SIGTERM);
  waitpid(pid, nullptr, 0);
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

// A window mapped while the window manager starts up can stay unmapped: wait until it has
// announced itself on the root window.
bool WindowManagerRuns(const std::string& display) {
  xcb_connection_t* connection = xcb_connect(display.c_str(), nullptr);
  bool runs = false;
  if (xcb_connection_has_error(connection) == 0) {
    constexpr char kName[] = "_NET_SUPPORTING_WM_CHECK";
    xcb_intern_atom_reply_t* atom = xcb_intern_atom_reply(
        connection, xcb_intern_atom(connection, 1, sizeof(kName) - 1, kName), nullptr);
    const xcb_window_t root = xcb_setup_roots_iterator(xcb_get_setup(connection)).data->root;
    if (atom != nullptr && atom->atom != XCB_ATOM_NONE) {
      xcb_get_property_reply_t* property = xcb_get_property_reply(
          connection, xcb_get_property(connection, 0, root, atom->atom, XCB_ATOM_WINDOW, 0, 1),
          nullptr);
      runs = property != nullptr && xcb_get_property_value_length(property) > 0;
      free(property);
    }
    free(atom);
  }
  xcb_disconnect(connection);
  return runs;
}

}  // namespace

FramedXDisplay::FramedXDisplay() {
  int pipeFds[2];
  if (pipe2(pipeFds, O_CLOEXEC) != 0) throw CannotStart("Xvfb", errno);
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, pipeFds[1], 3);
  int error = Spawn({"Xvfb", "-displayfd", "3", "-nolisten", "tcp", "-screen", "0", "1024x768x24"},
                    &actions, environ, server_);
  posix_spawn_file_actions_destroy(&actions);
  close(pipeFds[1]);
  const std::string number = error == 0 ? ReadDisplayNumber(pipeFds[0]) : "";
  close(pipeFds[0]);
  if (error != 0) throw CannotStart("Xvfb", error);
  if (number.empty()) {
    End(server_);
    throw std::runtime_error("Xvfb gave no display number within 10 s");
  }
  name_ = ":" + number;

  std::vector<std::string> environment = {"DISPLAY=" + name_};
  for (char** variable = environ; *variable != nullptr; ++variable) {
    if (std::strncmp(*variable, "DISPLAY=", 8) != 0) environment.emplace_back(*variable);
  }
  std::vector<char*> envp;
  envp.reserve(environment.size() + 1);
  for (std::string& variable : environment) envp.push_back(variable.data());
  envp.push_back(nullptr);
  // Right after the server says it is ready, a client can still fail to open the display
  // now and then: a window manager that gave up is started again.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  while (!WindowManagerRuns(name_)) {
    if (windowManager_ <= 0 || waitpid(windowManager_, nullptr, WNOHANG) == windowManager_) {
      error = Spawn({"openbox", "--sm-disable"}, nullptr, envp.data(), windowManager_);
      if (error != 0) {
        End(server_);
        throw CannotStart("openbox", error);
      }
    }
    if (std::chrono::steady_clock::now() > deadline) {
      End(windowManager_);
      End(server_);
      throw std::runtime_error("openbox did not take over " + name_ + " within 10 s");
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
  }
}

FramedXDisplay::~FramedXDisplay() {
  End(windowManager_);
  End(server_);
}

}  // namespace kobalist::testing
