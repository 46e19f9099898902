// The team library in the main dialog: each change a commit with its message, the author asked once,
// 同步代码库 with its progress, 取消 and report, 历史 and 恢复此版本. The real git on temporary
// repositories, file:// remotes; stand-in gits (shell scripts on PATH) for a remote that never answers and
// one that another push keeps beating.
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "GitHome.h"
#include "ModelDialog.h"
#include "ScriptedFileDialogs.h"
#include "ScriptedMessageBoxes.h"
#include "ShareDialogs.h"
#include "StandInProcesses.h"
#include "TeamActions.h"
#include "TeamLibrary.h"
#include "TeamWindows.h"
#include "TestSupport.h"

#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QDate>
#include <QDir>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <sstream>
#include <thread>
#include <unistd.h>

namespace fs = std::filesystem;

namespace {

const char kModel[] = "BaudRate=38400\r\nParity=0\r\nOpen=02 00 00 00 00 02\r\nClose=02 01 00 00 00 03\r\n"
                      "Rgb=02 03 00 00 02 01 01 09\r\nDefine=02 03 00 00 02 01 1A 22\r\n";
const char kTemplate[] = "[Model]\r\nBaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";

// Puts a runner in place for the life of the scope.
template <class Dialog> class CRunner {
public:
    explicit CRunner(typename Dialog::CModalRunner runner) { Dialog::SetModalRunner(std::move(runner)); }
    ~CRunner() { Dialog::SetModalRunner(nullptr); }
};

QStringList Entries(const QListWidget* list) {
    QStringList out;
    for (int i = 0; i < list->count(); ++i) {
        out << list->item(i)->text();
    }
    return out;
}

void Click(const CListBox& list, const QString& text) {
    const int row = static_cast<int>(Entries(list.Widget()).indexOf(text));
    ASSERT_GE(row, 0) << text.toStdString() << " is not listed";
    list.Widget()->setCurrentRow(row);
}

std::string Utf8Of(const QString& text) {
    return text.toUtf8().toStdString();
}

QLineEdit* FieldOf(const CModelDialog& dlg, int id) {
    return static_cast<QLineEdit*>(dlg.GetDlgItem(id));
}

void Confirm(CModelDialog& dlg) {
    static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CONFIRM))->click();
}

// For its life, the stand-in at folder/git is the git on PATH.
class CGitOnPath {
public:
    CGitOnPath(const fs::path& folder, const std::string& body) : m_previous(std::getenv("PATH")) {
        fs::create_directories(folder);
        std::ofstream(folder / "git", std::ios::binary) << "#!/bin/sh\n" << body;
        fs::permissions(folder / "git", fs::perms::owner_all);
        ::setenv("PATH", (folder.string() + ":" + m_previous).c_str(), 1);
    }
    ~CGitOnPath() { ::setenv("PATH", m_previous.c_str(), 1); }

private:
    std::string m_previous;
};

// text with each placeholder replaced by its value.
std::string Filled(std::string text, std::initializer_list<std::pair<const char*, std::string>> values) {
    for (const auto& [placeholder, value] : values) {
        for (std::size_t at = text.find(placeholder); at != std::string::npos;
             at = text.find(placeholder, at + value.size())) {
            text.replace(at, std::strlen(placeholder), value);
        }
    }
    return text;
}

