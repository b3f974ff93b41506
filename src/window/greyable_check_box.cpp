/*
 * A click on a greyed box ticks it, like an unticked one.
 */
#include "window/greyable_check_box.h"

namespace kobalist {

void GreyableCheckBox::nextCheckState() {
  setCheckState(checkState() == Qt::Checked ? Qt::Unchecked : Qt::Checked);
}

}  // namespace kobalist
