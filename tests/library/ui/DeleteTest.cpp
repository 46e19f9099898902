// 删除 and DEL: deleting a brand folder or a model file from the main dialog.
#include "LibraryDialogFixture.h"
#include "LibraryFiles.h"
#include "SymbolicLinks.h"

#include <QPushButton>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Presses the main dialog's two delete buttons and checks the question, the files on disk, the
// list entries and the loaded values. SetUp writes the brands Epson, with EB-1 and EB-2, and NEC,
// with P1; a test then makes a dialog, selects entries and presses a button. Messages are recorded
// in order in m_boxes: the question comes first and a failure report second. Tests that need a
// failing removal install RemoveAllButLocked through SetRemoveEntry, and TearDown takes it out
// again.
const char kModel[] = "BaudRate=38400\r\nParity=1\r\nOpen=01\r\nClose=02\r\nRgb=03\r\nDefine=04\r\n";

// A removal that fails for one file name (root ignores permissions, so a seam stands in for them).
void RemoveAllButLocked(const fs::path& path, std::error_code& ec) {
    // Only the last part of the path is compared, so the file is locked at whatever depth it lies.
    if (path.filename() == "locked.ini") {
        ec = std::make_error_code(std::errc::permission_denied);
        return;
    }
    // Removes a single file or an empty folder. A folder that still holds the locked file
    // therefore fails as well, with the error in ec.
    fs::remove(path, ec);
}

// The fixture for all deletions, including the parameterized ones below, which get the same three
// models and the same cleanup from it.
class Delete : public LibraryDialogTest {
protected:
    void SetUp() override {
        LibraryDialogTest::SetUp();
        WriteModel("Epson", "EB-1.ini", kModel);
        WriteModel("Epson", "EB-2.ini", kModel);
        WriteModel("NEC", "P1.ini", kModel);
    }
    void TearDown() override {
        // The replacement is set through a free function and not held by the fixture, so it would
        // stay in force for the tests that follow if it were not reset here.
        SetRemoveEntry(nullptr);
        LibraryDialogTest::TearDown();
    }

    // click() returns after the button's handler has run, so the results can be checked on the
    // next line. It does nothing on a disabled button.
    static void Press(const CQarvexDlg& dlg, int id) {
        static_cast<QPushButton*>(dlg.GetDlgItem(id))->click();
    }
};

TEST_F(Delete, QuestionAnsweredNoChangesNothing) {
    // Each button gets a new dialog and an emptied message record, so the count of one message
    // holds for both rounds.
    for (int button : {IDC_DELETE_BRAND, IDC_DELETE_MODEL}) {
        m_boxes.shown.clear();
        CQarvexDlg dlg;
        Click(ListOf(dlg, IDC_BRAND), "Epson");
        Click(ListOf(dlg, IDC_MODEL), "EB-2");
        m_boxes.answers = {kIdNo};
        Press(dlg, button);
        ASSERT_EQ(m_boxes.shown.size(), 1u) << button;
        const CShownMessage& question = m_boxes.shown[0];
        EXPECT_EQ(question.text, button == IDC_DELETE_BRAND ? "Are you sure you want to delete：Epson"
                                                            : "Are you sure you want to delete：EB-2");
        EXPECT_EQ(question.caption, "DELETE");
        EXPECT_EQ(question.buttons, MbButtons::YesNo);
        EXPECT_EQ(question.icon, MbIcon::None);
        EXPECT_TRUE(m_folder.Exists("232Code/Epson/EB-2.ini"));
        EXPECT_EQ(Entries(ListOf(dlg, IDC_BRAND).Widget()), (QStringList{"Epson", "NEC"}));
        EXPECT_EQ(Entries(ListOf(dlg, IDC_MODEL).Widget()), (QStringList{"EB-1", "EB-2"}));
        // EB-2 is the second of two entries, so the selection must still be at index 1 after the
        // refusal.
        EXPECT_EQ(ListOf(dlg, IDC_MODEL).GetCurSel(), 1);
    }
}

