// The codes as manuals write them in the Add dialog (its preview and what it stores), and 修改 / 复制 of a
// model from the main dialog's model list.
#include "LibraryDialogFixture.h"
#include "LibraryFiles.h"
#include "ModelDialog.h"

#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QTest>
#include <algorithm>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

QLineEdit* FieldOf(const CModelDialog& dlg, int id) {
    return static_cast<QLineEdit*>(dlg.GetDlgItem(id));
}

QLabel* PreviewOf(const CModelDialog& dlg, int id) {
    return static_cast<QLabel*>(dlg.GetDlgItem(id));
}

void Confirm(CModelDialog& dlg) {
    static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CONFIRM))->click();
}

class CRunnerScope {
public:
    explicit CRunnerScope(CModelDialog::CModalRunner runner) {
        CModelDialog::SetModalRunner(std::move(runner));
    }
    ~CRunnerScope() { CModelDialog::SetModalRunner(nullptr); }
};

// ---- The preview ----

struct PreviewCase {
    const char* label;
    const char* typed;
    const char* shown; // the preview's two lines; for a refusal, how its first line begins
    bool ok;
};

const PreviewCase kPreviewCases[] = {
    {"empty", "", "（无代码）\n0/125 字节", true},
    {"spaced_hex", "02 50 4f 4E 03", "02 50 4F 4E 03\n5/125 字节  <STX>\"PON\"<ETX>", true},
    {"manual_text_line", "PWR ON<CR>", "50 57 52 20 4F 4E 0D\n7/125 字节  \"PWR ON\"<CR>", true},
    {"prefixed_hex_with_commas", "0x02,0x50", "02 50\n2/125 字节  <STX>\"P\"", true},
    {"quoted_text_and_hex", "\"PWR ON\" 0D", "50 57 52 20 4F 4E 0D\n7/125 字节  \"PWR ON\"<CR>", true},
    {"checksum_computed", "02 03 00 00 02 01 A1 {sum}",
     "02 03 00 00 02 01 A1 A9\n8/125 字节  <STX><ETX><NUL><NUL><STX><SOH><161><169>", true},
    {"checksum_out_of_range", "02 03 {sum 1-3}", "第 7 个字符“{sum 1-3}”：", false},
    {"bad_piece", "02 0G", "第 4 个字符“0G”：", false},
    {"prefix_alone", "02 0x", "第 4 个字符“0x”：", false},
    {"non_ascii", "02 零", "第 4 个字符“零”：", false},
};

class Preview : public LibraryDialogTest, public ::testing::WithParamInterface<PreviewCase> {};

TEST_P(Preview, ShowsWhatTheFieldWillStoreAsItIsTyped) {
    const PreviewCase& c = GetParam();
    CModelDialog dlg;
    const QColor normal = PreviewOf(dlg, IDC_ADD_CLOSE_BYTES)->palette().color(QPalette::WindowText);
    QLineEdit* field = FieldOf(dlg, IDC_ADD_CLOSE);
    field->setFocus();
    // Typed key by key where the test can send the keys, else put in as a paste does.
    const QString typed = QString::fromUtf8(c.typed);
    bool ascii = true;
    for (QChar ch : typed) {
        ascii = ascii && ch.unicode() < 0x80;
    }
    if (ascii) {
        QTest::keyClicks(field, typed);
    } else {
        field->insert(typed);
    }
    EXPECT_EQ(field->text(), QString::fromUtf8(c.typed));
    const QLabel* preview = PreviewOf(dlg, IDC_ADD_CLOSE_BYTES);
    if (c.ok) {
        // Whole in the tool tip; shown so where the font leaves room for it.
        EXPECT_EQ(preview->toolTip(), QString::fromUtf8(c.shown));
        if (!preview->text().contains(QChar(0x2026))) {
            EXPECT_EQ(preview->text(), QString::fromUtf8(c.shown));
        }
        EXPECT_EQ(preview->palette().color(QPalette::WindowText), normal);
    } else {
        EXPECT_TRUE(preview->text().startsWith(QString::fromUtf8(c.shown))) << preview->text().toStdString();
        EXPECT_EQ(preview->palette().color(QPalette::WindowText), QColor(Qt::red));
    }
    // Both lines fit the preview's box.
    EXPECT_LE(2 * preview->fontMetrics().lineSpacing(), preview->height());
    // Only the field typed into has its preview changed.
    EXPECT_EQ(PreviewOf(dlg, IDC_ADD_OPEN_BYTES)->text(), QStringLiteral("（无代码）\n0/125 字节"));
}

