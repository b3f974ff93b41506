#pragma once

#include <QImage>

namespace kobalist {

// The window's icon, drawn here: 32 by 32 pixels in 256 colours with no transparent
// pixel; a white sheet on an orange ground, blue and black lettering, a green pencil at
// the lower right.
QImage DrawWindowIcon();

}  // namespace kobalist
