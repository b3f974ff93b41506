#pragma once

#include <QCheckBox>

namespace kobalist {

// A check box that the program may grey (a restored state) but that a click only ticks or
// unticks, never greys.
class GreyableCheckBox : public QCheckBox {
  Q_OBJECT

 public:
  using QCheckBox::QCheckBox;

 protected:
  void nextCheckState() override;
};

}  // namespace kobalist