class TeamDialog : public ::testing::Test {
protected:
    void SetUp() override {
        m_root =
            fs::temp_directory_path() / ("qarvex-teamui-" + std::to_string(::getpid()) + "-" +
                                         ::testing::UnitTest::GetInstance()->current_test_info()->name());
        fs::remove_all(m_root);
        fs::create_directories(m_root / "home");
        // No user's or system's git settings: the library's own config says who the author is.
        UseOwnGitSettings(m_root / "home");
        ASSERT_TRUE(team::CGit(".").Found()) << "git is needed on PATH";
        Git(m_root.string(), {"init", "-q", "--bare", "remote.git"});
        m_folder.Write("232Code/NEC/P554W.ini", kModel);
        m_folder.Write("Config/template.ini", kTemplate);
        team::CInitOptions options;
        options.remote = Url();
        ::setenv("GIT_AUTHOR_NAME", "init", 1);
        ::setenv("GIT_AUTHOR_EMAIL", "init@example.com", 1);
        ::setenv("GIT_COMMITTER_NAME", "init", 1);
        ::setenv("GIT_COMMITTER_EMAIL", "init@example.com", 1);
        team::InitTeam(Here(), options);
        team::Sync(Here(), team::CSyncOptions{"zhang", "2026-12-31", 5});
        for (const char* name :
             {"GIT_AUTHOR_NAME", "GIT_AUTHOR_EMAIL", "GIT_COMMITTER_NAME", "GIT_COMMITTER_EMAIL"}) {
            ::unsetenv(name);
        }
    }
    void TearDown() override { fs::remove_all(m_root); }

    team::CGit Here() const { return team::CGit("."); }
    std::string Url() const { return "file://" + (m_root / "remote.git").string(); }
    std::string Git(const std::string& folder, const std::vector<std::string>& args) const {
        const team::CGitResult result = team::CGit(folder).Run(args);
        EXPECT_TRUE(result.Ok()) << result.err;
        std::string out = result.out;
        while (!out.empty() && out.back() == '\n') {
            out.pop_back();
        }
        return out;
    }
    std::string ReadOf(const fs::path& path) const {
        std::ifstream in(path, std::ios::binary);
        std::ostringstream text;
        text << in.rdbuf();
        return text.str();
    }
    // Another laptop, li, cloned from the remote.
    std::string CloneLi() const {
        const std::string li = (m_root / "li").string();
        team::CloneTeam(team::CGit(m_root.string()), Url(), li);
        SetAuthor(li, "li");
        return li;
    }
    // 同步代码库 from the dialog's menu, to its end; the report's text.
    QString SyncFromMenu(QWidget& dlg) const {
        QString report;
        const CRunner<CShareReportDlg> shown([&](CShareReportDlg& window) {
            report = window.Text();
            return 0;
        });
        QMenu menu;
        AddTeamActions(menu, &dlg, nullptr)->trigger();
        return report;
    }
    void SetAuthor(const std::string& folder, const std::string& name) const {
        Git(folder, {"config", "user.name", name});
        Git(folder, {"config", "user.email", name + "@example.com"});
    }
    std::string LastMessage() const { return Git(".", {"log", "-1", "--format=%s"}); }
    int Commits() const { return std::stoi(Git(".", {"rev-list", "--count", "HEAD"})); }
    // Nothing left uncommitted in the library.
    std::string Uncommitted() const { return Git(".", {"status", "--porcelain", "--", "232Code"}); }

    void SelectModel(CQarvexDlg& dlg, const QString& brand, const QString& model) {
        Click(ListOf(dlg, IDC_BRAND), brand);
        Click(ListOf(dlg, IDC_MODEL), model);
    }
    // 修改 on the model selected: HDMI becomes hdmi.
    void EditHdmi(CQarvexDlg& dlg, const QString& hdmi) {
        const CRunner<CModelDialog> runner([&](CModelDialog& edit) {
            FieldOf(edit, IDC_ADD_HDMI)->setText(hdmi);
            Confirm(edit);
            return 0;
        });
        dlg.Library().OnEditModel();
    }

    CScriptedMessageBoxes m_boxes;
    fs::path m_root;
    CTempWorkingFolder m_folder;
};

