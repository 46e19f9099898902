// 导出代码库… and 导入代码库… from the main dialog's context menu: the file dialogs scripted, the report
// windows looked at instead of run, and the lists after an import.
#include "ShareDialogs.h"

#include "LibraryDialogFixture.h"
#include "LockHolder.h"
#include "ScriptedFileDialogs.h"

#include <QApplication>
#include <QCheckBox>
#include <QContextMenuEvent>
#include <QMenu>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTest>
#include <QTimer>
#include <filesystem>
#include <functional>
#include <memory>

namespace fs = std::filesystem;

namespace {

// Each report window is looked at by the test's function instead of being run; its result is the window's.
class CReports {
public:
    CReports() {
        CShareReportDlg::SetModalRunner([this](CShareReportDlg& dlg) {
            titles << dlg.windowTitle();
            texts << dlg.Text();
            confirming << (dlg.ImportButton() != nullptr);
            if (onShow) {
                onShow(dlg);
            }
            return dlg.result();
        });
    }
    ~CReports() { CShareReportDlg::SetModalRunner({}); }
    CReports(const CReports&) = delete;
    CReports& operator=(const CReports&) = delete;

    QStringList titles;
    QStringList texts;
    QList<bool> confirming;
    std::function<void(CShareReportDlg&)> onShow;
};

const char kChangedAndNew[] = "品牌,型号,波特率,校验,开机,关机,VGA,HDMI\r\n"
                              "Epson,EB-1,19200,EVEN,01,,,\r\n"
                              "爱普生,投影机,9600,NONE,AA,,,\r\n";

class ShareDialogs : public LibraryDialogTest {
protected:
    void SetUp() override {
        LibraryDialogTest::SetUp();
        m_folder.Write("Config/template.ini", kTemplateBytes);
        WriteModel("Epson", "EB-1.ini", "BaudRate=9600\r\nParity=0\r\nOpen=01\r\n");
    }

    // Chooses the context menu's entry of the dialog background by its text.
    static void ChooseFromMenu(CQarvexDlg& dlg, const QString& entry) {
        QStringList entries;
        QTimer::singleShot(0, &dlg, [&] {
            auto* menu = dlg.findChild<QMenu*>();
            ASSERT_NE(menu, nullptr);
            for (QAction* action : menu->actions()) {
                entries << action->text();
                if (action->text() == entry) {
                    menu->setActiveAction(action);
                }
            }
            QTest::keyClick(menu, Qt::Key_Return);
        });
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, dlg.mapToGlobal(at));
        QApplication::sendEvent(&dlg, &event);
        EXPECT_TRUE(entries.contains(entry)) << entries.join('|').toStdString();
    }

    QString Path(const char* name) const { return QString::fromStdString((m_folder.Path() / name).string()); }

    CScriptedFileDialogs m_files;
    CReports m_reports;
};

TEST_F(ShareDialogs, ExportWritesTheLibraryWhereTheFileDialogSaysAndReportsIt) {
    CQarvexDlg dlg;
    dlg.show();
    m_files.answers = {Path("out.csv")};
    ChooseFromMenu(dlg, "导出代码库…");
    ASSERT_EQ(m_files.asked.size(), 1u);
    EXPECT_TRUE(m_files.asked[0].save);
    EXPECT_EQ(m_files.asked[0].suggested, "232Code.csv");
    EXPECT_EQ(m_folder.Read("out.csv"),
              "\xEF\xBB\xBF品牌,型号,波特率,校验,开机,关机,VGA,HDMI\r\nEpson,EB-1,9600,NONE,01,,,\r\n");
    ASSERT_EQ(m_reports.texts.size(), 1);
    EXPECT_EQ(m_reports.titles[0], "导出代码库");
    EXPECT_FALSE(m_reports.confirming[0]);
    EXPECT_EQ(m_reports.texts[0], "已导出 1 个型号到 " + Path("out.csv") + "。\n");

    // Cancelled, and a file that cannot be written: no report, the second in a message box.
    m_files.answers = {QString(), Path("missing/out.csv")};
    ChooseFromMenu(dlg, "导出代码库…");
    ChooseFromMenu(dlg, "导出代码库…");
    EXPECT_EQ(m_reports.texts.size(), 1);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.startsWith("没有导出：没有找到文件夹 "))
        << m_boxes.shown[0].text.toStdString();
}