INSTANTIATE_TEST_SUITE_P(Cases, Preview, ::testing::ValuesIn(kPreviewCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A code too long for the preview's width: each line shows whole bytes and names as far as they fit and
// ends with … where it is cut; the tool tip holds both lines whole.
TEST_F(LibraryDialogTest, APreviewTooLongForItsPlaceEndsWithWholeTokensAndAnEllipsis) {
    const struct {
        const char* what;
        QString typed;
    } cases[] = {
        {"thirty hex bytes",
         QStringLiteral("00 01 02 03 04 05 06 07 08 09 0A 0B 0C 0D 0E 0F 10 11 12 13 14 15 16 17 "
                        "18 19 1A 1B 1C 1D")},
        {"text and controls",
         QStringLiteral("<STX>\"PWR ON WITH A LONG NAME\"<CR><LF><ESC>\"VOL 12\"<CR><ETX><ETX>")},
        {"control names only",
         QStringLiteral("<NUL><SOH><STX><ETX><EOT><ENQ><ACK><BEL><BS><HT><LF><VT><FF><CR>")},
    };
    const QChar ellipsis(0x2026);
    for (const auto& c : cases) {
        SCOPED_TRACE(c.what);
        CModelDialog dlg;
        FieldOf(dlg, IDC_ADD_OPEN)->setText(c.typed);
        const QLabel* preview = PreviewOf(dlg, IDC_ADD_OPEN_BYTES);
        const QStringList whole = preview->toolTip().split('\n');
        const QStringList shown = preview->text().split('\n');
        ASSERT_EQ(whole.size(), 2);
        ASSERT_EQ(shown.size(), 2);
        EXPECT_NE(shown, whole) << "the case is too long for the preview";
        for (int line : {0, 1}) {
            const QString& s = shown[line];
            EXPECT_LE(preview->fontMetrics().horizontalAdvance(s), preview->contentsRect().width()) << line;
            if (s == whole[line]) {
                continue;
            }
            ASSERT_TRUE(s.endsWith(ellipsis)) << s.toStdString();
            const QString kept = s.chopped(1);
            EXPECT_TRUE(whole[line].startsWith(kept)) << s.toStdString();
            // What follows the cut starts a new token: a blank, a name or a quoted run.
            const QChar next = whole[line].at(kept.size());
            const QChar last = kept.back();
            EXPECT_TRUE(next == ' ' || next == '<' || (next == '"' && (last == '>' || last == ' ')) ||
                        last == '>' || last == '"')
                << s.toStdString() << " | " << whole[line].toStdString();
            EXPECT_EQ(kept.count('"') % 2, 0) << "no quoted run cut: " << s.toStdString();
            EXPECT_EQ(kept.count('<'), kept.count('>')) << "no name cut: " << s.toStdString();
        }
    }
}

TEST_F(LibraryDialogTest, PreviewCountsTheLastByteThatFitsAndMarksTheOneTooMany) {
    CModelDialog dlg;
    QLineEdit* field = FieldOf(dlg, IDC_ADD_HDMI);
    field->setText(QString("0A").repeated(125));
    EXPECT_TRUE(PreviewOf(dlg, IDC_ADD_HDMI_BYTES)->text().contains("\n125/125 字节  <LF>"));
    field->setText(QString("0A").repeated(126));
    EXPECT_TRUE(PreviewOf(dlg, IDC_ADD_HDMI_BYTES)->text().startsWith("第 251 个字符“0A”：代码太长"))
        << PreviewOf(dlg, IDC_ADD_HDMI_BYTES)->text().toStdString();
}

class CodesAsManualsWriteThem : public LibraryDialogTest {
protected:
    void SetUp() override {
        LibraryDialogTest::SetUp();
        m_folder.Write("Config/template.ini", kTemplateBytes);
        fs::create_directories("232Code");
    }
};

TEST_F(CodesAsManualsWriteThem, PastedLinesAreStoredInTheFilesHexForm) {
    CModelDialog dlg;
    dlg.show();
    FieldOf(dlg, IDC_ADD_BRAND)->setText("Epson");
    FieldOf(dlg, IDC_ADD_MODEL)->setText("EB-1");
    static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_BAUD))->setCurrentIndex(3);
    static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_PARITY))->setCurrentIndex(0);
    // Lines copied from a manual, pasted as they are.
    const std::pair<int, const char*> pasted[] = {{IDC_ADD_OPEN, "PWR ON<CR>"},
                                                  {IDC_ADD_CLOSE, "0x02,0x50"},
                                                  {IDC_ADD_VGA, "<STX>PON<ETX>"},
                                                  {IDC_ADD_HDMI, "2,80,79,78,3"}};
    for (const auto& [id, text] : pasted) {
        QApplication::clipboard()->setText(QString::fromUtf8(text));
        FieldOf(dlg, id)->setFocus();
        FieldOf(dlg, id)->paste();
        EXPECT_EQ(FieldOf(dlg, id)->text(), QString::fromUtf8(text));
    }
    Confirm(dlg);
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_TRUE(dlg.Saved());
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1.ini"),
              "; \xC4\xA3\xB0\xE5\r\n[Model]\r\nBaudRate=9600\r\nParity=0\r\nOpen=50 57 52 20 4F 4E 0D\r\n"
              "Close=02 50\r\nRgb=02 50 4F 4E 03\r\nDefine=02 50 4F 4E 03\r\nNote=kept\r\n");
}

