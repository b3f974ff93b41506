/*
 * Runs the marketplace simulator as a child process for the lifetime of one object. The
 * constructor writes the listings to a file, spawns the program with its output on a pipe and
 * reads the first line to learn the port. The remaining methods talk to the simulator through that
 * port. KillAndReap ends the child, both from the destructor and when the start fails.
 */
#include "tests/support/marketplace_sim_process.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <fstream>
#include <sstream>
#include <stdexcept>

#include "marketplace-sim/simulator_client.h"

namespace kobalist::testing {
namespace {

constexpr int kStartTimeoutMs = 15000;
constexpr std::string_view kListeningPrefix = "listening on http://dmm.localhost:";

std::runtime_error SystemError(const std::string& what) {
  return std::runtime_error(what + ": " + std::strerror(errno));
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path, std::ios::binary);
  std::ostringstream text;
  text << in.rdbuf();
  return text.str();
}

// Reads the simulator's first line; empty when it closed its output or the time ran out.
std::string ReadFirstLine(int fd) {
  std::string line;
  while (line.find('\n') == std::string::npos) {
    pollfd ready{.fd = fd, .events = POLLIN, .revents = 0};
    const int polled = poll(&ready, 1, kStartTimeoutMs);
    if (polled < 0 && errno == EINTR) continue;
    if (polled <= 0) return {};
    char buffer[256];
    const ssize_t count = read(fd, buffer, sizeof buffer);
    if (count < 0 && errno == EINTR) continue;
    if (count <= 0) return {};
    // The line may arrive in several pieces, so they are gathered until a newline is seen.
    line.append(buffer, static_cast<std::size_t>(count));
  }
  return line.substr(0, line.find('\n'));
}

// Gives 0 for anything but the prefix followed by digits up to the end of the line: an ending of
// "40123" gives 40123, while "40123/" gives 0.
int PortOf(const std::string& line) {
  int port = 0;
  if (!line.starts_with(kListeningPrefix)) return 0;
  const char* digits = line.data() + kListeningPrefix.size();
  const auto [end, error] = std::from_chars(digits, line.data() + line.size(), port);
  return error == std::errc() && end == line.data() + line.size() ? port : 0;
}

}  // namespace

MarketplaceSimProcess::MarketplaceSimProcess(const std::string& listingsJson,
                                             const std::vector<std::string>& flags) {
  const std::filesystem::path listingsFile = dir_.Path() / "listings.json";
  const std::filesystem::path errorFile = dir_.Path() / "stderr.txt";
  std::ofstream(listingsFile, std::ios::binary) << listingsJson;

  std::vector<std::string> arguments = {
      ProgramPath().string(), "--port",     "0",
      "--exit-with-parent",   "--listings", listingsFile.string()};
  arguments.insert(arguments.end(), flags.begin(), flags.end());
  // The pointers lead into the strings of arguments, which must not change from here until the
  // spawn. The closing null marks the end of the list.
  std::vector<char*> argv;
  argv.reserve(arguments.size() + 1);
  for (std::string& argument : arguments) argv.push_back(argument.data());
  argv.push_back(nullptr);

  int output[2];
  // O_CLOEXEC closes both pipe ends in the child at exec; the copy that dup2 puts on its standard
  // output stays open.
  if (pipe2(output, O_CLOEXEC) != 0) throw SystemError("cannot create a pipe for marketplace-sim");
  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_adddup2(&actions, output[1], STDOUT_FILENO);
  posix_spawn_file_actions_addopen(&actions, STDERR_FILENO, errorFile.c_str(),
                                   O_WRONLY | O_CREAT | O_TRUNC, 0600);
  const int spawned = posix_spawn(&pid_, argv[0], &actions, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&actions);
  // With the parent's write end closed, reading reports the end of output once the child is gone
  // instead of waiting on.
  close(output[1]);
  stdoutFd_ = output[0];
  if (spawned != 0) {
    pid_ = -1;
    close(stdoutFd_);
    // posix_spawn returns its error code rather than setting errno, from which SystemError takes
    // its text.
    errno = spawned;
    throw SystemError("cannot start " + arguments[0]);
  }

  const std::string line = ReadFirstLine(stdoutFd_);
  port_ = PortOf(line);
  if (port_ == 0) {
    // A constructor that throws gets no destructor call, so the child has to be ended here. Doing
    // so before reading errorFile also means that the child writes no more to it.
    const std::string outcome = KillAndReap();
    throw std::runtime_error("marketplace-sim did not start listening (" + outcome +
                             ", first line \"" + line + "\"): " + ReadFile(errorFile));
  }
}

MarketplaceSimProcess::~MarketplaceSimProcess() { KillAndReap(); }

std::string MarketplaceSimProcess::KillAndReap() {
  std::string outcome = "not running";
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    int status = 0;
    // A signal can interrupt the wait, which is then repeated so that no zombie process remains. A
    // child that had already exited still reports its own exit status.
    while (waitpid(pid_, &status, 0) < 0 && errno == EINTR) {
    }
    // Resetting pid_ and stdoutFd_ makes a further call harmless; it returns "not running".
    pid_ = -1;
    outcome = WIFEXITED(status) ? "exited with status " + std::to_string(WEXITSTATUS(status))
                                : "ended by signal " + std::to_string(WTERMSIG(status));
  }
  if (stdoutFd_ >= 0) {
    close(stdoutFd_);
    stdoutFd_ = -1;
  }
  return outcome;
}

std::filesystem::path MarketplaceSimProcess::ProgramPath() { return KOBALIST_MARKETPLACE_SIM_PATH; }

std::string MarketplaceSimProcess::BaseUrl() const {
  return "http://dmm.localhost:" + std::to_string(port_);
}

nlohmann::json MarketplaceSimProcess::State() const {
  return marketplace_sim::SimulatorClient(port_).State();
}

void MarketplaceSimProcess::SetListings(const nlohmann::json& listings) const {
  marketplace_sim::SimulatorClient(port_).SetListings(listings);
}

void MarketplaceSimProcess::SetDelay(int maxMs) const {
  marketplace_sim::SimulatorClient(port_).SetDelay(maxMs);
}

}  // namespace kobalist::testing