TEST_F(ShareDialogs, ImportShowsWhatItWouldDoThenDoesItAndRelistsTheLibrary) {
    m_folder.Write("in.csv", kChangedAndNew);
    CQarvexDlg dlg;
    dlg.show();
    Click(ListOf(dlg, IDC_BRAND), "Epson");
    Click(ListOf(dlg, IDC_MODEL), "EB-1");
    QString refusedText;
    bool importEnabledBefore = true;
    m_reports.onShow = [&](CShareReportDlg& report) {
        if (!report.ImportButton()) {
            return;
        }
        // The changed model is refused until 替换已有的型号 is ticked; then it can be imported.
        refusedText = report.Text();
        importEnabledBefore = report.ImportButton()->isEnabled();
        report.ReplaceBox()->click();
        // The plan says which values the replace changes.
        EXPECT_TRUE(report.Text().contains(
            "第 2 行 品牌“Epson”型号“EB-1”：将替换（BaudRate= 9600 → 19200，Parity= 0 → 2）\n"))
            << report.Text().toStdString();
        EXPECT_TRUE(report.Text().endsWith("按“导入”写入上面新增和替换的型号。\n"))
            << report.Text().toStdString();
        ASSERT_TRUE(report.ImportButton()->isEnabled());
        report.ImportButton()->click();
    };
    m_files.answers = {Path("in.csv")};
    ChooseFromMenu(dlg, "导入代码库…");

    EXPECT_FALSE(importEnabledBefore);
    EXPECT_TRUE(
        refusedText.contains("拒绝：代码库中已有这个型号，内容不同；要替换它，请勾选“替换已有的型号”。"))
        << refusedText.toStdString();
    EXPECT_TRUE(refusedText.contains("没有写入任何文件（要只导入正确的行，请勾选“只导入正确的行”）。"))
        << refusedText.toStdString();
    ASSERT_EQ(m_reports.texts.size(), 2);
    EXPECT_EQ(m_reports.texts[1],
              "第 2 行 品牌“Epson”型号“EB-1”：已替换（BaudRate= 9600 → 19200，Parity= 0 → 2）\n"
              "第 3 行 品牌“爱普生”型号“投影机”：新增\n"
              "共 2 行：新增 1，替换 1，与现有相同 0，拒绝 0。\n"
              "已写入 2 个型号文件。\n");
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join('|').toStdString();
    // The new brand is listed; the model selected before is selected and loaded again with its new values.
    EXPECT_EQ(Entries(ListOf(dlg, IDC_BRAND).Widget()), (QStringList{"Epson", "爱普生"}));
    EXPECT_EQ(dlg.Library().LoadedModel(), "EB-1");
    EXPECT_EQ(LoadedText(dlg).baudRate, "19200");
    EXPECT_EQ(ComboOf(dlg, IDC_BAUD).GetWindowText(), "19200");
    // Made from the template as the Add dialog makes a model.
    EXPECT_EQ(m_folder.Read("232Code/爱普生/投影机.ini"),
              "; \xC4\xA3\xB0\xE5\r\n[Model]\r\nBaudRate=9600\r\nParity=0\r\nOpen=AA\r\nClose=\r\nRgb=\r\n"
              "Define=\r\nNote=kept\r\n");
}

