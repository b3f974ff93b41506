/*
 * Each setter stores one outer-frame value and runs Apply, which works out the whole placement
 * again from the values received so far. Apply records the margins it used; if they were zero, the
 * event filter waits for an expose event with other margins and applies the same values once more.
 */
#include "window/restored_frame.h"

#include <QEvent>
#include <QGuiApplication>
#include <QScreen>
#include <QWidget>
#include <QWindow>
#include <vector>

#include "form/usable_frame.h"

namespace kobalist {
namespace {

PixelRect ToPixelRect(const QRect& rect) {
  return {rect.x(), rect.y(), rect.width(), rect.height()};
}

}  // namespace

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
  // Taken at the first call only, since later the geometry may already hold restored values.
  if (!designInside_) designInside_ = window_.geometry();
  std::vector<PixelRect> screens;
  for (const QScreen* screen : QGuiApplication::screens()) {
    screens.push_back(ToPixelRect(screen->availableGeometry()));
  }
  const PixelRect outer =
      UsableFrame({left_, top_, width_, height_}, ToPixelRect(designInside_->marginsAdded(frame)),
                  minimumInside_.width() + frame.left() + frame.right(),
                  minimumInside_.height() + frame.top() + frame.bottom(), screens);
  // UsableFrame works with outer sizes, while setGeometry takes the inside area: an outer width of
  // 400 with margins of 4 left and right gives 392.
  window_.setGeometry(
      QRect(outer.left, outer.top, outer.width, outer.height).marginsRemoved(frame));
  appliedWith_ = frame;
  awaitingFrame_ = frame.isNull();
  // Several setters may get here in turn; installing the same filter again does not make it run
  // twice.
  if (awaitingFrame_ && window_.windowHandle()) window_.windowHandle()->installEventFilter(this);
}

bool RestoredFrame::eventFilter(QObject* watched, QEvent* event) {
  if (awaitingFrame_ && event->type() == QEvent::Expose && Margins() != appliedWith_) Apply();
  return QObject::eventFilter(watched, event);
}

}  // namespace kobalist