TEST_F(TeamDialog, AnAddIsOneCommitWithItsMessageAndGitsAuthor) {
    SetAuthor(".", "zhang");
    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    ASSERT_TRUE(scope.Active());
    const int before = Commits();
    const CRunner<CModelDialog> runner([&](CModelDialog& add) {
        const std::pair<int, const char*> typed[] = {{IDC_ADD_BRAND, "Epson"}, {IDC_ADD_MODEL, "EB-X41"},
                                                     {IDC_ADD_OPEN, "02 50"},  {IDC_ADD_CLOSE, "02 51"},
                                                     {IDC_ADD_VGA, "02 52"},   {IDC_ADD_HDMI, "02 53"}};
        for (const auto& [id, text] : typed) {
            FieldOf(add, id)->setText(QString::fromUtf8(text));
        }
        for (const auto& [id, text] : {std::pair{IDC_ADD_BAUD, "9600"}, std::pair{IDC_ADD_PARITY, "NONE"}}) {
            auto* list = static_cast<QComboBox*>(add.GetDlgItem(id));
            list->setCurrentIndex(list->findText(QString::fromLatin1(text)));
        }
        Confirm(add);
        return 0;
    });
    dlg.Library().OnAddModel();
    EXPECT_EQ(Commits(), before + 1);
    EXPECT_EQ(LastMessage(), "增加 Epson EB-X41");
    EXPECT_EQ(Git(".", {"log", "-1", "--format=%an <%ae>"}), "zhang <zhang@example.com>");
    EXPECT_EQ(Uncommitted(), "");
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('\n').toStdString();
}

TEST_F(TeamDialog, AnEditNamesTheOldAndTheNewCodeAndARenameBothNames) {
    SetAuthor(".", "zhang");
    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    SelectModel(dlg, "NEC", "P554W");
    EditHdmi(dlg, "02 03 00 00 02 01 1B 23");
    EXPECT_EQ(LastMessage(), "修改 NEC P554W：HDMI 02 03 00 00 02 01 1A 22 → 02 03 00 00 02 01 1B 23");

    // A new name and a new code: the old file's deletion is in the same commit.
    const int before = Commits();
    const CRunner<CModelDialog> runner([&](CModelDialog& edit) {
        FieldOf(edit, IDC_ADD_MODEL)->setText("P554WX");
        FieldOf(edit, IDC_ADD_OPEN)->setText("02 00");
        Confirm(edit);
        return 0;
    });
    dlg.Library().OnEditModel();
    EXPECT_EQ(Commits(), before + 1);
    EXPECT_EQ(LastMessage(), "修改 NEC P554W → P554WX：开机 02 00 00 00 00 02 → 02 00");
    EXPECT_EQ(Git(".", {"ls-tree", "--name-only", "HEAD", "232Code/NEC/"}), "232Code/NEC/P554WX.ini");
    EXPECT_EQ(Uncommitted(), "");
}

TEST_F(TeamDialog, ACopyAndTheTwoDeletesCommit) {
    SetAuthor(".", "zhang");
    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    SelectModel(dlg, "NEC", "P554W");
    {
        const CRunner<CModelDialog> runner([&](CModelDialog& copy) {
            FieldOf(copy, IDC_ADD_MODEL)->setText("P525");
            Confirm(copy);
            return 0;
        });
        dlg.Library().OnDuplicateModel();
    }
    EXPECT_EQ(LastMessage(), "复制 NEC P554W 为 NEC P525");
    SelectModel(dlg, "NEC", "P525");
    dlg.Library().OnDeleteModel();
    EXPECT_EQ(LastMessage(), "删除型号 NEC P525");
    dlg.Library().OnDeleteBrand();
    EXPECT_EQ(LastMessage(), "删除品牌 NEC");
    EXPECT_EQ(Git(".", {"ls-tree", "-r", "--name-only", "HEAD", "232Code/"}), "");
    EXPECT_EQ(Uncommitted(), "");
}

