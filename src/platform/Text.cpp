#include "Text.h"

#include "TextBytes.h"

#include <QFile>
#include <QStringDecoder>

// GBK, the code page of the Chinese Windows the model files come from, is converted in one place per
// system: on Windows through the system's own code page 936 (Qt's converters by name need ICU, which Qt
// for Windows is mostly built without; the plain part, src/text/Gbk.cpp, is tested there under Wine),
// elsewhere through Qt's converter.
#ifdef Q_OS_WIN
#include "Gbk.h"
#else
#include <QStringEncoder>
#endif

namespace {

#ifdef Q_OS_WIN

QString DecodeGbk(const std::string& bytes) {
    return QString::fromStdWString(text::WideFromGbk(bytes));
}

std::string EncodeGbk(const QString& text) {
    if (text.isEmpty()) {
        return std::string();
    }
    const std::string bytes = text::GbkFromWide(text.toStdWString());
    return bytes.empty() ? text.toLatin1().toStdString() : bytes;
}

// Inside the program a name is UTF-8 on Windows (the file layer turns it into UTF-16 for the system).
QByteArray NameBytes(const QString& text) {
    return text.toUtf8();
}

#else

QString DecodeGbk(const std::string& bytes) {
    QStringDecoder decoder("GBK", QStringDecoder::Flag::Stateless);
    if (!decoder.isValid()) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    QString text = decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    // A lead byte cut off at the end is an error the decoder gives no character for: it gets U+FFFD too.
    if (decoder.hasError() && !text.contains(QChar::ReplacementCharacter)) {
        text += QChar::ReplacementCharacter;
    }
    return text;
}

std::string EncodeGbk(const QString& text) {
    QStringEncoder encoder("GBK");
    const QByteArray out = encoder.isValid() ? QByteArray(encoder(text)) : text.toLatin1();
    return out.toStdString();
}

// A name is the bytes the file system takes (UTF-8 on Linux).
QByteArray NameBytes(const QString& text) {
    return QFile::encodeName(text);
}

#endif

} // namespace

QString FromFileBytes(const std::string& bytes) {
    return DecodeGbk(bytes);
}

std::string ToFileBytes(const QString& text) {
    return EncodeGbk(text);
}

QString FromNameBytes(const std::string& bytes) {
    // A byte that is neither UTF-8 nor part of a GBK character is shown escaped, never dropped.
    return FromUtf8(NameAsText(bytes, &FileBytesAsUtf8));
}

std::string ToNameBytes(const QString& text) {
    return NameBytes(text).toStdString();
}

std::string FileBytesAsUtf8(const std::string& bytes) {
    return FromFileBytes(bytes).toStdString();
}
