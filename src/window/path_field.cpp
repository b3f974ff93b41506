#include "window/path_field.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QUrl>
#include <algorithm>

namespace kobalist {
namespace {

// The field only reads the dropped path, so the drop is a copy or a link: accepting a move
// would let the drag's source delete the seller's workbook from its folder.
Qt::DropAction TakenAction(const QDropEvent& event) {
  const Qt::DropActions offered = event.possibleActions();
  if (event.proposedAction() == Qt::LinkAction) return Qt::LinkAction;
  if (offered & Qt::CopyAction) return Qt::CopyAction;
  if (offered & Qt::LinkAction) return Qt::LinkAction;
  return Qt::IgnoreAction;
}

// Only a drag that carries a local file, as a copy or a link, is offered to the handler;
// text, addresses and moves are refused at the door.
bool Acceptable(const QDropEvent& event) {
  const QList<QUrl> urls = event.mimeData()->urls();
  return TakenAction(event) != Qt::IgnoreAction &&
         std::any_of(urls.begin(), urls.end(), [](const QUrl& url) { return url.isLocalFile(); });
}

void AcceptOrRefuse(QDropEvent* event) {
  if (Acceptable(*event)) {
    event->setDropAction(TakenAction(*event));
    event->accept();
  } else {
    event->ignore();
  }
}

}  // namespace

void PathField::dragEnterEvent(QDragEnterEvent* event) { AcceptOrRefuse(event); }

void PathField::dragMoveEvent(QDragMoveEvent* event) { AcceptOrRefuse(event); }

void PathField::dropEvent(QDropEvent* event) {
  AcceptOrRefuse(event);
  if (event->isAccepted()) emit dropped(*event->mimeData());
}

}  // namespace kobalist
