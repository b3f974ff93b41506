/*
 * Fills a VARIANT from a number, truth value or text, and moves ownership by copying the bytes and
 * emptying the source.
 */
#include "automation/com/com_variant.h"

#include <cstring>

#include "win32/win32_text.h"

namespace kobalist::com {

Variant::Variant(int32_t number) : Variant() {
  value_.vt = VT_I4;
  value_.lVal = number;
}

Variant::Variant(bool truth) : Variant() {
  value_.vt = VT_BOOL;
  value_.boolVal = truth ? VARIANT_TRUE : VARIANT_FALSE;
}

Variant::Variant(const std::u16string& text) : Variant() {
  value_.vt = VT_BSTR;
  value_.bstrVal = SysAllocStringLen(WideText(text).c_str(), static_cast<UINT>(text.size()));
}

Variant::Variant(Variant&& other) noexcept {
  std::memcpy(&value_, &other.value_, sizeof value_);
  // The source must end up empty, or both destructors would free the same string or release the
  // same reference.
  VariantInit(&other.value_);
}

Variant& Variant::operator=(Variant&& other) noexcept {
  // Without this check a self-move would clear the value before copying it.
  if (this != &other) {
    VariantClear(&value_);
    std::memcpy(&value_, &other.value_, sizeof value_);
    VariantInit(&other.value_);
  }
  return *this;
}

}  // namespace kobalist::com
