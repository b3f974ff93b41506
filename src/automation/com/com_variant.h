#pragma once

#include <oaidl.h>

#include <cstdint>
#include <string>

namespace kobalist::com {

// A VARIANT that owns what it holds (a string, a reference) and clears it when dropped.
class Variant {
 public:
  Variant() { VariantInit(&value_); }
  explicit Variant(int32_t number);
  explicit Variant(bool truth);
  explicit Variant(const std::u16string& text);
  ~Variant() { VariantClear(&value_); }
  Variant(const Variant&) = delete;
  Variant& operator=(const Variant&) = delete;
  Variant(Variant&& other) noexcept;
  Variant& operator=(Variant&& other) noexcept;

  const VARIANT& get() const { return value_; }
  VARIANT* Receive() {
    VariantClear(&value_);
    return &value_;
  }

 private:
  VARIANT value_;
};

}  // namespace kobalist::com
