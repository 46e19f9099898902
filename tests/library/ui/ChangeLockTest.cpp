// The dialog's changes take the library's lock: while another copy of the tool holds it (another process
// of the test, CLockHolder) 确定 and both deletes change nothing and say who holds it, and once it is free
// they go on. In a team library they write nothing through a link.
#include "LibraryDialogFixture.h"
#include "LockHolder.h"
#include "ModelDialog.h"
#include "SymbolicLinks.h"

#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char kModel[] = "BaudRate=38400\r\nParity=1\r\nOpen=01\r\nClose=02\r\nRgb=03\r\nDefine=04\r\n";

class ChangeLock : public LibraryDialogTest {
protected:
    void SetUp() override {
        LibraryDialogTest::SetUp();
        m_folder.Write("Config/template.ini", kTemplateBytes);
        WriteModel("Epson", "EB-1.ini", kModel);
        WriteModel("Epson", "EB-2.ini", kModel);
    }
    static void TypeNew(CModelDialog& dlg, const QString& brand, const QString& model) {
        static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_ADD_BRAND))->setText(brand);
        static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_ADD_MODEL))->setText(model);
        static_cast<QLineEdit*>(dlg.GetDlgItem(IDC_ADD_OPEN))->setText("02 50");
        for (const auto& [id, text] : {std::pair{IDC_ADD_BAUD, "9600"}, std::pair{IDC_ADD_PARITY, "NONE"}}) {
            auto* combo = static_cast<QComboBox*>(dlg.GetDlgItem(id));
            combo->setCurrentIndex(combo->findText(text));
        }
    }
    static void Press(QWidget* button) { static_cast<QPushButton*>(button)->click(); }
    std::string Named(const CLockHolder& holder) const {
        return "qarvex sync（进程 " + std::to_string(holder.Pid()) + "，电脑 bench-1）";
    }
};

TEST_F(ChangeLock, AddWaitsForNoOneAndSavesNothingWhileAnotherHoldsTheLock) {
    CLockHolder holder(".", "qarvex sync", "bench-1");
    ASSERT_TRUE(holder.Locked());
    CModelDialog dlg;
    dlg.show();
    TypeNew(dlg, "Epson", "EB-3");
    Press(dlg.GetDlgItem(IDC_ADD_CONFIRM));
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_NE(m_boxes.shown[0].text.toStdString().find(Named(holder)), std::string::npos)
        << m_boxes.shown[0].text.toStdString();
    EXPECT_FALSE(m_folder.Exists("232Code/Epson/EB-3.ini"));
    EXPECT_FALSE(dlg.Saved());
    EXPECT_TRUE(dlg.isVisible());

    holder.Release();
    Press(dlg.GetDlgItem(IDC_ADD_CONFIRM));
    EXPECT_EQ(m_boxes.shown.size(), 1u) << m_boxes.Texts().join("|").toStdString();
    EXPECT_TRUE(dlg.Saved());
    EXPECT_TRUE(m_folder.Exists("232Code/Epson/EB-3.ini"));
}

TEST_F(ChangeLock, BothDeletesChangeNothingWhileAnotherHoldsTheLock) {
    for (const int button : {IDC_DELETE_BRAND, IDC_DELETE_MODEL}) {
        m_boxes.shown.clear();
        CLockHolder holder(".", "qarvex sync", "bench-1");
        ASSERT_TRUE(holder.Locked());
        CQarvexDlg dlg;
        Click(ListOf(dlg, IDC_BRAND), "Epson");
        Click(ListOf(dlg, IDC_MODEL), "EB-2");
        m_boxes.answers = {kIdYes};
        Press(dlg.GetDlgItem(button));
        ASSERT_EQ(m_boxes.shown.size(), 2u) << button;
        EXPECT_NE(m_boxes.shown[1].text.toStdString().find(Named(holder)), std::string::npos)
            << m_boxes.shown[1].text.toStdString();
        EXPECT_TRUE(m_folder.Exists("232Code/Epson/EB-2.ini")) << button;
        EXPECT_EQ(Entries(ListOf(dlg, IDC_MODEL).Widget()), (QStringList{"EB-1", "EB-2"}));
    }
}

// The lock is held while 确定 decides and saves, and let go before a refusal's message waits for the user.
TEST_F(ChangeLock, TheAddDialogHoldsTheLockOnlyWhileItSaves) {
    std::vector<bool> freeWhileShown;
    m_boxes.onShow = [&](const CShownMessage&) { freeWhileShown.push_back(AnotherProcessGetsTheLock(".")); };
    {
        CModelDialog dlg;
        dlg.show();
        TypeNew(dlg, "Epson", "");
        Press(dlg.GetDlgItem(IDC_ADD_CONFIRM));
        EXPECT_EQ(freeWhileShown, std::vector<bool>{true});
        TypeNew(dlg, "Epson", "EB-3");
        Press(dlg.GetDlgItem(IDC_ADD_CONFIRM));
        ASSERT_TRUE(dlg.Saved());
        // Saved, the lock stays with the dialog for the caller that tells the change.
        EXPECT_FALSE(AnotherProcessGetsTheLock("."));
        const std::unique_ptr<CLibraryLock> lock = dlg.TakeLock();
        ASSERT_TRUE(lock && lock->Locked());
    }
    EXPECT_TRUE(AnotherProcessGetsTheLock("."));
}

// A team library (a working folder with .git) whose brand folder a teammate pushed as a link.
TEST_F(ChangeLock, InATeamLibraryNothingIsWrittenOrRemovedBehindALink) {
    fs::create_directory(".git");
    m_folder.Write("outside/Keep.ini", kModel);
    if (!MakeSymbolicLink(m_folder.Path() / "outside", "232Code/Sony", true) ||
        !MakeSymbolicLink(m_folder.Path() / "outside/Keep.ini", "232Code/Epson/Linked.ini", false)) {
        GTEST_SKIP() << kNoSymbolicLinks;
    }
    {
        CModelDialog dlg;
        dlg.show();
        TypeNew(dlg, "Sony", "New");
        Press(dlg.GetDlgItem(IDC_ADD_CONFIRM));
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_TRUE(m_boxes.shown[0].text.contains(ShownPaths("232Code/Sony 是一个符号链接")))
            << m_boxes.shown[0].text.toStdString();
        EXPECT_FALSE(dlg.Saved());
    }
    m_boxes.shown.clear();
    {
        CQarvexDlg dlg;
        // The linked brand is listed, never entered: choosing it says why, and none of its models shows.
        Click(ListOf(dlg, IDC_BRAND), "Sony");
        ASSERT_EQ(m_boxes.shown.size(), 1u);
        EXPECT_TRUE(m_boxes.shown[0].text.contains("符号链接")) << m_boxes.shown[0].text.toStdString();
        EXPECT_EQ(ListOf(dlg, IDC_MODEL).GetCount(), 0);
        // A model that is itself a link goes as a link; what it points to stays.
        Click(ListOf(dlg, IDC_BRAND), "Epson");
        Click(ListOf(dlg, IDC_MODEL), "Linked");
        m_boxes.answers = {kIdYes};
        Press(dlg.GetDlgItem(IDC_DELETE_MODEL));
        EXPECT_FALSE(fs::exists(fs::symlink_status("232Code/Epson/Linked.ini")));
    }
    EXPECT_EQ(m_folder.Read("outside/Keep.ini"), kModel);
    std::vector<std::string> outside;
    for (const auto& e : fs::directory_iterator("outside")) {
        outside.push_back(e.path().filename().string());
    }
    EXPECT_EQ(outside, std::vector<std::string>{"Keep.ini"});
}

} // namespace