// ---- 修改 and 复制 ----

// A model file as people keep them: a GBK comment and a GBK value of a key of its own, LF lines among the
// CR LF ones, a value with blanks behind it, a key the program does not know.
const std::string kKeptFile = "; \xB0\xAE\xC6\xD5\xC9\xFA \xCD\xB6\xD3\xB0\xBB\xFA\r\n[Model]\n"
                              "BaudRate=9600\r\nParity=0\r\nOpen=02 50\r\nClose=  \r\nRgb=\r\nDefine=AA\r\n"
                              "Name=\xCD\xB6\xD3\xB0\xBB\xFA\nRemark=x\r\n";
// The same file with the open code and the parity changed: every other byte as it was.
const std::string kEditedFile = "; \xB0\xAE\xC6\xD5\xC9\xFA \xCD\xB6\xD3\xB0\xBB\xFA\r\n[Model]\n"
                                "BaudRate=9600\r\nParity=2\r\nOpen=50 57 52 20 4F 4E 0D\r\nClose=\r\nRgb=\r\n"
                                "Define=AA\r\nName=\xCD\xB6\xD3\xB0\xBB\xFA\nRemark=x\r\n";

// A change of the opened model as the user makes it: a manual's line for the open code, EVEN parity.
void ChangeOpenAndParity(CModelDialog& dlg) {
    FieldOf(dlg, IDC_ADD_OPEN)->setText("PWR ON<CR>");
    static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_PARITY))->setCurrentIndex(2);
}

// Every file operation of the library seen in order, each doing what the real one does unless told to fail.
struct CRecordedOps {
    static inline std::vector<std::string> calls;
    static inline bool failRename = false;
    static void Rename(const fs::path& from, const fs::path& to, std::error_code& ec) {
        calls.push_back("rename " + to.filename().string());
        if (failRename) {
            ec = std::make_error_code(std::errc::io_error);
            return;
        }
        RealFileOps().rename(from, to, ec);
    }
    static void Remove(const fs::path& path, std::error_code& ec) {
        calls.push_back("remove " + path.filename().string());
        RealFileOps().remove(path, ec);
    }
};

class EditModel : public CodesAsManualsWriteThem {
protected:
    void SetUp() override {
        CodesAsManualsWriteThem::SetUp();
        WriteModel("Epson", "EB-1.ini", kKeptFile);
        WriteModel("Epson", "EB-2.ini", "BaudRate=2400\r\n");
        CRecordedOps::calls.clear();
        CRecordedOps::failRename = false;
        static const CFileOps ops{nullptr, &CRecordedOps::Rename, &CRecordedOps::Remove};
        SetFileOps(&ops);
    }
    void TearDown() override { SetFileOps(nullptr); }

    // Selects the model as the user's clicks do.
    void SelectModel(CQarvexDlg& main, const QString& model) {
        Click(ListOf(main, IDC_BRAND), "Epson");
        Click(ListOf(main, IDC_MODEL), model);
    }
    QStringList Models(const CQarvexDlg& main) const { return Entries(ListOf(main, IDC_MODEL).Widget()); }
    QString SelectedModel(const CQarvexDlg& main) const {
        const CListBox& list = ListOf(main, IDC_MODEL);
        return list.GetCurSel() < 0 ? QString() : list.GetDisplayText(list.GetCurSel());
    }
};

