// The main of the Qt tests: headless unless a display is asked for, a fixed locale for sort orders,
// Qt's Chinese translations as the program loads them. Started again by a test as another process holding
// a library's lock (Windows), it is that holder and nothing else.
#include "CQarvexApp.h"
#include "LockHolder.h"

#include <QApplication>
#include <QLocale>
#include <gtest/gtest.h>

int main(int argc, char** argv) {
    if (const int holder = RunLockHolderWhenAsked(argc, argv); holder >= 0) {
        return holder;
    }
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) {
        qputenv("QT_QPA_PLATFORM", "offscreen");
    }
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    ::testing::InitGoogleTest(&argc, argv);
    QApplication app(argc, argv);
    InstallLanguage(UiLanguage::Chinese); // standard buttons read 确定, 是, 否 whatever the locale
    return RUN_ALL_TESTS();
}
