/*
 * Keeps the ids of open pages, added by created events and removed by destroyed ones.
 */
#include "automation/chromium/relay/open_pages.h"

#include <nlohmann/json.hpp>

namespace kobalist::relay {

using nlohmann::json;

bool OpenPages::Observe(std::string_view message) {
  constexpr std::string_view kCreated = R"({"method":"Target.targetCreated",)";
  constexpr std::string_view kDestroyed = R"({"method":"Target.targetDestroyed",)";
  const bool created = message.starts_with(kCreated);
  if (!created && !message.starts_with(kDestroyed)) return false;
  const json event = json::parse(message, nullptr, false);
  // Broken JSON parses to a discarded value, which is no object. Events carrying a sessionId are
  // passed over.
  if (!event.is_object() || event.contains("sessionId") || !event.contains("params")) return false;
  const json& params = event["params"];
  if (created) {
    const json info = params.value("targetInfo", json::object());
    if (info.value("type", std::string()) == "page") {
      pages_.insert(info.value("targetId", std::string()));
    }
    return false;
  }
  // An id that was not stored erases nothing and gives false, even when the set is already empty.
  return pages_.erase(params.value("targetId", std::string())) > 0 && pages_.empty();
}

}  // namespace kobalist::relay