TEST_F(EditModel, OpensFilledWithTheModelAndNothingTyped) {
    CQarvexDlg main;
    SelectModel(main, "EB-1");
    int runs = 0;
    const CRunnerScope runner([&](CModelDialog& dlg) {
        ++runs;
        EXPECT_EQ(dlg.OpenedAs(), CModelDialog::Mode::Edit);
        EXPECT_EQ(dlg.windowTitle(), "修改");
        EXPECT_EQ(FieldOf(dlg, IDC_ADD_BRAND)->text(), "Epson");
        EXPECT_EQ(FieldOf(dlg, IDC_ADD_MODEL)->text(), "EB-1");
        EXPECT_EQ(FieldOf(dlg, IDC_ADD_OPEN)->text(), "02 50");
        EXPECT_EQ(FieldOf(dlg, IDC_ADD_CLOSE)->text(), "");
        EXPECT_EQ(FieldOf(dlg, IDC_ADD_HDMI)->text(), "AA");
        EXPECT_EQ(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_BAUD))->currentText(), "9600");
        EXPECT_EQ(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_PARITY))->currentText(), "NONE");
        EXPECT_EQ(PreviewOf(dlg, IDC_ADD_OPEN_BYTES)->text(), "02 50\n2/125 字节  <STX>\"P\"");
        EXPECT_FALSE(dlg.HasTyping());
        return 0;
    });
    main.Library().OnEditModel();
    EXPECT_EQ(runs, 1);
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1.ini"), kKeptFile);
    EXPECT_TRUE(CRecordedOps::calls.empty());
}

TEST_F(EditModel, RateOrParityTheListsLackSelectsNone) {
    WriteModel("Epson", "Odd.ini", "BaudRate=11\r\nParity=7\r\n");
    CQarvexDlg main;
    SelectModel(main, "Odd");
    const CRunnerScope runner([&](CModelDialog& dlg) {
        // "11" is no rate of the list, though "115200" begins with it.
        EXPECT_EQ(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_BAUD))->currentIndex(), -1);
        EXPECT_EQ(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_PARITY))->currentIndex(), -1);
        return 0;
    });
    main.Library().OnEditModel();
}

TEST_F(EditModel, SavingChangesOnlyTheValuesBytesAndShowsTheModelAgain) {
    CQarvexDlg main;
    SelectModel(main, "EB-1");
    const CRunnerScope runner([&](CModelDialog& dlg) {
        ChangeOpenAndParity(dlg);
        Confirm(dlg);
        return 0;
    });
    main.Library().OnEditModel();
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1.ini"), kEditedFile);
    // Staged, then renamed over the model file; nothing removed.
    EXPECT_EQ(CRecordedOps::calls, (std::vector<std::string>{"rename EB-1.ini"}));
    EXPECT_EQ(Models(main), (QStringList{"EB-1", "EB-2"}));
    EXPECT_EQ(SelectedModel(main), "EB-1");
    EXPECT_EQ(main.Library().LoadedModel(), "EB-1");
    EXPECT_EQ(EditText(main, IDC_POWER_ON), "50 57 52 20 4F 4E 0D");
    EXPECT_EQ(ComboOf(main, IDC_PARITY).GetWindowText(), "EVEN");
}

#ifndef _WIN32
TEST_F(EditModel, SavingKeepsTheFilesModeAndWritesThroughASymbolicLink) {
    const fs::path model = m_folder.Path() / "232Code/Epson/EB-1.ini";
    m_folder.Write("shared/EB-2.ini", kKeptFile);
    fs::remove(m_folder.Path() / "232Code/Epson/EB-2.ini");
    fs::create_symlink(m_folder.Path() / "shared/EB-2.ini", m_folder.Path() / "232Code/Epson/EB-2.ini");
    for (const fs::perms mode : {fs::perms(0600), fs::perms(0444)}) {
        fs::permissions(model, mode);
        CQarvexDlg main;
        SelectModel(main, "EB-1");
        const CRunnerScope runner([&](CModelDialog& dlg) {
            ChangeOpenAndParity(dlg);
            Confirm(dlg);
            return 0;
        });
        main.Library().OnEditModel();
        EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1.ini"), kEditedFile);
        EXPECT_EQ(fs::status(model).permissions() & fs::perms::all, mode);
        fs::permissions(model, fs::perms(0644));
        m_folder.Write("232Code/Epson/EB-1.ini", kKeptFile);
    }
    CQarvexDlg main;
    SelectModel(main, "EB-2");
    const CRunnerScope runner([&](CModelDialog& dlg) {
        ChangeOpenAndParity(dlg);
        Confirm(dlg);
        return 0;
    });
    main.Library().OnEditModel();
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_TRUE(fs::is_symlink(fs::symlink_status(m_folder.Path() / "232Code/Epson/EB-2.ini")));
    EXPECT_EQ(m_folder.Read("shared/EB-2.ini"), kEditedFile);

    // A file with a second name is not split into two: it stays as it was, and the user is told why.
    fs::create_hard_link(model, m_folder.Path() / "shared/EB-1.ini");
    SelectModel(main, "EB-1");
    main.Library().OnEditModel();
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1.ini"), kKeptFile);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains("还有别的名字（硬链接）"))
        << m_boxes.shown[0].text.toStdString();
}
#endif