TEST_F(TeamDialog, AnImportFromTheDialogIsOneCommitOfTheModelsItWrote) {
    SetAuthor(".", "zhang");
    const std::string csv = (m_root / "a.csv").string();
    {
        std::FILE* file = std::fopen(csv.c_str(), "wb");
        const std::string bytes = "品牌,型号,波特率,校验,开机,关机,VGA,HDMI\r\n"
                                  "Epson,EB-X41,9600,NONE,01,02,03,04\r\nAcer,P1,9600,NONE,01,,,\r\n";
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    CScriptedFileDialogs files;
    files.answers = {QString::fromStdString(csv)};
    const CRunner<CShareReportDlg> reports([](CShareReportDlg& report) {
        if (report.ImportButton()) {
            report.ImportButton()->click();
        }
        return report.result();
    });
    const int before = Commits();
    dlg.Library().OnImportLibrary();
    EXPECT_EQ(Commits(), before + 1);
    EXPECT_EQ(LastMessage(), "导入 a.csv：新增 2 个型号，替换 0 个");
    EXPECT_EQ(Git(".", {"show", "--name-only", "--format=", "HEAD"}),
              "232Code/Acer/P1.ini\n232Code/Epson/EB-X41.ini");
    EXPECT_EQ(Uncommitted(), "");
}

TEST_F(TeamDialog, TheAuthorIsAskedOnceAndKeptInTheRepository) {
    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    int asked = 0;
    const CRunner<CTeamAuthorDlg> author([&](CTeamAuthorDlg& ask) {
        ++asked;
        EXPECT_FALSE(ask.OkButton()->isEnabled());
        ask.NameEdit()->setText("张工");
        ask.EmailEdit()->setText("zhang@example.com");
        ask.OkButton()->click();
        return ask.result();
    });
    SelectModel(dlg, "NEC", "P554W");
    EditHdmi(dlg, "02 53");
    EditHdmi(dlg, "02 54");
    EXPECT_EQ(asked, 1);
    EXPECT_EQ(Git(".", {"config", "--local", "user.name"}), "张工");
    EXPECT_EQ(Git(".", {"log", "-2", "--format=%an <%ae>"}),
              "张工 <zhang@example.com>\n张工 <zhang@example.com>");
    EXPECT_EQ(Uncommitted(), "");
}

TEST_F(TeamDialog, NoAuthorGivenKeepsTheChangeForTheNextSync) {
    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    const CRunner<CTeamAuthorDlg> author([](CTeamAuthorDlg&) { return int(QDialog::Rejected); });
    const int before = Commits();
    SelectModel(dlg, "NEC", "P554W");
    EditHdmi(dlg, "02 53");
    EXPECT_EQ(Commits(), before);
    EXPECT_NE(Uncommitted(), "");
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, "已保存，还没有提交：下次同步时提交。");
}

TEST_F(TeamDialog, SyncShowsTheReportAndBothVersionsOfAModelChangedOnBothSides) {
    SetAuthor(".", "zhang");
    // Another laptop changes the same model and sends it first.
    const std::string li = (m_root / "li").string();
    team::CloneTeam(team::CGit(m_root.string()), Url(), li);
    SetAuthor(li, "li");
    {
        std::FILE* file = std::fopen((m_root / "li/232Code/NEC/P554W.ini").c_str(), "wb");
        const std::string bytes = std::string(kModel) + "Note=li\r\n";
        std::fwrite(bytes.data(), 1, bytes.size(), file);
        std::fclose(file);
    }
    ASSERT_TRUE(team::CommitChanges(team::CGit(li), {"232Code/NEC/P554W.ini"}, "修改 NEC P554W"));
    team::Sync(team::CGit(li), team::CSyncOptions{"li", "2026-12-31", 5});

    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    SelectModel(dlg, "NEC", "P554W");
    EditHdmi(dlg, "02 53");
    QString report;
    const CRunner<CShareReportDlg> shown([&](CShareReportDlg& window) {
        EXPECT_EQ(window.windowTitle(), "同步代码库");
        report = window.Text();
        return 0;
    });
    QMenu menu;
    QAction* sync = AddTeamActions(menu, &dlg, [&] { dlg.Library().ShowLibraryAgain(); });
    ASSERT_NE(sync, nullptr);
    EXPECT_EQ(sync->text(), "同步代码库");
    sync->trigger();

    EXPECT_TRUE(report.startsWith("收到：")) << report.toStdString();
    EXPECT_TRUE(report.contains("P554W（")) << report.toStdString();
    const QStringList models = Entries(ListOf(dlg, IDC_MODEL).Widget());
    ASSERT_EQ(models.size(), 2) << models.join(',').toStdString();
    EXPECT_EQ(models.filter("P554W（").size(), 1);
    // The remote's version under the model's name, the local one beside it; the loaded one shown again.
    EXPECT_NE(m_folder.Read("232Code/NEC/P554W.ini").find("Note=li"), std::string::npos);
    EXPECT_EQ(dlg.Library().LoadedModel(), "P554W");
    EXPECT_TRUE(TeamStatusNote(QDir::currentPath()).startsWith("（团队：origin，上次同步 "))
        << TeamStatusNote(QDir::currentPath()).toStdString();
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('\n').toStdString();
}

