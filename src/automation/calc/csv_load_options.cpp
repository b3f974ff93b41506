#include "automation/calc/csv_load_options.h"

#include <rtl/textenc.h>

#include "base/text_encoding.h"

namespace kobalist::calc {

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
