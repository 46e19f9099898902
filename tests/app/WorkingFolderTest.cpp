// Where the dialog works: in the folder it is started in when that holds a library, else in the user's
// data folder, seeded once from the installed samples and never overwritten.
#include "CQarvexApp.h"
#include "CQarvexDlg.h"
#include "DialogControls.h"
#include "ElidedLabel.h"
#include "LanguageScope.h"
#include "ScriptedMessageBoxes.h"
#include "TestSupport.h"

#include <QDir>
#include <QLabel>
#include <QString>
#include <filesystem>
#include <fstream>
#include <gtest/gtest.h>
#include <optional>
#ifndef _WIN32
#include <sys/stat.h>
#endif

namespace fs = std::filesystem;

namespace {

// With / between the names, as Qt writes a folder.
QString Q(const fs::path& path) {
    return QString::fromStdString(path.generic_string());
}

// A path as the program's messages show it (with \ on Windows).
QString Shown(const fs::path& path) {
    return QDir::toNativeSeparators(Q(path));
}

// Where the user's data folder lies: ${XDG_DATA_HOME}/qarvex on Linux, %LOCALAPPDATA%\qarvex on Windows.
#ifdef _WIN32
constexpr char kDataHome[] = "LOCALAPPDATA";
#else
constexpr char kDataHome[] = "XDG_DATA_HOME";
#endif

// Sets an environment variable (or removes it) for as long as the object lives.
class CScopedEnv {
public:
    CScopedEnv(const char* name, std::optional<std::string> value) : m_name(name) {
        if (qEnvironmentVariableIsSet(name)) {
            m_previous = qgetenv(name).toStdString();
        }
        Set(value);
    }
    ~CScopedEnv() { Set(m_previous); }
    CScopedEnv(const CScopedEnv&) = delete;
    CScopedEnv& operator=(const CScopedEnv&) = delete;

private:
    void Set(const std::optional<std::string>& value) {
        if (value) {
            qputenv(m_name, QByteArray::fromStdString(*value));
        } else {
            qunsetenv(m_name);
        }
    }
    const char* m_name;
    std::optional<std::string> m_previous;
};

constexpr char kModel[] = "BaudRate=9600\r\nParity=0\r\nOpen=02 50 4F 4E 03\r\n";
constexpr char kTemplate[] = "BaudRate=\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n";

// A home folder, an installed program (prog/bin) with its samples where the installed tree puts them,
// and a folder to start in that holds no library.
class WorkingFolder : public ::testing::Test {
protected:
    WorkingFolder()
        : m_home("HOME", (m_folder.Path() / "home").string()),
          m_xdg(kDataHome, (m_folder.Path() / "xdg").string()) {
        fs::create_directories(m_folder.Path() / "home");
        fs::create_directories(m_folder.Path() / "start");
        fs::create_directories(m_folder.Path() / "prog/bin");
    }

    fs::path Samples() const {
        return (m_folder.Path() / "prog/bin" / QARVEX_SAMPLES_INSTALL_DIR).lexically_normal();
    }
    void InstallSamples() const {
        m_folder.Write(Samples() / "232Code/Epson/EB-1.ini", kModel);
        m_folder.Write(Samples() / "232Code/NEC/P1.ini", kModel);
        m_folder.Write(Samples() / "Config/template.ini", kTemplate);
    }
    fs::path Data() const { return m_folder.Path() / "xdg/qarvex"; }
    CWorkingFolder Choose() const {
        return ChooseWorkingFolder(Q(m_folder.Path() / "start"), Q(m_folder.Path() / "prog/bin"));
    }

