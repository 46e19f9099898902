/*
 * Judges PNG picture files, first against a table of expected names, sizes and colour types, then
 * by their pixels. checkFile does the judging: it looks the name up, reads the PNG header bytes
 * directly, and only when those agree decodes the image and hands it to the background, lamp or
 * icon check. checkFolder runs it over the expected names in a folder. compareFolder uses neither
 * the table nor checkFile; it draws the pictures again and measures how far the files are from
 * them. Faults travel as text in a QStringList, and both folder functions print to stderr and
 * return a count.
 */
#include "check.h"

#include "pictures.h"

#include <QFile>
#include <QImage>
#include <QtEndian>

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <vector>

namespace pictures {
namespace {

// What each file must be. Colour type 2 is 8-bit RGB (24 bits per pixel),
// 6 is 8-bit RGBA (32 bits per pixel).
struct Expected {
    QString fileName;
    int width;
    int height;
    int colourType;
};

std::vector<Expected> expectations() {
    std::vector<Expected> out;
    for (int scale : {1, 2}) {
        const QString suffix = scale == 1 ? QString() : QStringLiteral("@%1x").arg(scale);
        out.push_back({QStringLiteral("background%1.png").arg(suffix), 604 * scale, 570 * scale, 2});
        out.push_back({QStringLiteral("lamp-closed%1.png").arg(suffix), 32 * scale, 32 * scale, 6});
        out.push_back({QStringLiteral("lamp-open%1.png").arg(suffix), 32 * scale, 32 * scale, 6});
        for (int size : iconSizes())
            out.push_back(
                {QStringLiteral("icon-%1%2.png").arg(size).arg(suffix), size * scale, size * scale, 6});
    }
    return out;
}

// The weights add up to 1, so the result stays within 0 to 255. The colour (110, 120, 130) gives
// 32.89 + 70.44 + 14.82 = 118.15.
double luminance(QRgb c) {
    return 0.299 * qRed(c) + 0.587 * qGreen(c) + 0.114 * qBlue(c);
}

// Mean absolute channel difference between two pixel runs.
double runDifference(const std::vector<QRgb>& a, const std::vector<QRgb>& b) {
    double sum = 0;
    // Both runs must be equally long and not empty: a's size bounds the index into b and is the
    // divisor below. One pixel that differs by 6, 3 and 0 gives 9 / 3 = 3 levels.
    for (std::size_t i = 0; i < a.size(); ++i)
        sum += std::abs(qRed(a[i]) - qRed(b[i])) + std::abs(qGreen(a[i]) - qGreen(b[i])) +
               std::abs(qBlue(a[i]) - qBlue(b[i]));
    return sum / (3.0 * a.size());
}

void checkBackground(const QImage& img, QStringList& problems) {
    const int w = img.width();
    const int h = img.height();
    std::vector<QRgb> left, right, top, bottom;
    // In a tiled picture the last column lies beside the first column of the next tile, and the
    // last row above the first row, so these are the pairs to compare.
    for (int y = 0; y < h; ++y) {
        left.push_back(img.pixel(0, y));
        right.push_back(img.pixel(w - 1, y));
    }
    for (int x = 0; x < w; ++x) {
        top.push_back(img.pixel(x, 0));
        bottom.push_back(img.pixel(x, h - 1));
    }
    // Neighbouring rows inside the picture differ by a few levels (grain and
    // gradients); a seam must not be much worse than that.
    const double sideSeam = runDifference(left, right);
    const double endSeam = runDifference(top, bottom);
    // A difference of exactly 6 levels still passes. The two seams are reported apart, so one
    // picture can have both problems.
    if (sideSeam > 6)
        problems
            << QStringLiteral("left and right edges differ by %1 levels on average").arg(sideSeam, 0, 'f', 1);
    if (endSeam > 6)
        problems
            << QStringLiteral("top and bottom edges differ by %1 levels on average").arg(endSeam, 0, 'f', 1);

    // Black text must stay readable anywhere: no dark areas, a light average.
    std::vector<double> lum;
    lum.reserve(std::size_t(w) * h);
    for (int y = 0; y < h; ++y)
        for (int x = 0; x < w; ++x)
            lum.push_back(luminance(img.pixel(x, y)));
    // Ascending order puts the darkest pixels first, which the percentile lookup below relies on.
    std::sort(lum.begin(), lum.end());
    double mean = 0;
    for (double l : lum)
        mean += l;
    mean /= lum.size();
    // At 604 x 570 there are 344280 pixels, so this takes index 3442. A few dark specks of grain
    // therefore do not fail the picture, but a dark area over more than about 1% of it does.
    const double darkest = lum[lum.size() / 100]; // 1st percentile
    if (mean < 190)
        problems << QStringLiteral("too dark for black text: mean luminance %1").arg(mean, 0, 'f', 1);
    if (darkest < 140)
        problems << QStringLiteral("too dark for black text in places: 1st percentile luminance %1")
                        .arg(darkest, 0, 'f', 1);
}

// The width serves for both axes, so the image must be square. checkFile ensures this by comparing
// the size with the table first.
void checkTransparentOutside(const QImage& img, QStringList& problems) {
    const int s = img.width() - 1;
    for (const QPoint& corner : {QPoint(0, 0), QPoint(s, 0), QPoint(0, s), QPoint(s, s)})
        if (qAlpha(img.pixel(corner)) != 0)
            problems << QStringLiteral("corner (%1, %2) is not transparent").arg(corner.x()).arg(corner.y());
}

void checkLamp(const QImage& img, bool lit, QStringList& problems) {
    checkTransparentOutside(img, problems);
    // Average the lens, a disc of radius 6 around the middle (in the 32-pixel drawing's units).
    const int k = std::max(1, img.width() / 32);
    double r = 0, g = 0, b = 0;
    int n = 0;
    // The loops cover the square round the disc. At 64 pixels k is 2, so they run from 20 to 44
    // round the middle at 32.
    for (int y = 10 * k; y <= 22 * k; ++y)
        for (int x = 10 * k; x <= 22 * k; ++x) {
            // Squared distances avoid a root. With k = 1, pixel (20, 20) gives 16 + 16 = 32 and
            // counts, while (21, 20) gives 25 + 16 = 41 and is skipped.
            if ((x - 16 * k) * (x - 16 * k) + (y - 16 * k) * (y - 16 * k) > 36 * k * k)
                continue;
            const QRgb c = img.pixel(x, y);
            // Each such pixel adds its own problem, so one bad lens can raise checkFolder's total
            // by many.
            if (qAlpha(c) != 255)
                problems << QStringLiteral("lens pixel (%1, %2) is not opaque").arg(x).arg(y);
            r += qRed(c);
            g += qGreen(c);
            b += qBlue(c);
            ++n;
        }
    // n cannot be zero here, as the middle pixel is always inside the disc.
    r /= n;
    g /= n;
    b /= n;
    // The spread between the strongest and weakest channel measures how coloured the lens is. The
    // unlit test uses only this, so brightness plays no part in it.
    const double spread = std::max({r, g, b}) - std::min({r, g, b});
    if (lit && !(g > r + 60 && g > b + 60 && g > 150))
        problems << QStringLiteral("lit lamp is not bright green (mean lens %1,%2,%3)")
                        .arg(int(r))
                        .arg(int(g))
                        .arg(int(b));
    if (!lit && spread > 16)
        problems << QStringLiteral("unlit lamp is not grey (mean lens %1,%2,%3)")
                        .arg(int(r))
                        .arg(int(g))
                        .arg(int(b));
}

void checkIcon(const QImage& img, QStringList& problems) {
    int opaque = 0;
    int clear = 0;
    for (int y = 0; y < img.height(); ++y)
        for (int x = 0; x < img.width(); ++x) {
            // Partly transparent pixels, such as smoothed edges, count neither as opaque nor as
            // clear.
            const int alpha = qAlpha(img.pixel(x, y));
            opaque += alpha == 255;
            clear += alpha == 0;
        }
    const int area = img.width() * img.height();
    // Whole-number form of "at least 30% opaque", and below of "at least 10% clear". A 48 x 48
    // icon has 2304 pixels and needs 692 opaque and 231 clear ones.
    if (opaque * 10 < area * 3)
        problems << QStringLiteral("only %1% of the icon is opaque").arg(opaque * 100 / area);
    if (clear * 10 < area)
        problems << QStringLiteral("only %1% of the icon is transparent").arg(clear * 100 / area);
}

// Sets error only when the file cannot be opened, which is how the caller tells failure. An empty
// file gives no error here, and checkFile then refuses it as not a PNG.
QByteArray readAll(const QString& path, QString* error) {
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly)) {
        *error = f.errorString();
        return {};
    }
    return f.readAll();
}

} // namespace

