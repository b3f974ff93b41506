/*
 * Joins the fields with commas into one record, converting each to UTF-8 before deciding whether
 * it needs quotes.
 */
#include "journal/csv_line.h"

#include "base/text_encoding.h"

namespace kobalist {

std::string CsvLine(const std::vector<std::u16string>& fields) {
  std::string line;
  for (size_t i = 0; i < fields.size(); ++i) {
    if (i > 0) line += ',';
    const std::string field = ToUtf8(fields[i]);
    // Searching bytes works because UTF-8 uses only bytes of 0x80 and above inside multi-byte
    // characters.
    if (field.find_first_of(",\"\r\n") == std::string::npos) {
      line += field;
      continue;
    }
    line += '"';
    // A field a"b,c comes out as "a""b,c".
    for (char c : field) {
      if (c == '"') line += '"';
      line += c;
    }
    line += '"';
  }
  return line + "\r\n";
}

}  // namespace kobalist
