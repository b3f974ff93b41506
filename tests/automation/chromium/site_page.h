#pragma once

#include <map>
#include <string>

namespace kobalist::testing {

// A page of the site the browser contract's tests serve.
struct SitePage {
  std::string path;          // "/dmm/listing"
  std::string body;          // the body's markup; a form posts to its action on this site
  std::string dialog{};      // "alert", "confirm" or "": a dialog the page opens as it loads
  std::string dialogText{};  // the dialog's message
  bool neverLoads = false;   // the answer never comes
};

// A form submission as the site received it.
struct SitePost {
  std::string path;
  std::multimap<std::string, std::string> fields;
};

}  // namespace kobalist::testing
