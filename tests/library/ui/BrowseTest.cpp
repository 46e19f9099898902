// Browsing brands and loading a model into the main dialog.
#include "LibraryDialogFixture.h"

#include <QSignalSpy>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

const char kPrevious[] = "BaudRate=19200\r\nParity=2\r\nOpen=AA\r\nClose=BB\r\nRgb=CC\r\nDefine=DD\r\n";

class Browse : public LibraryDialogTest {};

TEST_F(Browse, BrandListsItsModelsSortedWithHiddenFilesAndNoSelection) {
    for (const char* file :
         {"zeta.ini", "Alpha.ini", "beta.ini", ".spare.ini", ".ini", "A.INI", "notes.txt"}) {
        WriteModel("Epson", file, "");
    }
    fs::create_directories("232Code/Epson/old.ini");
    WriteModel("NEC", "P1.ini", kPrevious);
    CQarvexDlg dlg;
    Click(dlg.m_listBrand, "NEC");
    Click(dlg.m_listModel, "P1");

    Click(dlg.m_listBrand, "Epson");
    EXPECT_EQ(g_strBrandPath, "./232Code/Epson");
    EXPECT_EQ(Entries(dlg.m_listModel.Widget()),
              (QStringList{"", ".spare", "A.INI", "Alpha", "beta", "notes.txt", "zeta"}));
    EXPECT_EQ(dlg.m_listModel.GetCurSel(), -1);
    // The model loaded last stays shown until a model of the new brand is selected.
    EXPECT_EQ(EditText(dlg, IDC_POWER_ON), "AA");
    EXPECT_EQ(dlg.m_strBaud, "19200");
    EXPECT_EQ(ListPosition(dlg, IDC_BAUD), 5);
    EXPECT_TRUE(m_boxes.shown.empty());
}

TEST_F(Browse, EmptyBrandFolderGivesAnEmptyModelList) {
    fs::create_directories("232Code/Empty/sub");
    WriteModel("NEC", "P1.ini", kPrevious);
    CQarvexDlg dlg;
    Click(dlg.m_listBrand, "NEC");
    Click(dlg.m_listBrand, "Empty");
    EXPECT_EQ(dlg.m_listModel.GetCount(), 0);
}

struct LoadCase {
    const char* label;
    std::string file;
    std::string baud;
    int baudPosition; // the previous model showed 19200 (position 5)
    std::string parity;
    int parityPosition; // the previous model showed EVEN (position 2)
    std::string powerOn;
    std::string hdmi;
};

class Load : public LibraryDialogTest, public ::testing::WithParamInterface<LoadCase> {};

TEST_P(Load, SetsMembersListsAndEditsFromTheFile) {
    const LoadCase& c = GetParam();
    WriteModel("B", "Previous.ini", kPrevious);
    WriteModel("B", "M.ini", c.file);
    CQarvexDlg dlg;
    Click(dlg.m_listBrand, "B");
    Click(dlg.m_listModel, "Previous");
    ASSERT_EQ(ListPosition(dlg, IDC_BAUD), 5);
    ASSERT_EQ(ListPosition(dlg, IDC_PARITY), 2);
    QSignalSpy baudChanged(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_BAUD)),
                           &QComboBox::currentIndexChanged);
    QSignalSpy parityChanged(static_cast<QComboBox*>(dlg.GetDlgItem(IDC_PARITY)),
                             &QComboBox::currentIndexChanged);

    Click(dlg.m_listModel, "M");
    EXPECT_TRUE(m_boxes.shown.empty());
    EXPECT_EQ(dlg.m_strBaud, c.baud);
    EXPECT_EQ(ListPosition(dlg, IDC_BAUD), c.baudPosition);
    EXPECT_EQ(dlg.m_strParity, c.parity);
    EXPECT_EQ(ListPosition(dlg, IDC_PARITY), c.parityPosition);
    EXPECT_EQ(dlg.m_strPowerOn, c.powerOn);
    EXPECT_EQ(dlg.m_strHdmi, c.hdmi);
    EXPECT_EQ(EditText(dlg, IDC_POWER_ON), QString::fromStdString(c.powerOn));
    EXPECT_EQ(EditText(dlg, IDC_HDMI), QString::fromStdString(c.hdmi));
    // The lists are selected from code, which tells no one.
    EXPECT_EQ(baudChanged.count(), 0);
    EXPECT_EQ(parityChanged.count(), 0);
}

const LoadCase kLoadCases[] = {
    {"every_key", "BaudRate=115200\r\nParity=1\r\nOpen=02 50\r\nDefine=04\r\n", "115200", 8, "1", 1, "02 50",
     "04"},
    {"baud_key_missing_keeps_the_list", "Parity=0\r\nOpen=01\r\n", "", 5, "0", 0, "01", ""},
    {"baud_key_empty_shows_9600", "BaudRate=\r\n", "", 3, "", 2, "", ""},
    {"rate_14400", "BaudRate=14400\r\n", "14400", 4, "", 2, "", ""},
    {"unknown_rate_shows_9600", "BaudRate=9601\r\n", "9601", 3, "", 2, "", ""},
    {"rate_read_as_a_number_kept_as_text", "BaudRate= 38400 baud\r\n", " 38400 baud", 6, "", 2, "", ""},
    {"parity_7_leaves_no_selection", "Parity=7\r\n", "", 5, "7", -1, "", ""},
    {"parity_minus_1_leaves_no_selection", "Parity=-1\r\n", "", 5, "-1", -1, "", ""},
    {"parity_mark", "Parity=3\r\n", "", 5, "3", 3, "", ""},
    {"parity_space", "Parity=4\r\n", "", 5, "4", 4, "", ""},
    {"trailing_spaces_kept", "Open=02 50  \r\nDefine=  \r\n", "", 5, "", 2, "02 50  ", "  "},
    {"first_occurrence_inside_a_word", "XOpen=11\r\nOpen=22\r\n", "", 5, "", 2, "11", ""},
};

INSTANTIATE_TEST_SUITE_P(Cases, Load, ::testing::ValuesIn(kLoadCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(Browse, CodesInGbkAreShownDecoded) {
    WriteModel("B", "M.ini", "Open=\xD6\xD0\r\n");
    CQarvexDlg dlg;
    Click(dlg.m_listBrand, "B");
    Click(dlg.m_listModel, "M");
    EXPECT_EQ(dlg.m_strPowerOn, "\xD6\xD0");
    EXPECT_EQ(EditText(dlg, IDC_POWER_ON), QStringLiteral("中"));
}

struct FailedLoadCase {
    const char* label;
    const char* entry;        // the model entry clicked
    const char* pathInReport; // the path the message names
};

class FailedLoad : public LibraryDialogTest, public ::testing::WithParamInterface<FailedLoadCase> {};

TEST_P(FailedLoad, ReportsThePathAndChangesNothing) {
    const FailedLoadCase& c = GetParam();
    WriteModel("B", "Previous.ini", kPrevious);
    WriteModel("B", "A.INI", "BaudRate=1200\r\n");
    WriteModel("B", "Big.ini", "BaudRate=1200\r\n" + std::string(1024 * 1024, ' '));
    WriteModel("B", "Gone.ini", "BaudRate=1200\r\n");
    CQarvexDlg dlg;
    Click(dlg.m_listBrand, "B");
    Click(dlg.m_listModel, "Previous");
    if (std::string(c.entry) == "Gone") {
        // The brand folder vanishes while its models are listed.
        fs::remove_all("232Code/B");
    }

    Click(dlg.m_listModel, c.entry);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::Stop);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(QString::fromUtf8(c.pathInReport)))
        << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(dlg.m_strBaud, "19200");
    EXPECT_EQ(dlg.m_strParity, "2");
    EXPECT_EQ(dlg.m_strPowerOn, "AA");
    EXPECT_EQ(dlg.m_strHdmi, "DD");
    EXPECT_EQ(EditText(dlg, IDC_VGA), "CC");
    EXPECT_EQ(ListPosition(dlg, IDC_BAUD), 5);
    EXPECT_EQ(ListPosition(dlg, IDC_PARITY), 2);
    EXPECT_EQ(dlg.m_listModel.GetCount(), 4);
}

const FailedLoadCase kFailedLoadCases[] = {
    {"brand_folder_vanished", "Gone", "./232Code/B/Gone.ini"},
    {"listed_file_not_named_model_ini", "A.INI", "./232Code/B/A.INI.ini"},
    {"file_over_one_mebibyte", "Big", "./232Code/B/Big.ini"},
};

INSTANTIATE_TEST_SUITE_P(Cases, FailedLoad, ::testing::ValuesIn(kFailedLoadCases),
                         [](const auto& info) { return std::string(info.param.label); });

} // namespace

// ---- Entries that cannot be loaded: FIFOs, devices, staging leftovers ----

#ifndef _WIN32
#include <sys/stat.h>

namespace {

TEST_F(Browse, ModelFileThatIsNoRegularFileIsRefusedAtOnceAndStagingLeftoversAreNotListed) {
    WriteModel("B", "Previous.ini", kPrevious);
    WriteModel("B", ".Previous.ini.saving", "BaudRate=1200\r\n");
    WriteModel("B", ".Previous.ini.saving-1", "");
    ASSERT_EQ(::mkfifo("232Code/B/Pipe.ini", 0600), 0);
    fs::create_symlink("/dev/null", "232Code/B/Null.ini");
    CQarvexDlg dlg;
    Click(dlg.m_listBrand, "B");
    EXPECT_EQ(Entries(dlg.m_listModel.Widget()), (QStringList{"Null", "Pipe", "Previous"}));
    Click(dlg.m_listModel, "Previous");

    // A FIFO without a writer would hold the dialog for good.
    std::size_t shown = 0;
    for (const char* model : {"Pipe", "Null"}) {
        Click(dlg.m_listModel, model);
        ASSERT_EQ(m_boxes.shown.size(), ++shown) << model;
        EXPECT_EQ(m_boxes.shown.back().icon, MbIcon::Stop);
        EXPECT_EQ(m_boxes.shown.back().text, QStringLiteral("文件：./232Code/B/") + model +
                                                 QStringLiteral(".ini 不是普通文件，不能作为型号文件读取。"));
        EXPECT_EQ(dlg.m_strBaud, "19200");
        EXPECT_EQ(dlg.m_strPowerOn, "AA");
        EXPECT_EQ(ListPosition(dlg, IDC_BAUD), 5);
    }
}

} // namespace
#endif
