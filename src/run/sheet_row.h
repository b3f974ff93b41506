#pragma once

#include <string>

namespace kobalist {

// The texts the run takes from one workbook row.
struct SheetRow {
  std::u16string exhibitId;  // column A; later the ID taken from the page
  std::u16string sku;        // column B
  std::u16string stock;      // column C
  std::u16string price;      // column D
};

}  // namespace kobalist
