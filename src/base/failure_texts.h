#pragma once

namespace kobalist::failure_texts {

// How a failure's description joins what failed and why.
inline constexpr char16_t kCauseSeparator[] = u": ";
// Before the description of the failure that brought this one about.
inline constexpr char16_t kUnderlyingLead[] = u"原因: ";

}  // namespace kobalist::failure_texts