// fileName is the bare name without a folder, since it is matched whole against the table. Each
// stage returns early, because the next one relies on what it has established.
QStringList checkFile(const QString& fileName, const QByteArray& png) {
    QStringList problems;
    const auto all = expectations();
    const auto it =
        std::find_if(all.begin(), all.end(), [&](const Expected& e) { return e.fileName == fileName; });
    if (it == all.end())
        return {QStringLiteral("not a picture of the program")};

    // Signature, then the IHDR chunk: length, "IHDR", width, height, bit depth, colour type.
    static const char signature[] = "\x89PNG\r\n\x1a\n";
    // 33 bytes are the signature (8) and the whole IHDR chunk: length 4, type 4, data 13, checksum
    // 4. This keeps the fixed offsets below inside the data.
    if (png.size() < 33 || !png.startsWith(QByteArray(signature, 8)) || png.mid(12, 4) != "IHDR")
        return {QStringLiteral("not a PNG file")};
    // IHDR's data starts at byte 16, after 8 + 4 + 4 bytes. PNG stores its numbers with the high
    // byte first, hence the conversion.
    const auto* header = reinterpret_cast<const uchar*>(png.constData()) + 16;
    const int width = int(qFromBigEndian<quint32>(header));
    const int height = int(qFromBigEndian<quint32>(header + 4));
    const int bitDepth = header[8];
    // Taken from the file's bytes because the conversion to ARGB32 further down would hide whether
    // the file had an alpha channel.
    const int colourType = header[9];
    if (width != it->width || height != it->height)
        problems << QStringLiteral("is %1 x %2, wants %3 x %4")
                        .arg(width)
                        .arg(height)
                        .arg(it->width)
                        .arg(it->height);
    if (bitDepth != 8 || colourType != it->colourType)
        problems << QStringLiteral("has bit depth %1 and colour type %2, wants 8 and %3")
                        .arg(bitDepth)
                        .arg(colourType)
                        .arg(it->colourType);
    // Stop before looking at pixels: the lamp check counts on the expected square size.
    if (!problems.isEmpty())
        return problems;

    QImage img;
    if (!img.loadFromData(png, "PNG"))
        return {QStringLiteral("does not decode")};
    img = img.convertToFormat(QImage::Format_ARGB32);
    // The name is known to be in the table, so whatever is neither background nor lamp is an icon.
    // The prefixes match the "@2x" names too.
    if (fileName.startsWith(QLatin1String("background")))
        checkBackground(img, problems);
    else if (fileName.startsWith(QLatin1String("lamp-")))
        checkLamp(img, fileName.startsWith(QLatin1String("lamp-open")), problems);
    else
        checkIcon(img, problems);
    return problems;
}

