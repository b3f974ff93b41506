#pragma once

#include <set>
#include <string>
#include <string_view>

namespace kobalist::relay {

// The browser's open pages (its tabs and windows), followed from the target events that
// target discovery brings. Only those two events are parsed, told by their opening.
class OpenPages {
 public:
  // True when the message closed the last open page.
  bool Observe(std::string_view message);
  bool empty() const { return pages_.empty(); }

 private:
  std::set<std::string, std::less<>> pages_;
};

}  // namespace kobalist::relay
