#include "CAboutDlg.h"

#include "DialogUnits.h"

#include <QLabel>
#include <QPushButton>

CAboutDlg::CAboutDlg(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("about Telvona"));
    setFont(DialogFont(9));
    const CDialogUnits units(font());
    setFixedSize(units.X(235), units.Y(55));
    auto* icon = new QLabel(this);
    icon->setPixmap(QIcon(QStringLiteral(":/res/icon-32.png")).pixmap(32, 32));
    icon->setGeometry(QRect(units.Rect(11, 17, 20, 20).topLeft(), QSize(32, 32)));
    auto* text = new QLabel(QStringLiteral("Telvona Ver1.1"), this);
    text->setTextFormat(Qt::PlainText);
    text->setGeometry(units.Rect(40, 10, 119, 8));
    auto* ok = new QPushButton(QStringLiteral("确定"), this);
    ok->setGeometry(units.Rect(178, 7, 50, 14));
    ok->setDefault(true);
    connect(ok, &QPushButton::clicked, this, &QDialog::accept);
}