    CTempWorkingFolder m_folder;
    CScopedEnv m_home;
    CScopedEnv m_xdg;
};

TEST_F(WorkingFolder, StaysWhereAFolderNamed232CodeIs) {
    InstallSamples();
    const struct {
        const char* name;
        void (*make)(const fs::path& start);
        bool stays;
    } cases[] = {
        {"library_folder", [](const fs::path& start) { fs::create_directories(start / "232Code"); }, true},
#ifndef _WIN32
        // Wine makes no directory links.
        {"link_to_a_library",
         [](const fs::path& start) {
             fs::create_directories(start / "../elsewhere/232Code");
             fs::create_directory_symlink("../elsewhere/232Code", start / "232Code");
         },
         true},
#endif
        {"file_named_232Code", [](const fs::path& start) { std::ofstream(start / "232Code") << "x"; }, false},
        {"only_a_template",
         [](const fs::path& start) {
             fs::create_directories(start / "Config");
             std::ofstream(start / "Config/template.ini") << kTemplate;
         },
         false},
    };
    for (const auto& c : cases) {
        const fs::path start = m_folder.Path() / "start";
        fs::remove_all(start);
        fs::remove_all(m_folder.Path() / "elsewhere");
        fs::remove_all(m_folder.Path() / "xdg");
        fs::create_directories(start);
        c.make(start);
        const CWorkingFolder where = Choose();
        EXPECT_EQ(where.folder, Q(c.stays ? start : Data())) << c.name;
        EXPECT_EQ(fs::exists(Data()), !c.stays) << c.name;
        EXPECT_EQ(where.seeded, !c.stays) << c.name;
        EXPECT_EQ(where.problem, QString()) << c.name;
    }
}

TEST_F(WorkingFolder, FirstUseSeedsTheDataFolderFromTheSamples) {
    InstallSamples();
    // XDG_DATA_HOME when set, else ~/.local/share, as ./run.sh has it.
    const struct {
        const char* name;
        std::optional<std::string> xdg;
        fs::path data;
    } cases[] = {
        {"xdg_data_home", (m_folder.Path() / "xdg").string(), Data()},
#ifndef _WIN32
        // Windows has no fallback under the home folder: without %LOCALAPPDATA% it asks the system.
        {"xdg_data_home_unset", std::nullopt, m_folder.Path() / "home/.local/share/qarvex"},
        {"xdg_data_home_empty", std::string(), m_folder.Path() / "home/.local/share/qarvex"},
#endif
    };
    for (const auto& c : cases) {
        fs::remove_all(m_folder.Path() / "home/.local");
        fs::remove_all(m_folder.Path() / "xdg");
        CScopedEnv xdg(kDataHome, c.xdg);
        const CWorkingFolder where = Choose();
        EXPECT_EQ(where.folder, Q(c.data)) << c.name;
        EXPECT_TRUE(where.seeded) << c.name;
        EXPECT_EQ(where.problem, QString()) << c.name;
        EXPECT_EQ(m_folder.Read(c.data / "232Code/Epson/EB-1.ini"), kModel) << c.name;
        EXPECT_EQ(m_folder.Read(c.data / "232Code/NEC/P1.ini"), kModel) << c.name;
        EXPECT_EQ(m_folder.Read(c.data / "Config/template.ini"), kTemplate) << c.name;
        EXPECT_EQ(WorkingFolderStatus(where), QStringLiteral("代码库：") + Shown(c.data / "232Code") +
                                                  QStringLiteral("（首次使用，已从安装的示例复制）"))
            << c.name;
    }
}

TEST_F(WorkingFolder, WhatTheUserChangedIsNeverOverwritten) {
    InstallSamples();
    ASSERT_TRUE(Choose().seeded);
    m_folder.Write(Data() / "232Code/Epson/EB-1.ini", "mine");
    fs::remove(Data() / "232Code/NEC/P1.ini");
    m_folder.Write(Data() / "232Code/Own/X.ini", kModel);
    m_folder.Write(Data() / "Config/template.ini", "my template");

    const CWorkingFolder where = Choose();
    EXPECT_EQ(where.folder, Q(Data()));
    EXPECT_FALSE(where.seeded);
    EXPECT_EQ(WorkingFolderStatus(where), QStringLiteral("代码库：") + Shown(Data() / "232Code"));
    EXPECT_EQ(m_folder.Read(Data() / "232Code/Epson/EB-1.ini"), "mine");
    EXPECT_FALSE(fs::exists(Data() / "232Code/NEC/P1.ini")) << "a model the user deleted came back";
    EXPECT_EQ(m_folder.Read(Data() / "232Code/Own/X.ini"), kModel);
    EXPECT_EQ(m_folder.Read(Data() / "Config/template.ini"), "my template");

    // A template the user removed comes back; the library is left as it is.
    fs::remove(Data() / "Config/template.ini");
    EXPECT_FALSE(Choose().seeded);
    EXPECT_EQ(m_folder.Read(Data() / "Config/template.ini"), kTemplate);
    EXPECT_EQ(m_folder.Read(Data() / "232Code/Epson/EB-1.ini"), "mine");
}

TEST_F(WorkingFolder, WithoutSamplesTheDataFolderWaitsForThem) {
    const CWorkingFolder where = Choose();
    EXPECT_EQ(where.folder, Q(Data()));
    EXPECT_FALSE(where.seeded);
    EXPECT_TRUE(where.problem.contains(Shown(Samples() / "232Code"))) << where.problem.toStdString();
    EXPECT_TRUE(
        WorkingFolderStatus(where).endsWith(QStringLiteral("（") + where.problem + QStringLiteral("）")));
    // No empty library is made, so the samples are copied once they are there.
    EXPECT_FALSE(fs::exists(Data() / "232Code"));
    InstallSamples();
    EXPECT_TRUE(Choose().seeded);
    EXPECT_EQ(m_folder.Read(Data() / "232Code/Epson/EB-1.ini"), kModel);
}

// The copy is cut short by a FIFO (mkfifo): Windows has no FIFO in its file system, so not in the
// Windows build.
#ifndef _WIN32
TEST_F(WorkingFolder, ACopyCutShortLeavesNoLibraryAndIsTriedAgain) {
    InstallSamples();
    // A FIFO among the samples cannot be copied (whoever runs the test, root included).
    ASSERT_EQ(::mkfifo((Samples() / "232Code/NEC/stuck.ini").c_str(), 0600), 0);
    const CWorkingFolder where = Choose();
    EXPECT_EQ(where.folder, Q(Data()));
    EXPECT_FALSE(where.seeded);
    EXPECT_TRUE(where.problem.startsWith(QStringLiteral("无法从示例复制代码库：")))
        << where.problem.toStdString();
    EXPECT_EQ(QDir(Q(Data())).entryList(QDir::AllEntries | QDir::Hidden | QDir::NoDotAndDotDot),
              QStringList());

    fs::remove(Samples() / "232Code/NEC/stuck.ini");
    EXPECT_TRUE(Choose().seeded);
    EXPECT_EQ(m_folder.Read(Data() / "232Code/NEC/P1.ini"), kModel);
}
#endif

TEST_F(WorkingFolder, ADataFolderThatCannotBeMadeLeavesTheDialogWhereItStarted) {
    InstallSamples();
    m_folder.Write("xdg", "a file where the data folder's parent should be");
    const CWorkingFolder where = Choose();
    EXPECT_EQ(where.folder, Q(m_folder.Path() / "start"));
    EXPECT_FALSE(where.seeded);
    // In the file layer's words, naming the folder.
    EXPECT_EQ(where.problem, QStringLiteral("无法创建数据文件夹：路径 ") + Shown(Data()) +
                                 QStringLiteral(" 中有一部分不是文件夹。"));
}

TEST_F(WorkingFolder, StatusLineNamesTheLibraryUntilAnotherTextIsThere) {
    CScriptedMessageBoxes boxes;
    fs::create_directories("232Code");
    CWorkingFolder where;
    where.folder = Q(m_folder.Path());
    {
        CQarvexDlg dlg;
        ShowWorkingFolder(dlg, where);
        EXPECT_EQ(LabelOf(dlg, IDC_STATUS)->text(),
                  QStringLiteral("代码库：") + Shown(m_folder.Path() / "232Code"));
    }
    {
        // What filling the lists had to say stays.
        CQarvexDlg dlg;
        LabelOf(dlg, IDC_STATUS)->setText(QStringLiteral("型号文件无法读取"));
        ShowWorkingFolder(dlg, where);
        EXPECT_EQ(LabelOf(dlg, IDC_STATUS)->text(), QStringLiteral("型号文件无法读取"));
    }
}

// A library in a deep folder, just seeded, in English: the status line is cut with … at its end, never
// mid-letter without it, and its tool tip is the whole text.
TEST_F(WorkingFolder, AStatusTooLongForItsLineEndsWithAnEllipsisAndIsWholeInItsTip) {
    CScriptedMessageBoxes boxes;
    CLanguageScope english(UiLanguage::English);
    CWorkingFolder where;
    where.folder = QStringLiteral(
        "/home/technician/.local/share/qarvex/libraries/of/the/northern/district/and/its/schools/and/halls");
    where.seeded = true;
    CQarvexDlg dlg;
    ShowWorkingFolder(dlg, where);
    auto* status = dynamic_cast<CElidedLabel*>(dlg.GetDlgItem(IDC_STATUS));
    ASSERT_NE(status, nullptr);
    const QString whole = status->text();
    ASSERT_TRUE(whole.endsWith(QStringLiteral("copied from the installed samples)"))) << whole.toStdString();
    const QString shown = status->ShownText();
    EXPECT_TRUE(shown.endsWith(QChar(0x2026))) << shown.toStdString();
    EXPECT_LE(status->fontMetrics().horizontalAdvance(shown), status->contentsRect().width());
    EXPECT_EQ(status->ToolTipText(), whole);
}

} // namespace