int checkFolder(const QString& dir) {
    int count = 0;
    // Goes by the expected names, not the folder's listing: a missing file counts as one problem,
    // and an extra file goes unnoticed.
    for (const Expected& e : expectations()) {
        QString error;
        const QByteArray bytes = readAll(dir + QLatin1Char('/') + e.fileName, &error);
        QStringList problems = error.isEmpty() ? checkFile(e.fileName, bytes) : QStringList{error};
        for (const QString& problem : problems)
            std::fprintf(stderr, "%s: %s\n", qPrintable(e.fileName), qPrintable(problem));
        count += int(problems.size());
    }
    return count;
}

int compareFolder(const QString& dir) {
    int count = 0;
    // The two sets are paired by index, so all() must give the same pictures in the same order
    // each time.
    const auto first = all();
    const auto second = all();
    for (std::size_t i = 0; i < first.size(); ++i) {
        const QString& name = first[i].fileName;
        // Two runs of one program must agree exactly; the tolerance further down is only for the
        // files. A picture can fail here and again below, and then counts twice.
        if (first[i].image != second[i].image) {
            std::fprintf(stderr, "%s: two runs draw different pixels\n", qPrintable(name));
            ++count;
        }
        QImage committed;
        if (!committed.load(dir + QLatin1Char('/') + name, "PNG")) {
            std::fprintf(stderr, "%s: cannot be read from %s\n", qPrintable(name), qPrintable(dir));
            ++count;
            continue;
        }
        const QImage fresh = first[i].image.convertToFormat(QImage::Format_ARGB32);
        committed = committed.convertToFormat(QImage::Format_ARGB32);
        // The loop below reads both images at the same coordinates, so their sizes must agree
        // first.
        if (committed.size() != fresh.size()) {
            std::fprintf(stderr,
                         "%s: the file is stale (size differs); run the make-pictures-update target\n",
                         qPrintable(name));
            ++count;
            continue;
        }
        // Allow a level or so of drift from a different Qt rasteriser, not a redrawing.
        double sum = 0;
        for (int y = 0; y < fresh.height(); ++y)
            for (int x = 0; x < fresh.width(); ++x) {
                const QRgb a = fresh.pixel(x, y);
                const QRgb b = committed.pixel(x, y);
                sum += std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) +
                       std::abs(qBlue(a) - qBlue(b)) + std::abs(qAlpha(a) - qAlpha(b));
            }
        // The mean is over four channels per pixel. For a 32 x 32 picture that is 4096 values, so
        // a summed difference of up to 4096 passes.
        const double mean = sum / (4.0 * fresh.width() * fresh.height());
        if (mean > 1.0) {
            std::fprintf(
                stderr,
                "%s: the file is stale (mean difference %.2f levels); run the make-pictures-update target\n",
                qPrintable(name), mean);
            ++count;
        }
    }
    return count;
}

} // namespace pictures
