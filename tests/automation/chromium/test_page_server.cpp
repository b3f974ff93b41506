/*
 * Runs an httplib server on a thread of its own and answers GET and POST requests from a table of
 * pages that tests may change while it runs. Answer looks the path up, records a posted form,
 * waits out the page's delay and then replies. The mutex guards the pages, the posts and the stop
 * flag, and the condition variable lets the destructor wake answers that are still waiting.
 */
#include "test_page_server.h"

#include <chrono>
#include <stdexcept>

namespace kobalist::testing {

TestPageServer::TestPageServer() {
  server_.Get(".*", [this](const auto& request, auto& response) { Answer(request, response); });
  server_.Post(".*", [this](const auto& request, auto& response) { Answer(request, response); });
  // One request per connection, and a connection the browser opened ahead of need is
  // dropped after a second, so stopping never waits long for one.
  server_.set_keep_alive_max_count(1);
  server_.set_keep_alive_timeout(1);
  // Bound here and not on the thread, so the port is known and BaseUrl is usable as soon as the
  // constructor returns. A failed bind throws before any thread exists that would need joining.
  port_ = server_.bind_to_any_port("127.0.0.1");
  if (port_ <= 0) throw std::runtime_error("test page server: cannot bind 127.0.0.1");
  thread_ = std::thread([this] { server_.listen_after_bind(); });
}

TestPageServer::~TestPageServer() {
  {
    std::lock_guard lock(mutex_);
    // Set and announced before the join: the listening thread ends only after its running
    // handlers, and one of them may be in a delay of a minute. Changing the flag under the mutex
    // keeps a handler from missing the wake-up between its check and its wait.
    stopped_ = true;
  }
  stopping_.notify_all();
  server_.stop();
  thread_.join();
}

std::string TestPageServer::BaseUrl() const { return "http://127.0.0.1:" + std::to_string(port_); }

void TestPageServer::SetPage(const std::string& path, std::string html, int delayMs, int status) {
  std::lock_guard lock(mutex_);
  // Replaces the whole entry, so a body delay set earlier for this path is gone. A request already
  // past its lookup keeps the page it copied.
  pages_[path] = {std::move(html), delayMs, status};
}

void TestPageServer::SetSlowBodyPage(const std::string& path, std::string html, int bodyDelayMs) {
  std::lock_guard lock(mutex_);
  Page page;
  page.html = std::move(html);
  page.bodyDelayMs = bodyDelayMs;
  pages_[path] = std::move(page);
}

void TestPageServer::SetRequestHook(RequestHook hook) {
  std::lock_guard lock(mutex_);
  hook_ = std::move(hook);
}

std::vector<TestPageServer::Post> TestPageServer::Posts() const {
  std::lock_guard lock(mutex_);
  return posts_;
}

void TestPageServer::Answer(const httplib::Request& request, httplib::Response& response) {
  Page page;
  bool known = false;
  RequestHook hook;
  {
    hook = hook_;
    std::lock_guard lock(mutex_);
    if (request.method == "POST") {
      // Recorded before the delay, so Posts shows a form even while its answer is held back.
      posts_.push_back({request.path, {request.params.begin(), request.params.end()}});
    }
    auto found = pages_.find(request.path);
    if (found != pages_.end()) {
      page = found->second;
      known = true;
    }
  }
  if (hook) hook(request.method, request.path);
  if (page.delayMs > 0) {
    std::unique_lock lock(mutex_);
    // The wait gives up the mutex, so other requests and SetPage go on meanwhile. When the server
    // stops, the answer is still made, only sooner.
    stopping_.wait_for(lock, std::chrono::milliseconds(page.delayMs), [this] { return stopped_; });
  }
  if (!known && request.method == "POST") {
    page.html = "<!DOCTYPE html><html><body><p>posted " + request.path + "</p></body></html>";
    known = true;
  }
  if (!known) {
    response.status = 404;
    response.set_content("<!DOCTYPE html><html><body>not found</body></html>", "text/html");
    return;
  }
  response.status = page.status;
  if (page.bodyDelayMs > 0) {
    // The provider runs after Answer has returned, so it holds its own copy of the page.
    response.set_chunked_content_provider(
        "text/html; charset=utf-8", [this, page](size_t, httplib::DataSink& sink) {
          // Blanks before any tag make the browser commit a document that has no element yet.
          sink.write("\n\n", 2);
          std::unique_lock lock(mutex_);
          stopping_.wait_for(lock, std::chrono::milliseconds(page.bodyDelayMs),
                             [this] { return stopped_; });
          // Released before writing, so a slow reader on the connection does not block the other
          // requests.
          lock.unlock();
          sink.write(page.html.data(), page.html.size());
          sink.done();
          return true;
        });
    return;
  }
  response.set_content(page.html, "text/html; charset=utf-8");
}

}  // namespace kobalist::testing
