#pragma once

#include <httplib.h>

#include <memory>
#include <optional>
#include <string>
#include <string_view>

namespace kobalist::marketplace_sim {

// The content codings the simulator speaks besides sending a body as it is.
enum class ContentCoding { kBrotli, kGzip };

// The coding a request's Accept-Encoding asks for, brotli before gzip; none for a request
// that accepts neither (or refuses both with q=0).
std::optional<ContentCoding> AcceptedCoding(std::string_view acceptEncoding);

// How hard a body is compressed, as a real site's front end does it: a page as it is made,
// at an effort whose cost is a millisecond or two; a static file once, at the best.
enum class CompressionEffort { kPerRequest, kOnce };

std::string Compressed(ContentCoding coding, std::string_view body, CompressionEffort effort);

// Replaces the response's text body (a page) by its compression at the per-request effort
// when the request accepts one; images and empty bodies go as they are.
void CompressPageFor(const httplib::Request& request, httplib::Response& response);

// A static file compressed once in each coding, served in the one the request accepts.
class PrecompressedFile {
 public:
  PrecompressedFile(std::string content, std::string contentType);

  void Send(const httplib::Request& request, httplib::Response& response) const;

 private:
  std::shared_ptr<const std::string> identity_;
  std::shared_ptr<const std::string> brotli_;
  std::shared_ptr<const std::string> gzip_;
  std::string contentType_;
};

}  // namespace kobalist::marketplace_sim
