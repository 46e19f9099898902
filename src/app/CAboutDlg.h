// The About box: the icon, the program's name and version, and 确定.
#pragma once

#include "Version.h"

#include <QDialog>
#include <QString>
#include <functional>

class CAboutDlg : public QDialog {
    Q_OBJECT
public:
    explicit CAboutDlg(QWidget* parent = nullptr);

    // Shows the box modally and returns its result; a test may have put its own showing in place.
    int DoModal();

    // Replaces how DoModal shows a box (tests count and inspect showings without a modal loop); an empty
    // function puts the modal run back.
    static void SetModalRun(std::function<int(CAboutDlg&)> run);
};
