#pragma once

#include <string>
#include <string_view>

namespace kobalist::marketplace_sim {

// What a real seller page carries besides its own content, for benchmarks on realistic
// page weight: a site menu, recommendations and a footer in the markup (about 110 KB), a
// style sheet (about 100 KB), a script that decorates the page at load (about 160 KB) and
// product images (6 of about 20 KB). None of it holds a text, a field name
// or a link that the run looks for.

// The seller page with the weight added: the style sheet and script in its head, the
// extra markup after its main content.
std::string WithRealisticWeight(std::string_view page);

inline constexpr std::string_view kSiteStylesPath = "/static/site.css";
inline constexpr std::string_view kSiteScriptPath = "/static/site.js";
// "/static/item-0.bmp" to "/static/item-5.bmp".
inline constexpr std::string_view kItemImagePrefix = "/static/item-";
inline constexpr int kItemImages = 6;

const std::string& SiteStyles();
const std::string& SiteScript();
// A 24-bit uncompressed bitmap, different for each index.
std::string ItemImage(int index);

}  // namespace kobalist::marketplace_sim
