#pragma once

#include <filesystem>
#include <nlohmann/json.hpp>
#include <span>
#include <string>
#include <vector>

#include "tests/automation/chromium/site_page.h"

namespace kobalist::standin {

using testing::SitePage;
using testing::SitePost;

// The site a test serves through the stand-in browser is a JSON file, which the environment
// variable KOBALIST_STANDIN_SITE names for the browser:
//   {"pages": {"/dmm/listing": {"body": "<p>listing</p>", "dialog": "confirm",
//              "dialogText": "...", "neverLoads": false}, ...},
//    "posts": "C:\\...\\posts.jsonl"}
// and each form submission a line of the posts file, {"path": ..., "fields": [[name, value],
// ...]}. The test writes the one and reads the other; the browser reads the site anew for each
// page and appends to the posts.
void WriteSite(const std::filesystem::path& site, std::span<const SitePage> pages,
               const std::filesystem::path& posts);
std::vector<SitePost> ReadPosts(const std::filesystem::path& posts);

// The page at the address, from the site the variable names; without the variable, or at an
// address the site lacks, a page whose body is its address.
SitePage SitePageAt(const std::string& url);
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
