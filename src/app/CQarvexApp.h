// The application: loads the Chinese translations and runs the main dialog; the program lives exactly
// as long as that dialog.
#pragma once

#include <QApplication>
#include <QStringList>

class CQarvexApp : public QApplication {
    Q_OBJECT
public:
    CQarvexApp(int& argc, char** argv);
    ~CQarvexApp() override;

    // Runs the main dialog modally; returns false, so the program ends when the dialog does.
    bool InitInstance(const QStringList& extraPorts);

    // The last safety net: an error that a handler let through is shown, never passed on to Qt.
    bool notify(QObject* receiver, QEvent* event) override;
};

// Loads Qt's own Chinese translations, so that standard buttons read 确定, 是, 否 whatever the locale.
void LoadChineseTranslations(QCoreApplication& app);
