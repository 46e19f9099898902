#include "NameText.h"

#include "Text.h"
#include "Windows.h"

#include <QString>
#include <algorithm>

#ifndef Q_OS_WIN
#include <QStringEncoder>
#endif

namespace {

std::string Normalized(const std::string& text) {
    return QString::fromStdString(text).normalized(QString::NormalizationForm_C).toStdString();
}

bool ToGbk(const std::string& text, std::string& gbk) {
    // ASCII is GBK as it is: most names need no converter (an import asks for every row's names).
    if (std::all_of(text.begin(), text.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; })) {
        gbk = text;
        return true;
    }
    gbk.clear();
#ifdef Q_OS_WIN
    // Without best-fit characters: a character code page 936 lacks is no GBK, not its look-alike or '?'.
    const std::wstring wide = QString::fromStdString(text).toStdWString();
    const int size = static_cast<int>(wide.size());
    BOOL usedDefault = FALSE;
    const int length = ::WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), size, nullptr, 0,
                                             nullptr, &usedDefault);
    if (length <= 0 || usedDefault) {
        return false;
    }
    gbk.resize(static_cast<std::size_t>(length));
    ::WideCharToMultiByte(936, WC_NO_BEST_FIT_CHARS, wide.data(), size, gbk.data(), length, nullptr,
                          &usedDefault);
    return !usedDefault;
#else
    QStringEncoder encoder("GBK");
    if (!encoder.isValid()) {
        return false;
    }
    const QString unicode = QString::fromStdString(text);
    const QByteArray bytes = encoder(unicode);
    if (encoder.hasError()) {
        return false;
    }
    gbk = bytes.toStdString();
    // A character the converter lacks comes out as a substitute: only a form that reads back is GBK.
    return FromFileBytes(gbk) == unicode;
#endif
}

} // namespace

CNameText QtNameText() {
    return CNameText{&FileBytesAsUtf8, &Normalized, &ToGbk};
}