TEST_F(TeamDialog, HistoryListsTheVersionsAndRestoreAsksFirstThenBringsOneBack) {
    SetAuthor(".", "zhang");
    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    SelectModel(dlg, "NEC", "P554W");
    EditHdmi(dlg, "02 53");
    QListWidget* list = ListOf(dlg, IDC_MODEL).Widget();
    QStringList rows;
    QString oldValues;
    const CRunner<CTeamHistoryDlg> shown([&](CTeamHistoryDlg& window) {
        rows.clear();
        QTreeWidget* versions = window.Versions();
        for (int i = 0; i < versions->topLevelItemCount(); ++i) {
            rows << versions->topLevelItem(i)->text(1) + " | " + versions->topLevelItem(i)->text(2);
        }
        // The model as it is now has nothing to restore.
        EXPECT_FALSE(window.RestoreButton()->isEnabled());
        versions->setCurrentItem(versions->topLevelItem(1));
        oldValues = window.Values()->toPlainText();
        window.RestoreButton()->click();
        return window.result();
    });
    const auto history = [&] {
        QMenu* menu = dlg.Library().OnModelContextMenu(list->visualItemRect(list->item(0)).center());
        ASSERT_NE(menu, nullptr);
        ASSERT_EQ(menu->actions().back()->text(), "历史");
        menu->actions().back()->trigger();
    };
    const int before = Commits();
    // Asked first: the version and what changes. No: nothing changes.
    m_boxes.answers = {kIdNo};
    history();
    EXPECT_EQ(rows, (QStringList{"zhang | 修改 NEC P554W：HDMI 02 03 00 00 02 01 1A 22 → 02 53",
                                 "init | 团队代码库：第一次提交"}));
    EXPECT_TRUE(oldValues.contains("HDMI：02 03 00 00 02 01 1A 22")) << oldValues.toStdString();
    EXPECT_TRUE(oldValues.contains("波特率：38400")) << oldValues.toStdString();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    const QString asked = m_boxes.shown[0].text;
    EXPECT_EQ(m_boxes.shown[0].buttons, MbButtons::YesNo);
    EXPECT_TRUE(asked.startsWith("把 NEC P554W 恢复到 ")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("（init，")) << asked.toStdString();
    EXPECT_TRUE(asked.contains("HDMI 02 53 → 02 03 00 00 02 01 1A 22")) << asked.toStdString();
    EXPECT_EQ(Commits(), before);
    EXPECT_NE(m_folder.Read("232Code/NEC/P554W.ini"), kModel);

    // Yes: restored, committed, and said.
    m_boxes.shown.clear();
    history();
    EXPECT_EQ(m_folder.Read("232Code/NEC/P554W.ini"), kModel);
    EXPECT_EQ(Commits(), before + 1);
    EXPECT_TRUE(QString::fromStdString(LastMessage()).startsWith("恢复 NEC P554W 到 ")) << LastMessage();
    ASSERT_EQ(m_boxes.shown.size(), 2u) << m_boxes.Texts().join('\n').toStdString();
    EXPECT_TRUE(m_boxes.shown[1].text.startsWith("已把 NEC P554W 恢复到 "))
        << m_boxes.shown[1].text.toStdString();
    EXPECT_TRUE(m_boxes.shown[1].text.contains(QString::fromStdString(LastMessage())));
    ASSERT_NE(dlg.Library().Loaded(), nullptr);
    EXPECT_EQ(dlg.Library().Loaded()->text.codes[Command::Hdmi], "02 03 00 00 02 01 1A 22");
    EXPECT_EQ(Uncommitted(), "");
}

