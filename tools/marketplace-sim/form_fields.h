#pragma once

#include <map>
#include <string>
#include <string_view>

namespace kobalist::marketplace_sim {

using FormFields = std::map<std::string, std::string>;

// Decodes an application/x-www-form-urlencoded body: "+" is a space, "%XX" a byte, and a
// malformed escape is kept as written. When a name repeats, its first value counts.
FormFields DecodeFormBody(std::string_view body);

}  // namespace kobalist::marketplace_sim
