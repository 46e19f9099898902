#include "pictures.h"

#include <QColor>
#include <QLinearGradient>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>
#include <QRadialGradient>
#include <QTransform>

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <functional>

namespace pictures {
namespace {

constexpr double kPi = 3.14159265358979323846;

// A small fixed-seed generator of our own, so the pictures do not depend on how a
// standard library implements its distributions.
class Rng {
public:
    explicit Rng(std::uint32_t seed) : state_(seed ? seed : 0x9E3779B9u) {}
    std::uint32_t next() {
        state_ ^= state_ << 13;
        state_ ^= state_ >> 17;
        state_ ^= state_ << 5;
        return state_;
    }
    // Uniform in [lo, hi).
    double uniform(double lo, double hi) { return lo + (hi - lo) * (next() / 4294967296.0); }

private:
    std::uint32_t state_;
};

QColor mix(const QColor& a, const QColor& b, double t) {
    t = std::clamp(t, 0.0, 1.0);
    return QColor::fromRgbF(
        float(a.redF() + (b.redF() - a.redF()) * t), float(a.greenF() + (b.greenF() - a.greenF()) * t),
        float(a.blueF() + (b.blueF() - a.blueF()) * t), float(a.alphaF() + (b.alphaF() - a.alphaF()) * t));
}

QColor withAlpha(QColor c, int alpha) {
    c.setAlpha(alpha);
    return c;
}

// ---------------------------------------------------------------------------
// Background
// ---------------------------------------------------------------------------

constexpr int kBgWidth = 604;
constexpr int kBgHeight = 570;

// A skyline that repeats exactly every kBgWidth pixels, so the picture tiles
// side by side without a step. Every term has a whole number of periods across
// the width: smooth terms are sines, "peak" terms are 1 - |sin|, whose cusps read
// as mountain tops.
class Ridge {
public:
    explicit Ridge(double base) : base_(base) {}

    Ridge& smooth(int k, double amp, double phase) {
        terms_.push_back({false, k, amp, phase});
        return *this;
    }
    Ridge& peaks(int k, double amp, double phase) {
        terms_.push_back({true, k, amp, phase});
        return *this;
    }
    // count small sines of frequency kMin..kMax: an uneven, natural edge.
    Ridge& rough(Rng& rng, int count, int kMin, int kMax, double amp) {
        for (int i = 0; i < count; ++i) {
            const int k = kMin + int(rng.uniform(0, kMax - kMin + 1));
            smooth(k, amp * rng.uniform(0.4, 1.0), rng.uniform(0, 2 * kPi));
        }
        return *this;
    }

    double y(double x) const {
        double h = 0;
        for (const Term& t : terms_) {
            if (t.peak)
                h += t.amp * (1.0 - std::fabs(std::sin(kPi * t.k * x / kBgWidth + t.phase)));
            else
                h += t.amp * std::sin(2 * kPi * t.k * x / kBgWidth + t.phase);
        }
        return base_ - h;
    }

    // The area from the skyline down to the picture's bottom edge.
    QPainterPath below(double shiftY = 0) const {
        QPainterPath path;
        path.moveTo(-1, kBgHeight + 2);
        for (int x = -1; x <= kBgWidth + 1; ++x)
            path.lineTo(x, y(x) + shiftY);
        path.lineTo(kBgWidth + 1, kBgHeight + 2);
        path.closeSubpath();
        return path;
    }

    // The band between this skyline shifted by from and by to (to > from).
    QPainterPath band(double from, double to) const {
        QPainterPath path;
        path.moveTo(-1, y(-1) + from);
        for (int x = 0; x <= kBgWidth + 1; ++x)
            path.lineTo(x, y(x) + from);
        for (int x = kBgWidth + 1; x >= -1; --x)
            path.lineTo(x, y(x) + to);
        path.closeSubpath();
        return path;
    }

