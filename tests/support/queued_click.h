#pragma once

#include <QMetaObject>
#include <QTest>
#include <QWidget>

namespace kobalist::testing {

// A left click on the widget delivered at the window's next event pass, as a click the user
// makes while the window is busy (a row being handled, a dialog coming up).
inline void QueueClick(QWidget* widget) {
  QMetaObject::invokeMethod(
      widget, [widget] { QTest::mouseClick(widget, Qt::LeftButton); }, Qt::QueuedConnection);
}

}  // namespace kobalist::testing
