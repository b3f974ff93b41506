#pragma once

#include <string_view>

#include "run/run_texts.h"

namespace kobalist {

enum class SearchKeyKind { ExhibitId, Sku };

// "出品ID" exactly selects ExhibitId; every other text (the list's "SKU", the empty text,
// anything typed) selects Sku.
inline SearchKeyKind SearchKeyKindFromText(std::u16string_view comboText) {
  return comboText == run_texts::kExhibitIdKey ? SearchKeyKind::ExhibitId : SearchKeyKind::Sku;
}

}  // namespace kobalist
