// 查找型号… (Ctrl+F), 检查代码库… and 添加新示例… of the main dialog, and the loaded model's Models= and
// Source= in the model list's tool tip: the windows looked at instead of run, the lists after each.
#include "FindModelDialog.h"
#include "ShareDialogs.h"

#include "LibraryDialogFixture.h"

#include <QApplication>
#include <QContextMenuEvent>
#include <QMenu>
#include <QTest>
#include <QTimer>
#include <functional>
#include <iterator>

namespace {

// 爱普生 in GBK, a brand folder copied from a Chinese Windows; on Windows itself the file system keeps
// names in UTF-16, given to the program in UTF-8.
#ifdef _WIN32
const std::string kGbkEpson = "爱普生";
#else
const std::string kGbkEpson = "\xB0\xAE\xC6\xD5\xC9\xFA";
#endif
const char kGood[] = "BaudRate=9600\r\nParity=0\r\nOpen=01\r\nClose=02\r\n";

// Every search window and report window is handed to the test's function instead of being run.
class CWindows {
public:
    CWindows() {
        CFindModelDlg::SetModalRunner([this](CFindModelDlg& dlg) {
            ++searches;
            dlg.show(); // as exec() shows it
            if (onSearch) {
                onSearch(dlg);
            }
            return dlg.result();
        });
        CShareReportDlg::SetModalRunner([this](CShareReportDlg& dlg) {
            titles << dlg.windowTitle();
            texts << dlg.Text();
            return dlg.result();
        });
    }
    ~CWindows() {
        CFindModelDlg::SetModalRunner({});
        CShareReportDlg::SetModalRunner({});
    }
    CWindows(const CWindows&) = delete;
    CWindows& operator=(const CWindows&) = delete;

    int searches = 0;
    std::function<void(CFindModelDlg&)> onSearch;
    QStringList titles;
    QStringList texts;
};

class LibraryTools : public LibraryDialogTest {
protected:
    void SetUp() override {
        LibraryDialogTest::SetUp();
        WriteModel("Epson", "EB-1.ini", std::string(kGood) + "Models=EB-X41, EB-W42\r\n");
        WriteModel("Epson", "EB-2.ini", "BaudRate=19200\r\nParity=2\r\nOpen=03\r\n");
        WriteModel(kGbkEpson, "CB 5.ini", "BaudRate=38400\r\nParity=0\r\nOpen=04\r\n");
    }

    // Chooses the context menu's entry of the dialog background by its text; returns the entries' texts.
    static QStringList ChooseFromMenu(CQarvexDlg& dlg, const QString& entry) {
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
            QTest::keyClick(menu, entry.isEmpty() ? Qt::Key_Escape : Qt::Key_Return);
        });
        const QPoint at(5, 5);
        QContextMenuEvent event(QContextMenuEvent::Mouse, at, dlg.mapToGlobal(at));
        QApplication::sendEvent(&dlg, &event);
        return entries;
    }

    static QString Selected(const CQarvexDlg& dlg, int id) {
        const CListBox list = ListOf(dlg, id);
        return list.GetCurSel() < 0 ? QString() : list.GetDisplayText(list.GetCurSel());
    }

    CWindows m_windows;
};

TEST_F(LibraryTools, SearchListsMatchesAsTypedAndSelectsTheChosenEntry) {
    struct Case {
        const char* label;
        const char* typed;
        QStringList listed;
        int downs;        // Down pressed in the field so often before Enter
        bool doubleClick; // on the last entry; else Enter on the field
        const char* brand;
        const char* model;
        const char* baudRate;
    };
    const Case cases[] = {
        {"a Models= entry, blanks and case ignored",
         "eb-x 41",
         {"Epson / EB-1"},
         0,
         false,
         "Epson",
         "EB-1",
         "9600"},
        {"names of two brands, the second chosen",
         "B",
         {"Epson / EB-1", "Epson / EB-2", "爱普生 / CB 5"},
         0,
         true,
         "爱普生",
         "CB 5",
         "38400"},
        {"a GBK brand by its model", "cb5", {"爱普生 / CB 5"}, 0, false, "爱普生", "CB 5", "38400"},
        {"Down past the last entry stays on it",
         "eb-",
         {"Epson / EB-1", "Epson / EB-2"},
         3,
         false,
         "Epson",
         "EB-2",
         "19200"},
    };
    for (const Case& c : cases) {
        CQarvexDlg dlg;
        dlg.show();
        QStringList listed;
        m_windows.onSearch = [&](CFindModelDlg& find) {
            QTest::keyClicks(find.Field(), QString::fromUtf8(c.typed));
            listed = Entries(find.Results());
            if (c.doubleClick) {
                QListWidget* results = find.Results();
                emit results->itemDoubleClicked(results->item(results->count() - 1));
            } else {
                for (int i = 0; i < c.downs; ++i) {
                    QTest::keyClick(find.Field(), Qt::Key_Down);
                }
                QTest::keyClick(find.Field(), Qt::Key_Return);
            }
        };
        dlg.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&dlg));
        QTest::keyClick(dlg.GetDlgItem(IDC_BRAND), Qt::Key_F, Qt::ControlModifier);
        EXPECT_EQ(listed, c.listed) << c.label;
        EXPECT_EQ(Selected(dlg, IDC_BRAND), QString::fromUtf8(c.brand)) << c.label;
        EXPECT_EQ(Selected(dlg, IDC_MODEL), QString::fromUtf8(c.model)) << c.label;
        EXPECT_EQ(LoadedText(dlg).baudRate, c.baudRate) << c.label;
    }
    EXPECT_EQ(m_windows.searches, static_cast<int>(std::size(cases)));
}

