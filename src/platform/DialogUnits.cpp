#include "DialogUnits.h"

#include <QFile>
#include <QFileInfo>
#include <QFontDatabase>
#include <QFontMetricsF>
#include <QGuiApplication>
#include <QImageReader>
#include <QScreen>
#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <utility>

#if QARVEX_HAVE_FONTCONFIG
#include <fontconfig/fontconfig.h>
#endif

int MulDiv(int a, int b, int c) {
    if (c == 0) {
        return -1;
    }
    const long long product = static_cast<long long>(a) * b;
    const long long half = std::llabs(static_cast<long long>(c)) / 2;
    const bool negative = (product < 0) != (c < 0);
    const long long magnitude = (std::llabs(product) + half) / std::llabs(static_cast<long long>(c));
    return static_cast<int>(negative ? -magnitude : magnitude);
}

double ScreenLogicalDpi() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double dpi = screen ? screen->logicalDotsPerInchY() : 96.0;
    return dpi > 0 ? dpi : 96.0;
}

QSize ScreenAvailableSize() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    return screen ? screen->availableGeometry().size() : QSize();
}

double ScreenDevicePixelRatio() {
    const QScreen* screen = QGuiApplication::primaryScreen();
    const double ratio = screen ? screen->devicePixelRatio() : 1.0;
    return ratio > 0 ? ratio : 1.0;
}

CDialogUnits::CDialogUnits(const QFont&) : CDialogUnits(AtLogicalDpi(ScreenLogicalDpi())) {}

CDialogUnits CDialogUnits::AtLogicalDpi(double logicalDpi) {
    return CDialogUnits(kSongTiBaseX, kSongTiBaseY, std::max(1, static_cast<int>(std::lround(logicalDpi))));
}

int CDialogUnits::X(int dluX) const {
    return MulDiv(dluX * m_baseX, m_scale96, 4 * 96);
}

int CDialogUnits::Y(int dluY) const {
    return MulDiv(dluY * m_baseY, m_scale96, 8 * 96);
}

QRect CDialogUnits::Rect(int x, int y, int cx, int cy) const {
    const int left = X(x);
    const int top = Y(y);
    return QRect(left, top, X(x + cx) - left, Y(y + cy) - top);
}

bool FitsOnScreen(QSize client, QSize available, QSize frame) {
    if (available.isEmpty()) {
        return true;
    }
    const QSize room = available - frame;
    return client.width() <= room.width() && client.height() <= room.height();
}

CDialogUnits FitDialogUnits(QSize templateSize, double logicalDpi, QSize available, QSize frame,
                            double devicePixelRatio) {
    CDialogUnits units = CDialogUnits::AtLogicalDpi(logicalDpi);
    if (available.isEmpty()) {
        // No screen to fit: the units as they are.
        return units;
    }
    // 100 %: 96 dpi's units in device pixels.
    const double ratio = std::max(1.0, devicePixelRatio);
    const int least = std::min(units.Scale96(), static_cast<int>(std::ceil(96.0 / ratio - 1e-9)));
    for (int scale = units.Scale96(); scale >= least; --scale) {
        const CDialogUnits candidate(kSongTiBaseX, kSongTiBaseY, scale);
        if (FitsOnScreen(candidate.Size(templateSize), available, frame)) {
            return candidate;
        }
    }
    return CDialogUnits(kSongTiBaseX, kSongTiBaseY, least);
}

double UnitsShrink(const CDialogUnits& units, double logicalDpi) {
    const int natural = CDialogUnits::AtLogicalDpi(logicalDpi).Scale96();
    return units.Scale96() >= natural ? 1.0 : static_cast<double>(units.Scale96()) / natural;
}

QPoint BesidePosition(QRect owner, QSize frameSize, QRect available) {
    const int roomRight = available.right() - owner.right();
    const int roomLeft = owner.left() - available.left();
    int x = 0;
    if (roomRight >= frameSize.width()) {
        x = owner.right() + 1;
    } else if (roomLeft >= frameSize.width()) {
        x = owner.left() - frameSize.width();
    } else if (roomRight >= roomLeft) {
        x = available.right() + 1 - frameSize.width();
    } else {
        x = available.left();
    }
    int y = std::min(owner.top(), available.bottom() + 1 - frameSize.height());
    // A window larger than the screen keeps its top-left corner on it.
    x = std::max(x, available.left());
    y = std::max(y, available.top());
    return QPoint(x, y);
}

namespace {

// The configuration being read in advance, which the first font waits for (made, waited for and ended on
// the main thread).
CFontConfigInAdvance* g_fontConfigInAdvance = nullptr;

} // namespace

CFontConfigInAdvance::CFontConfigInAdvance() {
#if QARVEX_HAVE_FONTCONFIG
    m_reading = std::async(std::launch::async, [] { FcInit(); });
    if (!g_fontConfigInAdvance) {
        g_fontConfigInAdvance = this;
    }
#endif
}

CFontConfigInAdvance::~CFontConfigInAdvance() {
    Wait();
    if (g_fontConfigInAdvance == this) {
        g_fontConfigInAdvance = nullptr;
    }
}

void CFontConfigInAdvance::Wait() {
    if (m_reading.valid()) {
        m_reading.get();
    }
}

