// The main dialog's controls as a test reaches them: by their ids, the way a user finds them on the
// screen, never through the dialog's own members.
#pragma once

#include "CQarvexDlg.h"
#include "Lists.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

// The controls a window's template made: its children, with the buttons of a radio group (a widget of
// its own, radioGroup) in the group's place.
inline QList<QWidget*> TemplateControls(const QWidget& window) {
    QList<QWidget*> controls;
    for (QWidget* control : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
        if (control->objectName() == QLatin1String("radioGroup")) {
            controls += control->findChildren<QWidget*>(Qt::FindDirectChildrenOnly);
        } else {
            controls << control;
        }
    }
    return controls;
}

// Where a control lies in window (a radio button lies in its group).
inline QRect PlaceIn(const QWidget& window, const QWidget& control) {
    return QRect(control.mapTo(&window, QPoint(0, 0)), control.size());
}

// The control of the given id and type; fails the test (and gives nullptr) when there is none.
template <class W> W* ControlOf(const CQarvexDlg& dlg, int id) {
    W* control = qobject_cast<W*>(dlg.GetDlgItem(id));
    EXPECT_NE(control, nullptr) << "no control " << id << " of that type";
    return control;
}

// A list or combo box of the dialog, as the program's own wrappers see it. The brand, model, port, link
// and delay lists are sorted; the baud and parity lists keep their order.
inline CListBox ListOf(const CQarvexDlg& dlg, int id) {
    CListBox list;
    list.Attach(ControlOf<QListWidget>(dlg, id), true);
    return list;
}
inline CComboBox ComboOf(const CQarvexDlg& dlg, int id) {
    CComboBox combo;
    combo.Attach(ControlOf<QComboBox>(dlg, id), id != IDC_BAUD && id != IDC_PARITY);
    return combo;
}
inline QPushButton* ButtonOf(const CQarvexDlg& dlg, int id) {
    return ControlOf<QPushButton>(dlg, id);
}
inline QLabel* LabelOf(const CQarvexDlg& dlg, int id) {
    return ControlOf<QLabel>(dlg, id);
}
inline QLineEdit* EditOf(const CQarvexDlg& dlg, int id) {
    return ControlOf<QLineEdit>(dlg, id);
}

// The dialog fills its port list with a call it posts to itself, which runs as soon as the program's
// event loop starts (the system's ports take a while to find, and the window shows first). A test that
// uses the port list runs that call first.
inline void ListThePorts(CQarvexDlg& dlg) {
    QCoreApplication::sendPostedEvents(&dlg, QEvent::MetaCall);
}

// Shows the dialog with the first brand and its first model loaded, as clicks on them do, and the port
// chosen in the port list and opened with 打开串口; fails the test when the port does not open.
inline void ShowWithFirstModelAndPortOpen(CQarvexDlg& dlg, const QString& port) {
    dlg.show();
    ListThePorts(dlg);
    ListOf(dlg, IDC_BRAND).Widget()->setCurrentRow(0);
    ListOf(dlg, IDC_MODEL).Widget()->setCurrentRow(0);
    ComboOf(dlg, IDC_PORT).SetCurSel(ComboOf(dlg, IDC_PORT).FindStringExact(port));
    ButtonOf(dlg, IDC_OPEN_PORT)->click();
    ASSERT_TRUE(dlg.Port().IsOpen());
}
