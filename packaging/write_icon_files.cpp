// Writes the tool's picture as the PNG files of the hicolor icon theme, from the same drawing
// as the window's icon: OUT/<n>x<n>/apps/NAME.png for every size given.
//   write_icon_files OUT NAME SIZE...
#include <QDir>
#include <QImage>
#include <cstdio>
#include <cstdlib>

#include "icon/window_icon.h"

int main(int argc, char* argv[]) {
  if (argc < 4) {
    std::fprintf(stderr, "usage: %s OUT NAME SIZE...\n", argv[0]);
    return 2;
  }
  const QString out = QString::fromLocal8Bit(argv[1]);
  const QString name = QString::fromLocal8Bit(argv[2]);
  for (int i = 3; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    const QString folder = QStringLiteral("%1/%2x%2/apps").arg(out).arg(size);
    const QString file = folder + QLatin1Char('/') + name + QStringLiteral(".png");
    if (size <= 0 || !QDir().mkpath(folder) || !kobalist::DrawIconPicture(size).save(file, "PNG")) {
      std::fprintf(stderr, "cannot write the %s-pixel icon to %s\n", argv[i], qPrintable(file));
      return 1;
    }
  }
  return 0;
}