// A remote that never answers: the fetch of a stand-in git sleeps, with a helper it started (as ssh is).
// The window shows the step and 取消 while its event loop runs; 取消 ends both processes, and the library
// is as it was although the remote has news.
TEST_F(TeamDialog, ACancelledSyncEndsGitsProcessTreeAndChangesNothing) {
    SetAuthor(".", "zhang");
    const std::string li = CloneLi();
    std::ofstream(m_root / "li/232Code/NEC/P525.ini", std::ios::binary) << kModel;
    ASSERT_TRUE(team::CommitChanges(team::CGit(li), {"232Code/NEC/P525.ini"}, "增加 NEC P525"));
    team::Sync(team::CGit(li), team::CSyncOptions{"li", "2026-12-31", 5});
    const std::string head = Git(".", {"rev-parse", "HEAD"});
    // This laptop has never synced: a cancelled sync records no time either.
    Git(".", {"config", "--unset", "qarvex.lastsync"});
    const fs::path pids = m_root / "pids";
    const CGitOnPath standIn(m_root / "bin", Filled("case \" $* \" in *\" fetch \"*)\n"
                                                    "  sleep 300 &\n"
                                                    "  echo $$ $! > '@PIDS@'\n"
                                                    "  exec sleep 300;;\n"
                                                    "esac\n"
                                                    "exec '@GIT@' \"$@\"\n",
                                                    {{"@PIDS@", pids.string()}, {"@GIT@", team::FindGit()}}));
    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    int ticks = 0;
    QTimer ticking;
    QObject::connect(&ticking, &QTimer::timeout, [&] { ++ticks; });
    ticking.start(5);
    QString line;
    bool cancelShown = false;
    int ticksBeforeCancel = 0;
    QTimer watching;
    QObject::connect(&watching, &QTimer::timeout, [&] {
        auto* window = qobject_cast<CTeamProgressDlg*>(QApplication::activeModalWidget());
        if (!window || !fs::exists(pids) || !window->ProgressLine()->text().startsWith("取来")) {
            return;
        }
        watching.stop();
        line = window->ProgressLine()->text();
        cancelShown = window->CancelButton()->isVisible() && window->CancelButton()->isEnabled();
        ticksBeforeCancel = ticks;
        window->CancelButton()->click();
    });
    watching.start(10);
    const QString report = SyncFromMenu(dlg);

    EXPECT_EQ(line, "取来…");
    EXPECT_TRUE(cancelShown);
    EXPECT_GT(ticksBeforeCancel, 0) << "the event loop stood still during the sync";
    const std::vector<pid_t> ids = PidsIn(pids);
    ASSERT_EQ(ids.size(), 2u);
    EXPECT_TRUE(Gone(ids[0])) << "the stand-in git still runs";
    EXPECT_TRUE(Gone(ids[1])) << "the helper it started still runs";
    EXPECT_EQ(report, "同步已取消。\n没有取来也没有合并：代码库没有改动。\n");
    EXPECT_EQ(QApplication::activeModalWidget(), nullptr);
    EXPECT_EQ(Git(".", {"rev-parse", "HEAD"}), head);
    EXPECT_FALSE(m_folder.Exists("232Code/NEC/P525.ini"));
    EXPECT_EQ(Git(".", {"status", "--porcelain"}), "");
    EXPECT_TRUE(TeamStatusNote(QDir::currentPath()).contains("尚未同步"));
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('\n').toStdString();
}

