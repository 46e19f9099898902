// Names in the Add dialog and in 修改: a library copied from Windows keeps its GBK names, a typed name that
// only looks like one of the library's (or that the older program could not open) is refused, and a name
// whose bytes are no text is shown with them escaped.
#include "LibraryDialogFixture.h"
#include "ModelDialog.h"

#include <QPushButton>
#include <filesystem>

namespace fs = std::filesystem;

namespace {

// 中文 and 型号, 新型号 as a Chinese Windows writes them.
const std::string kGbkBrand = "\xD6\xD0\xCE\xC4";
const std::string kGbkModel = "\xD0\xCD\xBA\xC5";
const std::string kGbkNewModel = "\xD0\xC2\xD0\xCD\xBA\xC5";
// A model file with the open code 01, after its open code was made 02.
const std::string kEdited = "BaudRate=9600\r\nParity=0\r\nOpen=02\r\nClose=\r\nRgb=\r\nDefine=\r\n";

QLineEdit* FieldOf(const CModelDialog& dlg, int id) {
    return static_cast<QLineEdit*>(dlg.GetDlgItem(id));
}

class CRunnerScope {
public:
    explicit CRunnerScope(CModelDialog::CModalRunner runner) {
        CModelDialog::SetModalRunner(std::move(runner));
    }
    ~CRunnerScope() { CModelDialog::SetModalRunner(nullptr); }
};

QStringList FolderEntries(const fs::path& folder) {
    QStringList names;
    for (const auto& entry : fs::directory_iterator(folder)) {
        names << QString::fromLatin1(QByteArray::fromStdString(NameText(entry.path().filename())).toHex());
    }
    names.sort();
    return names;
}

QString Hex(const std::string& bytes) {
    return QString::fromLatin1(QByteArray::fromStdString(bytes).toHex());
}

// Why a case of names in bytes (GBK, or no text at all) cannot exist on Windows.
constexpr char kNoByteNames[] = "folder and file names in GBK bytes cannot exist on a UTF-16 file system";

class TypedNames : public LibraryDialogTest {
protected:
    void SetUp() override {
        m_folder.Write("Config/template.ini", kTemplateBytes);
#ifndef _WIN32
        // A brand and a model named in GBK, as a library copied from a Chinese Windows has them.
        WriteModel(kGbkBrand, kGbkModel + ".ini", "BaudRate=9600\r\nParity=0\r\nOpen=01\r\n");
        WriteModel(kGbkBrand, "Other.ini", "BaudRate=9600\r\nParity=0\r\n");
#endif
        WriteModel("Epson", "EB-X41.ini", "BaudRate=9600\r\nParity=0\r\n");
        WriteModel("Caf\xC3\xA9", "M.ini", "BaudRate=9600\r\nParity=0\r\n");
    }

    // Opens 修改 on brand/model, lets edit change the dialog, and confirms.
    void EditThrough(CQarvexDlg& main, const QString& brand, const QString& model,
                     const std::function<void(CModelDialog&)>& edit) {
        Click(ListOf(main, IDC_BRAND), brand);
        Click(ListOf(main, IDC_MODEL), model);
        const CRunnerScope runner([&](CModelDialog& dlg) {
            edit(dlg);
            static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CONFIRM))->click();
            return 0;
        });
        main.Library().OnEditModel();
    }
};

TEST_F(TypedNames, EditOfAGbkNamedModelKeepsItWhereItIs) {
#ifdef _WIN32
    GTEST_SKIP() << kNoByteNames;
#endif
    CQarvexDlg main;
    EditThrough(main, "中文", "型号", [](CModelDialog& dlg) { FieldOf(dlg, IDC_ADD_OPEN)->setText("02"); });
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(m_folder.Read("232Code/" + kGbkBrand + "/" + kGbkModel + ".ini"), kEdited);
    EXPECT_EQ(FolderEntries("232Code/" + kGbkBrand),
              (QStringList{Hex("Other.ini"), Hex(kGbkModel + ".ini")}));
    EXPECT_FALSE(fs::exists("232Code/中文"));
    EXPECT_EQ(Entries(ListOf(main, IDC_BRAND).Widget()).count("中文"), 1);
    EXPECT_EQ(main.Library().LoadedModel(), kGbkModel);
}

