#include "tests/automation/chromium/windows/standin_site.h"

#include <stdlib.h>

#include <filesystem>
#include <fstream>

#include "base/utf8_path.h"

namespace kobalist::standin {

using nlohmann::json;

namespace {

json ReadSite() {
  const wchar_t* file = _wgetenv(L"KOBALIST_STANDIN_SITE");
  if (file == nullptr) return json::object();
  std::ifstream in{std::filesystem::path(file)};
  // With exceptions off, a missing or malformed file parses to a discarded value, which the next
  // check turns into an empty site.
  json site = json::parse(in, nullptr, false);
  return site.is_object() ? site : json::object();
}

}  // namespace

void WriteSite(const std::filesystem::path& site, std::span<const SitePage> pages,
               const std::filesystem::path& posts) {
  json written = {{"pages", json::object()}, {"posts", Utf8FromPath(posts)}};
  for (const SitePage& page : pages) {
    written["pages"][page.path] = {{"body", page.body},
                                   {"dialog", page.dialog},
                                   {"dialogText", page.dialogText},
                                   {"neverLoads", page.neverLoads}};
  }
  std::ofstream(site) << written.dump();
}

// A posts file not yet created gives an empty list; a malformed line throws.
std::vector<SitePost> ReadPosts(const std::filesystem::path& posts) {
  std::vector<SitePost> received;
  std::ifstream in(posts);
  for (std::string line; std::getline(in, line);) {
    const json post = json::parse(line);
    SitePost& one = received.emplace_back(SitePost{post.at("path"), {}});
    for (const json& field : post.at("fields")) one.fields.emplace(field[0], field[1]);
  }
  return received;
}

SitePage SitePageAt(const std::string& url) {
  const json pages = ReadSite().value("pages", json::object());
  // The query stays in the path, so "/a?b=1" does not find a page stored as "/a".
  const std::string path = PathOf(url);
  const auto page = pages.find(path);
  if (page == pages.end()) return {path, url};
  return {path, page->value("body", ""), page->value("dialog", ""), page->value("dialogText", ""),
          page->value("neverLoads", false)};
}

void RecordSitePost(const std::string& path, const json& fields) {
  const std::string posts = ReadSite().value("posts", "");
  if (posts.empty()) return;
  std::ofstream(PathFromUtf8(posts), std::ios::app)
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
  // The closing quote is part of the search, so "item" does not match "item2".
  return markup.find("name='" + name + "'") != std::string::npos ||
         markup.find("name=\"" + name + "\"") != std::string::npos;
}

std::string FormAction(const std::string& markup) {
  const size_t form = markup.find("<form");
  if (form == std::string::npos) return "";
  const size_t action = markup.find("action='", form);
  if (action == std::string::npos) return "";
  // Steps over the 8 characters of action=' so that "<form action='/x'>" yields "/x".
  const size_t start = action + 8;
  return markup.substr(start, markup.find('\'', start) - start);
}

}  // namespace kobalist::standin
