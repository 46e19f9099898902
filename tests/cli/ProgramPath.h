// Where the built program lies and how its text reads, for the tests that run it as a process.
#pragma once

#include <QByteArray>
#include <QString>

#include <filesystem>
#include <string>

// Made absolute as the test program starts, before any test changes the working folder: on Windows a
// path without a drive names a place on the working folder's drive, and the temporary folders lie on
// another one.
inline const std::filesystem::path kQarvexBinary = std::filesystem::absolute(QARVEX_BINARY);

inline QString QarvexBinary() {
#ifdef _WIN32
    return QString::fromStdWString(kQarvexBinary.wstring());
#else
    return QString::fromStdString(kQarvexBinary.string());
#endif
}

// What the program wrote as text, its lines ended by LF: on Windows the C library ends each line it
// writes with CR LF.
inline std::string ConsoleText(const QByteArray& bytes) {
    std::string text = bytes.toStdString();
#ifdef _WIN32
    std::string::size_type at = 0;
    while ((at = text.find("\r\n", at)) != std::string::npos) {
        text.erase(at, 1);
        ++at;
    }
#endif
    return text;
}