    QPainterPath line(double shiftY) const {
        QPainterPath path;
        path.moveTo(-2, y(-2) + shiftY);
        for (int x = 0; x <= kBgWidth + 2; x += 2)
            path.lineTo(x, y(x) + shiftY);
        return path;
    }

private:
    struct Term {
        bool peak;
        int k;
        double amp;
        double phase;
    };
    double base_;
    std::vector<Term> terms_;
};

QLinearGradient vertical(double y0, double y1) {
    return QLinearGradient(QPointF(0, y0), QPointF(0, y1));
}

// Calls draw three times, shifted one picture width left and right, so shapes
// that cross the left or right edge come back in on the other side.
void wrapped(QPainter& p, const std::function<void()>& draw) {
    for (int dx : {-kBgWidth, 0, kBgWidth}) {
        p.save();
        p.translate(dx, 0);
        draw();
        p.restore();
    }
}

void drawCloud(QPainter& p, Rng& rng, double cx, double cy, double size) {
    const int puffs = 7 + int(rng.uniform(0, 5));
    p.setPen(Qt::NoPen);
    for (int i = 0; i < puffs; ++i) {
        const double t = (i + 0.5) / puffs * 2 - 1; // -1 .. 1 along the cloud
        const double px = cx + t * size * 2.0 + rng.uniform(-0.3, 0.3) * size;
        const double r = size * (1.0 - 0.5 * t * t) * rng.uniform(0.6, 1.0);
        const double py = cy - r * 0.25 + rng.uniform(-0.15, 0.15) * size;
        QRadialGradient g(QPointF(px, py), r);
        g.setColorAt(0.0, QColor(255, 255, 255, 110));
        g.setColorAt(0.55, QColor(255, 255, 252, 60));
        g.setColorAt(1.0, QColor(255, 255, 250, 0));
        p.setBrush(g);
        p.save();
        p.translate(px, py);
        p.scale(1.7, 0.75);
        p.translate(-px, -py);
        p.drawEllipse(QPointF(px, py), r, r);
        p.restore();
    }
}

// A broad-leaved tree: a few overlapping rounded masses over a thin trunk.
void drawTree(QPainter& p, Rng& rng, double x, double groundY, double size) {
    const QColor shade(128, 154, 122);
    const QColor lit(170, 190, 148);
    p.setPen(QPen(QColor(140, 134, 116), std::max(1.0, size * 0.12)));
    p.drawLine(QPointF(x, groundY), QPointF(x, groundY - size * 0.9));
    p.setPen(Qt::NoPen);
    const int masses = 4 + int(rng.uniform(0, 3));
    for (int i = 0; i < masses; ++i) {
        const double mx = x + rng.uniform(-0.5, 0.5) * size;
        const double my = groundY - size * rng.uniform(1.0, 1.6);
        const double r = size * rng.uniform(0.35, 0.55);
        QRadialGradient g(QPointF(mx - r * 0.4, my - r * 0.5), r * 1.6);
        g.setColorAt(0.0, lit);
        g.setColorAt(1.0, shade);
        p.setBrush(g);
        p.drawEllipse(QPointF(mx, my), r, r * 0.9);
    }
}

// A slim poplar.
void drawPoplar(QPainter& p, double x, double groundY, double size) {
    QLinearGradient g(QPointF(x - size * 0.3, 0), QPointF(x + size * 0.3, 0));
    g.setColorAt(0.0, QColor(168, 188, 146));
    g.setColorAt(1.0, QColor(124, 150, 120));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawEllipse(QRectF(x - size * 0.28, groundY - size * 2.4, size * 0.56, size * 2.45));
}

QImage drawBackground(int scale) {
    QImage img(kBgWidth * scale, kBgHeight * scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::white);
    QPainter p(&img);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    Rng rng(20240611u);

    const double waterY = 342;

    // Sky: a pale blue overhead that warms towards the horizon.
    {
        QLinearGradient g = vertical(0, waterY);
        g.setColorAt(0.0, QColor(202, 220, 234));
        g.setColorAt(0.45, QColor(216, 228, 238));
        g.setColorAt(0.8, QColor(236, 237, 230));
        g.setColorAt(1.0, QColor(242, 238, 224));
        p.fillRect(QRectF(0, 0, kBgWidth, waterY + 1), g);
        // Where the sun stands behind the haze.
        QRadialGradient sun(QPointF(420, 250), 230);
        sun.setColorAt(0.0, QColor(255, 250, 230, 150));
        sun.setColorAt(1.0, QColor(255, 250, 230, 0));
        wrapped(p, [&] {
            p.setBrush(sun);
            p.drawEllipse(QPointF(420, 250), 230, 230);
        });
        p.fillRect(QRectF(0, waterY, kBgWidth, 1), QColor(242, 238, 224));
    }

    // Soft clouds.
    for (int i = 0; i < 6; ++i) {
        const double cx = (i + rng.uniform(0.1, 0.9)) * kBgWidth / 6.0;
        const double cy = rng.uniform(45, 170);
        const double size = rng.uniform(14, 26);
        const std::uint32_t seed = rng.next();
        wrapped(p, [&] {
            Rng local(seed);
            drawCloud(p, local, cx, cy, size);
        });
    }

    // Farthest range, almost lost in the haze.
    Ridge farthest(292);
    farthest.peaks(2, 34, 0.9).peaks(5, 16, 0.2).rough(rng, 6, 9, 30, 2.5);
    {
        QLinearGradient g = vertical(220, waterY);
        g.setColorAt(0.0, QColor(206, 214, 228));
        g.setColorAt(1.0, QColor(228, 230, 232));
        p.setBrush(g);
        p.drawPath(farthest.below());
    }

    // Distant mountains: hazy blue, lighter on the highest tops.
    Ridge far(300);
    far.peaks(3, 44, 0.35).peaks(4, 28, 1.7).peaks(7, 14, 0.8).smooth(1, 8, 2.0).rough(rng, 10, 10, 45, 2.2);
    {
        QLinearGradient g = vertical(190, waterY);
        g.setColorAt(0.0, QColor(222, 228, 238));
        g.setColorAt(0.15, QColor(186, 198, 216));
        g.setColorAt(0.55, QColor(194, 205, 218));
        g.setColorAt(1.0, QColor(222, 226, 228));
        p.setBrush(g);
        p.drawPath(far.below());
    }

    // Nearer wooded hills, with a ragged tree line on their brow.
    Ridge mid(326);
    mid.smooth(2, 10, 0.4).smooth(3, 6, 2.2).peaks(1, 12, 0.6).rough(rng, 14, 40, 120, 1.3);
    {
        QLinearGradient g = vertical(296, waterY);
        g.setColorAt(0.0, QColor(160, 182, 170));
        g.setColorAt(1.0, QColor(194, 208, 196));
        p.setBrush(g);
        p.drawPath(mid.below());
    }

    // Lake, from the water line down to the near shore.
    QPainterPath lake;
    lake.addRect(QRectF(0, waterY, kBgWidth, kBgHeight + 2 - waterY));
    {
        QLinearGradient g = vertical(waterY, 430);
        g.setColorAt(0.0, QColor(216, 226, 232));
        g.setColorAt(1.0, QColor(196, 214, 226));
        p.setBrush(g);
        p.drawPath(lake);

        // Mirror image of the mountains and hills, faint.
        p.save();
        p.setClipPath(lake);
        QTransform mirror;
        mirror.translate(0, 2 * waterY);
        mirror.scale(1, -1);
        p.setTransform(mirror, true);
        QPainterPath aboveWater;
        aboveWater.addRect(QRectF(0, 0, kBgWidth, waterY));
        p.setOpacity(0.16);
        p.setBrush(QColor(180, 192, 212));
        p.drawPath(far.below().intersected(aboveWater));
        p.setOpacity(0.3);
        p.setBrush(QColor(160, 182, 170));
        p.drawPath(mid.below().intersected(aboveWater));
        p.restore();

        // Light ripples, denser and longer towards the viewer.
        for (int i = 0; i < 46; ++i) {
            const double depth = rng.uniform(0, 1) * rng.uniform(0, 1);
            const double y = waterY + 3 + depth * 72;
            const double x = rng.uniform(0, kBgWidth);
            const double len = rng.uniform(10, 50) * (0.5 + depth * 1.5);
            const int alpha = int(rng.uniform(60, 130));
            wrapped(p, [&] {
                p.setPen(QPen(QColor(246, 248, 250, alpha), 1.0, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(QPointF(x, y), QPointF(x + len, y));
            });
        }
        p.setPen(Qt::NoPen);
    }

    // The far shore: a thin dark strip of bushes on the water line.
    Ridge bushes(waterY + 1.5);
    bushes.peaks(60, 2.5, 0.3).peaks(37, 1.5, 1.1).rough(rng, 6, 5, 20, 0.8);
    p.setBrush(QColor(150, 172, 150));
    p.drawPath(bushes.band(0, waterY + 1.5 - bushes.y(0) + 200).intersected([&] {
        QPainterPath strip;
        strip.addRect(QRectF(-2, 0, kBgWidth + 4, waterY + 1.2));
        return strip;
    }()));

    // Near fields: strips of different crops following the lie of the land,
    // from the shore down to the bottom edge.
    Ridge shore(414);
    shore.smooth(2, 7, 1.3).smooth(3, 5, 0.2).rough(rng, 4, 6, 14, 1.5);
    {
        QLinearGradient g = vertical(400, kBgHeight);
        g.setColorAt(0.0, QColor(206, 216, 172));
        g.setColorAt(1.0, QColor(198, 212, 170));
        p.setBrush(g);
        p.drawPath(shore.below());

        const QColor tints[] = {QColor(224, 220, 166), QColor(190, 208, 156), QColor(214, 218, 178),
                                QColor(200, 214, 162), QColor(220, 214, 176)};
        double from = 2;
        for (int i = 0; i < 5; ++i) {
            const double to = from + 6 + i * 5;
            p.setBrush(withAlpha(tints[i], 150));
            p.drawPath(shore.band(from, to));
            p.setBrush(Qt::NoBrush);
            p.setPen(QPen(QColor(170, 186, 138, 120), 1.0));
            p.drawPath(shore.line(to));
            p.setPen(Qt::NoPen);
            from = to;
        }
    }

    // Trees on the near shore and a few poplars.
    for (int i = 0; i < 7; ++i) {
        const double x = (i + rng.uniform(0.15, 0.85)) * kBgWidth / 7.0;
        const double size = rng.uniform(9, 14);
        const bool poplar = i % 3 == 1;
        const std::uint32_t seed = rng.next();
        wrapped(p, [&] {
            Rng local(seed);
            for (int j = 0; j < (poplar ? 3 : 2); ++j) {
                const double tx = x + j * size * (poplar ? 0.7 : 1.1);
                const double ground = shore.y(tx) + 4;
                if (poplar)
                    drawPoplar(p, tx, ground, size * local.uniform(0.8, 1.0));
                else
                    drawTree(p, local, tx, ground, size * local.uniform(0.8, 1.1));
            }
        });
    }

    // A rolling field in front, with furrows that follow its brow.
    Ridge front(486);
    front.smooth(1, 10, 0.7).smooth(2, 9, 2.9).smooth(3, 4, 1.1);
    {
        QLinearGradient g = vertical(460, kBgHeight);
        g.setColorAt(0.0, QColor(194, 210, 158));
        g.setColorAt(1.0, QColor(206, 218, 180));
        p.setBrush(g);
        p.drawPath(front.below());
        // A lighter brow where the light catches the rise.
        p.setBrush(QColor(230, 236, 200, 90));
        p.drawPath(front.band(0, 5));
        p.setBrush(Qt::NoBrush);
        for (int i = 1; i < 8; ++i) {
            const double d = i * i * 1.3 + 4 * i;
            p.setPen(QPen(QColor(156, 178, 124, 40), 1.0 + i * 0.15));
            p.drawPath(front.line(d));
        }
        p.setPen(Qt::NoPen);
    }
    p.end();

    // Soft haze at the top and bottom rows, converging on one colour, so the
    // seam between vertically tiled copies stays quiet.
    const QColor seam(220, 230, 230);
    const int topBand = 28 * scale;
    const int bottomBand = 60 * scale;
    const int height = img.height();
    for (int y = 0; y < height; ++y) {
        double w = 0;
        if (y < topBand)
            w = 1.0 - double(y) / topBand;
        else if (y >= height - bottomBand)
            w = double(y - (height - bottomBand - 1)) / bottomBand;
        if (w <= 0)
            continue;
        w = w * w * (3 - 2 * w); // smoothstep
        auto* line = reinterpret_cast<QRgb*>(img.scanLine(y));
        for (int x = 0; x < img.width(); ++x)
            line[x] = mix(QColor::fromRgb(line[x]), seam, w).rgba();
    }

    return img.convertToFormat(QImage::Format_RGB888);
}

} // namespace

QImage background(int scale) {
    return drawBackground(scale);
}

// ---------------------------------------------------------------------------
// Lamp
// ---------------------------------------------------------------------------

QImage lamp(bool lit, int scale) {
    QImage img(32 * scale, 32 * scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.scale(scale, scale);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    const QPointF c(16, 16);

    if (lit) {
        // Glow around the lamp.
        QRadialGradient glow(c, 16);
        glow.setColorAt(0.55, QColor(120, 255, 90, 220));
        glow.setColorAt(0.8, QColor(100, 240, 80, 110));
        glow.setColorAt(1.0, QColor(90, 230, 70, 0));
        p.setBrush(glow);
        p.drawEllipse(c, 16, 16);
    } else {
        // A faint shadow below the unlit lamp.
        QRadialGradient shadow(c + QPointF(0, 1.2), 15);
        shadow.setColorAt(0.7, QColor(0, 0, 0, 60));
        shadow.setColorAt(1.0, QColor(0, 0, 0, 0));
        p.setBrush(shadow);
        p.drawEllipse(c + QPointF(0, 1.2), 15, 15);
    }

    // Metal bezel, lit from the upper left.
    QLinearGradient bezel(QPointF(5, 5), QPointF(27, 27));
    bezel.setColorAt(0.0, QColor(244, 244, 244));
    bezel.setColorAt(0.5, QColor(170, 172, 176));
    bezel.setColorAt(1.0, QColor(96, 98, 104));
    p.setBrush(bezel);
    p.drawEllipse(c, 12.5, 12.5);

    // Recess inside the bezel, shaded the other way.
    QLinearGradient recess(QPointF(7, 7), QPointF(25, 25));
    recess.setColorAt(0.0, QColor(84, 86, 92));
    recess.setColorAt(1.0, QColor(206, 208, 212));
    p.setBrush(recess);
    p.drawEllipse(c, 11, 11);

    // Lens.
    QRadialGradient lens(c, 10, QPointF(13.5, 12.5));
    if (lit) {
        lens.setColorAt(0.0, QColor(226, 255, 196));
        lens.setColorAt(0.35, QColor(110, 238, 70));
        lens.setColorAt(0.8, QColor(34, 184, 30));
        lens.setColorAt(1.0, QColor(16, 128, 20));
    } else {
        lens.setColorAt(0.0, QColor(208, 210, 212));
        lens.setColorAt(0.45, QColor(158, 160, 164));
        lens.setColorAt(1.0, QColor(104, 106, 112));
    }
    p.setBrush(lens);
    p.drawEllipse(c, 10, 10);

    // Specular highlight on the upper left of the lens.
    QRadialGradient spot(QPointF(12.8, 11.2), 5.5);
    spot.setColorAt(0.0, QColor(255, 255, 255, lit ? 230 : 190));
    spot.setColorAt(1.0, QColor(255, 255, 255, 0));
    p.setBrush(spot);
    p.save();
    p.translate(12.8, 11.2);
    p.rotate(-35);
    p.scale(1.0, 0.62);
    p.translate(-12.8, -11.2);
    p.drawEllipse(QPointF(12.8, 11.2), 5.5, 5.5);
    p.restore();

    // A faint reflected light on the lower right rim of the lens.
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(QColor(255, 255, 255, lit ? 90 : 55), 1.2, Qt::SolidLine, Qt::RoundCap));
    p.drawArc(QRectF(c.x() - 8.2, c.y() - 8.2, 16.4, 16.4), -75 * 16, 60 * 16);
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

// ---------------------------------------------------------------------------
// Icon
// ---------------------------------------------------------------------------

namespace {

// The large drawing, in a 128 x 128 design space: a projector whose lens throws a
// light beam up to the right, and a serial (DB-9) plug cabled into its top.
void drawIconDetailed(QPainter& p, bool fine) {
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(52, 60, 76);
    const QPointF lensC(76, 82);
    const double lensR = 21;

    // Cable from the plug into the top of the body.
    QPainterPath cable;
    cable.moveTo(30, 40);
    cable.cubicTo(30, 50, 38, 50, 38, 60);
    p.setBrush(Qt::NoBrush);
    p.setPen(QPen(outline, fine ? 9 : 11, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(cable);
    p.setPen(QPen(QColor(96, 108, 130), fine ? 5 : 6, Qt::SolidLine, Qt::FlatCap));
    p.drawPath(cable);

    // DB-9 plug: a metal shell shaped like a D, with a dark insulator and pins.
    {
        QPolygonF shell;
        shell << QPointF(6, 10) << QPointF(54, 10) << QPointF(48, 36) << QPointF(12, 36);
        QLinearGradient g(QPointF(0, 10), QPointF(0, 36));
        g.setColorAt(0.0, QColor(236, 240, 246));
        g.setColorAt(1.0, QColor(150, 160, 176));
        p.setPen(QPen(outline, fine ? 2.5 : 3.5, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
        p.setBrush(g);
        p.drawPolygon(shell);
        QPolygonF face;
        face << QPointF(13, 15) << QPointF(47, 15) << QPointF(43, 31) << QPointF(17, 31);
        p.setPen(Qt::NoPen);
        p.setBrush(QColor(40, 64, 112));
        p.drawPolygon(face);
        p.setBrush(QColor(250, 214, 110));
        if (fine) {
            for (int i = 0; i < 5; ++i)
                p.drawEllipse(QPointF(18 + i * 6.0, 19.5), 1.9, 1.9);
            for (int i = 0; i < 4; ++i)
                p.drawEllipse(QPointF(21 + i * 6.0, 26.5), 1.9, 1.9);
        } else {
            for (int i = 0; i < 3; ++i)
                p.drawEllipse(QPointF(20 + i * 10.0, 20), 2.8, 2.8);
            for (int i = 0; i < 2; ++i)
                p.drawEllipse(QPointF(25 + i * 10.0, 27), 2.8, 2.8);
        }
    }

    // Feet.
    p.setPen(Qt::NoPen);
    p.setBrush(outline);
    p.drawRoundedRect(QRectF(16, 102, 14, 10), 3, 3);
    p.drawRoundedRect(QRectF(84, 102, 14, 10), 3, 3);

    // Body.
    const QRectF body(6, 58, 110, 48);
    {
        QLinearGradient g(body.topLeft(), body.bottomLeft());
        g.setColorAt(0.0, QColor(246, 248, 252));
        g.setColorAt(0.45, QColor(206, 214, 226));
        g.setColorAt(1.0, QColor(146, 158, 178));
        p.setPen(QPen(outline, fine ? 3 : 4, Qt::SolidLine, Qt::SquareCap, Qt::RoundJoin));
        p.setBrush(g);
        p.drawRoundedRect(body, 12, 12);
        if (fine) {
            // Highlight along the top edge.
            p.setPen(QPen(QColor(255, 255, 255, 200), 2, Qt::SolidLine, Qt::RoundCap));
            p.drawLine(QPointF(18, 62.5), QPointF(104, 62.5));
        }
    }

    // Ventilation slots.
    p.setPen(QPen(QColor(88, 100, 122), fine ? 4 : 6, Qt::SolidLine, Qt::RoundCap));
    const int slotCount = fine ? 4 : 3;
    for (int i = 0; i < slotCount; ++i) {
        const double y = fine ? 72 + i * 8.0 : 73 + i * 11.0;
        p.drawLine(QPointF(18, y), QPointF(40, y));
    }

    // Power light.
    p.setPen(Qt::NoPen);
    QRadialGradient led(QPointF(107, 96), 4.5, QPointF(106, 95));
    led.setColorAt(0.0, QColor(210, 255, 190));
    led.setColorAt(1.0, QColor(30, 170, 40));
    p.setBrush(led);
    p.drawEllipse(QPointF(106, 96), fine ? 3.5 : 5, fine ? 3.5 : 5);

    // Beam: a widening cone from the lens towards the upper right, fading out;
    // drawn over the body so it plainly starts at the lens.
    {
        const QPointF d = QPointF(1.0, -1.05) / std::hypot(1.0, 1.05);
        const QPointF n(-d.y(), d.x());
        const double len = 96;
        QPolygonF beam;
        beam << lensC + n * (lensR * 0.8) << lensC + d * len + n * (lensR + 24)
             << lensC + d * len - n * (lensR + 24) << lensC - n * (lensR * 0.8);
        QLinearGradient g(lensC, lensC + d * len * 0.85);
        g.setColorAt(0.0, QColor(255, 226, 90, 245));
        g.setColorAt(0.55, QColor(255, 214, 70, 170));
        g.setColorAt(1.0, QColor(255, 206, 60, 0));
        p.setPen(Qt::NoPen);
        p.setBrush(g);
        p.drawPolygon(beam);
        if (fine) {
            // Two brighter rays inside the beam.
            for (double s : {-0.45, 0.45}) {
                QLinearGradient rg(lensC, lensC + d * len * 0.8);
                rg.setColorAt(0.0, QColor(255, 255, 235, 190));
                rg.setColorAt(1.0, QColor(255, 255, 235, 0));
                p.setPen(QPen(QBrush(rg), 2.2, Qt::SolidLine, Qt::RoundCap));
                p.drawLine(lensC + n * (lensR * s), lensC + d * len * 0.8 + n * ((lensR + 24) * s));
            }
            p.setPen(Qt::NoPen);
        }
    }

    // Lens: dark barrel ring, metal ring, blue glass, highlight.
    {
        QLinearGradient ring(lensC - QPointF(lensR, lensR), lensC + QPointF(lensR, lensR));
        ring.setColorAt(0.0, QColor(90, 100, 118));
        ring.setColorAt(1.0, QColor(28, 32, 44));
        p.setPen(QPen(outline, fine ? 2 : 3));
        p.setBrush(ring);
        p.drawEllipse(lensC, lensR, lensR);

        QLinearGradient metal(lensC - QPointF(16, 16), lensC + QPointF(16, 16));
        metal.setColorAt(0.0, QColor(238, 240, 244));
        metal.setColorAt(1.0, QColor(120, 128, 142));
        p.setPen(Qt::NoPen);
        p.setBrush(metal);
        p.drawEllipse(lensC, 16.5, 16.5);

        QRadialGradient glass(lensC, 14, lensC + QPointF(-4, -5));
        glass.setColorAt(0.0, QColor(190, 226, 255));
        glass.setColorAt(0.45, QColor(70, 130, 210));
        glass.setColorAt(1.0, QColor(16, 36, 86));
        p.setBrush(glass);
        p.drawEllipse(lensC, 13.5, 13.5);

        QRadialGradient spot(lensC + QPointF(-5, -5.5), 6);
        spot.setColorAt(0.0, QColor(255, 255, 255, 240));
        spot.setColorAt(1.0, QColor(255, 255, 255, 0));
        p.setBrush(spot);
        p.drawEllipse(lensC + QPointF(-5, -5.5), 6, 6);
    }
}

// The 32-pixel drawing, in pixel units: body, lens, beam and a plain plug.
void drawIcon32(QPainter& p) {
    p.setRenderHint(QPainter::Antialiasing);
    const QColor outline(44, 52, 68);
    const QPointF lensC(19.5, 20.5);

    // Beam.
    QPolygonF beam;
    beam << QPointF(15, 17) << QPointF(26, 0) << QPointF(32, 0) << QPointF(32, 10) << QPointF(23, 24);
    QLinearGradient g(lensC, QPointF(30, 2));
    g.setColorAt(0.0, QColor(255, 222, 80, 250));
    g.setColorAt(1.0, QColor(255, 210, 60, 70));
    p.setPen(Qt::NoPen);
    p.setBrush(g);
    p.drawPolygon(beam);

    // Plug and cable.
    p.setPen(QPen(outline, 3, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(8.5, 9), QPointF(8.5, 15));
    QPolygonF shell;
    shell << QPointF(2, 2.5) << QPointF(15, 2.5) << QPointF(13, 9.5) << QPointF(4, 9.5);
    p.setPen(QPen(outline, 1.2, Qt::SolidLine, Qt::SquareCap, Qt::MiterJoin));
    p.setBrush(QColor(206, 214, 228));
    p.drawPolygon(shell);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(40, 64, 112));
    QPolygonF face;
    face << QPointF(4.5, 4.5) << QPointF(12.5, 4.5) << QPointF(11.3, 7.8) << QPointF(5.7, 7.8);
    p.drawPolygon(face);

    // Feet and body.
    p.setBrush(outline);
    p.drawRect(QRectF(5, 26, 4, 3));
    p.drawRect(QRectF(21, 26, 4, 3));
    QLinearGradient bg(QPointF(0, 14), QPointF(0, 27));
    bg.setColorAt(0.0, QColor(242, 245, 250));
    bg.setColorAt(1.0, QColor(150, 162, 182));
    p.setPen(QPen(outline, 1.5));
    p.setBrush(bg);
    p.drawRoundedRect(QRectF(1.25, 14.25, 29.5, 13), 3, 3);

    // Vents.
    p.setPen(QPen(QColor(88, 100, 122), 1.5, Qt::SolidLine, Qt::FlatCap));
    p.drawLine(QPointF(4, 18.75), QPointF(10, 18.75));
    p.drawLine(QPointF(4, 22.75), QPointF(10, 22.75));

    // Lens.
    p.setPen(QPen(outline, 1.2));
    p.setBrush(QColor(60, 68, 84));
    p.drawEllipse(lensC, 6, 6);
    QRadialGradient glass(lensC, 4.5, lensC + QPointF(-1.5, -1.5));
    glass.setColorAt(0.0, QColor(200, 232, 255));
    glass.setColorAt(0.5, QColor(70, 130, 210));
    glass.setColorAt(1.0, QColor(20, 44, 100));
    p.setPen(Qt::NoPen);
    p.setBrush(glass);
    p.drawEllipse(lensC, 4.2, 4.2);
    p.setBrush(QColor(255, 255, 255, 220));
    p.drawEllipse(lensC + QPointF(-1.6, -1.6), 1.2, 1.2);
}

// The 16-pixel drawing: only the body, the lens and the beam, on whole pixels.
void drawIcon16(QPainter& p) {
    const QColor outline(44, 52, 68);
    p.setPen(Qt::NoPen);

    // Beam, behind the body so the body's outline stays crisp.
    p.setRenderHint(QPainter::Antialiasing);
    QPolygonF beam;
    beam << QPointF(8, 7) << QPointF(12, 0) << QPointF(16, 0) << QPointF(16, 4) << QPointF(13, 11);
    QLinearGradient g(QPointF(10, 9), QPointF(15, 1));
    g.setColorAt(0.0, QColor(255, 218, 70, 255));
    g.setColorAt(1.0, QColor(255, 206, 56, 160));
    p.setBrush(g);
    p.drawPolygon(beam);

    // Body with a one-pixel outline, rounded corners, a light top and a darker foot.
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(outline);
    p.drawRect(1, 5, 14, 9); // rows 5..13, columns 1..14
    p.drawRect(0, 6, 16, 7); // columns 0 and 15, rows 6..12
    p.drawRect(2, 14, 2, 1); // feet
    p.drawRect(12, 14, 2, 1);
    p.setBrush(QColor(236, 240, 246));
    p.drawRect(1, 6, 14, 3);
    p.setBrush(QColor(196, 204, 218));
    p.drawRect(1, 9, 14, 2);
    p.setBrush(QColor(160, 170, 190));
    p.drawRect(1, 11, 14, 2);
    // Vents.
    p.setBrush(QColor(88, 100, 122));
    p.drawRect(2, 8, 3, 1);
    p.drawRect(2, 10, 3, 1);

    // Lens.
    p.setRenderHint(QPainter::Antialiasing);
    p.setBrush(outline);
    p.drawEllipse(QPointF(10.5, 9.5), 3.6, 3.6);
    QRadialGradient glass(QPointF(10.5, 9.5), 2.5, QPointF(9.8, 8.8));
    glass.setColorAt(0.0, QColor(150, 200, 255));
    glass.setColorAt(1.0, QColor(40, 90, 180));
    p.setBrush(glass);
    p.drawEllipse(QPointF(10.5, 9.5), 2.4, 2.4);
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setBrush(QColor(235, 246, 255));
    p.drawRect(9, 8, 1, 1);
}

} // namespace

const std::vector<int>& iconSizes() {
    static const std::vector<int> sizes{16, 32, 48, 128};
    return sizes;
}

QImage icon(int size, int scale) {
    QImage img(size * scale, size * scale, QImage::Format_ARGB32_Premultiplied);
    img.fill(Qt::transparent);
    QPainter p(&img);
    p.scale(scale, scale);
    if (size <= 16) {
        p.scale(size / 16.0, size / 16.0);
        drawIcon16(p);
    } else if (size <= 32) {
        p.scale(size / 32.0, size / 32.0);
        drawIcon32(p);
    } else {
        p.scale(size / 128.0, size / 128.0);
        drawIconDetailed(p, size >= 96);
    }
    p.end();
    return img.convertToFormat(QImage::Format_ARGB32);
}

std::vector<Picture> all() {
    std::vector<Picture> out;
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        out.push_back({QStringLiteral("background%1.png").arg(suffix), background(scale)});
        out.push_back({QStringLiteral("lamp-closed%1.png").arg(suffix), lamp(false, scale)});
        out.push_back({QStringLiteral("lamp-open%1.png").arg(suffix), lamp(true, scale)});
        for (int size : iconSizes())
            out.push_back({QStringLiteral("icon-%1%2.png").arg(size).arg(suffix), icon(size, scale)});
    }
    return out;
}

} // namespace pictures