TEST_F(TypedNames, ANewNameInAGbkBrandStaysInItsFolderInGbk) {
#ifdef _WIN32
    GTEST_SKIP() << kNoByteNames;
#endif
    CQarvexDlg main;
    EditThrough(main, "中文", "型号",
                [](CModelDialog& dlg) { FieldOf(dlg, IDC_ADD_MODEL)->setText("新型号"); });
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(FolderEntries("232Code/" + kGbkBrand),
              (QStringList{Hex("Other.ini"), Hex(kGbkNewModel + ".ini")}));
    EXPECT_FALSE(fs::exists("232Code/中文"));
    EXPECT_EQ(main.Library().LoadedModel(), kGbkNewModel);
}

TEST_F(TypedNames, AddingToABrandTypedAsTheTextOfItsGbkFolderUsesThatFolder) {
#ifdef _WIN32
    GTEST_SKIP() << kNoByteNames;
#endif
    const CRunnerScope runner([](CModelDialog& dlg) {
        FieldOf(dlg, IDC_ADD_BRAND)->setText("中文");
        FieldOf(dlg, IDC_ADD_MODEL)->setText("X");
        static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_BAUD))->setCurrentIndex(3);
        static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_PARITY))->setCurrentIndex(0);
        static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CONFIRM))->click();
        return 0;
    });
    CQarvexDlg main;
    main.Library().OnAddModel();
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_TRUE(fs::exists("232Code/" + kGbkBrand + "/X.ini"));
    EXPECT_FALSE(fs::exists("232Code/中文"));
}

struct RefusedCase {
    const char* label;
    const char* brand;
    const char* model;
    const char* says; // in the refusal
};

const RefusedCase kRefusedCases[] = {
    {"blank_before_brand", " Epson", "N", "不能以空格开头或结尾；已有的名称是“Epson”"},
    {"blank_after_brand", "Epson ", "N", "不能以空格开头或结尾；已有的名称是“Epson”"},
    {"one_blank", " ", "N", "品牌名称不能以空格开头或结尾。"},
    {"ideographic_blank", "NEC\xE3\x80\x80", "N", "不能以空格开头或结尾"},
    {"bom_before_brand",
     "\uFEFF"
     "Epson",
     "N", "看不见的字符（如字节顺序标记、零宽空格或方向标记）；已有的名称是“Epson”"},
    {"zero_width_space", "Ep\xE2\x80\x8Bson", "N", "看不见的字符"},
    {"decomposed_form", "Cafe\xCC\x81", "N", "与已有的“Caf\xC3\xA9”看起来一样"},
    {"blank_after_model", "Epson", "EB-X41 ", "型号名称不能以空格开头或结尾；已有的名称是“EB-X41”"},
    {"outside_gbk", "\xED\x95\x9C\xEA\xB5\xAD", "N", "品牌名称中的“\xED\x95\x9C”没有 GBK 编码"},
    {"emoji_model", "Epson", "EB\xF0\x9F\x98\x80", "型号名称中的“\xF0\x9F\x98\x80”没有 GBK 编码"},
};

class RefusedName : public TypedNames, public ::testing::WithParamInterface<RefusedCase> {};

