#pragma once

#include <string_view>

namespace kobalist {

enum class SearchKeyKind { ExhibitId, Sku };

// "出品ID" exactly selects ExhibitId; every other text (the list's "SKU", the empty text,
// anything typed) selects Sku.
inline SearchKeyKind SearchKeyKindFromText(std::u16string_view comboText) {
  return comboText == u"出品ID" ? SearchKeyKind::ExhibitId : SearchKeyKind::Sku;
}

}  // namespace kobalist
