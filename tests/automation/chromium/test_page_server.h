#pragma once

#include <httplib.h>

#include <condition_variable>
#include <map>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace kobalist::testing {

// Serves fixed pages on 127.0.0.1 (port chosen by the system) for the browser adapter's
// tests, and records the forms posted to it. A POST answers with the page set for its
// path, or with a page listing the posted fields. A page's delay holds its answer back (cut short
// when the server stops).
class TestPageServer {
 public:
  struct Post {
    std::string path;
    std::multimap<std::string, std::string> fields;
  };

  TestPageServer();
  ~TestPageServer();

  // "http://127.0.0.1:PORT".
  std::string BaseUrl() const;
  void SetPage(const std::string& path, std::string html, int delayMs = 0);
  std::vector<Post> Posts() const;

 private:
  struct Page {
    std::string html;
    int delayMs = 0;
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
};

}  // namespace kobalist::testing