TEST_P(RefusedName, IsSaidAndNothingIsCreated) {
    const RefusedCase& c = GetParam();
    const QStringList before = FolderEntries("232Code");
    CModelDialog dlg;
    dlg.show();
    // A byte-order mark in front is put in as a character: fromUtf8 would drop it.
    const std::string brand = c.brand;
    const bool bom = brand.rfind("\xEF\xBB\xBF", 0) == 0;
    FieldOf(dlg, IDC_ADD_BRAND)
        ->setText((bom ? QString(QChar(0xFEFF)) : QString()) + QString::fromUtf8(brand.substr(bom ? 3 : 0)));
    FieldOf(dlg, IDC_ADD_MODEL)->setText(QString::fromUtf8(c.model));
    static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_BAUD))->setCurrentIndex(3);
    static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_PARITY))->setCurrentIndex(0);
    static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CONFIRM))->click();
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.Texts()[0].contains(QString::fromUtf8(c.says))) << m_boxes.Texts()[0].toStdString();
    EXPECT_FALSE(dlg.Saved());
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_EQ(FolderEntries("232Code"), before);
    EXPECT_EQ(FolderEntries("232Code/Epson"), QStringList{Hex("EB-X41.ini")});
}

INSTANTIATE_TEST_SUITE_P(Cases, RefusedName, ::testing::ValuesIn(kRefusedCases),
                         [](const auto& info) { return std::string(info.param.label); });

TEST_F(TypedNames, NewNamesWithAGbkFormAreTakenAsTyped) {
    for (const char* brand : {"Caf\xC3\xA9 2", "爱普生", "NEC Ｐ"}) {
        CModelDialog dlg;
        FieldOf(dlg, IDC_ADD_BRAND)->setText(QString::fromUtf8(brand));
        FieldOf(dlg, IDC_ADD_MODEL)->setText("EB 1");
        static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_BAUD))->setCurrentIndex(3);
        static_cast<QComboBox*>(dlg.GetDlgItem(IDC_ADD_PARITY))->setCurrentIndex(0);
        static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CONFIRM))->click();
        EXPECT_TRUE(m_boxes.shown.empty()) << brand << ": " << m_boxes.Texts().join("|").toStdString();
        EXPECT_TRUE(m_folder.Exists("232Code/" + std::string(brand) + "/EB 1.ini")) << brand;
    }
}

TEST_F(TypedNames, NamesAlreadyOnDiskStayAsTheyAre) {
#ifdef _WIN32
    GTEST_SKIP() << "Windows drops a blank at the end of a folder name: the brand \"NEC \" cannot be made";
#endif
    // A brand with a blank behind it and a model file of the model "EB.ini", made by hand.
    WriteModel("NEC ", "EB.ini.ini", "BaudRate=9600\r\nParity=0\r\nOpen=01\r\n");
    CQarvexDlg main;
    EditThrough(main, "NEC ", "EB.ini", [](CModelDialog& dlg) { FieldOf(dlg, IDC_ADD_OPEN)->setText("02"); });
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(m_folder.Read("232Code/NEC /EB.ini.ini"), kEdited);
    EXPECT_EQ(FolderEntries("232Code/NEC "), QStringList{Hex("EB.ini.ini")});
}

TEST_F(TypedNames, AFolderNameThatIsNoTextIsShownWithItsBytesEscaped) {
#ifdef _WIN32
    GTEST_SKIP() << kNoByteNames;
#endif
    WriteModel("A\xFE", "M.ini", "BaudRate=9600\r\nParity=0\r\n");
    WriteModel("\xD6\xD0\xFF", "M.ini", "BaudRate=9600\r\nParity=0\r\n");
    CQarvexDlg main;
    const QStringList brands = Entries(ListOf(main, IDC_BRAND).Widget());
    EXPECT_TRUE(brands.contains("A\\xFE")) << brands.join("|").toStdString();
    EXPECT_TRUE(brands.contains("中\\xFF")) << brands.join("|").toStdString();
    EXPECT_FALSE(brands.contains("A"));
    // The entry still finds its folder.
    Click(ListOf(main, IDC_BRAND), "A\\xFE");
    EXPECT_EQ(Entries(ListOf(main, IDC_MODEL).Widget()), QStringList{"M"});
}

} // namespace
