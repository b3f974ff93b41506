#pragma once

#include <string>
#include <string_view>

namespace kobalist::calc {

// How a CSV file's bytes are text: UTF-8 when they start with its byte order mark or are
// well-formed UTF-8 throughout, else code page 932, as a Japanese Excel reads them.
enum class CsvEncoding { kUtf8, kCp932 };
CsvEncoding DetectCsvEncoding(std::string_view bytes);

// The filter options of Calc's CSV import that leave nothing for a dialog to ask: comma
// separated, double quotes, the encoding, from line 1, Japanese number and date reading.
std::string CsvFilterOptions(CsvEncoding encoding);

}  // namespace kobalist::calc