// 取消 at each later step: while the merge's git has merged but not ended (ended after its grace), while
// the push waits for the remote, and when the push has arrived but git has not ended. The report says what
// stays; the merge is kept in every case, and the next sync leaves both sides with both changes.
TEST_F(TeamDialog, ACancelAfterTheMergeKeepsItAndSaysWhetherThePushArrived) {
    struct Case {
        const char* name;
        const char* standIn; // the step that never returns, with its helper; @GIT@ is the real git
        const char* said;
        bool arrived;
    };
    const char kHang[] = "sleep 300 & echo $$ $! > '@PIDS@'; exec sleep 300";
    const Case cases[] = {
        {"a merge whose git does not end", "*\" merge \"*) '@GIT@' \"$@\" || exit 1; @HANG@;;",
         "收到的修改已合并在本机，还没有发出：下次同步时发出。", false},
        {"a push the remote never takes", "*\" push \"*) @HANG@;;",
         "发出时取消了，没有发出：本机的修改都在，下次同步时发出。", false},
        {"a push that arrived before git ended", "*\" push \"*) '@GIT@' \"$@\" || exit 1; @HANG@;;",
         "发出时取消了，但发出已经完成：远程仓库有本机的修改。", true},
    };
    SetAuthor(".", "zhang");
    const std::string li = CloneLi();
    const std::string git = team::FindGit();
    const fs::path pids = m_root / "pids";
    int n = 0;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const std::string theirs = "232Code/NEC/R" + std::to_string(n) + ".ini";
        const std::string ours = "232Code/NEC/L" + std::to_string(n++) + ".ini";
        std::ofstream(fs::path(li) / theirs, std::ios::binary) << kModel;
        ASSERT_TRUE(team::CommitChanges(team::CGit(li), {theirs}, "增加"));
        team::Sync(team::CGit(li), team::CSyncOptions{"li", "2026-12-31", 5});
        m_folder.Write(ours, kModel);
        ASSERT_TRUE(team::CommitChanges(Here(), {ours}, "增加"));
        fs::remove(pids);
        QString report;
        {
            const CGitOnPath standIn(
                m_root / "bin",
                Filled(Filled("case \" $* \" in @CASE@ esac\nexec '@GIT@' \"$@\"\n", {{"@CASE@", c.standIn}}),
                       {{"@HANG@", kHang}, {"@PIDS@", pids.string()}, {"@GIT@", git}}));
            CQarvexDlg dlg;
            QTimer watching;
            QObject::connect(&watching, &QTimer::timeout, [&] {
                auto* window = qobject_cast<CTeamProgressDlg*>(QApplication::activeModalWidget());
                if (window && fs::exists(pids)) {
                    watching.stop();
                    window->CancelButton()->click();
                }
            });
            watching.start(10);
            report = SyncFromMenu(dlg);
        }
        EXPECT_EQ(report, QString::fromUtf8("同步已取消。\n") + c.said + "\n");
        EXPECT_TRUE(m_folder.Exists(theirs)) << "the merge was undone";
        const std::string remote = Git(m_root.string(), {"--git-dir=remote.git", "rev-parse", "HEAD"});
        EXPECT_EQ(remote == Git(".", {"rev-parse", "HEAD"}), c.arrived);
        EXPECT_EQ(Git(".", {"status", "--porcelain"}), "");
        // The next sync: both sides have both changes.
        team::Sync(Here(), team::CSyncOptions{"zhang", "2026-12-31", 5});
        team::Sync(team::CGit(li), team::CSyncOptions{"li", "2026-12-31", 5});
        EXPECT_TRUE(fs::exists(fs::path(li) / ours));
        EXPECT_EQ(Git(m_root.string(), {"--git-dir=remote.git", "rev-parse", "HEAD"}),
                  Git(".", {"rev-parse", "HEAD"}));
    }
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('\n').toStdString();
}

// Another laptop's push beats this one's three times: the window's sync fetches, merges and tries again
// as often as the team core's default allows, and sends.
TEST_F(TeamDialog, TheWindowsSyncTriesALostPushRaceAgain) {
    SetAuthor(".", "zhang");
    const std::string li = CloneLi();
    const std::string git = team::FindGit();
    const fs::path count = m_root / "races";
    const CGitOnPath standIn(m_root / "bin",
                             Filled("case \" $* \" in *\" push \"*)\n"
                                    "  n=$(cat '@COUNT@' 2>/dev/null || echo 0)\n"
                                    "  if [ \"$n\" -lt 3 ]; then\n"
                                    "    echo $((n+1)) > '@COUNT@'\n"
                                    "    printf 'BaudRate=9600\\r\\n' > '@LI@/232Code/NEC/R'$n.ini\n"
                                    "    '@GIT@' -C '@LI@' add -A && '@GIT@' -C '@LI@' commit -qm race &&\n"
                                    "      '@GIT@' -C '@LI@' push -q origin HEAD || exit 9\n"
                                    "  fi;;\n"
                                    "esac\n"
                                    "exec '@GIT@' \"$@\"\n",
                                    {{"@COUNT@", count.string()}, {"@LI@", li}, {"@GIT@", git}}));
    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    SelectModel(dlg, "NEC", "P554W");
    EditHdmi(dlg, "02 53");
    const QString report = SyncFromMenu(dlg);
    EXPECT_EQ(ReadOf(count), "3\n");
    EXPECT_EQ(report, "收到：新增 3 个型号；发出：1 个修改\n");
    EXPECT_EQ(Git(".", {"rev-parse", "HEAD"}),
              Git(m_root.string(), {"--git-dir=remote.git", "rev-parse", "HEAD"}));
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('\n').toStdString();
}

