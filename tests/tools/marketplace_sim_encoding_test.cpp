/*
 * Checks how the simulator picks a content coding, first by passing header texts straight to
 * AcceptedCoding, then over HTTP against a running simulator. The second test fetches each path
 * once uncompressed as the reference, then once per Accept-Encoding with a client that keeps the
 * raw bytes and again with one that decodes them.
 */
#include <gtest/gtest.h>
#include <httplib.h>

#include <optional>
#include <string>

#include "marketplace-sim/response_encoding.h"
#include "tests/support/marketplace_sim_process.h"

namespace kobalist::testing {
namespace {

using marketplace_sim::AcceptedCoding;
using marketplace_sim::ContentCoding;

TEST(MarketplaceSimEncoding, AcceptEncodingPicksBrotliThenGzipAndHonoursRefusals) {
  struct Case {
    const char* acceptEncoding;
    std::optional<ContentCoding> coding;
  };
  // Header order does not decide: br wins although gzip stands first. A weight of zero refuses a
  // coding, in the form 0 or 0.000, while 0.5 still accepts it. Names match whole and in either
  // case, so brx is not br.
  for (const Case& c :
       {Case{"gzip, deflate, br, zstd", ContentCoding::kBrotli}, Case{"gzip", ContentCoding::kGzip},
        Case{" GZip ;q=0.8", ContentCoding::kGzip}, Case{"br;q=0, gzip", ContentCoding::kGzip},
        Case{"br; q=0.000, gzip;q=0", std::nullopt}, Case{"br;q=0.5", ContentCoding::kBrotli},
        Case{"identity, deflate", std::nullopt}, Case{"brx, xgzip", std::nullopt},
        Case{"", std::nullopt}}) {
    EXPECT_EQ(AcceptedCoding(c.acceptEncoding), c.coding)
        << "Accept-Encoding: " << c.acceptEncoding;
  }
}

// A realistic page and a static file arrive in the coding the request asked for (checked on
// the raw bytes) and decode to what an uncompressed request gets.
TEST(MarketplaceSimEncoding, PagesAndStaticFilesComeInTheAcceptedCodingAndDecodeToTheSameBody) {
  MarketplaceSimProcess sim(R"({"listings": []})", {"--no-login", "--realistic-pages"});
  httplib::Client raw("127.0.0.1", sim.Port());
  // Without this the client would unpack the body, and the size check below would measure decoded
  // text.
  raw.set_decompress(false);
  httplib::Client decoding("127.0.0.1", sim.Port());
  for (const std::string path : {"/dmpa/-/exhibit_list/", "/static/site.css", "/static/site.js"}) {
    const auto plain = raw.Get(path, {{"Accept-Encoding", "identity"}});
    ASSERT_TRUE(plain && plain->status == 200) << path;
    ASSERT_FALSE(plain->has_header("Content-Encoding")) << path;
    for (const auto& [accepted, coding] :
         {std::pair{"br", "br"}, std::pair{"gzip", "gzip"}, std::pair{"gzip, deflate, br", "br"}}) {
      SCOPED_TRACE(path + " with Accept-Encoding: " + accepted);
      const auto encoded = raw.Get(path, {{"Accept-Encoding", accepted}});
      ASSERT_TRUE(encoded && encoded->status == 200);
      EXPECT_EQ(encoded->get_header_value("Content-Encoding"), coding);
      // A body labelled as encoded but sent plain fails here: a 8000-byte page has to arrive in
      // under 2000 bytes.
      EXPECT_LT(encoded->body.size(), plain->body.size() / 4);
      const auto decoded = decoding.Get(path, {{"Accept-Encoding", accepted}});
      ASSERT_TRUE(decoded);
      EXPECT_EQ(decoded->body, plain->body);
    }
  }
}

}  // namespace
}  // namespace kobalist::testing
