/*
 * Pads a plain page to the size and load-time work of a real site. WithRealisticWeight adds
 * references to a stylesheet and a script, plus a menu, cards and a footer, and the browser then
 * fetches what they name from SiteStyles, SiteScript and ItemImage. The content is computed from
 * counters, so each run produces the same bytes. Text built once is kept in function-local
 * statics, whose initialisation C++ makes thread-safe for the server's workers.
 */
#include "marketplace-sim/page_weight.h"

#include <cstdint>

namespace kobalist::marketplace_sim {
namespace {

constexpr int kMenuGroups = 30;
constexpr int kMenuEntries = 20;
constexpr int kRecommendations = 80;
constexpr int kStyleRules = 900;
// The script text in BuildScript repeats this number as "% 700". With fewer functions than that,
// decorate would look up handlers that don't exist.
constexpr int kScriptFunctions = 700;
// Must stay a multiple of 4, because ItemImage writes its rows without padding.
constexpr int kImageWidth = 96;
constexpr int kImageHeight = 72;

std::string Number(int n) { return std::to_string(n); }

std::string SiteMenu() {
  std::string html = "<nav class=\"site-menu\">\n";
  for (int group = 0; group < kMenuGroups; ++group) {
    html += "<section class=\"menu-group g" + Number(group) + "\"><h3>カテゴリー " + Number(group) +
            "</h3>\n<ul>\n";
    for (int entry = 0; entry < kMenuEntries; ++entry) {
      const std::string id = Number(group) + "-" + Number(entry);
      html += "<li class=\"menu-entry\"><a href=\"/category/" + id + "/\" data-track=\"menu-" + id +
              "\">商品カテゴリー " + id + " の一覧</a></li>\n";
    }
    html += "</ul></section>\n";
  }
  return html + "</nav>\n";
}

std::string Recommendations() {
  std::string html = "<aside class=\"recommend\"><h3>おすすめの商品</h3>\n<ul>\n";
  for (int item = 0; item < kRecommendations; ++item) {
    // The remainder reuses a small set of images and keeps each index within the range the image
    // route answers.
    html += "<li class=\"card\"><img src=\"" + std::string(kItemImagePrefix) +
            Number(item % kItemImages) + ".bmp\" width=\"" + Number(kImageWidth) + "\" height=\"" +
            Number(kImageHeight) + "\" alt=\"商品写真 " + Number(item) +
            "\"><p class=\"card-title\">人気の商品 " + Number(item) +
            "</p><p class=\"card-note\">このカテゴリーでよく見られています。詳しくは商品ページを"
            "ご覧ください。</p></li>\n";
  }
  return html + "</ul></aside>\n";
}

std::string Footer() {
  std::string html = "<footer class=\"site-footer\">\n";
  for (int line = 0; line < 60; ++line) {
    html += "<p class=\"footer-line\">ご利用ガイド " + Number(line) +
            "：出品者向けのお知らせ、規約、よくある質問、お問い合わせ窓口のご案内です。</p>\n";
  }
  return html + "</footer>\n";
}

std::string BuildStyles() {
  std::string css =
      ".site-menu { display: flex; flex-wrap: wrap; }\n"
      ".menu-group { width: 12em; }\n"
      ".card { display: inline-block; width: 110px; vertical-align: top; }\n";
  for (int rule = 0; rule < kStyleRules; ++rule) {
    // The colour is always six decimal digits, which also read as valid hex: rule 1 gives #100007
    // and the last, 899, gives #106293. Rule 10 gets margins of 1px and 0px and a 14px font.
    css += ".theme-" + Number(rule) + " .card-title, .theme-" + Number(rule) +
           " .footer-line { color: #" + Number(100000 + rule * 7 % 899999) +
           "; margin: " + Number(rule % 9) + "px " + Number(rule % 5) +
           "px; font-size: " + Number(12 + rule % 4) + "px; line-height: 1.5; }\n";
  }
  return css;
}

// Work at load as a site's script does it: many functions parsed, a few run, part of the
// page built and measured.
std::string BuildScript() {
  std::string js = "(function () {\n'use strict';\nvar handlers = {};\n";
  for (int f = 0; f < kScriptFunctions; ++f) {
    const std::string n = Number(f);
    // Called with a null state, a handler sums i from 0 to 7, which is 28, times its factor: h0
    // gives 0 + 28 * 1 = 28 and h1 gives 1 + 28 * 2 = 57.
    js += "handlers.h" + n + " = function (event, state) { var total = " + n +
          "; for (var i = 0; i < 8; i++) { total += (state && state.values ? state.values[i] "
          ": i) * " +
          Number(f % 13 + 1) + "; } return { name: 'h" + n +
          "', total: total, at: event ? event.timeStamp : 0 }; };\n";
  }
  // The script is loaded from the head, before the cards exist, so decorate waits for
  // DOMContentLoaded. Reading the body's height forces the browser to lay out the page, and "| 0"
  // drops the fraction.
  js +=
      "function decorate() {\n"
      "  var cards = document.querySelectorAll('.card');\n"
      "  for (var i = 0; i < cards.length; i++) {\n"
      "    cards[i].setAttribute('data-score', String(handlers['h' + (i % 700)](null, "
      "null).total));\n"
      "  }\n"
      "  var entries = document.querySelectorAll('.menu-entry a');\n"
      "  for (var j = 0; j < entries.length; j++) {\n"
      "    entries[j].addEventListener('click', handlers['h' + (j % 700)]);\n"
      "  }\n"
      "  var badge = document.createElement('div');\n"
      "  badge.className = 'site-badge';\n"
      "  badge.textContent = String(document.body.getBoundingClientRect().height | 0);\n"
      "  document.body.appendChild(badge);\n"
      "}\n"
      "if (document.readyState === 'loading') {\n"
      "  document.addEventListener('DOMContentLoaded', decorate);\n"
      "} else {\n"
      "  decorate();\n"
      "}\n"
      "})();\n";
  return js;
}

// Writes the lowest byte first: 54 in 4 bytes becomes 36 00 00 00 in hex. At most 4 bytes may be
// asked for, as a 32-bit value can't be shifted further.
void PutLittleEndian(std::string& out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) out += static_cast<char>((value >> (8 * i)) & 0xFF);
}

}  // namespace

