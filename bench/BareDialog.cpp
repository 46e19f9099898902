// A bare Qt Widgets dialog with the widgets of the main dialog, for scale: the same kinds and counts of
// controls (its template's), the same lists filled from the library of the working folder, the same size,
// shown at once and left up until the process is ended. bench/dialog-startup.sh times both to their mapped
// window. Usage: bench_bare_dialog [WIDTH HEIGHT]
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QDir>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPixmap>
#include <QPushButton>
#include <QRadioButton>
#include <QStringList>

#include <cstdlib>

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    QDialog dialog;
    dialog.setWindowTitle(QStringLiteral("Bare_V2.1"));
    const int width = argc > 2 ? std::atoi(argv[1]) : 800;
    const int height = argc > 2 ? std::atoi(argv[2]) : 760;
    dialog.setFixedSize(width, height);
    int y = 0;
    const auto place = [&](QWidget* widget, int h) { widget->setGeometry(8, 8 + (y++ % 30) * 24, 180, h); };
    // The template's controls, kind by kind: 7 frames, 8 labels and 3 cut labels (all plain labels here),
    // a picture, 2 lists, 4 code fields, 5 buttons, 2 protocol buttons, 4 editable combo boxes (the two
    // delays, the port, the link rate), 2 drop-down lists.
    for (int i = 0; i < 7; ++i) {
        place(new QGroupBox(QStringLiteral("参数"), &dialog), 40);
    }
    for (int i = 0; i < 11; ++i) {
        place(new QLabel(QStringLiteral("品牌"), &dialog), 20);
    }
    auto* picture = new QLabel(&dialog);
    QPixmap lamp(32, 32);
    lamp.fill(Qt::gray);
    picture->setPixmap(lamp);
    place(picture, 32);
    auto* brands = new QListWidget(&dialog);
    auto* models = new QListWidget(&dialog);
    place(brands, 200);
    place(models, 200);
    // The brands of the library, as the main dialog lists them at its start.
    brands->addItems(
        QDir(QStringLiteral("232Code")).entryList(QDir::Dirs | QDir::NoDotAndDotDot, QDir::Name));
    for (int i = 0; i < 4; ++i) {
        auto* code = new QLineEdit(&dialog);
        code->setReadOnly(true);
        place(code, 24);
    }
    for (const char* text : {"写入一体机", "增加", "删除", "DEL", "打开串口"}) {
        place(new QPushButton(QString::fromUtf8(text), &dialog), 28);
    }
    place(new QRadioButton(QStringLiteral("V1.0"), &dialog), 20);
    auto* v2 = new QRadioButton(QStringLiteral("V2.0"), &dialog);
    v2->setChecked(true);
    place(v2, 20);
    const QStringList minutes = {QStringLiteral("0"), QStringLiteral("1"), QStringLiteral("2"),
                                 QStringLiteral("3")};
    QStringList seconds;
    for (int s = 0; s < 60; ++s) {
        seconds << QString::number(s);
    }
    for (const QStringList& items : {minutes, seconds, QStringList{QStringLiteral("/dev/ttyUSB0")},
                                     QStringList{QStringLiteral("115200"), QStringLiteral("9600")}}) {
        auto* combo = new QComboBox(&dialog);
        combo->setEditable(true);
        combo->addItems(items);
        place(combo, 24);
    }
    for (const QStringList& items :
         {QStringList{QStringLiteral("1200"), QStringLiteral("2400"), QStringLiteral("4800"),
                      QStringLiteral("9600"), QStringLiteral("14400"), QStringLiteral("19200"),
                      QStringLiteral("38400"), QStringLiteral("57600"), QStringLiteral("115200")},
          QStringList{QStringLiteral("NONE"), QStringLiteral("ODD"), QStringLiteral("EVEN"),
                      QStringLiteral("MARK"), QStringLiteral("SPACE")}}) {
        auto* combo = new QComboBox(&dialog);
        combo->addItems(items);
        place(combo, 24);
    }
    dialog.show();
    return app.exec();
}
