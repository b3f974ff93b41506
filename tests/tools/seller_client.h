#pragma once

#include <gtest/gtest.h>
#include <httplib.h>

#include <string>

namespace kobalist::testing {

// An HTTP client of the simulator that sends paths exactly as written (already
// percent-encoded) and, once logged in, the session cookie.
class SellerClient {
 public:
  explicit SellerClient(int port) : client_("127.0.0.1", port) { client_.set_url_encode(false); }

  // Logs in through the form and keeps the session cookie.
  void LogIn() {
    const auto response = PostForm("/login", "login_id=seller&password=secret");
    ASSERT_TRUE(response);
    ASSERT_EQ(response->status, 302);
    const std::string setCookie = response->get_header_value("Set-Cookie");
    ASSERT_TRUE(setCookie.starts_with("sim_session=")) << setCookie;
    cookie_ = setCookie.substr(0, setCookie.find(';'));
  }

  httplib::Result Get(const std::string& path) { return client_.Get(path, Headers()); }

  httplib::Result PostForm(const std::string& path, const std::string& body) {
    return client_.Post(path, Headers(), body, "application/x-www-form-urlencoded");
  }

  // The body of a page that must answer 200.
  std::string Page(const std::string& path) { return BodyOf(Get(path), "GET " + path); }
  std::string Submit(const std::string& path, const std::string& body) {
    return BodyOf(PostForm(path, body), "POST " + path + " " + body);
  }

 private:
  httplib::Headers Headers() const {
    return cookie_.empty() ? httplib::Headers{} : httplib::Headers{{"Cookie", cookie_}};
  }

  static std::string BodyOf(const httplib::Result& response, const std::string& request) {
    if (!response) {
      ADD_FAILURE() << request << ": " << httplib::to_string(response.error());
      return {};
    }
    EXPECT_EQ(response->status, 200) << request;
    return response->body;
  }

  httplib::Client client_;
  std::string cookie_;
};

}  // namespace kobalist::testing