QStringList DialogFontFamilies() {
    // 宋体 under its names first; then the substitutes: WenQuanYi Micro Hei, hinted and sharp at every
    // scale; AR PL UMing, a Ming face like 宋体 drawn from its bitmaps at 11 to 16 px (at other sizes its
    // line is measured taller and its text comes out smaller); Noto CJK, whose tall line leaves its
    // Chinese smallest.
    return {QStringLiteral("宋体"),
            QStringLiteral("SimSun"),
            QStringLiteral("NSimSun"),
            QStringLiteral("WenQuanYi Micro Hei"),
            QStringLiteral("AR PL UMing CN"),
            QStringLiteral("Noto Serif CJK SC"),
            QStringLiteral("Noto Sans CJK SC"),
            QStringLiteral("Droid Sans Fallback")};
}

namespace {

bool IsSongTi(const QString& family) {
    return DialogFontFamilies().mid(0, 3).contains(family, Qt::CaseInsensitive);
}

// The substitutes that carry bitmaps of their own for the small sizes, as 宋体 does, and the device pixel
// sizes they carry: AR PL UMing's 11 to 16 px. Its outlines have no hinting and thin strokes, so that
// antialiased at those sizes no stroke covers a whole pixel and its text comes out grey (the dark green
// of a written unit at a contrast of 3.3 to the picture); its bitmaps are black, one pixel wide.
struct CBitmapSizes {
    const char* family;
    int least;
    int most;
};
constexpr CBitmapSizes kBitmapSizes[] = {{"AR PL UMing CN", 11, 16}};

// The largest size at which font's line (ascent and descent) is no taller than line pixels, tried in
// whole device pixels (at 150 % also the sizes between two whole pixels). Where the family draws that
// size from its own bitmaps, they are used.
void FitPixelSize(QFont& font, double line, double devicePixelRatio) {
    const double ratio = std::max(1.0, devicePixelRatio);
    const double dpi = ScreenLogicalDpi();
    int device = std::max(1, static_cast<int>(std::floor(line * ratio + 0.01)));
    for (; device > 1; --device) {
        font.setPointSizeF(device / ratio * 72.0 / dpi);
        if (QFontMetricsF(font).height() <= line + 0.01) {
            break;
        }
    }
    font.setPointSizeF(device / ratio * 72.0 / dpi);
    for (const CBitmapSizes& sizes : kBitmapSizes) {
        if (font.family().compare(QLatin1String(sizes.family), Qt::CaseInsensitive) == 0 &&
            device >= sizes.least && device <= sizes.most) {
            font.setStyleStrategy(QFont::NoAntialias);
        }
    }
}

} // namespace

QFont DialogFont(int pointSize, double scale) {
    // 宋体's line is its em: pointSize at the logical DPI, in pixels.
    const double line = pointSize * scale * ScreenLogicalDpi() / 72.0;
    const double ratio = ScreenDevicePixelRatio();
    if (g_fontConfigInAdvance) {
        g_fontConfigInAdvance->Wait();
    }
    const QStringList installed = QFontDatabase::families();
    for (const QString& family : DialogFontFamilies()) {
        if (installed.contains(family, Qt::CaseInsensitive)) {
            QFont font(family);
            font.setStyleStrategy(QFont::PreferAntialias);
            if (IsSongTi(family)) {
                font.setPointSizeF(pointSize * scale);
            } else {
                FitPixelSize(font, line, ratio);
            }
            return font;
        }
    }
    // No CJK font known by name: let the system pick one that covers Chinese.
    QFont font;
    font.setFamilies(DialogFontFamilies());
    FitPixelSize(font, line, ratio);
    return font;
}

namespace {

// Reads the picture in the format its name ends with: no image plugin is loaded to look at its bytes.
QImage ReadPicture(const QString& file) {
    QImageReader reader(file, QFileInfo(file).suffix().toLatin1());
    reader.setAutoDetectImageFormat(false);
    return reader.read();
}

// The picture at path, or its 2x drawing (marked with its ratio) where twice asks for it and there is one.
QImage ReadDialogPicture(const QString& path, bool twice) {
    if (twice) {
        QString name = path;
        const int dot = name.lastIndexOf(QLatin1Char('.'));
        name.insert(dot < 0 ? name.size() : dot, QStringLiteral("@2x"));
        if (QFile::exists(name)) {
            QImage picture = ReadPicture(name);
            if (!picture.isNull()) {
                picture.setDevicePixelRatio(2.0);
                return picture;
            }
        }
    }
    return ReadPicture(path);
}

bool WantsTwice() {
    return qApp && qApp->devicePixelRatio() > 1.0;
}

} // namespace

QPixmap DialogPicture(const QString& path) {
    return QPixmap::fromImage(ReadDialogPicture(path, WantsTwice()));
}

CPicturesInAdvance::CPicturesInAdvance(QStringList paths) : m_paths(std::move(paths)) {
#ifdef _WIN32
    // On Windows they are read here, on the window's thread: under Wine a reading thread, a std::thread
    // and a QThread alike, brought the program down or held it up before its window appeared.
    const bool twice = WantsTwice();
    for (const QString& path : m_paths) {
        m_images << ReadDialogPicture(path, twice);
    }
#else
    m_reading.reset(QThread::create([this, twice = WantsTwice()] {
        for (const QString& path : m_paths) {
            m_images << ReadDialogPicture(path, twice);
        }
    }));
    m_reading->start();
#endif
}

CPicturesInAdvance::~CPicturesInAdvance() {
    Wait();
}

void CPicturesInAdvance::Wait() {
    if (m_reading) {
        m_reading->wait();
        m_reading.reset();
    }
}

QPixmap CPicturesInAdvance::Take(const QString& path) {
    Wait();
    const auto index = m_paths.indexOf(path);
    return index < 0 ? DialogPicture(path) : QPixmap::fromImage(m_images.at(index));
}