// The progress window: the step, then git's line after it; Escape or the title bar's close is 取消 and
// leaves the window up until the run has ended (the sync's thread still writes the library).
TEST(TeamProgressWindow, ClosingItCancelsOnceAndOnlyTheRunsEndClosesIt) {
    CTeamProgressDlg window(nullptr, "同步代码库");
    int cancels = 0;
    window.onCancel = [&cancels] { ++cancels; };
    window.show();
    EXPECT_EQ(window.ProgressLine()->text(), "准备…");
    window.SetStep("取来");
    window.SetProgress("Receiving objects:  45% (450/1000)");
    EXPECT_EQ(window.ProgressLine()->text(), "取来… Receiving objects:  45% (450/1000)");
    window.SetStep("合并");
    EXPECT_EQ(window.ProgressLine()->text(), "合并…");
    window.reject();
    window.close();
    EXPECT_EQ(cancels, 1);
    EXPECT_TRUE(window.isVisible());
    EXPECT_FALSE(window.CancelButton()->isEnabled());
    EXPECT_EQ(window.ProgressLine()->text(), "正在取消…");
    window.SetStep("发出"); // what the run posted before it saw the cancel
    EXPECT_EQ(window.ProgressLine()->text(), "正在取消…");
    window.Finish();
    EXPECT_FALSE(window.isVisible());
    EXPECT_EQ(window.result(), QDialog::Accepted);
}

TEST_F(TeamDialog, TheStatusNoteSaysTheRemoteAndTheLastSync) {
    const QString today = QDate::currentDate().toString(Qt::ISODate);
    const std::pair<std::string, QString> cases[] = {
        {"", "（团队：origin，尚未同步）"},
        {Utf8Of(today + " 10:42"), "（团队：origin，上次同步 10:42）"},
        {"2020-01-02 09:00", "（团队：origin，上次同步 2020-01-02 09:00）"},
    };
    // The fixture's sync recorded its time: a library that never synced has none.
    Git(".", {"config", "--unset", "qarvex.lastsync"});
    for (const auto& [last, note] : cases) {
        if (!last.empty()) {
            Git(".", {"config", "qarvex.lastsync", last});
        }
        EXPECT_EQ(TeamStatusNote(QDir::currentPath()), note) << last;
    }
    Git(".", {"remote", "remove", "origin"});
    EXPECT_EQ(TeamStatusNote(QDir::currentPath()), "（团队：没有远程仓库）");
}

TEST_F(TeamDialog, OutsideATeamLibraryNothingChanges) {
    fs::remove_all(".git");
    CQarvexDlg dlg;
    const CTeamLibraryScope scope(&dlg);
    EXPECT_FALSE(scope.Active());
    QMenu menu;
    EXPECT_EQ(AddTeamActions(menu, &dlg, nullptr), nullptr);
    EXPECT_TRUE(menu.actions().isEmpty());
    EXPECT_EQ(TeamStatusNote(QDir::currentPath()), "");
    SelectModel(dlg, "NEC", "P554W");
    EditHdmi(dlg, "02 53");
    EXPECT_FALSE(fs::exists(".git"));
    EXPECT_TRUE(m_boxes.shown.empty());
}

} // namespace
