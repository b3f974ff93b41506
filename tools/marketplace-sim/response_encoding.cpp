/*
 * Chooses a content coding from the Accept-Encoding header and sends bodies compressed with brotli
 * or gzip. Pages made per request are compressed on the spot by CompressPageFor at moderate
 * effort. Fixed files are compressed once at the highest effort by PrecompressedFile, whose Send
 * then only picks one of three ready bodies. Both paths end in SendBody, which hands the library a
 * shared buffer instead of a string body.
 */
#include "marketplace-sim/response_encoding.h"

#include <brotli/encode.h>
#include <zlib.h>

#include <algorithm>
#include <cctype>
#include <stdexcept>

namespace kobalist::marketplace_sim {
namespace {

std::string_view Trimmed(std::string_view text) {
  while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
  while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
  return text;
}

// Codings compare without regard to case. Given both ends of both ranges, std::equal is false for
// different lengths, so "b" does not match "br". The casts are needed because tolower is undefined
// for negative values.
bool SameToken(std::string_view a, std::string_view b) {
  return std::equal(a.begin(), a.end(), b.begin(), b.end(), [](char x, char y) {
    return std::tolower(static_cast<unsigned char>(x)) ==
           std::tolower(static_cast<unsigned char>(y));
  });
}

// True for "q=0", "q=0.0", ...: the coding is refused.
bool IsRefusal(std::string_view parameters) {
  const std::size_t q = parameters.find("q=");
  if (q == std::string_view::npos) return false;
  const std::string_view value = Trimmed(parameters.substr(q + 2));
  // "0.000" consists of zeros and dots only and refuses the coding; "0.5" contains a 5 and does
  // not. An empty value is no refusal.
  return !value.empty() && value.find_first_not_of("0.") == std::string_view::npos;
}

std::string Brotli(std::string_view body, int quality) {
  std::string out(BrotliEncoderMaxCompressedSize(body.size()), '\0');
  // Passed in as the room available and overwritten with the number of bytes written, to which the
  // string is then cut.
  std::size_t size = out.size();
  if (!BrotliEncoderCompress(quality, BROTLI_DEFAULT_WINDOW, BROTLI_MODE_TEXT, body.size(),
                             reinterpret_cast<const uint8_t*>(body.data()), &size,
                             reinterpret_cast<uint8_t*>(out.data()))) {
    throw std::runtime_error("brotli compression failed");
  }
  out.resize(size);
  return out;
}

std::string Gzip(std::string_view body, int level) {
  // Zeroing leaves the allocator hooks null, which tells zlib to use its own.
  z_stream stream{};
  // 16 + the window bits: a gzip header and trailer around the deflate stream.
  if (deflateInit2(&stream, level, Z_DEFLATED, 16 + MAX_WBITS, 8, Z_DEFAULT_STRATEGY) != Z_OK) {
    throw std::runtime_error("gzip compression failed");
  }
  // The bound depends on the settings made by deflateInit2, so it is asked for afterwards. With
  // that much room, a single deflate call with Z_FINISH can complete the stream.
  std::string out(deflateBound(&stream, body.size()), '\0');
  stream.next_in = reinterpret_cast<Bytef*>(const_cast<char*>(body.data()));
  stream.avail_in = static_cast<uInt>(body.size());
  stream.next_out = reinterpret_cast<Bytef*>(out.data());
  stream.avail_out = static_cast<uInt>(out.size());
  const int result = deflate(&stream, Z_FINISH);
  out.resize(stream.total_out);
  deflateEnd(&stream);
  // Checked only after deflateEnd, so the stream's memory is released before a throw.
  if (result != Z_STREAM_END) throw std::runtime_error("gzip compression failed");
  return out;
}

const char* CodingName(ContentCoding coding) {
  return coding == ContentCoding::kBrotli ? "br" : "gzip";
}

// Sends body as it stands: a body given through a provider is not compressed again by the
// server library, which would otherwise redo the work at its own (costly) default.
void SendBody(httplib::Response& response, std::shared_ptr<const std::string> body,
              const std::string& contentType) {
  // Read first, because body is moved into the provider below. The provider then shares ownership,
  // which keeps the bytes alive until the library has finished writing them.
  const std::size_t size = body->size();
  response.set_content_provider(
      size, contentType,
      [body = std::move(body)](std::size_t offset, std::size_t length, httplib::DataSink& sink) {
        return sink.write(body->data() + offset, length);
      });
}

}  // namespace

// Brotli is preferred whenever it is accepted, whatever the order or the non-zero q values. "gzip,
// br;q=0" sets gzip to true and brotli to false and so gives gzip. If a coding is listed twice,
// the last entry counts; an empty header gives nullopt, and the body goes out uncompressed.
std::optional<ContentCoding> AcceptedCoding(std::string_view acceptEncoding) {
  bool brotli = false;
  bool gzip = false;
  while (!acceptEncoding.empty()) {
    const std::size_t comma = acceptEncoding.find(',');
    const std::string_view item = acceptEncoding.substr(0, comma);
    acceptEncoding =
        comma == std::string_view::npos ? std::string_view() : acceptEncoding.substr(comma + 1);
    const std::size_t semicolon = item.find(';');
    const std::string_view name = Trimmed(item.substr(0, semicolon));
    const bool refused = semicolon != std::string_view::npos && IsRefusal(item.substr(semicolon));
    if (SameToken(name, "br")) brotli = !refused;
    if (SameToken(name, "gzip")) gzip = !refused;
  }
  if (brotli) return ContentCoding::kBrotli;
  if (gzip) return ContentCoding::kGzip;
  return std::nullopt;
}

std::string Compressed(ContentCoding coding, std::string_view body, CompressionEffort effort) {
  const bool once = effort == CompressionEffort::kOnce;
  // Brotli 4 and gzip 6 are what front ends commonly use for pages made per request.
  return coding == ContentCoding::kBrotli ? Brotli(body, once ? BROTLI_MAX_QUALITY : 4)
                                          : Gzip(body, once ? Z_BEST_COMPRESSION : 6);
}

void CompressPageFor(const httplib::Request& request, httplib::Response& response) {
  const std::string type = response.get_header_value("Content-Type");
  // Leaves alone redirects, which have no body, and types that are not text.
  if (response.body.empty() || type.rfind("text/", 0) != 0) return;
  const std::optional<ContentCoding> coding =
      AcceptedCoding(request.get_header_value("Accept-Encoding"));
  if (!coding) return;
  // Compressed reads response.body through a view, so the result has to be complete before the
  // body is cleared.
  auto body = std::make_shared<const std::string>(
      Compressed(*coding, response.body, CompressionEffort::kPerRequest));
  response.body.clear();
  response.set_header("Content-Encoding", CodingName(*coding));
  response.set_header("Vary", "Accept-Encoding");
  SendBody(response, std::move(body), type);
}

// brotli_ and gzip_ are made from *identity_, and members are initialised in declaration order, so
// identity_ has to be declared before them.
PrecompressedFile::PrecompressedFile(std::string content, std::string contentType)
    : identity_(std::make_shared<const std::string>(std::move(content))),
      brotli_(std::make_shared<const std::string>(
          Compressed(ContentCoding::kBrotli, *identity_, CompressionEffort::kOnce))),
      gzip_(std::make_shared<const std::string>(
          Compressed(ContentCoding::kGzip, *identity_, CompressionEffort::kOnce))),
      contentType_(std::move(contentType)) {}

void PrecompressedFile::Send(const httplib::Request& request, httplib::Response& response) const {
  const std::optional<ContentCoding> coding =
      AcceptedCoding(request.get_header_value("Accept-Encoding"));
  // Set even when the plain body is sent, so that a cache keeps the variants apart and does not
  // hand a compressed one to a client that cannot read it.
  response.set_header("Vary", "Accept-Encoding");
  if (coding) response.set_header("Content-Encoding", CodingName(*coding));
  SendBody(response,
           !coding                             ? identity_
           : *coding == ContentCoding::kBrotli ? brotli_
                                               : gzip_,
           contentType_);
}

}  // namespace kobalist::marketplace_sim
