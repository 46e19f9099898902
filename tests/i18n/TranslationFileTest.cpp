// The English translation kept in the tree (i18n/qarvex_en.ts) against the sources: lupdate, run over
// src/ into a copy, must find every text translated and change nothing; and no Chinese literal of src/
// may sit outside a translation marker, but for the data below.
#include "SourceTextScan.h"

#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QProcess>
#include <QRegularExpression>
#include <QTemporaryDir>
#include <QXmlStreamReader>
#include <gtest/gtest.h>

#include <string>

namespace {

const QString kSourceDir = QStringLiteral(QARVEX_SOURCE_DIR);
const QString kTranslationFile = kSourceDir + QStringLiteral("/i18n/qarvex_en.ts");

// Chinese literals that are data, not words of the interface: each is written to files or names
// something outside the program, the same in every language.
struct CAllowed {
    const char* file;    // under src/
    const char* literal; // as written, quotes included
    const char* why;
};

const CAllowed kAllowed[] = {
    {"download/DownloadRecord.cpp", "\"时间\"", "a column of the download log's header row (data)"},
    {"download/DownloadRecord.cpp", "\"版本\"", "a column of the download log's header row (data)"},
    {"download/DownloadRecord.cpp", "\"串口\"", "a column of the download log's header row (data)"},
    {"download/DownloadRecord.cpp", "\"协议\"", "a column of the download log's header row (data)"},
    {"download/DownloadRecord.cpp", "\"连接速率\"", "a column of the download log's header row (data)"},
    {"download/DownloadRecord.cpp", "\"品牌\"", "a column of the download log's header row (data)"},
    {"download/DownloadRecord.cpp", "\"型号\"", "a column of the download log's header row (data)"},
    {"download/DownloadRecord.cpp", "\"延时\"", "a column of the download log's header row (data)"},
    {"download/DownloadRecord.cpp", "\"数据长度\"", "a column of the download log's header row (data)"},
    {"download/DownloadRecord.cpp", "\"结果\"", "a column of the download log's header row (data)"},
    {"download/DownloadRecord.cpp", "\"用时(ms)\"", "a column of the download log's header row (data)"},
    {"library/LibraryShare.cpp", "\"品牌\"", "a column of the export file's header row (data)"},
    {"library/LibraryShare.cpp", "\"型号\"", "a column of the export file's header row (data)"},
    {"library/LibraryShare.cpp", "\"波特率\"", "a column of the export file's header row (data)"},
    {"library/LibraryShare.cpp", "\"校验\"", "a column of the export file's header row (data)"},
    {"library/LibraryShare.cpp", "\"开机\"", "a column of the export file's header row (data)"},
    {"library/LibraryShare.cpp", "\"关机\"", "a column of the export file's header row (data)"},
    {"library/LibraryShare.cpp", "\"适用型号\"", "a column of the export file's header row (data)"},
    {"library/LibraryShare.cpp", "\"来源\"", "a column of the export file's header row (data)"},
    {"platform/DialogUnits.cpp", "\"宋体\"", "the family name of the font the templates were drawn in"},
};

bool Allowed(const QString& file, const std::string& literal) {
    for (const CAllowed& allowed : kAllowed) {
        if (file == QLatin1String(allowed.file) && literal == allowed.literal) {
            return true;
        }
    }
    return false;
}

QByteArray ReadAll(const QString& path) {
    QFile file(path);
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

TEST(SourceTexts, EveryChineseLiteralIsMarkedForTranslation) {
    const QDir src(kSourceDir + QStringLiteral("/src"));
    std::string unmarked;
    QDirIterator files(src.path(), {QStringLiteral("*.cpp"), QStringLiteral("*.h")}, QDir::Files,
                       QDirIterator::Subdirectories);
    int scanned = 0;
    while (files.hasNext()) {
        const QString path = files.next();
        const QString file = src.relativeFilePath(path);
        ++scanned;
        for (const CUnmarkedText& text : FindUnmarkedChinese(ReadAll(path).toStdString())) {
            if (!Allowed(file, text.literal)) {
                unmarked += "  src/" + file.toStdString() + ":" + std::to_string(text.line) + ": " +
                            text.literal + "\n";
            }
        }
    }
    EXPECT_GT(scanned, 50);
    EXPECT_TRUE(unmarked.empty()) << "Chinese literals outside translate(…)/QT_TRANSLATE_NOOP(…):\n"
                                  << unmarked;
}

// The build machine's lupdate is no Windows program: the Windows build under Wine cannot start it, and
// checks the tree's file as it is (the Linux suite compares it with what lupdate makes).
#ifndef _WIN32
// lupdate over the sources into a copy of the tree's file.
QString UpdatedCopy(const QTemporaryDir& dir) {
    const QString copy = dir.filePath(QStringLiteral("qarvex_en.ts"));
    EXPECT_TRUE(QFile::copy(kTranslationFile, copy));
    QStringList args =
        QString::fromLatin1(QARVEX_LUPDATE_OPTIONS).split(QLatin1Char(' '), Qt::SkipEmptyParts);
    args << QStringLiteral("-silent") << QStringLiteral("src") << QStringLiteral("-ts") << copy;
    QProcess lupdate;
    lupdate.setWorkingDirectory(kSourceDir);
    lupdate.start(QStringLiteral(QARVEX_LUPDATE), args);
    EXPECT_TRUE(lupdate.waitForFinished(60000));
    EXPECT_EQ(lupdate.exitCode(), 0) << lupdate.readAllStandardError().toStdString();
    return copy;
}
#endif

TEST(TranslationFile, EverySourceTextHasAFinishedEnglishTranslation) {
#ifdef _WIN32
    const QString updated = kTranslationFile;
#else
    QTemporaryDir dir;
    ASSERT_TRUE(dir.isValid());
    const QString updated = UpdatedCopy(dir);
#endif

    QXmlStreamReader xml(ReadAll(updated));
    std::string untranslated;
    QString context;
    QString source;
    int messages = 0;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            ++messages;
            const QString type = xml.attributes().value(QLatin1String("type")).toString();
            if (!type.isEmpty() || xml.readElementText().isEmpty()) {
                untranslated += "  " + context.toStdString() + ": " + source.toStdString() + "\n";
            }
        }
    }
    ASSERT_FALSE(xml.hasError()) << xml.errorString().toStdString();
    EXPECT_GT(messages, 100);
    EXPECT_TRUE(untranslated.empty())
        << "texts without a finished English translation in i18n/qarvex_en.ts "
           "(cmake --build build --target update-translations, then translate them):\n"
        << untranslated;
#ifndef _WIN32
    EXPECT_TRUE(ReadAll(updated) == ReadAll(kTranslationFile))
        << "i18n/qarvex_en.ts is not what lupdate makes of the sources: cmake --build build --target "
           "update-translations";
#endif
}

