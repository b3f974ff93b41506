#include "window/path_field.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace kobalist {
namespace {

// Only a drag that carries a local file is offered to the handler; text and addresses are
// refused at the door.
void AcceptLocalFiles(QDropEvent* event) {
  const QList<QUrl> urls = event->mimeData()->urls();
  if (std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); })) {
    event->acceptProposedAction();
  } else {
    event->ignore();
  }
}

}  // namespace

void PathField::dragEnterEvent(QDragEnterEvent* event) { AcceptLocalFiles(event); }

void PathField::dragMoveEvent(QDragMoveEvent* event) { AcceptLocalFiles(event); }

void PathField::dropEvent(QDropEvent* event) {
  event->acceptProposedAction();
  emit dropped(*event->mimeData());
}

}  // namespace kobalist
