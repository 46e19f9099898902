// What the code library's dialog tests share: a code library in a temporary working folder, scripted
// message boxes, and clicks on list entries that reach the handlers the way a user's clicks do.
#pragma once

#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "FileNames.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QLineEdit>
#include <QListWidget>
#include <gtest/gtest.h>
#include <ostream>

inline QStringList Entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
    }
    return out;
}

// Selects the entry with this text as a click does: the selection change goes through the handler guard.
inline void Click(const CListBox& list, const QString& text) {
    const QStringList entries = Entries(list.Widget());
    const int row = static_cast<int>(entries.indexOf(text));
    ASSERT_GE(row, 0) << text.toStdString() << " is not listed";
    list.Widget()->setCurrentRow(row);
}

// A message (UTF-8) written with '/' in its paths, as the program shows it: with the system's separator,
// '\' on Windows. The messages these tests expect hold no other '/'.
inline QString ShownPaths(const std::string& message) {
    return QString::fromUtf8(ShownPath(message).c_str());
}

// Why a case about a model file named A.INI cannot exist on Windows.
constexpr char kNoCaseInWindowsNames[] =
    "on Windows case does not matter in file names: A.INI is the file of "
    "the model A (listed as A, loaded and deleted as A)";

inline QString EditText(const CQarvexDlg& dlg, int id) {
    return static_cast<QLineEdit*>(dlg.GetDlgItem(id))->text();
}

inline int ListPosition(const CQarvexDlg& dlg, int id) {
    return static_cast<QComboBox*>(dlg.GetDlgItem(id))->currentIndex();
}

// The values of the model the dialog loaded last; a failure (and empty values) when none is loaded.
inline const CModelText& LoadedText(const CQarvexDlg& dlg) {
    static const CModelText kNone;
    const CModelLoad* loaded = dlg.Library().Loaded();
    if (!loaded) {
        ADD_FAILURE() << "no model is loaded";
        return kNone;
    }
    return loaded->text;
}

// The template every new model file is made from: keys with empty values and lines of its own.
inline const std::string kTemplateBytes = "; \xC4\xA3\xB0\xE5\r\n[Model]\r\nBaudRate=\r\nParity=\r\nOpen=\r\n"
                                          "Close=\r\nRgb=\r\nDefine=\r\nNote=kept\r\n";

class LibraryDialogTest : public ::testing::Test {
protected:
    void WriteModel(const std::string& brand, const std::string& fileName, const std::string& bytes) const {
        m_folder.Write("232Code/" + brand + "/" + fileName, bytes);
    }

    CTempWorkingFolder m_folder;
    CScriptedMessageBoxes m_boxes;
};