TEST_F(EditModel, FailedSaveLeavesTheOldFileAndTheDialogOpen) {
    CQarvexDlg main;
    SelectModel(main, "EB-1");
    CRecordedOps::failRename = true;
    bool stillOpen = false;
    const CRunnerScope runner([&](CModelDialog& dlg) {
        dlg.show();
        ChangeOpenAndParity(dlg);
        Confirm(dlg);
        stillOpen = dlg.isVisible();
        return 0;
    });
    main.Library().OnEditModel();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::Stop);
    EXPECT_TRUE(stillOpen);
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1.ini"), kKeptFile);
    // Nothing staged is left beside it.
    QStringList files;
    for (const auto& e : fs::directory_iterator("232Code/Epson")) {
        files << QString::fromStdString(e.path().filename().string());
    }
    files.sort();
    EXPECT_EQ(files, (QStringList{"EB-1.ini", "EB-2.ini"}));
}

TEST_F(EditModel, NewNameMovesTheModelAndRemovesTheOldFileOnlyAfterwards) {
    CQarvexDlg main;
    SelectModel(main, "EB-1");
    const CRunnerScope runner([&](CModelDialog& dlg) {
        ChangeOpenAndParity(dlg);
        FieldOf(dlg, IDC_ADD_MODEL)->setText("投影机 1");
        Confirm(dlg);
        return 0;
    });
    main.Library().OnEditModel();
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(m_folder.Read("232Code/Epson/投影机 1.ini"), kEditedFile);
    EXPECT_FALSE(fs::exists("232Code/Epson/EB-1.ini"));
    EXPECT_EQ(CRecordedOps::calls, (std::vector<std::string>{"rename 投影机 1.ini", "remove EB-1.ini"}));
    EXPECT_EQ(Models(main), (QStringList{"EB-2", "投影机 1"}));
    EXPECT_EQ(SelectedModel(main), "投影机 1");
    EXPECT_EQ(EditText(main, IDC_POWER_ON), "50 57 52 20 4F 4E 0D");
}

TEST_F(EditModel, NewNameThatFailsToSaveKeepsTheOldModel) {
    CQarvexDlg main;
    SelectModel(main, "EB-1");
    CRecordedOps::failRename = true;
    const CRunnerScope runner([&](CModelDialog& dlg) {
        FieldOf(dlg, IDC_ADD_MODEL)->setText("EB-9");
        Confirm(dlg);
        return 0;
    });
    main.Library().OnEditModel();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1.ini"), kKeptFile);
    EXPECT_FALSE(fs::exists("232Code/Epson/EB-9.ini"));
    ASSERT_FALSE(CRecordedOps::calls.empty());
    EXPECT_EQ(CRecordedOps::calls.front(), "rename EB-9.ini");
    EXPECT_EQ(std::count(CRecordedOps::calls.begin(), CRecordedOps::calls.end(), "remove EB-1.ini"), 0);
}

