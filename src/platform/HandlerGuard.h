// Every handler runs inside this guard: an error that escapes it is shown with the stop icon and the
// error's description, and the dialog stays usable. Nothing escapes into Qt's event loop.
#pragma once

#include <QCoreApplication>
#include <QString>
#include <exception>
#include <utility>

class QWidget;

// Shows the description of an error that ended a handler.
void ReportHandlerError(QWidget* owner, const QString& description) noexcept;

template <class F> void RunGuarded(QWidget* owner, F&& handler) noexcept {
    try {
        std::forward<F>(handler)();
    } catch (const std::exception& e) {
        ReportHandlerError(owner, QString::fromUtf8(e.what()));
    } catch (...) {
        ReportHandlerError(owner, QCoreApplication::translate("HandlerGuard", "发生了未知错误。"));
    }
}
