#pragma once

#include <string>

#include "run/search_key_kind.h"

namespace kobalist {

// The window's inputs as they stand when the run asks. The run reads each at its own
// moment: the path at the start; the rows and the key kind once when the row loop
// begins; the two check boxes and the undercut texts at every row that uses them.
// The row fields stay texts here: the run turns them into numbers and reports a text
// that is not a whole number.
struct RunOptions {
  std::u16string workbookPath;                       // TextFile
  std::u16string startRowText;                       // TextKaisi
  std::u16string finalRowText;                       // TextSaishu
  SearchKeyKind keyKind = SearchKeyKind::ExhibitId;  // Combo1
  bool cancelZeroStock = false;                      // Check1: true only when ticked
  bool keepStock = false;                            // Check2: false only when unticked
  std::u16string undercutThresholdText;              // Text_kugurisagaku
  std::u16string undercutAmountText;                 // Text_kugurichi
};

}  // namespace kobalist