TEST_F(EditModel, NameOfAnotherModelIsReplacedOnlyAfterYes) {
    CQarvexDlg main;
    SelectModel(main, "EB-1");
    m_boxes.answers = {kIdNo};
    bool confirmedOnce = false;
    const CRunnerScope runner([&](CModelDialog& dlg) {
        FieldOf(dlg, IDC_ADD_MODEL)->setText("EB-2");
        Confirm(dlg);
        EXPECT_FALSE(dlg.Saved());
        m_boxes.answers = {kIdYes};
        Confirm(dlg);
        confirmedOnce = dlg.Saved();
        return 0;
    });
    main.Library().OnEditModel();
    EXPECT_TRUE(confirmedOnce);
    ASSERT_EQ(m_boxes.shown.size(), 2u);
    EXPECT_EQ(m_boxes.shown[0].buttons, MbButtons::YesNo);
    // Saved unchanged: the values are written as the dialog read them (the blanks of Close= go).
    std::string saved = kKeptFile;
    saved.replace(saved.find("Close=  "), 8, "Close=");
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-2.ini"), saved);
    EXPECT_FALSE(fs::exists("232Code/Epson/EB-1.ini"));
}

TEST_F(EditModel, DuplicateNeedsANewNameAndLeavesTheModelAsItWas) {
    CQarvexDlg main;
    SelectModel(main, "EB-1");
    const CRunnerScope runner([&](CModelDialog& dlg) {
        dlg.show();
        EXPECT_EQ(dlg.OpenedAs(), CModelDialog::Mode::Duplicate);
        EXPECT_EQ(dlg.windowTitle(), "复制");
        ChangeOpenAndParity(dlg);
        Confirm(dlg);
        EXPECT_FALSE(dlg.Saved());
        EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_ADD_MODEL));
        FieldOf(dlg, IDC_ADD_MODEL)->setText("EB-1 copy");
        Confirm(dlg);
        return 0;
    });
    main.Library().OnDuplicateModel();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains("新的名称")) << m_boxes.shown[0].text.toStdString();
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1.ini"), kKeptFile);
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1 copy.ini"), kEditedFile);
    EXPECT_EQ(CRecordedOps::calls, (std::vector<std::string>{"rename EB-1 copy.ini"}));
    EXPECT_EQ(Models(main), (QStringList{"EB-1", "EB-1 copy", "EB-2"}));
    EXPECT_EQ(SelectedModel(main), "EB-1 copy");
}

TEST_F(EditModel, WithoutAModelSelectedNothingOpens) {
    CQarvexDlg main;
    Click(ListOf(main, IDC_BRAND), "Epson");
    int runs = 0;
    const CRunnerScope runner([&](CModelDialog&) { return ++runs, 0; });
    main.Library().OnEditModel();
    main.Library().OnDuplicateModel();
    EXPECT_EQ(runs, 0);
}

TEST_F(EditModel, DoubleClickEditsAndTheContextMenuOffersEditAndDuplicate) {
    CQarvexDlg main;
    Click(ListOf(main, IDC_BRAND), "Epson");
    QListWidget* list = ListOf(main, IDC_MODEL).Widget();
    const QRect before = list->geometry();
    std::vector<CModelDialog::Mode> modes;
    QStringList models;
    const CRunnerScope runner([&](CModelDialog& dlg) {
        modes.push_back(dlg.OpenedAs());
        models << FieldOf(dlg, IDC_ADD_MODEL)->text();
        return 0;
    });
    main.show();
    list->setCurrentRow(1);
    emit list->itemDoubleClicked(list->item(1));
    EXPECT_EQ(modes, (std::vector<CModelDialog::Mode>{CModelDialog::Mode::Edit}));

    // The menu over the first model selects it and offers both.
    const QPoint first = list->visualItemRect(list->item(0)).center();
    QMenu* menu = main.Library().OnModelContextMenu(first);
    ASSERT_NE(menu, nullptr);
    EXPECT_EQ(SelectedModel(main), "EB-1");
    EXPECT_EQ(main.Library().LoadedModel(), "EB-1");
    ASSERT_EQ(menu->actions().size(), 2);
    EXPECT_EQ(menu->actions()[0]->text(), "修改");
    EXPECT_EQ(menu->actions()[1]->text(), "复制");
    menu->actions()[1]->trigger();
    menu->actions()[0]->trigger();
    menu->close();
    EXPECT_EQ(modes, (std::vector<CModelDialog::Mode>{CModelDialog::Mode::Edit, CModelDialog::Mode::Duplicate,
                                                      CModelDialog::Mode::Edit}));
    EXPECT_EQ(models, (QStringList{"EB-2", "EB-1", "EB-1"}));
    // Below the last model there is no menu; the list stays where it was.
    EXPECT_EQ(main.Library().OnModelContextMenu(QPoint(5, list->viewport()->height() - 2)), nullptr);
    EXPECT_EQ(list->geometry(), before);
}

} // namespace
