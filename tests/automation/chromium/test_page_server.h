#pragma once

#include <httplib.h>

#include <condition_variable>
#include <functional>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kobalist::testing {

// Serves fixed pages on 127.0.0.1 (port chosen by the system) for the browser adapter's
// tests, and records the forms posted to it. A POST answers with the page set for its
// path, or with a page listing the posted fields. A page's delay holds its answer back (cut short
// when the server stops); its status is the answer's HTTP status. A request hook sees each
// request as it arrives, on the server's thread, before the delay.
class TestPageServer {
 public:
  struct Post {
    std::string path;
    std::multimap<std::string, std::string> fields;
  };

  using RequestHook = std::function<void(const std::string& method, const std::string& path)>;

  TestPageServer();
  ~TestPageServer();

  // "http://127.0.0.1:PORT".
  std::string BaseUrl() const;
  void SetPage(const std::string& path, std::string html, int delayMs = 0, int status = 200);
  // A page whose answer's head and a few blanks go out at once and the rest of its body only
  // after bodyDelayMs: the browser commits a document without a root element meanwhile.
  void SetSlowBodyPage(const std::string& path, std::string html, int bodyDelayMs);
  void SetRequestHook(RequestHook hook);
  std::vector<Post> Posts() const;

 private:
  struct Page {
    std::string html;
    int delayMs = 0;
    int status = 200;
    int bodyDelayMs = 0;
  };
  void Answer(const httplib::Request& request, httplib::Response& response);

  httplib::Server server_;
  int port_ = 0;
  std::thread thread_;
  mutable std::mutex mutex_;
  std::condition_variable stopping_;
  bool stopped_ = false;
  std::map<std::string, Page> pages_;
  std::vector<Post> posts_;
  RequestHook hook_;
};

}  // namespace kobalist::testing
