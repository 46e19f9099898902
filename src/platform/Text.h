// Bytes from files and the file system, turned into text for the screen and back.
#pragma once

#include <QString>
#include <string>

// File contents are GBK (model files made on Windows); ASCII stays ASCII.
QString FromFileBytes(const std::string& bytes);
std::string ToFileBytes(const QString& text);
// File contents (GBK) as UTF-8 bytes, for the cores that take text as UTF-8.
std::string FileBytesAsUtf8(const std::string& bytes);

// Names in the program's encoding (FileNames.h): UTF-8 where they are valid UTF-8, else GBK (on Linux, a
// library copied from Windows with its code page). ToNameBytes gives UTF-8 on Windows, where the file
// layer turns names into UTF-16, and the file system's bytes (UTF-8) on Linux. The list entries keep the
// raw bytes, so a name always finds its file again.
QString FromNameBytes(const std::string& bytes);
std::string ToNameBytes(const QString& text);

// An error description (UTF-8) for the screen.
inline QString FromUtf8(const std::string& text) {
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}