// The placeholders %1 … %9 of a text ("%%" being a plain percent sign), sorted, repeats once.
QStringList Placeholders(QString text) {
    text.replace(QLatin1String("%%"), QString());
    static const QRegularExpression placeholder(QStringLiteral("%[1-9]"));
    QStringList found;
    for (const QRegularExpressionMatch& match : placeholder.globalMatch(text)) {
        found << match.captured();
    }
    found.sort();
    found.removeDuplicates();
    return found;
}

// Calls visit(context, source, translation) for every message of the translation file; false when the file
// is no well-formed XML (why in error).
template <class Visit> bool ForEachTranslation(Visit visit, std::string& error) {
    QXmlStreamReader xml(ReadAll(kTranslationFile));
    QString context;
    QString source;
    while (!xml.atEnd()) {
        xml.readNext();
        if (!xml.isStartElement()) {
            continue;
        }
        if (xml.name() == QLatin1String("name")) {
            context = xml.readElementText();
        } else if (xml.name() == QLatin1String("source")) {
            source = xml.readElementText();
        } else if (xml.name() == QLatin1String("translation")) {
            visit(context, source, xml.readElementText());
        }
    }
    error = xml.errorString().toStdString();
    return !xml.hasError();
}

// A translation that drops a placeholder loses a part of its message; one that adds a placeholder shows
// "%3" to the user.
TEST(TranslationFile, EveryTranslationKeepsThePlaceholdersOfItsSource) {
    std::string mismatched;
    std::string error;
    ASSERT_TRUE(ForEachTranslation(
        [&](const QString& context, const QString& source, const QString& translation) {
            if (Placeholders(source) != Placeholders(translation)) {
                mismatched += "  " + context.toStdString() + ": " + source.toStdString() + " -> " +
                              translation.toStdString() + "\n";
            }
        },
        error))
        << error;
    EXPECT_TRUE(mismatched.empty()) << "translations whose placeholders differ from their source's:\n"
                                    << mismatched;
}

// English is written with ASCII punctuation: no full-width colon, comma or bracket, no curly quotes or
// ellipsis carried over from the Chinese source, each of which draws wider and reads as a foreign mark.
TEST(TranslationFile, EnglishTranslationsUseAsciiPunctuation) {
    std::string foreign;
    std::string error;
    ASSERT_TRUE(ForEachTranslation(
        [&](const QString& context, const QString& /*source*/, const QString& translation) {
            for (const QChar c : translation) {
                if (c.unicode() >= 0x80 && (c.isPunct() || c.isSymbol() || c.isSpace())) {
                    foreign += "  " + context.toStdString() + ": " + translation.toStdString() + " (" +
                               QString(c).toStdString() + ")\n";
                    break;
                }
            }
        },
        error))
        << error;
    EXPECT_TRUE(foreign.empty()) << "English translations with punctuation that is not ASCII:\n" << foreign;
}

} // namespace
