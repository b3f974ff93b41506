// Writes the tool's picture as a Windows icon file, from the same drawing as the window's icon
// on Linux: the 32-pixel image in 256 colours (the window's icon itself), every other size
// given in true colour. No pixel is transparent.
//   write_windows_icon OUT.ico SIZE...
#include <QByteArray>
#include <QFile>
#include <QImage>
#include <QtEndian>
#include <cstdio>
#include <cstdlib>
#include <vector>

#include "icon/window_icon.h"

namespace {

constexpr int kWindowIconSize = 32;

template <typename T>
void Put(QByteArray& bytes, T value) {
  const T little = qToLittleEndian(value);
  bytes.append(reinterpret_cast<const char*>(&little), sizeof little);
}

// One image of the file: a device-independent bitmap of twice the height (the picture, then
// its AND mask), rows bottom up, each padded to four bytes.
QByteArray IconImage(const QImage& picture) {
  const bool indexed = picture.format() == QImage::Format_Indexed8;
  const int size = picture.width();
  const int bits = indexed ? 8 : 32;
  const qsizetype colours = indexed ? picture.colorCount() : 0;
  QByteArray bytes;
  Put<quint32>(bytes, 40);  // BITMAPINFOHEADER
  Put<qint32>(bytes, size);
  Put<qint32>(bytes, size * 2);
  Put<quint16>(bytes, 1);
  Put<quint16>(bytes, static_cast<quint16>(bits));
  Put<quint32>(bytes, 0);  // BI_RGB
  Put<quint32>(bytes, 0);
  Put<qint32>(bytes, 0);
  Put<qint32>(bytes, 0);
  Put<quint32>(bytes, static_cast<quint32>(colours));
  Put<quint32>(bytes, 0);
  for (qsizetype i = 0; i < colours; ++i) {
    Put<quint32>(bytes, picture.color(static_cast<int>(i)) & 0x00FFFFFFU);  // B, G, R, 0
  }
  const int rowBytes = (size * bits / 8 + 3) / 4 * 4;
  for (int y = size - 1; y >= 0; --y) {
    QByteArray row(rowBytes, '\0');
    for (int x = 0; x < size; ++x) {
      if (indexed) {
        row[x] = static_cast<char>(picture.pixelIndex(x, y));
      } else {
        const quint32 opaque = picture.pixel(x, y) | 0xFF000000U;  // B, G, R, A
        qToLittleEndian(opaque, row.data() + static_cast<qsizetype>(x) * 4);
      }
    }
    bytes.append(row);
  }
  // An AND mask of zeros: every pixel is drawn.
  bytes.append(QByteArray(static_cast<qsizetype>((size + 31) / 32 * 4) * size, '\0'));
  return bytes;
}

QImage PictureAt(int size) {
  return size == kWindowIconSize ? kobalist::DrawWindowIcon() : kobalist::DrawIconPicture(size);
}

}  // namespace

int main(int argc, char* argv[]) {
  if (argc < 3) {
    std::fprintf(stderr, "usage: %s OUT.ico SIZE...\n", argv[0]);
    return 2;
  }
  std::vector<QImage> pictures;
  for (int i = 2; i < argc; ++i) {
    const int size = std::atoi(argv[i]);
    // The directory's one-byte sizes hold up to 255 (0 stands for 256, which we do not write).
    if (size <= 0 || size > 255) {
      std::fprintf(stderr, "icon size %s is not between 1 and 255 pixels\n", argv[i]);
      return 2;
    }
    pictures.push_back(PictureAt(size));
  }

  QByteArray file;
  Put<quint16>(file, 0);  // ICONDIR
  Put<quint16>(file, 1);
  Put<quint16>(file, static_cast<quint16>(pictures.size()));
  std::vector<QByteArray> images;
  quint32 offset = 6 + 16 * static_cast<quint32>(pictures.size());
  for (const QImage& picture : pictures) {
    images.push_back(IconImage(picture));
    const bool indexed = picture.format() == QImage::Format_Indexed8;
    file.append(static_cast<char>(picture.width()));  // ICONDIRENTRY
    file.append(static_cast<char>(picture.height()));
    file.append(
        static_cast<char>(indexed && picture.colorCount() < 256 ? picture.colorCount() : 0));
    file.append('\0');
    Put<quint16>(file, 1);
    Put<quint16>(file, indexed ? 8 : 32);
    Put<quint32>(file, static_cast<quint32>(images.back().size()));
    Put<quint32>(file, offset);
    offset += static_cast<quint32>(images.back().size());
  }
  for (const QByteArray& image : images) file.append(image);

  QFile out(QString::fromLocal8Bit(argv[1]));
  if (!out.open(QIODevice::WriteOnly) || out.write(file) != file.size()) {
    std::fprintf(stderr, "cannot write the icon file %s: %s\n", argv[1],
                 qPrintable(out.errorString()));
    return 1;
  }
  return 0;
}
