#pragma once

#include <memory>
#include <string>
#include <string_view>

namespace kobalist {

// The system's converter of code page 932, one file per platform (iconv, Windows code pages).

// UTF-16 to code page 932 as the system converts it, a character that the code page lacks as
// "?". A system may also map a character one way to a look-alike (glibc: 〜 to ～); EncodeCp932
// (cp932.h) keeps only what comes back. Throws OperationFailure when the system has no
// converter for the code page.
std::string EncodeCp932BySystem(std::u16string_view text);

// Decodes single characters; one converter serves many calls.
class Cp932CharDecoder {
 public:
  // Throws OperationFailure when the system has no converter for the code page.
  Cp932CharDecoder();
  ~Cp932CharDecoder();
  Cp932CharDecoder(const Cp932CharDecoder&) = delete;
  Cp932CharDecoder& operator=(const Cp932CharDecoder&) = delete;

  // The one UTF-16 unit that the bytes of one character stand for, or U+FFFD when they are no
  // character of the code page.
  char16_t Decode(std::string_view character);

 private:
  struct Converter;
  std::unique_ptr<Converter> converter_;
};

}  // namespace kobalist
