#include "window/path_field.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>

namespace kobalist {
namespace {

// Only a drag that carries a list of files or addresses is offered to the handler; text
// drags are refused at the door.
void AcceptFileLists(QDropEvent* event) {
  if (event->mimeData()->hasUrls()) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

}  // namespace

void PathField::dragEnterEvent(QDragEnterEvent* event) { AcceptFileLists(event); }

void PathField::dragMoveEvent(QDragMoveEvent* event) { AcceptFileLists(event); }

void PathField::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  emit dropped(*event->mimeData());
}

}  // namespace kobalist
