#pragma once

#include <QLineEdit>

class QMimeData;

namespace kobalist {

// A text field that takes drops only through its `dropped` signal: whatever is dropped,
// nothing is inserted into the text by the drop itself.
class PathField : public QLineEdit {
  Q_OBJECT

 public:
  using QLineEdit::QLineEdit;

 signals:
  void dropped(const QMimeData& data);

 protected:
  void dragEnterEvent(QDragEnterEvent* event) override;
  void dragMoveEvent(QDragMoveEvent* event) override;
  void dropEvent(QDropEvent* event) override;
};

}  // namespace kobalist
