#pragma once

#include <exception>
#include <string>

namespace kobalist {

// The one error type that crosses the ports. Adapters translate their native errors
// (UNO exceptions, DevTools errors, OS errors) into it at their edge; the description
// says in Japanese what was being done and why it failed, for the user to read.
class OperationFailure : public std::exception {
 public:
  explicit OperationFailure(std::u16string description);

  const std::u16string& Description() const { return description_; }
  // The description in UTF-8.
  const char* what() const noexcept override { return utf8_.c_str(); }

 private:
  std::u16string description_;
  std::string utf8_;
};

}  // namespace kobalist
