/*
 * Measures the memory and CPU use of other processes by reading Linux's /proc. The tree total maps
 * parents to children in one pass over /proc, then walks down from the root adding up each
 * process's memory. Files that cannot be opened, as when a process has ended, count as 0 instead
 * of raising an error.
 */
#include "demo/process_memory.h"

#include <filesystem>
#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

namespace kobalist::demo {
namespace {

// The parent's id, or 0 for a process that ended meanwhile.
pid_t ParentOf(const std::string& pid) {
  std::ifstream in("/proc/" + pid + "/stat");
  std::string stat((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  // The command name, in parentheses, may hold blanks: the fields after it are fixed.
  const size_t nameEnd = stat.rfind(')');
  if (nameEnd == std::string::npos) return 0;
  // Skips the parenthesis and the blank after it: "12 (a b) S 7 ..." leaves "S 7 ...", so the
  // parent is 7.
  std::istringstream fields(stat.substr(nameEnd + 2));
  std::string state;
  pid_t parent = 0;
  fields >> state >> parent;
  return parent;
}

}  // namespace

long PssKiB(pid_t pid) {
  std::ifstream in("/proc/" + std::to_string(pid) + "/smaps_rollup");
  for (std::string line; std::getline(in, line);) {
    // The number conversion skips leading blanks and stops at the unit after the digits.
    if (line.starts_with("Pss:")) return std::stol(line.substr(4));
  }
  return 0;
}

double CpuSecondsOf(pid_t pid) {
  if (pid <= 0) return 0;
  double total = 0;
  std::error_code error;
  const std::string tasks = "/proc/" + std::to_string(pid) + "/task";
  for (const auto& task : std::filesystem::directory_iterator(tasks, error)) {
    std::ifstream in(task.path() / "schedstat");
    long long nanoseconds = 0;
    // The first field is the thread's time on a CPU in nanoseconds; a thread that ended meanwhile
    // adds nothing.
    if (in >> nanoseconds) total += static_cast<double>(nanoseconds) / 1e9;
  }
  return total;
}

long TreePssKiB(pid_t root) {
  if (root <= 0) return 0;
  std::map<pid_t, std::vector<pid_t>> children;
  std::error_code error;
  for (const auto& entry : std::filesystem::directory_iterator("/proc", error)) {
    const std::string name = entry.path().filename().string();
    if (name.find_first_not_of("0123456789") != std::string::npos) continue;
    if (const pid_t parent = ParentOf(name)) children[parent].push_back(std::stoi(name));
  }
  long total = 0;
  std::vector<pid_t> pending{root};
  while (!pending.empty()) {
    const pid_t pid = pending.back();
    pending.pop_back();
    // Pss divides shared pages among their users, so the sum does not count them once per process.
    total += PssKiB(pid);
    const auto found = children.find(pid);
    if (found != children.end())
      pending.insert(pending.end(), found->second.begin(), found->second.end());
  }
  return total;
}

}  // namespace kobalist::demo
