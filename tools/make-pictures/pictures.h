// The program's own pictures, drawn from shapes and gradients only (no fonts, no
// outside artwork), so that the same source always gives the same pixels.
#pragma once

#include <QImage>
#include <QString>

#include <vector>

namespace pictures {

// Every picture is drawn at scale 1 and, for screens at 200 %, at scale 2: the same drawing on twice as
// many pixels each way, written as name@2x.png beside name.png.

// The tiled dialog background: 604 x 570 times scale, Format_RGB888 (no alpha channel).
QImage background(int scale = 1);

// The port state lamp: 32 x 32 times scale, Format_ARGB32, transparent outside the lamp.
// lit == false gives the grey unlit lamp, lit == true the green lit one.
QImage lamp(bool lit, int scale = 1);

// The application icon drawn for one of the sizes in iconSizes(), size times scale pixels each way,
// Format_ARGB32.
QImage icon(int size, int scale = 1);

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
