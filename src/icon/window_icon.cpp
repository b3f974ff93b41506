#include "icon/window_icon.h"

#include <QPainter>
#include <QPolygon>

namespace kobalist {
namespace {

constexpr int kGrid = 32;
const QColor kOrange(255, 128, 0);
const QColor kBlue(0, 0, 255);
const QColor kGreen(0, 150, 60);

void DrawSheet(QPainter& painter) {
  const QPolygon sheet({{4, 2}, {21, 2}, {26, 7}, {26, 29}, {4, 29}});
  painter.setPen(QColor(90, 90, 90));
  painter.setBrush(Qt::white);
  painter.drawPolygon(sheet);
  painter.setBrush(QColor(210, 210, 210));
  painter.drawPolygon(QPolygon({{21, 2}, {21, 7}, {26, 7}}));
}

// A blue "K" over three black lines of text.
void DrawLettering(QPainter& painter) {
  painter.setPen(QPen(kBlue, 2, Qt::SolidLine, Qt::SquareCap));
  painter.drawLine(8, 5, 8, 14);
  painter.drawLine(9, 10, 14, 5);
  painter.drawLine(10, 9, 15, 14);
  painter.setPen(QPen(Qt::black, 1));
  painter.drawLine(8, 18, 22, 18);
  painter.drawLine(8, 21, 20, 21);
  painter.drawLine(8, 24, 15, 24);
}

// Lying from the upper right down to its point at the lower left of the corner.
void DrawPencil(QPainter& painter) {
  painter.setPen(QPen(Qt::black, 1));
  painter.setBrush(kGreen);
  painter.drawPolygon(QPolygon({{28, 15}, {31, 18}, {22, 27}, {19, 24}}));
  painter.setBrush(QColor(240, 200, 150));
  painter.drawPolygon(QPolygon({{19, 24}, {22, 27}, {17, 29}}));
  painter.setPen(Qt::NoPen);
  painter.setBrush(Qt::black);
  painter.drawRect(16, 28, 2, 2);
}

}  // namespace

QImage DrawIconPicture(int size) {
  QImage image(size, size, QImage::Format_RGB32);
  image.fill(kOrange);
  QPainter painter(&image);
  // At the grid's own size every line falls on whole pixels; other sizes are smoothed.
  painter.setRenderHint(QPainter::Antialiasing, size != kGrid);
  painter.scale(static_cast<double>(size) / kGrid, static_cast<double>(size) / kGrid);
  DrawSheet(painter);
  DrawLettering(painter);
  DrawPencil(painter);
  painter.end();
  return image;
}

QImage DrawWindowIcon() {
  return DrawIconPicture(kGrid).convertToFormat(QImage::Format_Indexed8, Qt::ThresholdDither);
}

}  // namespace kobalist