std::string WithRealisticWeight(std::string_view page) {
  static const std::string head = "<link rel=\"stylesheet\" href=\"" +
                                  std::string(kSiteStylesPath) + "\">\n<script src=\"" +
                                  std::string(kSiteScriptPath) + "\"></script>\n";
  static const std::string body = SiteMenu() + Recommendations() + Footer();
  std::string html(page);
  const std::size_t headEnd = html.find("</head>");
  if (headEnd != std::string::npos) html.insert(headEnd, head);
  // Searched after the head insertion, which has moved this position. The body goes past the line
  // break, so a page with </main> must have one right after it; a page without either marker goes
  // without that part.
  const std::size_t mainEnd = html.find("</main>");
  if (mainEnd != std::string::npos)
    html.insert(mainEnd + std::string_view("</main>\n").size(), body);
  return html;
}

// The reference stays valid until the program ends, so callers needn't copy the text.
const std::string& SiteStyles() {
  static const std::string styles = BuildStyles();
  return styles;
}

const std::string& SiteScript() {
  static const std::string script = BuildScript();
  return script;
}

// Builds an uncompressed 24-bit BMP: 14 bytes of file header, 40 of image header, then the pixels.
// That makes 54 + 96 * 3 * 72 = 20790 bytes.
std::string ItemImage(int index) {
  constexpr int rowBytes = kImageWidth * 3;  // a multiple of 4, as rows must be
  constexpr uint32_t pixelBytes = rowBytes * kImageHeight;
  std::string bmp = "BM";
  PutLittleEndian(bmp, 54 + pixelBytes, 4);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, 54, 4);
  PutLittleEndian(bmp, 40, 4);
  PutLittleEndian(bmp, kImageWidth, 4);
  PutLittleEndian(bmp, kImageHeight, 4);
  PutLittleEndian(bmp, 1, 2);
  PutLittleEndian(bmp, 24, 2);
  PutLittleEndian(bmp, 0, 4);
  PutLittleEndian(bmp, pixelBytes, 4);
  for (int i = 0; i < 4; ++i) PutLittleEndian(bmp, 0, 4);
  for (int y = 0; y < kImageHeight; ++y) {
    for (int x = 0; x < kImageWidth; ++x) {
      // BMP stores blue, green, red. The index shifts each channel so that the images differ: the
      // first pixel of image 1 is 40, 20, 60. The mask wraps values above 255.
      bmp += static_cast<char>((x * 3 + index * 40) & 0xFF);
      bmp += static_cast<char>((y * 3 + index * 20) & 0xFF);
      bmp += static_cast<char>(((x + y) * 2 + index * 60) & 0xFF);
    }
  }
  return bmp;
}

}  // namespace kobalist::marketplace_sim
