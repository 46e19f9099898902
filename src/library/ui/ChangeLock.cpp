#include "ChangeLock.h"

#include "MessageBoxes.h"
#include "Text.h"

#include <QCoreApplication>
#include <QSysInfo>

std::unique_ptr<CLibraryLock> LockForChange(QWidget* owner) {
    static const bool named = [] {
        SetLibraryLockHolder(QCoreApplication::translate("ChangeLock", "qarvex 窗口").toStdString(),
                             QSysInfo::machineHostName().toStdString());
        return true;
    }();
    (void)named;
    auto lock = std::make_unique<CLibraryLock>(".", CLibraryLock::Mode::Try);
    if (lock->Busy()) {
        QarvexMessageBox(owner,
                         QCoreApplication::translate("ChangeLock",
                                                     "%1 正在修改代码库（它持有代码库的锁）：这次没有改动"
                                                     "代码库。请等它完成后再试一次。")
                             .arg(FromUtf8(lock->Holder())),
                         MbButtons::Ok, MbIcon::Exclamation);
        return nullptr;
    }
    return lock;
}