// What the confirmation showed is planned again under the library's lock when 导入 is pressed: another copy
// of the tool that added the model meanwhile keeps its values, and one that holds the lock then is named.
TEST_F(ShareDialogs, ImportPlansAgainUnderTheLockWhenItWrites) {
    m_folder.Write("in.csv", "品牌,型号,波特率,校验,开机,关机,VGA,HDMI\r\n爱普生,投影机,9600,NONE,AA,,,\r\n");
    const std::string theirs = "BaudRate=19200\r\nParity=0\r\nOpen=BB\r\n";
    CQarvexDlg dlg;
    dlg.show();
    m_reports.onShow = [&](CShareReportDlg& report) {
        if (report.ImportButton()) {
            WriteModel("爱普生", "投影机.ini", theirs);
            report.ImportButton()->click();
        }
    };
    m_files.answers = {Path("in.csv")};
    ChooseFromMenu(dlg, "导入代码库…");
    ASSERT_EQ(m_reports.texts.size(), 2);
    EXPECT_TRUE(m_reports.texts[0].contains("新增")) << m_reports.texts[0].toStdString();
    EXPECT_TRUE(m_reports.texts[1].contains("拒绝：代码库中已有这个型号，内容不同"))
        << m_reports.texts[1].toStdString();
    EXPECT_EQ(m_folder.Read("232Code/爱普生/投影机.ini"), theirs);

    fs::remove_all(m_folder.Path() / fs::u8path("232Code/爱普生"));
    m_reports.texts.clear();
    std::unique_ptr<CLockHolder> holder;
    m_reports.onShow = [&](CShareReportDlg& report) {
        if (report.ImportButton()) {
            holder = std::make_unique<CLockHolder>(".", "qarvex import", "bench-1");
            report.ImportButton()->click();
        }
    };
    m_files.answers = {Path("in.csv")};
    ChooseFromMenu(dlg, "导入代码库…");
    ASSERT_TRUE(holder && holder->Locked());
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.startsWith(
        QString::fromStdString("qarvex import（进程 " + std::to_string(holder->Pid()) + "，电脑 bench-1）")))
        << m_boxes.shown[0].text.toStdString();
    EXPECT_EQ(m_reports.texts.size(), 1);
    EXPECT_FALSE(m_folder.Exists("232Code/爱普生"));
}

TEST_F(ShareDialogs, CancelledOrUnreadableImportsWriteNothing) {
    m_folder.Write("in.csv", kChangedAndNew);
    CQarvexDlg dlg;
    dlg.show();
    const std::string before = m_folder.Read("232Code/Epson/EB-1.ini");
    // 取消 in the report of what it would do, after the choices allowed it.
    m_reports.onShow = [](CShareReportDlg& report) {
        report.SkipBadBox()->click();
        EXPECT_TRUE(report.ImportButton()->isEnabled());
        report.CloseButton()->click();
    };
    m_files.answers = {Path("in.csv"), QString(), Path("missing.csv")};
    ChooseFromMenu(dlg, "导入代码库…");
    ChooseFromMenu(dlg, "导入代码库…"); // the file dialog cancelled
    ChooseFromMenu(dlg, "导入代码库…"); // no such file
    EXPECT_EQ(m_reports.texts.size(), 1);
    EXPECT_FALSE(m_folder.Exists("232Code/爱普生"));
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1.ini"), before);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.startsWith("没有导入：打开文件："))
        << m_boxes.shown[0].text.toStdString();

    // A file refused whole: the report says so and 导入 stays disabled.
    m_folder.Write("in.csv", "\"Epson,never closed\r\n");
    bool enabled = true;
    m_reports.onShow = [&](CShareReportDlg& report) { enabled = report.ImportButton()->isEnabled(); };
    m_files.answers = {Path("in.csv")};
    ChooseFromMenu(dlg, "导入代码库…");
    EXPECT_FALSE(enabled);
    EXPECT_TRUE(m_reports.texts.back().startsWith("拒绝整个文件：第 1 行：引号中的字段没有结束"))
        << m_reports.texts.back().toStdString();
}

} // namespace
