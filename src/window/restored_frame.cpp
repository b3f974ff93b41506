#include "window/restored_frame.h"

#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace kobalist {

void RestoredFrame::SetLeft(int pixels) {
  left_ = pixels;
  Apply();
}

void RestoredFrame::SetTop(int pixels) {
  top_ = pixels;
  Apply();
}

void RestoredFrame::SetWidth(int pixels) {
  width_ = pixels;
  Apply();
}

void RestoredFrame::SetHeight(int pixels) {
  height_ = pixels;
  Apply();
}

QMargins RestoredFrame::Margins() const {
  const QWindow* window = window_.windowHandle();
  return window ? window->frameMargins() : QMargins();
}

// Always by the inside area: how a window manager reads a frame position varies.
void RestoredFrame::Apply() {
  const QMargins frame = Margins();
  QRect inside = window_.geometry();
  if (left_) inside.moveLeft(*left_ + frame.left());
  if (top_) inside.moveTop(*top_ + frame.top());
  if (width_) inside.setWidth(*width_ - frame.left() - frame.right());
  if (height_) inside.setHeight(*height_ - frame.top() - frame.bottom());
  window_.setGeometry(inside);
  appliedWith_ = frame;
  awaitingFrame_ = frame.isNull();
  if (awaitingFrame_ && window_.windowHandle()) window_.windowHandle()->installEventFilter(this);
}

bool RestoredFrame::eventFilter(QObject* watched, QEvent* event) {
  if (awaitingFrame_ && event->type() == QEvent::Expose && Margins() != appliedWith_) Apply();
  return QObject::eventFilter(watched, event);
}

}  // namespace kobalist
