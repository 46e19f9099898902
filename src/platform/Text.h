// Bytes from files and the file system, turned into text for the screen and back.
#pragma once

#include <QString>
#include <string>

// File contents are GBK (model files made on Windows); ASCII stays ASCII.
QString FromFileBytes(const std::string& bytes);
std::string ToFileBytes(const QString& text);

// Names from the file system: UTF-8 where they are valid UTF-8 (Linux), else GBK (a library copied from
// Windows). The list entries keep the raw bytes, so a name always finds its file again.
QString FromNameBytes(const std::string& bytes);
std::string ToNameBytes(const QString& text);

// An error description (UTF-8) for the screen.
inline QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
