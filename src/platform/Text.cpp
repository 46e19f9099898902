#include "Text.h"

#include "LibraryFiles.h"

#include <QFile>
#include <QStringDecoder>

// GBK, the code page of the Chinese Windows the model files come from, is converted in one place per
// system: on Windows through the system's own code page 936 (Qt's converters by name need ICU, which Qt
// for Windows is mostly built without), elsewhere through Qt's converter.
#ifdef Q_OS_WIN
#ifndef NOMINMAX
#define NOMINMAX
#endif
#ifndef WIN32_LEAN_AND_MEAN
#define WIN32_LEAN_AND_MEAN
#endif
#include <windows.h>
#else
#include <QStringEncoder>
#endif

namespace {

#ifdef Q_OS_WIN

constexpr UINT kGbkCodePage = 936;

QString DecodeGbk(const std::string& bytes) {
    if (bytes.empty()) {
        return QString();
    }
    const int size = static_cast<int>(bytes.size());
    const int length = ::MultiByteToWideChar(kGbkCodePage, 0, bytes.data(), size, nullptr, 0);
    if (length <= 0) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    std::wstring wide(static_cast<std::size_t>(length), L'\0');
    ::MultiByteToWideChar(kGbkCodePage, 0, bytes.data(), size, wide.data(), length);
    return QString::fromStdWString(wide);
}

std::string EncodeGbk(const QString& text) {
    if (text.isEmpty()) {
        return std::string();
    }
    const std::wstring wide = text.toStdWString();
    const int size = static_cast<int>(wide.size());
    const int length =
        ::WideCharToMultiByte(kGbkCodePage, 0, wide.data(), size, nullptr, 0, nullptr, nullptr);
    if (length <= 0) {
        return text.toLatin1().toStdString();
    }
    std::string bytes(static_cast<std::size_t>(length), '\0');
    ::WideCharToMultiByte(kGbkCodePage, 0, wide.data(), size, bytes.data(), length, nullptr, nullptr);
    return bytes;
}

// Inside the program a name is UTF-8 on Windows (the file layer turns it into UTF-16 for the system).
QByteArray NameBytes(const QString& text) {
    return text.toUtf8();
}

#else

QString DecodeGbk(const std::string& bytes) {
    QStringDecoder decoder("GBK");
    if (!decoder.isValid()) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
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
