#include "standin_site.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

namespace kobalist::standin {

using nlohmann::json;

namespace {

json ReadSite() {
  const wchar_t* file = _wgetenv(L"KOBALIST_STANDIN_SITE");
  if (file == nullptr) return json::object();
  std::ifstream in{std::filesystem::path(file)};
  json site = json::parse(in, nullptr, false);
  return site.is_object() ? site : json::object();
}

}  // namespace

SitePage SitePageAt(const std::string& url) {
  const json pages = ReadSite().value("pages", json::object());
  const auto page = pages.find(PathOf(url));
  SitePage found;
  if (page == pages.end()) {
    found.body = url;
    return found;
  }
  found.body = page->value("body", "");
  found.dialog = page->value("dialog", "");
  found.dialogText = page->value("dialogText", "");
  found.neverLoads = page->value("neverLoads", false);
  return found;
}

void RecordSitePost(const std::string& path, const json& fields) {
  const std::string posts = ReadSite().value("posts", "");
  if (posts.empty()) return;
  const std::u8string name(posts.begin(), posts.end());
  std::ofstream(std::filesystem::path(name), std::ios::app)
      << json{{"path", path}, {"fields", fields}}.dump() << '\n';
}

std::string PathOf(const std::string& url) {
  const size_t host = url.find("://");
  if (host == std::string::npos) return url;
  const size_t path = url.find('/', host + 3);
  return path == std::string::npos ? "/" : url.substr(path);
}

std::string OriginOf(const std::string& url) {
  return url.substr(0, url.size() - PathOf(url).size());
}

bool NamesElement(const std::string& markup, const std::string& name) {
  return markup.find("name='" + name + "'") != std::string::npos ||
         markup.find("name=\"" + name + "\"") != std::string::npos;
}

std::string FormAction(const std::string& markup) {
  const size_t form = markup.find("<form");
  if (form == std::string::npos) return "";
  const size_t action = markup.find("action='", form);
  if (action == std::string::npos) return "";
  const size_t start = action + 8;
  return markup.substr(start, markup.find('\'', start) - start);
}

}  // namespace kobalist::standin
