#include "CAboutDlg.h"

#include "Chrome.h"
#include "DialogUnits.h"

#include <QCoreApplication>
#include <QLabel>
#include <QPushButton>
#include <QStyle>

namespace {
std::function<int(CAboutDlg&)>& ModalRun() {
    static std::function<int(CAboutDlg&)> run;
    return run;
}
} // namespace

// Dialog template 100, in dialog units: 235 x 55; the icon at 11,17, the text at 40,10 (119 x 8), the
// default button 确定 at 178,7 (50 x 14).
CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("about Telvona"));
    setWindowIcon(ApplicationIcon());
    UseDialogPalette(*this);
    setFont(DialogFont(9));
    const CDialogUnits units(font());
    setFixedSize(units.X(235), units.Y(55));

    // An icon control takes the size of the system's large icons, whatever its template size.
    auto* icon = new QLabel(this);
    const int iconSize = style()->pixelMetric(QStyle::PM_LargeIconSize);
    icon->setPixmap(ApplicationIcon().pixmap(iconSize, iconSize));
    icon->setGeometry(QRect(units.Rect(11, 17, 20, 20).topLeft(), QSize(iconSize, iconSize)));

    auto* text = new QLabel(QStringLiteral("Telvona Ver1.1"), this);
    text->setTextFormat(Qt::PlainText);
    text->setGeometry(units.Rect(40, 10, 119, 8));

    auto* ok = new QPushButton(QCoreApplication::translate("CAboutDlg", "确定"), this);
    ok->setObjectName(QStringLiteral("IDOK"));
    ok->setGeometry(units.Rect(178, 7, 50, 14));
    ok->setDefault(true);
    ok->setFocus();
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}

int CAboutDlg::DoModal() {
    if (ModalRun()) {
        return ModalRun()(*this);
    }
    return exec();
}

void CAboutDlg::SetModalRun(std::function<int(CAboutDlg&)> run) {
    ModalRun() = std::move(run);
}
