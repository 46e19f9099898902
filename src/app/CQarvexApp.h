// The application: chooses the folder it works in, installs the interface's language and runs the main
// dialog; the program lives exactly as long as that dialog.
#pragma once

#include "Language.h"

#include <QApplication>
#include <QString>
#include <QStringList>

class CQarvexDlg;

class CQarvexApp : public QApplication {
    Q_OBJECT
public:
    CQarvexApp(int& argc, char** argv);
    ~CQarvexApp() override;

    // Runs the main dialog modally in language; returns false, so the program ends when the dialog does.
    bool InitInstance(const QStringList& extraPorts, UiLanguage language = UiLanguage::Chinese);

    // The last safety net: an error that a handler let through is shown, never passed on to Qt.
    bool notify(QObject* receiver, QEvent* event) override;
};

// The folder the dialog works in: the one whose 232Code/ and Config/template.ini it reads and writes.
struct CWorkingFolder {
    QString folder;      // absolute
    bool seeded = false; // the installed sample library was copied into it just now
    QString problem;     // what went wrong making or seeding the user's data folder; empty when nothing did
};

// Started in a folder that holds a 232Code/, the dialog works there. Anywhere else (the home folder, where
// the menu entry starts it) it works in the user's data folder, ${XDG_DATA_HOME:-~/.local/share}/qarvex
// (made when missing): its 232Code/ is copied from the installed samples, programFolder/../share/qarvex,
// when it has none, and so is its Config/template.ini; nothing already there is ever overwritten. When the
// data folder cannot be made the dialog stays in current, with the reason in problem.
CWorkingFolder ChooseWorkingFolder(const QString& current, const QString& programFolder);

// The status line's first text: which library the dialog uses ("代码库：<folder>/232Code"), and whether it
// was just seeded or what went wrong.
QString WorkingFolderStatus(const CWorkingFolder& where);

// Shows WorkingFolderStatus on the dialog's status line, unless filling the lists put a text there first.
void ShowWorkingFolder(CQarvexDlg& dlg, const CWorkingFolder& where);