TEST_F(LibraryTools, SearchWithoutAMatchOrClosedChangesNothingAndTheMenuOpensItToo) {
    CQarvexDlg dlg;
    dlg.show();
    Click(ListOf(dlg, IDC_BRAND), "Epson");
    Click(ListOf(dlg, IDC_MODEL), "EB-2");
    QStringList listed{"not searched"};
    m_windows.onSearch = [&](CFindModelDlg& find) {
        QTest::keyClicks(find.Field(), "X99");
        listed = Entries(find.Results());
        QTest::keyClick(find.Field(), Qt::Key_Return); // nothing to choose: the window stays
        EXPECT_FALSE(find.Chosen());
        find.reject();
    };
    const QStringList entries = ChooseFromMenu(dlg, "查找型号…");
    EXPECT_TRUE(entries.contains("查找型号…")) << entries.join('|').toStdString();
    EXPECT_EQ(m_windows.searches, 1);
    EXPECT_EQ(listed, QStringList());
    EXPECT_EQ(Selected(dlg, IDC_MODEL), "EB-2");
    EXPECT_EQ(LoadedText(dlg).baudRate, "19200");
}

TEST_F(LibraryTools, CheckReportListsTheFindingsOfABrokenLibrary) {
    WriteModel("Epson", "Bad.ini", "BaudRate=96OO\r\nParity=0\r\n");
    CQarvexDlg dlg;
    dlg.show();
    ChooseFromMenu(dlg, "检查代码库…");
    ASSERT_EQ(m_windows.texts.size(), 1);
    EXPECT_EQ(m_windows.titles[0], "检查代码库");
    EXPECT_TRUE(m_windows.texts[0].contains("问题：品牌“Epson”型号“Bad”：型号“Bad”的波特率"))
        << m_windows.texts[0].toStdString();
    EXPECT_FALSE(m_windows.texts[0].contains("EB-1")) << m_windows.texts[0].toStdString();
}

TEST_F(LibraryTools, SamplesAddedAppearInTheListsAndTheUsersModelIsKept) {
    const std::string userModel = "BaudRate=9600\r\nParity=0\r\nOpen=AA\r\nNote=mine\r\n";
    WriteModel("NEC", "P 1.ini", userModel);
    m_folder.Write("samples/232Code/NEC/P 1.ini", kGood);
    m_folder.Write("samples/232Code/NEC/P 2.ini", kGood);
    m_folder.Write("samples/232Code/Sony/VPL.ini", "BaudRate=38400\r\nParity=2\r\nOpen=A9\r\n");
    CQarvexDlg dlg;
    dlg.show();
    Click(ListOf(dlg, IDC_BRAND), "NEC");
    Click(ListOf(dlg, IDC_MODEL), "P 1");

    dlg.Library().OnAddSamples((m_folder.Path() / "samples/232Code").string());
    ASSERT_EQ(m_windows.texts.size(), 1);
    EXPECT_EQ(m_windows.titles[0], "添加新示例");
    EXPECT_TRUE(m_windows.texts[0].contains("已添加品牌“Sony”型号“VPL”")) << m_windows.texts[0].toStdString();
    EXPECT_EQ(m_folder.Read("232Code/NEC/P 1.ini"), userModel);
    EXPECT_EQ(Entries(ListOf(dlg, IDC_BRAND).Widget()), QStringList({"Epson", "NEC", "Sony", "爱普生"}));
    EXPECT_EQ(Entries(ListOf(dlg, IDC_MODEL).Widget()), QStringList({"P 1", "P 2"}));
    EXPECT_EQ(Selected(dlg, IDC_MODEL), "P 1");
    EXPECT_EQ(LoadedText(dlg).codes[0], "AA");

    // Without installed samples: said in a message box, nothing changes.
    dlg.Library().OnAddSamples(std::string());
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, "没有找到安装的示例代码库。");
    EXPECT_EQ(m_windows.texts.size(), 1);
    EXPECT_TRUE(ChooseFromMenu(dlg, QString()).contains("添加新示例…"));
}

TEST_F(LibraryTools, TheLoadedModelsToolTipShowsItsModelsAndSource) {
    WriteModel("Epson", "EB-3.ini", std::string(kGood) + "Source=\xCA\xD6\xB2\xE1 p. 12\r\n"); // 手册 in GBK
    CQarvexDlg dlg;
    dlg.show();
    Click(ListOf(dlg, IDC_BRAND), "Epson");
    QListWidget* models = ListOf(dlg, IDC_MODEL).Widget();
    const struct {
        const char* model;
        const char* tip;
    } cases[] = {
        {"EB-1", "适用型号：EB-X41, EB-W42"},
        {"EB-2", ""},
        {"EB-3", "来源：手册 p. 12"},
    };
    for (const auto& c : cases) {
        Click(ListOf(dlg, IDC_MODEL), QString::fromUtf8(c.model));
        EXPECT_EQ(models->currentItem()->toolTip(), QString::fromUtf8(c.tip)) << c.model;
    }
    WriteModel("Epson", "EB-2.ini", std::string(kGood) + "Models=EB-X42\r\nSource=manual\r\n");
    Click(ListOf(dlg, IDC_MODEL), "EB-1");
    Click(ListOf(dlg, IDC_MODEL), "EB-2");
    EXPECT_EQ(models->currentItem()->toolTip(), "适用型号：EB-X42\n来源：manual");
}

} // namespace
