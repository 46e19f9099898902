#include "HandlerGuard.h"

#include "MessageBoxes.h"

void ReportHandlerError(QWidget* owner, const QString& description) noexcept {
    try {
        QarvexMessageBox(owner, description, MbButtons::Ok, MbIcon::Stop);
    } catch (...) {
        // Showing the error failed as well; there is nothing left to tell the user with.
    }
}
