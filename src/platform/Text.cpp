#include "Text.h"

#include <QFile>
#include <QStringDecoder>
#include <QStringEncoder>

namespace {

QString DecodeGbk(const std::string& bytes) {
    QStringDecoder decoder("GBK");
    if (!decoder.isValid()) {
        return QString::fromLatin1(bytes.data(), static_cast<qsizetype>(bytes.size()));
    }
    return decoder(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
}

} // namespace

QString FromFileBytes(const std::string& bytes) {
    return DecodeGbk(bytes);
}

std::string ToFileBytes(const QString& text) {
    QStringEncoder encoder("GBK");
    const QByteArray out = encoder.isValid() ? QByteArray(encoder(text)) : text.toLatin1();
    return out.toStdString();
}

QString FromNameBytes(const std::string& bytes) {
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    const QString text = utf8(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    if (!utf8.hasError()) {
        return text;
    }
    return DecodeGbk(bytes);
}

std::string ToNameBytes(const QString& text) {
    return QFile::encodeName(text).toStdString();
}
