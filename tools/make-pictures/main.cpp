// make-pictures: draws the program's pictures and writes them as PNG files.
//
//   make-pictures OUTPUT_DIR       draw, check and write every picture into OUTPUT_DIR
//   make-pictures --check DIR      check the picture files in DIR
//   make-pictures --compare DIR    check that the files in DIR match what is drawn now
//
// Exit status 0 on success, 1 when a check fails or a file cannot be written,
// 2 on a usage error.

#include "check.h"
#include "pictures.h"

#include <QBuffer>
#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QImageWriter>
#include <QString>

#include <cstdio>

namespace {

int usage() {
    std::fprintf(stderr, "usage: make-pictures OUTPUT_DIR\n"
                         "       make-pictures --check DIR\n"
                         "       make-pictures --compare DIR\n");
    return 2;
}

QByteArray encodePng(const QImage& image) {
    QByteArray bytes;
    QBuffer buffer(&bytes);
    buffer.open(QIODevice::WriteOnly);
    QImageWriter writer(&buffer, "PNG");
    writer.setQuality(0); // for PNG: the smallest file (zlib level 9); lossless either way
    if (!writer.write(image))
        return {};
    return bytes;
}

int writeAll(const QString& dir) {
    if (!QDir().mkpath(dir)) {
        std::fprintf(stderr, "make-pictures: cannot create %s\n", qPrintable(dir));
        return 1;
    }
    int failures = 0;
    for (const pictures::Picture& picture : pictures::all()) {
        const QByteArray png = encodePng(picture.image);
        const QStringList problems = png.isEmpty() ? QStringList{QStringLiteral("cannot be encoded")}
                                                   : pictures::checkFile(picture.fileName, png);
        if (!problems.isEmpty()) {
            for (const QString& problem : problems)
                std::fprintf(stderr, "%s: %s\n", qPrintable(picture.fileName), qPrintable(problem));
            ++failures;
            continue;
        }
        QFile file(dir + QLatin1Char('/') + picture.fileName);
        if (!file.open(QIODevice::WriteOnly | QIODevice::Truncate) || file.write(png) != png.size()) {
            std::fprintf(stderr, "%s: %s\n", qPrintable(file.fileName()), qPrintable(file.errorString()));
            ++failures;
            continue;
        }
        std::printf("wrote %s (%d x %d)\n", qPrintable(file.fileName()), picture.image.width(),
                    picture.image.height());
    }
    return failures == 0 ? 0 : 1;
}

} // namespace

int main(int argc, char** argv) {
    if (argc == 2 && argv[1][0] != '-')
        return writeAll(QString::fromLocal8Bit(argv[1]));
    if (argc == 3 && QByteArray(argv[1]) == "--check")
        return pictures::checkFolder(QString::fromLocal8Bit(argv[2])) == 0 ? 0 : 1;
    if (argc == 3 && QByteArray(argv[1]) == "--compare")
        return pictures::compareFolder(QString::fromLocal8Bit(argv[2])) == 0 ? 0 : 1;
    return usage();
}
