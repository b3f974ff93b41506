#pragma once

#include <chrono>

namespace kobalist {

// How long the adapter waits for the browser before it takes it as hung. Generous: a
// seller's slow site is waited for; a browser, tab or renderer that has stopped answering
// is not waited for without end. A browser that is gone, a closed window or a crashed page
// ends every wait at once, whatever its bound.
struct DevToolsBounds {
  // A command's reply, the browser's own work.
  std::chrono::milliseconds reply = std::chrono::seconds(60);
  // A page's load and the page's answers while it loads, which wait for the site.
  std::chrono::milliseconds pageLoad = std::chrono::minutes(10);
  // A tab's first answers when it is attached: a tab left without a renderer never answers.
  std::chrono::milliseconds attach = std::chrono::seconds(10);
};

}  // namespace kobalist
