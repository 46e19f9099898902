// The main dialog's controls as a test reaches them: by their ids, the way a user finds them on the
// screen, never through the dialog's own members.
#pragma once

#include "CQarvexDlg.h"
#include "Lists.h"

#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <gtest/gtest.h>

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
