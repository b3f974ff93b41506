#pragma once

#include <string>
#include <vector>

namespace kobalist {

// One CSV record in UTF-8, ending in CR LF. A field holding a comma, a double quote, CR or
// LF is put in double quotes, its double quotes doubled; other fields stand as they are.
std::string CsvLine(const std::vector<std::u16string>& fields);

}  // namespace kobalist
