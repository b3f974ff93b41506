/*
 * Converts between UTF-16 and code page 932 through iconv. IconvConverter owns the iconv handle
 * for both directions: each decoder holds its own, and encoding keeps one per thread because a
 * handle must not be used by two threads at once. Decoding accepts exactly one whole character,
 * whereas encoding resumes after each character it cannot convert.
 */
#include <iconv.h>

#include <bit>
#include <cerrno>
#include <cstring>
#include <system_error>

#include "base/operation_failure.h"
#include "base/text_encoding.h"
#include "settings/cp932.h"
#include "settings/cp932_converter.h"
#include "settings/settings_texts.h"

namespace kobalist {
namespace {

constexpr char16_t kReplacement = 0xFFFD;
// The byte order is named because plain "UTF-16" may make iconv write a byte-order mark, which
// would count as an extra unit.
constexpr const char* kNativeUtf16 =
    std::endian::native == std::endian::little ? "UTF-16LE" : "UTF-16BE";

class IconvConverter {
 public:
  IconvConverter(const char* to, const char* from) : cd_(iconv_open(to, from)) {
    // iconv_open reports failure as (iconv_t)-1.
    if (cd_ == reinterpret_cast<iconv_t>(-1)) {  // NOLINT(performance-no-int-to-ptr)
      throw OperationFailure(FailureKind::kSystemRefused, settings_texts::kConverterUnavailable,
                             FromUtf8(std::generic_category().message(errno)));
    }
  }
  ~IconvConverter() { iconv_close(cd_); }
  IconvConverter(const IconvConverter&) = delete;
  IconvConverter& operator=(const IconvConverter&) = delete;

  // Converts as much of the input as it can; false with errno set where it stopped.
  bool Convert(char*& in, size_t& inLeft, char*& out, size_t& outLeft) {
    // iconv moves both pointers and lowers both counts as it goes, so after a failure they mark
    // where the caller can resume.
    return iconv(cd_, &in, &inLeft, &out, &outLeft) != static_cast<size_t>(-1);
  }

 private:
  iconv_t cd_;
};

bool IsSurrogatePairAt(const char* in, size_t inLeft) {
  if (inLeft < 2 * sizeof(char16_t)) return false;
  char16_t pair[2];
  // Copied rather than cast, as a char pointer promises no alignment for char16_t.
  std::memcpy(pair, in, sizeof pair);
  return pair[0] >= 0xD800 && pair[0] <= 0xDBFF && pair[1] >= 0xDC00 && pair[1] <= 0xDFFF;
}

}  // namespace

struct Cp932CharDecoder::Converter : IconvConverter {
  Converter() : IconvConverter(kNativeUtf16, "CP932") {}
};

Cp932CharDecoder::Cp932CharDecoder() : converter_(std::make_unique<Converter>()) {}
// Defined here, where Converter is complete, because unique_ptr needs the full type to delete it.
Cp932CharDecoder::~Cp932CharDecoder() = default;

char16_t Cp932CharDecoder::Decode(std::string_view character) {
  // Room for two units lets a result longer than one be noticed and rejected instead of ending as
  // a full buffer.
  char16_t unit[2];
  char* in = const_cast<char*>(character.data());
  char* out = reinterpret_cast<char*>(unit);
  size_t inLeft = character.size();
  size_t outLeft = sizeof unit;
  bool whole = converter_->Convert(in, inLeft, out, outLeft) && inLeft == 0 &&
               outLeft == sizeof unit - sizeof(char16_t);
  return whole ? unit[0] : kReplacement;
}

std::string EncodeCp932BySystem(std::u16string_view text) {
  // Code page 932 keeps no shift state, so a converter serves call after call.
  thread_local IconvConverter converter("CP932", kNativeUtf16);
  // Each UTF-16 unit gives at most two bytes, so the output never runs short.
  std::string encoded(text.size() * 2, '\0');
  char* in = reinterpret_cast<char*>(const_cast<char16_t*>(text.data()));
  size_t inLeft = text.size() * sizeof(char16_t);
  char* out = encoded.data();
  size_t outLeft = encoded.size();
  while (!converter.Convert(in, inLeft, out, outLeft)) {
    // EILSEQ marks a character that cannot be converted and EINVAL an input that ends
    // mid-character, such as a high surrogate at the end. Both become "?"; other errors would not
    // go away by skipping.
    if (errno != EILSEQ && errno != EINVAL) {
      throw OperationFailure(FailureKind::kSystemRefused, settings_texts::kNotConverted,
                             FromUtf8(std::generic_category().message(errno)));
    }
    // A surrogate pair is skipped whole so that it gives one "?", not two.
    size_t skipped = (IsSurrogatePairAt(in, inLeft) ? 2 : 1) * sizeof(char16_t);
    *out++ = '?';
    --outLeft;
    in += skipped;
    inLeft -= skipped;
  }
  // Cuts the unused tail: "A" and one surrogate pair reserve 6 bytes, leave 4 and return "A?".
  encoded.resize(encoded.size() - outLeft);
  return encoded;
}

}  // namespace kobalist
