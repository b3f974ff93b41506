#pragma once

#include <cstddef>
#include <string>
#include <string_view>

namespace kobalist {

// A document's markup as one read brings it: the root element with its own tags, and within
// it the root's content (its inner markup), where the pages' notices are looked for.
class PageMarkup {
 public:
  PageMarkup() = default;
  explicit PageMarkup(std::u16string outer);

  const std::u16string& Outer() const { return outer_; }
  // The outer markup without the root's start tag and its end tag. A serialized start tag
  // ends at the first ">" outside its double-quoted attribute values.
  std::u16string_view Inner() const;

 private:
  std::u16string outer_;
  std::size_t innerBegin_ = 0;
  std::size_t innerEnd_ = 0;
};

}  // namespace kobalist