// Four presses that must not even ask: no brand for either button, a brand without a model, and a
// selected model whose name is empty. The last comes from the file ".ini", which must survive.
TEST_F(Delete, NothingSelectedOrAnEmptyNameAsksNothing) {
    WriteModel("Epson", ".ini", "");
    CQarvexDlg dlg;
    Press(dlg, IDC_DELETE_BRAND);
    Press(dlg, IDC_DELETE_MODEL);
    Click(ListOf(dlg, IDC_BRAND), "Epson");
    Press(dlg, IDC_DELETE_MODEL);
    Click(ListOf(dlg, IDC_MODEL), "");
    Press(dlg, IDC_DELETE_MODEL);
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_TRUE(m_folder.Exists("232Code/Epson/.ini"));
}

TEST_F(Delete, BrandGoesWithItsWholeTreeAndNothingOutsideIt) {
    WriteModel("Epson", ".hidden", "h");
    WriteModel("Epson", "old/older/.x/M.ini", "m");
    m_folder.Write("outside/keep.ini", "keep");
    // One link to a folder and, deeper in the tree, one to a file. Deleting the brand must remove
    // the links themselves; following them would delete outside/keep.ini, which is read back
    // below.
    if (!MakeSymbolicLink(m_folder.Path() / "outside", "232Code/Epson/link", true) ||
        !MakeSymbolicLink(m_folder.Path() / "outside/keep.ini", "232Code/Epson/old/keep.ini", false)) {
        GTEST_SKIP() << kNoSymbolicLinks;
    }
    CQarvexDlg dlg;
    Click(ListOf(dlg, IDC_BRAND), "Epson");
    Click(ListOf(dlg, IDC_MODEL), "EB-1");

    // No answer is queued here, and the deletion is expected to go ahead after the one question.
    Press(dlg, IDC_DELETE_BRAND);
    ASSERT_EQ(m_boxes.shown.size(), 1u) << m_boxes.Texts().join("|").toStdString();
    EXPECT_FALSE(m_folder.Exists("232Code/Epson"));
    EXPECT_EQ(m_folder.Read("outside/keep.ini"), "keep");
    EXPECT_EQ(Entries(ListOf(dlg, IDC_BRAND).Widget()), (QStringList{"NEC"}));
    EXPECT_EQ(ListOf(dlg, IDC_BRAND).GetCurSel(), -1);
    // No list is rebuilt: the deleted brand's models stay listed, the brand path and codes stay.
    EXPECT_EQ(Entries(ListOf(dlg, IDC_MODEL).Widget()), (QStringList{".hidden", "EB-1", "EB-2"}));
    EXPECT_EQ(dlg.Library().SelectedBrandPath(), "./232Code/Epson");
    EXPECT_EQ(EditText(dlg, IDC_POWER_ON), "01");

    // DEL needs a selected brand; selecting a listed model of the gone brand is a file error.
    Click(ListOf(dlg, IDC_MODEL), "EB-2");
    ASSERT_EQ(m_boxes.shown.size(), 2u);
    EXPECT_EQ(m_boxes.shown[1].icon, MbIcon::Stop);
    EXPECT_TRUE(m_boxes.shown[1].text.contains(ShownPaths("./232Code/Epson/EB-2.ini")));
    Press(dlg, IDC_DELETE_MODEL);
    EXPECT_EQ(m_boxes.shown.size(), 2u);
}

// A partial deletion is not undone: EB-1.ini is gone while sub/locked.ini and the folders above it
// remain. The brand keeps its entry because its folder still exists.
TEST_F(Delete, BrandThatCannotGoWhollyStaysListedAndSaysWhatStayed) {
    WriteModel("Epson", "sub/locked.ini", "l");
    SetRemoveEntry(&RemoveAllButLocked);
    CQarvexDlg dlg;
    Click(ListOf(dlg, IDC_BRAND), "Epson");
    Press(dlg, IDC_DELETE_BRAND);
    ASSERT_EQ(m_boxes.shown.size(), 2u);
    const CShownMessage& report = m_boxes.shown[1];
    EXPECT_EQ(report.icon, MbIcon::Stop);
    EXPECT_TRUE(report.text.startsWith("品牌“Epson”没有删除")) << report.text.toStdString();
    EXPECT_TRUE(report.text.contains(ShownPaths("./232Code/Epson/sub/locked.ini")))
        << report.text.toStdString();
    EXPECT_EQ(Entries(ListOf(dlg, IDC_BRAND).Widget()), (QStringList{"Epson", "NEC"}));
    EXPECT_FALSE(m_folder.Exists("232Code/Epson/EB-1.ini"));
    EXPECT_TRUE(m_folder.Exists("232Code/Epson/sub/locked.ini"));
}

