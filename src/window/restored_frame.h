#pragma once

#include <QMargins>
#include <QObject>
#include <QRect>
#include <QSize>
#include <optional>

class QWidget;

namespace kobalist {

// Places a top-level window by its outer frame, in pixels, as the settings keep it. The
// frame's margins are known only once the window system has framed the window; under an
// X11 window manager that is after the window is shown. Until then the values are applied
// as if there were no frame, and applied again when the margins turn up, so a restored
// window neither grows nor creeps by its frame from one start to the next. Only values that
// leave the whole window usable on one screen are applied (UsableFrame); the window keeps
// its design place or size for the others, so what is saved at close is what was applied.
class RestoredFrame : public QObject {
 public:
  // The window stands at its design place and size; its inside area is never restored
  // smaller than minimumInside.
  RestoredFrame(QWidget& window, QSize minimumInside)
      : window_(window), minimumInside_(minimumInside) {}

  void SetLeft(int pixels);
  void SetTop(int pixels);
  void SetWidth(int pixels);
  void SetHeight(int pixels);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QMargins Margins() const;
  void Apply();

  QWidget& window_;
  const QSize minimumInside_;
  std::optional<QRect> designInside_;
  std::optional<int> left_, top_, width_, height_;
  QMargins appliedWith_;
  bool awaitingFrame_ = false;
};

}  // namespace kobalist
