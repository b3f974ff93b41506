#include "settings/cp932.h"

#include <iconv.h>

#include <array>
#include <bit>
#include <cerrno>
#include <cstdint>
#include <cstring>
#include <system_error>

#include "base/operation_failure.h"
#include "base/text_encoding.h"

namespace kobalist {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

bool IsLeadByte(unsigned b) { return (b >= 0x81 && b <= 0x9F) || (b >= 0xE0 && b <= 0xFC); }
bool IsTrailByte(unsigned b) { return b >= 0x40 && b <= 0xFC && b != 0x7F; }

class Converter {
 public:
  Converter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {
      throw OperationFailure(u"文字コード CP932 の変換を用意できません: " +
                             FromUtf8(std::generic_category().message(errno)));
    }
  }
  ~Converter() { iconv_close(cd_); }
  Converter(const Converter&) = delete;
  Converter& operator=(const Converter&) = delete;

  // Converts as much of the input as it can; false with errno set where it stopped.
  bool Convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    return iconv(cd_, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
  }

 private:
  iconv_t cd_;
};

// Index: a single byte as itself, a double-byte character as lead * 256 + trail.
using DecodeTable = std::array<char16_t, 0x10000>;

DecodeTable BuildDecodeTable() {
  Converter converter(kNativeUtf16, "CP932");
  DecodeTable table;
  table.fill(kReplacement);
  auto decode = [&converter](const char* bytes, size_t length) {
    char16_t unit[2];
    char* in = const_cast<char*>(bytes);
    char* out = reinterpret_cast<char*>(unit);
    size_t inLeft = length;
    size_t outLeft = sizeof unit;
    bool whole = converter.Convert(in, inLeft, out, outLeft) && inLeft == 0 &&
                 outLeft == sizeof unit - sizeof(char16_t);
    return whole ? unit[0] : kReplacement;
  };
  for (unsigned b = 0; b < 0x100; ++b) {
    if (!IsLeadByte(b)) {
      char single = static_cast<char>(b);
      table[b] = decode(&single, 1);
    }
  }
  for (unsigned lead = 0x81; lead <= 0xFC; ++lead) {
    for (unsigned trail = 0x40; trail <= 0xFC; ++trail) {
      if (IsLeadByte(lead) && IsTrailByte(trail)) {
        char pair[] = {static_cast<char>(lead), static_cast<char>(trail)};
        table[lead << 8 | trail] = decode(pair, 2);
      }
    }
  }
  return table;
}

const DecodeTable& Table() {
  static const DecodeTable table = BuildDecodeTable();
  return table;
}

bool IsSurrogatePairAt(const char* in, size_t inLeft) {
  if (inLeft < 2 * sizeof(char16_t)) return false;
  char16_t pair[2];
  std::memcpy(pair, in, sizeof pair);
  return pair[0] >= 0xD800 && pair[0] <= 0xDBFF && pair[1] >= 0xDC00 && pair[1] <= 0xDFFF;
}

}  // namespace

Cp932Char ReadCp932Char(std::string_view bytes) {
  auto lead = static_cast<unsigned char>(bytes[0]);
  if (IsLeadByte(lead) && bytes.size() > 1 && IsTrailByte(static_cast<unsigned char>(bytes[1]))) {
    return {Table()[lead << 8 | static_cast<unsigned char>(bytes[1])], 2};
  }
  return {IsLeadByte(lead) ? kReplacement : Table()[lead], 1};
}

std::u16string DecodeCp932(std::string_view bytes) {
  std::u16string text;
  text.reserve(bytes.size());
  while (!bytes.empty()) {
    Cp932Char c = ReadCp932Char(bytes);
    text += c.unit;
    bytes.remove_prefix(c.length);
  }
  return text;
}

std::string EncodeCp932(std::u16string_view text) {
  // Code page 932 keeps no shift state, so a converter serves call after call.
  thread_local Converter converter("CP932", kNativeUtf16);
  // Each UTF-16 unit gives at most two bytes, so the output never runs short.
  std::string encoded(text.size() * 2, '\0');
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  size_t inLeft = text.size() * sizeof(char16_t);
  char* out = encoded.data();
  size_t outLeft = encoded.size();
  while (!converter.Convert(in, inLeft, out, outLeft)) {
    if (errno != EILSEQ && errno != EINVAL) {
      throw OperationFailure(u"文字列を CP932 に変換できません: " +
                             FromUtf8(std::generic_category().message(errno)));
    }
    size_t skipped = (IsSurrogatePairAt(in, inLeft) ? 2 : 1) * sizeof(char16_t);
    *out++ = '?';
    --outLeft;
    in += skipped;
    inLeft -= skipped;
  }
  encoded.resize(encoded.size() - outLeft);
  return encoded;
}

}  // namespace kobalist
