// The library panel on its own, with a view that records what the panel tells it: what reaches the code
// fields and the status line, and which window owns the panel's questions.
#include "LibraryPanel.h"
#include "FileNames.h"
#include "Lists.h"
#include "ModelFile.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QComboBox>
#include <QListWidget>
#include <cerrno>
#include <filesystem>
#include <gtest/gtest.h>
#include <string>
#include <vector>

namespace {

class CRecordingView : public CLibraryView {
public:
    CRecordingView() {
        m_brands.Attach(&m_brandWidget, true);
        m_models.Attach(&m_modelWidget, true);
        m_baud.Attach(&m_baudWidget, false);
        m_parity.Attach(&m_parityWidget, false);
    }

    CListBox& BrandList() override { return m_brands; }
    CListBox& ModelList() override { return m_models; }
    CComboBox& BaudList() override { return m_baud; }
    CComboBox& ParityList() override { return m_parity; }
    void ShowCodeSet(const CodeSet& codes) override { codeSets.push_back(codes); }
    void UpdateControls() override { ++updates; }
    void SetStatus(const QString& text) override { statuses << text; }
    QWidget* OwnerWindow() override { return &owner; }

    // Selects the entry with this text (the panel's handler is called by the test).
    static void Select(CListBox& list, const char* text) {
        const QList<QListWidgetItem*> found =
            list.Widget()->findItems(QString::fromUtf8(text), Qt::MatchExactly);
        ASSERT_EQ(found.size(), 1) << text;
        list.SetCurSel(list.Widget()->row(found[0]));
    }

    QWidget owner;
    std::vector<CodeSet> codeSets;
    QStringList statuses;
    int updates = 0;

private:
    QListWidget m_brandWidget;
    QListWidget m_modelWidget;
    QComboBox m_baudWidget;
    QComboBox m_parityWidget;
    CListBox m_brands;
    CListBox m_models;
    CComboBox m_baud;
    CComboBox m_parity;
};

// Message boxes that also note the window each one was shown for.
class COwnerNotingBoxes : public CScriptedMessageBoxes {
public:
    int Show(QWidget* owner, const QString& text, const QString& caption, MbButtons buttons,
             MbIcon icon) override {
        owners.push_back(owner);
        return CScriptedMessageBoxes::Show(owner, text, caption, buttons, icon);
    }
    std::vector<QWidget*> owners;
};

class LibraryPanel : public ::testing::Test {
protected:
    void SetUp() override {
        m_folder.Write("232Code/B/Good.ini", "BaudRate=9600\r\nParity=2\r\nOpen=01\r\nClose=02\r\nRgb=03\r\n"
                                             "Define=04\r\n");
        m_folder.Write("232Code/B/Bad.ini", "BaudRate=9600\r\nParity=0\r\nOpen=AA\r\nClose=0G\r\n");
        m_folder.Write("232Code/B/Gone.ini", "");
        m_panel.FillLists();
        CRecordingView::Select(m_view.BrandList(), "B");
        m_panel.OnSelchangeBrand();
    }

    void Load(const char* model) {
        CRecordingView::Select(m_view.ModelList(), model);
        m_panel.OnSelchangeModel();
    }

    CTempWorkingFolder m_folder;
    COwnerNotingBoxes m_boxes;
    CRecordingView m_view;
    CLibraryPanel m_panel{m_view};
};

TEST_F(LibraryPanel, ViewGetsTheFourCodesInTheirFieldsAndTheCheckOnTheStatusLine) {
    ASSERT_EQ(m_panel.Loaded(), nullptr);
    EXPECT_EQ(m_panel.SelectedBrandPath(), "./232Code/B");

    Load("Bad");
    Load("Good");
    ASSERT_EQ(m_view.codeSets.size(), 2u);
    EXPECT_EQ(m_view.codeSets[0], (CodeSet{{"AA", "0G", "", ""}}));
    EXPECT_EQ(m_view.codeSets[1], (CodeSet{{"01", "02", "03", "04"}}));
    ASSERT_EQ(m_view.statuses.size(), 2);
    EXPECT_TRUE(m_view.statuses[0].startsWith(QStringLiteral("型号“Bad”的关机代码（Close=）")))
        << m_view.statuses[0].toStdString();
    EXPECT_TRUE(m_view.statuses[0].endsWith(QStringLiteral("（不能写入一体机）")));
    // A model that can be written clears what the status line said.
    EXPECT_TRUE(m_view.statuses[1].isEmpty());

    // What a download of the dialog reads.
    ASSERT_NE(m_panel.Loaded(), nullptr);
    EXPECT_EQ(m_panel.LoadedModel(), "Good");
    EXPECT_TRUE(m_panel.Loaded()->problem.empty());
    EXPECT_EQ(m_panel.Loaded()->checked.parity, 2u);
    EXPECT_EQ(m_panel.Loaded()->checked.codes[Command::Hdmi], "04");
}

TEST_F(LibraryPanel, FileThatCannotBeReadThrowsAndTellsTheViewNothing) {
    Load("Good");
    std::filesystem::remove("232Code/B/Gone.ini");
    CRecordingView::Select(m_view.ModelList(), "Gone");
    EXPECT_THROW(m_panel.OnSelchangeModel(), CFileError);
    EXPECT_EQ(m_view.codeSets.size(), 1u);
    EXPECT_EQ(m_view.statuses.size(), 1);
    EXPECT_EQ(m_panel.LoadedModel(), "Good");
    EXPECT_EQ(m_panel.Loaded()->text.codes[Command::PowerOn], "01");
}

// A brand folder that cannot be read is listed; choosing it says why (the handler's error) and lists no
// model. The super-user reads any folder: a read fault stands for the permissions.
int FailBrandC(const std::string& path) {
    return path == "./232Code/C" ? EACCES : 0;
}

TEST_F(LibraryPanel, ABrandFolderThatCannotBeReadIsListedAndChoosingItSaysWhy) {
    m_folder.Write("232Code/C/Hidden.ini", "BaudRate=9600\r\n");
    SetReadFault(&FailBrandC);
    CRecordingView view;
    CLibraryPanel panel(view);
    panel.FillLists();
    CRecordingView::Select(view.BrandList(), "C");
    try {
        panel.OnSelchangeBrand();
        ADD_FAILURE() << "no refusal";
    } catch (const CFileError& error) {
        EXPECT_EQ(error.what(), "品牌文件夹 " + ShownPath("./232Code/C") + " 无法读取：没有访问 " +
                                    ShownPath("./232Code/C") + " 的权限。");
    }
    SetReadFault(nullptr);
    EXPECT_EQ(view.ModelList().GetCount(), 0);
}

TEST_F(LibraryPanel, QuestionsBelongToTheViewsWindowAndDeletingKeepsTheLoadedModel) {
    Load("Good");
    m_boxes.answers = {kIdYes, kIdYes};
    m_panel.OnDeleteModel();
    m_panel.OnDeleteBrand();
    ASSERT_EQ(m_boxes.owners.size(), 2u);
    EXPECT_EQ(m_boxes.owners[0], &m_view.owner);
    EXPECT_EQ(m_boxes.owners[1], &m_view.owner);
    EXPECT_FALSE(m_folder.Exists("232Code/B"));
    // What was loaded stays what a download sends until another model is loaded.
    ASSERT_NE(m_panel.Loaded(), nullptr);
    EXPECT_EQ(m_panel.LoadedModel(), "Good");
}

} // namespace