// Only the file and its list entry go. The selection is cleared, yet the rate, parity and codes
// loaded from EB-2 stay in the dialog.
TEST_F(Delete, ModelFileGoesWhileTheEditsKeepItsCodes) {
    CQarvexDlg dlg;
    Click(ListOf(dlg, IDC_BRAND), "Epson");
    Click(ListOf(dlg, IDC_MODEL), "EB-2");
    Press(dlg, IDC_DELETE_MODEL);
    ASSERT_EQ(m_boxes.shown.size(), 1u) << m_boxes.Texts().join("|").toStdString();
    EXPECT_FALSE(m_folder.Exists("232Code/Epson/EB-2.ini"));
    EXPECT_TRUE(m_folder.Exists("232Code/Epson/EB-1.ini"));
    EXPECT_EQ(Entries(ListOf(dlg, IDC_MODEL).Widget()), (QStringList{"EB-1"}));
    EXPECT_EQ(ListOf(dlg, IDC_MODEL).GetCurSel(), -1);
    EXPECT_EQ(Entries(ListOf(dlg, IDC_BRAND).Widget()), (QStringList{"Epson", "NEC"}));
    EXPECT_EQ(LoadedText(dlg).baudRate, "38400");
    EXPECT_EQ(LoadedText(dlg).parity, "1");
    EXPECT_EQ(EditText(dlg, IDC_HDMI), "04");
}

struct StayingModelCase {
    const char* label;
    const char* file;                   // the file in the brand folder
    const char* entry;                  // its list entry
    const char* said;                   // a part of the report
    const char* notOnWindows = nullptr; // why the case cannot exist on Windows; nullptr: it runs there
};

class ModelThatStays : public Delete, public ::testing::WithParamInterface<StayingModelCase> {};

// The failure comes after the question, so two messages are expected, and both the file and its
// entry must still be there.
TEST_P(ModelThatStays, IsReportedAndKeepsItsEntry) {
    const StayingModelCase& c = GetParam();
#ifdef _WIN32
    if (c.notOnWindows) {
        GTEST_SKIP() << c.notOnWindows;
    }
#endif
    WriteModel("Epson", c.file, kModel);
    SetRemoveEntry(&RemoveAllButLocked);
    CQarvexDlg dlg;
    Click(ListOf(dlg, IDC_BRAND), "Epson");
    Click(ListOf(dlg, IDC_MODEL), c.entry); // A.INI does not load (there is no A.INI.ini): one message more
    // Dropping the possible load error makes the question message 0 and the report message 1 in
    // every case.
    m_boxes.shown.clear();
    Press(dlg, IDC_DELETE_MODEL);
    ASSERT_EQ(m_boxes.shown.size(), 2u) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(m_boxes.shown[1].icon, MbIcon::Stop);
    EXPECT_TRUE(m_boxes.shown[1].text.contains(ShownPaths(c.said))) << m_boxes.shown[1].text.toStdString();
    EXPECT_TRUE(m_folder.Exists(std::string("232Code/Epson/") + c.file));
    EXPECT_TRUE(Entries(ListOf(dlg, IDC_MODEL).Widget()).contains(c.entry));
}

// The first row asks for A.INI.ini, which does not exist. fs::remove sets no error for a missing
// file, so this case shows that a missing file is reported all the same. The second row fails
// through RemoveAllButLocked: the entry "locked" stands for locked.ini.
const StayingModelCase kStayingModelCases[] = {
    {"upper_case_extension", "A.INI", "A.INI", "没有找到文件 ./232Code/Epson/A.INI.ini",
     kNoCaseInWindowsNames},
    {"cannot_be_removed", "locked.ini", "locked", "./232Code/Epson/locked.ini 无法删除"},
};

INSTANTIATE_TEST_SUITE_P(Cases, ModelThatStays, ::testing::ValuesIn(kStayingModelCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace
