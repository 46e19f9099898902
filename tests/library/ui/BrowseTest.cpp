// Browsing brands and loading a model into the main dialog.
#include "LibraryDialogFixture.h"

#include "DialogControls.h"

#include <QLabel>
#include <QSignalSpy>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// Drives the main dialog through its brand and model lists and checks the loaded text, the baud
// and parity lists, the edits and the status line. Files are written before the dialog is made;
// clicking a brand then fills the model list, and clicking a model loads its file. Several tests
// load kPrevious first, with rate 19200 at list position 5 and parity 2 at position 2, so that a
// value left over from it, or changed by a refused load, can be seen. A refused file is checked
// through the messages recorded in m_boxes, a loadable one with a bad value through the status
// line.
const char kPrevious[] = "BaudRate=19200\r\nParity=2\r\nOpen=AA\r\nClose=BB\r\nRgb=CC\r\nDefine=DD\r\n";

class Browse : public LibraryDialogTest {};

TEST_F(Browse, BrandListsItsModelsSortedWithHiddenFilesAndNoSelection) {
    // The names go in unsorted on purpose. ".ini" is a model with an empty name and becomes the
    // entry "", ".spare.ini" shows that a leading dot hides nothing, and "notes.txt" keeps its
    // ending because only ".ini" is cut off.
    for (const char* file :
         {"zeta.ini", "Alpha.ini", "beta.ini", ".spare.ini", ".ini", "A.INI", "notes.txt"}) {
        WriteModel("Epson", file, "");
    }
    // A folder whose name ends like a model file: it must be missing from the expected entries, so
    // the ending alone does not make a model.
    fs::create_directories("232Code/Epson/old.ini");
    WriteModel("NEC", "P1.ini", kPrevious);
    CQarvexDlg dlg;
    // A model of another brand is loaded first; without it the checks after the switch to Epson
    // could not tell kept values from empty ones.
    Click(ListOf(dlg, IDC_BRAND), "NEC");
    Click(ListOf(dlg, IDC_MODEL), "P1");

    Click(ListOf(dlg, IDC_BRAND), "Epson");
    EXPECT_EQ(dlg.Library().SelectedBrandPath(), "./232Code/Epson");
#ifdef _WIN32
    // Case does not matter in Windows' file names: A.INI is the file of the model A.
    EXPECT_EQ(Entries(ListOf(dlg, IDC_MODEL).Widget()),
              (QStringList{"", ".spare", "A", "Alpha", "beta", "notes.txt", "zeta"}));
#else
    // Only a file ending in ".ini" (in this case) is a model's: A.INI is listed by its whole name.
    EXPECT_EQ(Entries(ListOf(dlg, IDC_MODEL).Widget()),
              (QStringList{"", ".spare", "A.INI", "Alpha", "beta", "notes.txt", "zeta"}));
#endif
    // The new brand's list starts without a selection, although an entry was selected in the old
    // brand's list.
    EXPECT_EQ(ListOf(dlg, IDC_MODEL).GetCurSel(), -1);
    // The model loaded last stays shown until a model of the new brand is selected.
    EXPECT_EQ(EditText(dlg, IDC_POWER_ON), "AA");
    EXPECT_EQ(LoadedText(dlg).baudRate, "19200");
    EXPECT_EQ(ListPosition(dlg, IDC_BAUD), 5);
    EXPECT_TRUE(m_boxes.shown.empty());
}

// The brand holds only a subfolder, which is no model. NEC is clicked first so that its entry P1
// is in the list and has to be cleared, not just never added.
TEST_F(Browse, EmptyBrandFolderGivesAnEmptyModelList) {
    fs::create_directories("232Code/Empty/sub");
    WriteModel("NEC", "P1.ini", kPrevious);
    CQarvexDlg dlg;
    Click(ListOf(dlg, IDC_BRAND), "NEC");
    Click(ListOf(dlg, IDC_BRAND), "Empty");
    EXPECT_EQ(ListOf(dlg, IDC_MODEL).GetCount(), 0);
}

// One model file and what the dialog must hold after loading it. The rate is given twice because
// text and selection can differ: "38400 baud" is kept as text while the list selects nothing.
struct LoadCase {
    const char* label;
    std::string file;
    std::string baud;
    QString baudShown; // what the baud list shows; "" for no selection
    std::string parity;
    int parityPosition; // -1: no selection
    std::string powerOn;
    std::string hdmi;
    const char* status; // a part of the status line's problem; "" when the model can be written
};

class Load : public LibraryDialogTest, public ::testing::WithParamInterface<LoadCase> {};

// Each case loads Previous and then M in the same dialog, so a key that M lacks must clear the old
// value: without a Define line the HDMI code becomes "", not "DD".
TEST_P(Load, SetsMembersListsAndEditsFromTheFile) {
    const LoadCase& c = GetParam();
    WriteModel("B", "Previous.ini", kPrevious);
    WriteModel("B", "M.ini", c.file);
    CQarvexDlg dlg;
    Click(ListOf(dlg, IDC_BRAND), "B");
    Click(ListOf(dlg, IDC_MODEL), "Previous");
    // These two must hold before M is loaded, or a later match could come from lists that Previous
    // never set.
    ASSERT_EQ(ListPosition(dlg, IDC_BAUD), 5);
    ASSERT_EQ(ListPosition(dlg, IDC_PARITY), 2);
    auto* baudList = static_cast<QComboBox*>(dlg.GetDlgItem(IDC_BAUD));
    // The spies are attached after Previous is loaded, so their counts cover the load of M alone.
    QSignalSpy baudChanged(baudList, &QComboBox::currentIndexChanged);
    QSignalSpy parityChanged(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_PARITY)),
                             &QComboBox::currentIndexChanged);

    Click(ListOf(dlg, IDC_MODEL), "M");
    // A model that cannot be written still loads, so that the user sees it; the status line says why.
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_EQ(LoadedText(dlg).baudRate, c.baud);
    // With no selection the index is -1 and the text is taken as empty, which equals the "" of the
    // table; otherwise the shown rate is compared.
    EXPECT_EQ(baudList->currentIndex() < 0 ? QString() : baudList->currentText(), c.baudShown);
    EXPECT_EQ(LoadedText(dlg).parity, c.parity);
    EXPECT_EQ(ListPosition(dlg, IDC_PARITY), c.parityPosition);
    EXPECT_EQ(LoadedText(dlg).codes[Command::PowerOn], c.powerOn);
    EXPECT_EQ(LoadedText(dlg).codes[Command::Hdmi], c.hdmi);
    EXPECT_EQ(EditText(dlg, IDC_POWER_ON), QString::fromStdString(c.powerOn));
    EXPECT_EQ(EditText(dlg, IDC_HDMI), QString::fromStdString(c.hdmi));
    const QString status = LabelOf(dlg, IDC_STATUS)->text();
    // An empty status in the table means that the status line must be empty too; otherwise it must
    // contain both the named problem and the model's name.
    if (*c.status) {
        EXPECT_TRUE(status.contains(QString::fromUtf8(c.status))) << status.toStdString();
        EXPECT_TRUE(status.contains(QStringLiteral("型号“M”"))) << status.toStdString();
    } else {
        EXPECT_EQ(status, "");
    }
    // The lists are selected from code, which tells no one.
    EXPECT_EQ(baudChanged.count(), 0);
    EXPECT_EQ(parityChanged.count(), 0);
}

// Parities 0 to 4 are at the list position of the same number; 7, -1 and a missing key select
// nothing, which is position -1. The byte order mark is a string literal of its own because a hex
// escape takes in every hex digit that follows: joined, "\xBF" would swallow the "Ba" of BaudRate.
const LoadCase kLoadCases[] = {
    {"every_key", "BaudRate=115200\r\nParity=1\r\nOpen=02 50\r\nDefine=04\r\n", "115200", "115200", "1", 1,
     "02 50", "04", ""},
    {"lf_lines", "BaudRate=38400\nParity=2\nOpen=02 50\nDefine=04\n", "38400", "38400", "2", 2, "02 50", "04",
     ""},
    {"byte_order_mark",
     "\xEF\xBB\xBF"
     "BaudRate=4800\r\nParity=0\r\n",
     "4800", "4800", "0", 0, "", "", ""},
    {"rate_14400", "BaudRate=14400\r\nParity=0\r\n", "14400", "14400", "0", 0, "", "", ""},
    // The lists never show another rate or parity than a download would send.
    {"unlisted_rate_shown_as_it_is", "BaudRate=12345\r\nParity=0\r\n", "12345", "12345", "0", 0, "", "", ""},
    {"baud_key_missing_shows_no_rate", "Parity=0\r\nOpen=01\r\n", "", "", "0", 0, "01", "",
     "波特率（BaudRate=）是空的"},
    {"baud_key_empty", "BaudRate=\r\nParity=0\r\n", "", "", "0", 0, "", "", "波特率（BaudRate=）是空的"},
    {"rate_with_words", "BaudRate= 38400 baud\r\nParity=0\r\n", "38400 baud", "", "0", 0, "", "",
     "“38400 baud”"},
    {"parity_missing", "BaudRate=9600\r\n", "9600", "9600", "", -1, "", "", "校验（Parity=）是空的"},
    {"parity_7", "BaudRate=9600\r\nParity=7\r\n", "9600", "9600", "7", -1, "", "", "校验（Parity=）“7”"},
    {"parity_minus_1", "BaudRate=9600\r\nParity=-1\r\n", "9600", "9600", "-1", -1, "", "", "“-1”"},
    {"parity_mark", "BaudRate=9600\r\nParity=3\r\n", "9600", "9600", "3", 3, "", "", ""},
    {"parity_space", "BaudRate=9600\r\nParity=4\r\n", "9600", "9600", "4", 4, "", "", ""},
    {"surrounding_blanks_trimmed", "BaudRate=9600\r\nParity=0\r\nOpen=02 50  \r\nDefine=  \r\n", "9600",
     "9600", "0", 0, "02 50", "", ""},
    {"key_inside_a_word_is_not_the_key", "BaudRate=9600\r\nParity=0\r\nXOpen=11\r\nOpen=22\r\n", "9600",
     "9600", "0", 0, "22", "", ""},
    {"bad_code_loads_with_its_problem", "BaudRate=9600\r\nParity=0\r\nOpen=0O 50\r\n", "9600", "9600", "0", 0,
     "0O 50", "", "开机代码（Open=）“0O 50”"},
};

// The label becomes part of the test's name, so it must be unique in the table and use only
// letters, digits and underscores.
INSTANTIATE_TEST_SUITE_P(Cases, Load, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.label); });

// Loading Odd adds 12345 to the baud list for as long as Odd is shown. After Even the count must
// be back at kBaudListRates, or each unlisted rate would leave an entry behind.
TEST_F(Browse, AnUnlistedRateIsShownOnlyWhileItsModelIsLoaded) {
    WriteModel("B", "Odd.ini", "BaudRate=12345\r\nParity=0\r\n");
    WriteModel("B", "Even.ini", "BaudRate=9600\r\nParity=0\r\n");
    CQarvexDlg dlg;
    auto* baudList = static_cast<QComboBox*>(dlg.GetDlgItem(IDC_BAUD));
    Click(ListOf(dlg, IDC_BRAND), "B");
    Click(ListOf(dlg, IDC_MODEL), "Odd");
    Click(ListOf(dlg, IDC_MODEL), "Even");
    EXPECT_EQ(baudList->count(), kBaudListRates);
    EXPECT_EQ(baudList->currentText(), "9600");
}

// The loaded text keeps the file's two bytes D6 D0 unchanged, and only the edit shows them decoded
// as one character. The file has no rate or parity, which does not stop the code from being shown.
TEST_F(Browse, CodesInGbkAreShownDecoded) {
    WriteModel("B", "M.ini", "Open=\xD6\xD0\r\n");
    CQarvexDlg dlg;
    Click(ListOf(dlg, IDC_BRAND), "B");
    Click(ListOf(dlg, IDC_MODEL), "M");
    EXPECT_EQ(LoadedText(dlg).codes[Command::PowerOn], "\xD6\xD0");
    EXPECT_EQ(EditText(dlg, IDC_POWER_ON), QStringLiteral("中"));
}

struct FailedLoadCase {
    const char* label;
    const char* entry;                  // the model entry clicked
    const char* pathInReport;           // the path the message names
    const char* notOnWindows = nullptr; // why the case cannot exist on Windows; nullptr: it runs there
};

class FailedLoad : public LibraryDialogTest, public ::testing::WithParamInterface<FailedLoadCase> {};

// The refused files hold rate 1200 and no parity, so a load that stored anything before failing
// would disturb the 19200 and 2 of Previous checked at the end.
TEST_P(FailedLoad, ReportsThePathAndChangesNothing) {
    const FailedLoadCase& c = GetParam();
#ifdef _WIN32
    if (c.notOnWindows) {
        GTEST_SKIP() << c.notOnWindows;
    }
#endif
    WriteModel("B", "Previous.ini", kPrevious);
    WriteModel("B", "A.INI", "BaudRate=1200\r\n");
    // 15 bytes of text and 1048576 blanks make 1048591 bytes, just over one mebibyte. The padding
    // is blank so that the size is what gets the file refused.
    WriteModel("B", "Big.ini", "BaudRate=1200\r\n" + std::string(1024 * 1024, ' '));
    WriteModel("B", "Gone.ini", "BaudRate=1200\r\n");
    CQarvexDlg dlg;
    Click(ListOf(dlg, IDC_BRAND), "B");
    Click(ListOf(dlg, IDC_MODEL), "Previous");
    // The entry is made a std::string because comparing two char pointers with == would compare
    // addresses, not text.
    if (std::string(c.entry) == "Gone") {
        // The brand folder vanishes while its models are listed.
        fs::remove_all("232Code/B");
    }

    Click(ListOf(dlg, IDC_MODEL), c.entry);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::Stop);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(ShownPaths(c.pathInReport)))
        << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(LoadedText(dlg).baudRate, "19200");
    EXPECT_EQ(LoadedText(dlg).parity, "2");
    EXPECT_EQ(LoadedText(dlg).codes[Command::PowerOn], "AA");
    EXPECT_EQ(LoadedText(dlg).codes[Command::Hdmi], "DD");
    EXPECT_EQ(EditText(dlg, IDC_VGA), "CC");
    EXPECT_EQ(ListPosition(dlg, IDC_BAUD), 5);
    EXPECT_EQ(ListPosition(dlg, IDC_PARITY), 2);
    // Previous, A.INI, Big and Gone: a failed load does not rebuild the model list, even when the
    // folder behind it has been removed.
    EXPECT_EQ(ListOf(dlg, IDC_MODEL).GetCount(), 4);
}

// The path is made from the entry plus ".ini". The entry A.INI therefore leads to A.INI.ini, which
// does not exist, although the listed file itself does.
const FailedLoadCase kFailedLoadCases[] = {
    {"brand_folder_vanished", "Gone", "./232Code/B/Gone.ini"},
    {"listed_file_not_named_model_ini", "A.INI", "./232Code/B/A.INI.ini", kNoCaseInWindowsNames},
    {"file_over_one_mebibyte", "Big", "./232Code/B/Big.ini"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FailedLoad, ::testing::ValuesIn(kFailedLoadCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

// ---- Entries that cannot be loaded: FIFOs, devices, staging leftovers ----

#ifndef _WIN32
#include <sys/stat.h>

namespace {

// Both special files are listed like models and refused only when clicked. The ".saving" names
// stay out of the list, unlike an ordinary dot file such as ".spare.ini" in the first test.
TEST_F(Browse, ModelFileThatIsNoRegularFileIsRefusedAtOnceAndStagingLeftoversAreNotListed) {
    WriteModel("B", "Previous.ini", kPrevious);
    WriteModel("B", ".Previous.ini.saving", "BaudRate=1200\r\n");
    WriteModel("B", ".Previous.ini.saving-1", "");
    ASSERT_EQ(::mkfifo("232Code/B/Pipe.ini", 0600), 0);
    // The link leads to a device that reads as empty, so without the check it would pass for an
    // empty model file.
    fs::create_symlink("/dev/null", "232Code/B/Null.ini");
    CQarvexDlg dlg;
    Click(ListOf(dlg, IDC_BRAND), "B");
    EXPECT_EQ(Entries(ListOf(dlg, IDC_MODEL).Widget()), (QStringList{"Null", "Pipe", "Previous"}));
    Click(ListOf(dlg, IDC_MODEL), "Previous");

    // A FIFO without a writer would hold the dialog for good.
    std::size_t shown = 0;
    // The messages are not cleared between the two models, so the expected count grows to 1 and
    // then 2, and back() is the message of the model just clicked.
    for (const char* model : {"Pipe", "Null"}) {
        Click(ListOf(dlg, IDC_MODEL), model);
        ASSERT_EQ(m_boxes.shown.size(), ++shown) << model;
        EXPECT_EQ(m_boxes.shown.back().icon, MbIcon::Stop);
        EXPECT_EQ(m_boxes.shown.back().text, QStringLiteral("文件：./232Code/B/") + model +
                                                 QStringLiteral(".ini 不是普通文件，不能作为型号文件读取。"));
        EXPECT_EQ(LoadedText(dlg).baudRate, "19200");
        EXPECT_EQ(LoadedText(dlg).codes[Command::PowerOn], "AA");
        EXPECT_EQ(ListPosition(dlg, IDC_BAUD), 5);
    }
}

} // namespace
#endif
