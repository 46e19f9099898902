// The program's own pictures, drawn from shapes and gradients only (no fonts, no
// outside artwork), so that the same source always gives the same pixels.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace pictures {

// The tiled dialog background: 604 x 570, Format_RGB888 (no alpha channel).
QImage background();

// The port state lamp: 32 x 32, Format_ARGB32, transparent outside the lamp.
// lit == false gives the grey unlit lamp, lit == true the green lit one.
QImage lamp(bool lit);

// The application icon at one of the sizes in iconSizes(), Format_ARGB32.
QImage icon(int size);

// The icon sizes that are written, smallest first.
const std::vector<int>& iconSizes();

// One picture file of the resource folder with the image it holds.
struct Picture {
    QString fileName;
    QImage image;
};

// Every picture of the resource folder, in a fixed order.
std::vector<Picture> all();

} // namespace pictures
