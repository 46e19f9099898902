#include "FileDialogs.h"

#include <QFileDialog>

namespace {

class CRealFileDialogs final : public CFileDialogs {
public:
    QString OpenFileName(QWidget* owner, const QString& caption, const QString& filter) override {
        return QFileDialog::getOpenFileName(owner, caption, QString(), filter);
    }
    QString SaveFileName(QWidget* owner, const QString& caption, const QString& suggested,
                         const QString& filter) override {
        return QFileDialog::getSaveFileName(owner, caption, suggested, filter);
    }
};

CFileDialogs* g_dialogs = nullptr;

} // namespace

CFileDialogs& FileDialogs() {
    static CRealFileDialogs real;
    return g_dialogs ? *g_dialogs : real;
}

void SetFileDialogs(CFileDialogs* dialogs) {
    g_dialogs = dialogs;
}
