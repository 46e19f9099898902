// The file dialogs of the program go through one small interface, so that tests can answer them as they
// answer message boxes.
#pragma once

#include <QString>

class QWidget;

class CFileDialogs {
public:
    virtual ~CFileDialogs() = default;
    // The file chosen to read, or an empty string when the user cancelled.
    virtual QString OpenFileName(QWidget* owner, const QString& caption, const QString& filter) = 0;
    // The file chosen to write (suggested: the name offered first), or an empty string when cancelled.
    virtual QString SaveFileName(QWidget* owner, const QString& caption, const QString& suggested,
                                 const QString& filter) = 0;
};

// The dialogs in use: the real ones unless a test has put its own in place (nullptr puts the real back).
CFileDialogs& FileDialogs();
void SetFileDialogs(CFileDialogs* dialogs);
