// The picture check refuses the faults a redrawn picture could bring in, and
// passes what the generator draws.

#include "check.h"
#include "pictures.h"

#include <QBuffer>
#include <QFile>
#include <QPainter>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <cctype>
#include <functional>
#include <string>

namespace {

// Encodes in memory, so that checkFile gets the bytes a file would hold. The image's format
// decides the PNG colour type: RGB888 gives 2, ARGB32 gives 6, and some cases below convert the
// image for that reason.
QByteArray png(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    image.save(&buffer, "PNG");
    return bytes;
}

// Works on its own copy. Black at alpha 60 of 255 leaves about 76% of each channel, so 240 drops
// to about 184, far over the seam limit of 6. Top and bottom edges darken alike, so only the side
// seam suffers.
QImage darkenRightHalf(QImage img) {
    QPainter p(&img);
    p.fillRect(QRect(img.width() / 2, 0, img.width() - img.width() / 2, img.height()), QColor(0, 0, 0, 60));
    return img;
}

// The same for the end seam: the left and right columns both darken in their lower half and still
// match each other.
QImage darkenBottomHalf(QImage img) {
    QPainter p(&img);
    p.fillRect(QRect(0, img.height() / 2, img.width(), img.height() - img.height() / 2), QColor(0, 0, 0, 60));
    return img;
}

QImage filled(int w, int h, QImage::Format format, QColor colour) {
    QImage img(w, h, format);
    // A new QImage has undefined pixels until it is filled.
    img.fill(colour);
    return img;
}

struct Case {
    // Also becomes the test's name, so it must stay distinct from the others once its other
    // characters are turned into underscores.
    const char* what;
    const char* fileName;
    // A function rather than the bytes, so a picture is drawn when its test runs and not while the
    // table is set up.
    std::function<QByteArray()> bytes;
    const char* problem; // a part of the expected problem text; nullptr: no problem
};

class PictureCheck : public ::testing::TestWithParam<Case> {};

TEST_P(PictureCheck, FindsTheFault) {
    const Case& c = GetParam();
    const QStringList problems = pictures::checkFile(QString::fromLatin1(c.fileName), c.bytes());
    // A faultless picture must give no problem whatsoever; the joined text shows what was found
    // otherwise.
    if (!c.problem) {
        EXPECT_TRUE(problems.isEmpty()) << qPrintable(problems.join(QStringLiteral("; ")));
        return;
    }
    // Only a part has to match, as one fault can bring several problems: the flat dark background
    // fails both the mean and the percentile test.
    EXPECT_TRUE(problems.join(QStringLiteral("; ")).contains(QString::fromLatin1(c.problem)))
        << "wanted \"" << c.problem << "\", got: " << qPrintable(problems.join(QStringLiteral("; ")));
}

// Faulty pictures are made to get past the earlier stages and fail at the one meant. The lamp with
// an opaque square is the right size, has alpha and a grey lens, so only its corners are wrong.
// The text posing as a PNG has 34 bytes, enough for the length test, and fails on the signature.
const Case kCases[] = {
    {"drawn background", "background.png", [] { return png(pictures::background()); }, nullptr},
    {"drawn grey lamp", "lamp-closed.png", [] { return png(pictures::lamp(false)); }, nullptr},
    {"drawn green lamp", "lamp-open.png", [] { return png(pictures::lamp(true)); }, nullptr},
    {"background drawn at 2x", "background@2x.png", [] { return png(pictures::background(2)); }, nullptr},
    {"green lamp drawn at 2x", "lamp-open@2x.png", [] { return png(pictures::lamp(true, 2)); }, nullptr},
    {"icon drawn at 2x", "icon-16@2x.png", [] { return png(pictures::icon(16, 2)); }, nullptr},
    {"1x lamp given for the 2x file", "lamp-closed@2x.png", [] { return png(pictures::lamp(false)); },
     "is 32 x 32, wants 64 x 64"},
    {"2x lamp drawn green for the closed one", "lamp-closed@2x.png",
     [] { return png(pictures::lamp(true, 2)); }, "not grey"},
    {"drawn icon 16", "icon-16.png", [] { return png(pictures::icon(16)); }, nullptr},
    {"drawn icon 128", "icon-128.png", [] { return png(pictures::icon(128)); }, nullptr},

    {"background with an alpha channel", "background.png",
     [] { return png(pictures::background().convertToFormat(QImage::Format_ARGB32)); },
     "colour type 6, wants 8 and 2"},
    {"background of the wrong size", "background.png",
     [] { return png(pictures::background().copy(0, 0, 600, 570)); }, "is 600 x 570, wants 604 x 570"},
    {"background whose sides do not meet", "background.png",
     [] { return png(darkenRightHalf(pictures::background()).convertToFormat(QImage::Format_RGB888)); },
     "left and right edges differ"},
    {"background whose top and bottom do not meet", "background.png",
     [] { return png(darkenBottomHalf(pictures::background()).convertToFormat(QImage::Format_RGB888)); },
     "top and bottom edges differ"},
    {"background too dark for black text", "background.png",
     [] { return png(filled(604, 570, QImage::Format_RGB888, QColor(110, 120, 130))); },
     "too dark for black text"},
    {"lamp without an alpha channel", "lamp-open.png",
     [] { return png(pictures::lamp(true).convertToFormat(QImage::Format_RGB888)); },
     "colour type 2, wants 8 and 6"},
    {"open lamp drawn grey", "lamp-open.png", [] { return png(pictures::lamp(false)); }, "not bright green"},
    {"closed lamp drawn green", "lamp-closed.png", [] { return png(pictures::lamp(true)); }, "not grey"},
    {"lamp with an opaque square round it", "lamp-closed.png",
     [] { return png(filled(32, 32, QImage::Format_ARGB32, QColor(150, 150, 150))); }, "is not transparent"},
    {"icon with no transparency", "icon-48.png",
     [] { return png(filled(48, 48, QImage::Format_ARGB32, Qt::white)); }, "transparent"},
    {"icon 48 given the 32 image", "icon-48.png", [] { return png(pictures::icon(32)); },
     "is 32 x 32, wants 48 x 48"},
    {"not a PNG", "icon-32.png", [] { return QByteArray("GIF89a not a png at all, only text"); },
     "not a PNG"},
};

INSTANTIATE_TEST_SUITE_P(Files, PictureCheck, ::testing::ValuesIn(kCases),
                         [](const ::testing::TestParamInfo<Case>& info) {
                             std::string name;
                             // GoogleTest takes only letters, digits and underscores in these
                             // names, so "drawn icon 16" becomes "drawn_icon_16". The cast is
                             // needed because isalnum is undefined for negative char values.
                             for (const char* s = info.param.what; *s; ++s)
                                 name += std::isalnum(static_cast<unsigned char>(*s)) ? *s : '_';
                             return name;
                         });

// Returns void because ASSERT_TRUE needs that. A failed open ends only this helper, not the test
// that called it. Each file is closed at the end of its turn, so its data is written out before
// the checks read it.
void writeAll(const QString& dir) {
    for (const pictures::Picture& picture : pictures::all()) {
        QFile f(dir + QLatin1Char('/') + picture.fileName);
        ASSERT_TRUE(f.open(QIODevice::WriteOnly));
        f.write(png(picture.image));
    }
}

TEST(PictureFolder, FreshlyDrawnFolderPassesBothChecks) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeAll(dir.path());
    // The names come from two lists, the table in check.cpp and pictures::all(). Zero here also
    // shows that every name in the table was drawn.
    EXPECT_EQ(pictures::checkFolder(dir.path()), 0);
    EXPECT_EQ(pictures::compareFolder(dir.path()), 0);
}

TEST(PictureFolder, StaleAndMissingFilesAreReported) {
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    writeAll(dir.path());
    // An old drawing left behind: the lamp is another picture now.
    QFile lamp(dir.filePath(QStringLiteral("lamp-open.png")));
    ASSERT_TRUE(lamp.open(QIODevice::WriteOnly | QIODevice::Truncate));
    lamp.write(png(pictures::lamp(false)));
    // The object lives to the end of the test, so without this close the new bytes might still be
    // in its buffer when compareFolder reads the file.
    lamp.close();
    ASSERT_TRUE(QFile::remove(dir.filePath(QStringLiteral("icon-16.png"))));

    // Exactly one for the grey lamp and one for the missing icon; the "@2x" files are untouched
    // and must add nothing.
    EXPECT_EQ(pictures::compareFolder(dir.path()), 2);
    // A lower bound, because checkFolder counts problems and not files, and one picture can have
    // several.
    EXPECT_GE(pictures::checkFolder(dir.path()), 2); // lamp not green, icon missing
}

} // namespace
