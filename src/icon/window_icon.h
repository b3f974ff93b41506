#pragma once

#include <QImage>

namespace kobalist {

// The tool's picture on a square of size pixels: a white sheet on an orange ground, blue and
// black lettering, a green pencil at the lower right. Drawn on a 32-pixel grid and scaled,
// so the window's icon and the desktop's icons show the same shapes.
QImage DrawIconPicture(int size);

// The window's icon: the picture at 32 by 32 pixels in 256 colours with no transparent pixel.
QImage DrawWindowIcon();

}  // namespace kobalist
