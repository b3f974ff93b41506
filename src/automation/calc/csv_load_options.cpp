#include "automation/calc/csv_load_options.h"

#include <rtl/textenc.h>

#include <cstdint>

namespace kobalist::calc {

namespace {

// Well-formed UTF-8 (RFC 3629): no overlong forms, no surrogates, nothing above U+10FFFF.
bool IsWellFormedUtf8(std::string_view bytes) {
  size_t i = 0;
  while (i < bytes.size()) {
    const auto lead = static_cast<uint8_t>(bytes[i]);
    size_t length = 0;
    uint8_t low = 0x80;
    uint8_t high = 0xBF;
    if (lead < 0x80) {
      ++i;
      continue;
    } else if (lead >= 0xC2 && lead <= 0xDF) {
      length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
      length = 3;
      if (lead == 0xE0) low = 0xA0;
      if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
      length = 4;
      if (lead == 0xF0) low = 0x90;
      if (lead == 0xF4) high = 0x8F;
    } else {
      return false;
    }
    if (i + length > bytes.size()) return false;
    for (size_t k = 1; k < length; ++k) {
      const auto next = static_cast<uint8_t>(bytes[i + k]);
      if (next < (k == 1 ? low : 0x80) || next > (k == 1 ? high : 0xBF)) return false;
    }
    i += length;
  }
  return true;
}

}  // namespace

CsvEncoding DetectCsvEncoding(std::string_view bytes) {
  if (bytes.starts_with("\xEF\xBB\xBF") || IsWellFormedUtf8(bytes)) return CsvEncoding::kUtf8;
  return CsvEncoding::kCp932;
}

std::string CsvFilterOptions(CsvEncoding encoding) {
  const int textEncoding =
      encoding == CsvEncoding::kUtf8 ? RTL_TEXTENCODING_UTF8 : RTL_TEXTENCODING_MS_932;
  // Separator 44 (,), text delimiter 34 ("), encoding, first line 1, standard column
  // formats, language 1041 (Japanese), quoted fields not forced to text, dates and
  // special numbers detected.
  return "44,34," + std::to_string(textEncoding) + ",1,,1041,false,true";
}

}  // namespace kobalist::calc
