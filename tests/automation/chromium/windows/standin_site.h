#pragma once

#include <nlohmann/json.hpp>
#include <string>

namespace kobalist::standin {

// A page of the site a test serves through the stand-in browser.
struct SitePage {
  std::string body;         // the body's markup
  std::string dialog;       // "alert", "confirm" or "": a dialog the page opens as it loads
  std::string dialogText;   // the dialog's message
  bool neverLoads = false;  // the page starts loading and never ends
};

// The site a test serves is the JSON file that the environment variable
// KOBALIST_STANDIN_SITE names, read anew for each page:
//   {"pages": {"/dmm/listing": {"body": "<p>listing</p>", "dialog": "confirm",
//              "dialogText": "...", "neverLoads": false}, ...},
//    "posts": "C:\\...\\posts.jsonl"}
// Without the variable, or at an address the site lacks, a page's body is its address.
SitePage SitePageAt(const std::string& url);
// Appends a form submission to the site's posts file as one line,
// {"path": ..., "fields": [[name, value], ...]}.
void RecordSitePost(const std::string& path, const nlohmann::json& fields);

// The address's path: what follows its scheme and host.
std::string PathOf(const std::string& url);
// The address's scheme and host, without the path.
std::string OriginOf(const std::string& url);
// Whether the markup has an element of that name attribute.
bool NamesElement(const std::string& markup, const std::string& name);
// The action of the markup's form; "" when it has no form or the form no action.
std::string FormAction(const std::string& markup);

}  // namespace kobalist::standin
