// The Add dialog and 增加 in the main dialog.
#include "DialogUnits.h"
#include "LibraryDialogFixture.h"
#include "ModelDialog.h"

#include <QGroupBox>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <filesystem>

#ifndef _WIN32
#include <csignal>
#include <sys/resource.h>
#endif

namespace fs = std::filesystem;

namespace {

// What the user types and picks; an empty rate or parity picks nothing.
struct CTyped {
    // The order of the members is a rule: the tables below fill this struct by position. The third
    // and fourth values are the texts of a rate and a parity as the lists show them, and the last
    // four are the codes that end up in the model file's Open=, Close=, Rgb= and Define= lines.
    QString brand;
    QString model;
    QString baud;
    QString parity;
    QString open;
    QString close;
    QString vga;
    QString hdmi;
};

// The cast is unchecked, so the id must be that of a line edit; any other control would give
// undefined behaviour instead of a failed test.
QLineEdit* EditOf(const CModelDialog& dlg, int id) {
    return static_cast<QLineEdit*>(dlg.GetDlgItem(id));
}

// Unchecked as in EditOf: only the ids of the rate and parity lists may be passed.
QComboBox* ComboOf(const CModelDialog& dlg, int id) {
    return static_cast<QComboBox*>(dlg.GetDlgItem(id));
}

// Sets every field, the empty ones too, so whatever stood there before is replaced. A brand put in
// by PrefillBrand survives only if the caller passes the same brand again, as LeavingAdd does.
void Type(CModelDialog& dlg, const CTyped& t) {
    const std::pair<int, const QString*> edits[] = {
        {IDC_ADD_BRAND, &t.brand}, {IDC_ADD_MODEL, &t.model}, {IDC_ADD_OPEN, &t.open},
        {IDC_ADD_CLOSE, &t.close}, {IDC_ADD_VGA, &t.vga},     {IDC_ADD_HDMI, &t.hdmi},
    };
    for (const auto& [id, text] : edits) {
        EditOf(dlg, id)->setText(*text);
    }
    for (const auto& [id, text] : {std::pair{IDC_ADD_BAUD, t.baud}, std::pair{IDC_ADD_PARITY, t.parity}}) {
        QComboBox* combo = ComboOf(dlg, id);
        // findText gives -1 for a text the list does not hold, which is the same as picking
        // nothing. A misspelt rate in a case therefore shows up as a refusal asking for a rate,
        // not as an error here.
        combo->setCurrentIndex(text.isEmpty() ? -1 : combo->findText(text));
    }
}

// click() runs the button's handler before it returns, so the files, the recorded message boxes
// and the dialog's visibility can be checked on the next line.
void Confirm(CModelDialog& dlg) {
    static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CONFIRM))->click();
}

// Every entry below the working folder, so that "nothing was created" can be checked; the library's lock
// file, which every change takes (and which stays), left out.
QStringList Tree() {
    QStringList out;
    for (const auto& e : fs::recursive_directory_iterator(".")) {
        if (e.path().filename() != kLibraryLockFile) {
            out << QString::fromStdString(e.path().string());
        }
    }
    // The directory iterator promises no order, so the list is sorted to make two listings
    // comparable. Only paths are listed, each starting with "./" because the walk starts at "."; a
    // file whose bytes changed under the same name goes unnoticed, which is why tests that care
    // also read the file.
    out.sort();
    return out;
}

// Puts a way of running the Add dialog in place while it lives.
class CModalRunnerScope {
public:
    explicit CModalRunnerScope(CModelDialog::CModalRunner runner) {
        CModelDialog::SetModalRunner(std::move(runner));
    }
    // Puts back no runner at all instead of the one set before, so two of these scopes must not
    // overlap: the end of the inner one would also take away the outer one's runner.
    ~CModalRunnerScope() { CModelDialog::SetModalRunner(nullptr); }
};

// Passes every check, so a case can spoil one field and know what was refused. It also exercises
// the conversions: "aa" is stored as Rgb=AA, EVEN as Parity=2 (its position in the list), and the
// empty last code leaves Define= without a value.
const CTyped kGood{"Epson", "EB-X41", "9600", "EVEN", "02 50 57 52 03", "02 50 57 52 04", "aa", ""};

// Gives each test a template to fill and an empty library root. An add needs both to be there
// beforehand: CopyFails takes away one at a time and gets an error for it.
class AddModel : public LibraryDialogTest {
protected:
    void SetUp() override {
        LibraryDialogTest::SetUp();
        m_folder.Write("Config/template.ini", kTemplateBytes);
        fs::create_directories("232Code");
    }
};

// Pins the dialog as it opens: size and places in dialog units, captions, list entries, nothing
// picked, and the Tab order.
TEST_F(AddModel, DialogFollowsItsTemplate) {
    CModelDialog dlg;
    EXPECT_EQ(dlg.windowTitle(), "ADD");
    const CDialogUnits units(dlg.font());
    // One dialog unit comes to 1.5 pixels in both directions here: 221 * 1.5 = 331.5, rounded up
    // to 332, and 368 * 1.5 = 552. Checking both the units and the pixels catches a change of the
    // base font as well as a change of the template's numbers.
    EXPECT_EQ(dlg.size(), QSize(units.X(221), units.Y(368)));
    // 宋体 9 pt's units at 96 dpi, although its text is drawn larger.
    EXPECT_EQ(dlg.size(), QSize(332, 552));
    EXPECT_EQ(dlg.GetDlgItem(IDC_ADD_BRAND)->geometry(), units.Rect(19, 22, 40, 14));
    EXPECT_EQ(dlg.GetDlgItem(IDC_ADD_HDMI)->geometry(), units.Rect(13, 292, 193, 14));
    EXPECT_EQ(dlg.GetDlgItem(IDC_ADD_HDMI_BYTES)->geometry(), units.Rect(13, 308, 193, 22));
    EXPECT_EQ(dlg.GetDlgItem(IDC_ADD_CONFIRM)->geometry(), units.Rect(31, 338, 44, 19));
    // Only the corner is compared: in a dialog template the height of a combo box takes in its
    // dropped list, so 39 units is not the height of the closed control.
    EXPECT_EQ(dlg.GetDlgItem(IDC_ADD_PARITY)->geometry().topLeft(), units.Rect(143, 61, 43, 39).topLeft());

    QStringList frames;
    for (const QGroupBox* g : dlg.findChildren<QGroupBox*>()) {
        frames << g->title();
    }
    // Sorted so that the check does not depend on the order in which the frames are created. The
    // expected titles must stand in QString's own order, by UTF-16 value: the Latin ones first,
    // then the Chinese ones. A new frame has to be put in at its place in that order.
    frames.sort();
    EXPECT_EQ(frames, (QStringList{"HDMI（十六进制或文字，如 <STX>HDMI<ETX>）",
                                   "VGA（十六进制或文字，如 02 56 47 41 03）",
                                   "关机（十六进制或文字，如 PWR OFF<CR>）", "参数", "品牌", "型号",
                                   "开机（十六进制或文字，如 \"PWR ON\" 0D）"}));
    QStringList labels;
    for (const QLabel* l : dlg.findChildren<QLabel*>()) {
        labels << l->text();
    }
    labels.sort();
    // The two labels, and the four previews, empty as the fields are.
    const QString empty = QStringLiteral("（无代码）\n0/125 字节");
    QStringList expectedLabels{"奇偶", "波特率", empty, empty, empty, empty};
    // Sorting the expected list the same way spares working out by hand where the full-width
    // bracket of the previews falls among the Chinese labels.
    expectedLabels.sort();
    EXPECT_EQ(labels, expectedLabels);

    // Qt makes a push button in a QDialog autoDefault unless it is told otherwise, so both flags
    // are checked. Enter in a field still has to confirm, which EnterInAFieldDoesWhatConfirmDoes
    // covers.
    for (int id : {IDC_ADD_CONFIRM, IDC_ADD_CANCEL}) {
        auto* button = static_cast<QPushButton*>(dlg.GetDlgItem(id));
        EXPECT_FALSE(button->isDefault() || button->autoDefault()) << id;
    }
    EXPECT_EQ(static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CONFIRM))->text(), "确定");
    EXPECT_EQ(static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CANCEL))->text(), "取消");

    QStringList rates;
    for (int i = 0; i < ComboOf(dlg, IDC_ADD_BAUD)->count(); ++i) {
        rates << ComboOf(dlg, IDC_ADD_BAUD)->itemText(i);
    }
    EXPECT_EQ(rates,
              (QStringList{"1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"}));
    // The main dialog's parities, at the positions of the codes the model file stores.
    QStringList parities;
    for (int i = 0; i < ComboOf(dlg, IDC_ADD_PARITY)->count(); ++i) {
        parities << ComboOf(dlg, IDC_ADD_PARITY)->itemText(i);
    }
    EXPECT_EQ(parities, (QStringList{"NONE", "ODD", "EVEN", "MARK", "SPACE"}));
    // -1 is no pick. The dialog offers no rate or parity of its own, and confirming in this state
    // is refused (no_baud_rate_chosen and no_parity_chosen below).
    EXPECT_EQ(ComboOf(dlg, IDC_ADD_BAUD)->currentIndex(), -1);
    EXPECT_EQ(ComboOf(dlg, IDC_ADD_PARITY)->currentIndex(), -1);
    EXPECT_FALSE(ComboOf(dlg, IDC_ADD_BAUD)->isEditable());

    // Tab order is template order: top to bottom, left to right.
    QList<int> order;
    QWidget* w = &dlg;
    // The focus chain is a ring, so stepping on from the dialog comes back to the dialog, and that
    // ends the loop. The test stands at the bottom because the walk also starts there; at the top
    // it would end the loop before the first step.
    do {
        w = w->nextInFocusChain();
        // The ring also holds widgets that Tab does not stop at and may hold inner parts of
        // controls, so only Tab stops named as template controls count. mid(4) drops "IDC_",
        // leaving the number: "IDC_1065" gives 1065.
        if ((w->focusPolicy() & Qt::TabFocus) && w->objectName().startsWith("IDC_")) {
            order << w->objectName().mid(4).toInt();
        }
    } while (w != &dlg);
    EXPECT_EQ(order, (QList<int>{1065, 1066, 1057, 1036, 1061, 1062, 1063, 1064, 1041, 1040}));
}

// One add that succeeds. The label becomes the last part of the test's name, so it has to be
// unique in its table and made of letters, digits and underscores only; the same goes for the
// other case structs below. The file member is the whole expected content, line ends included.
struct FillCase {
    const char* label;
    CTyped typed;
    std::string file;
};

class AddedFile : public AddModel, public ::testing::WithParamInterface<FillCase> {};

TEST_P(AddedFile, IsTheTemplateFilledByteForByte) {
    const FillCase& c = GetParam();
    CModelDialog dlg;
    dlg.show();
    Type(dlg, c.typed);
    Confirm(dlg);
    // Checked first, with the texts of the boxes printed, so that an unexpected refusal explains
    // itself before the file comparison fails for the same reason.
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_FALSE(dlg.isVisible());
    EXPECT_EQ(
        m_folder.Read("232Code/" + c.typed.brand.toStdString() + "/" + c.typed.model.toStdString() + ".ini"),
        c.file);
}

// Each expected file has the same first line and the same Note=kept, which no field of the dialog
// feeds: they must come through from the template unchanged. Codes are rewritten in one form, two
// upper-case digits with single blanks: "  02 0d " becomes "02 0D", "02  03" becomes "02 03" and
// "2" becomes "02". An empty code leaves its key in place with nothing after the equals sign.
const FillCase kFillCases[] = {
    {"every_value", kGood,
     "; \xC4\xA3\xB0\xE5\r\n[Model]\r\nBaudRate=9600\r\nParity=2\r\nOpen=02 50 57 52 03\r\nClose=02 50 57 52 "
     "04\r\n"
     "Rgb=AA\r\nDefine=\r\nNote=kept\r\n"},
    {"no_codes",
     {"NEC", "P1", "2400", "NONE", "", "", "", ""},
     "; "
     "\xC4\xA3\xB0\xE5\r\n[Model]\r\nBaudRate=2400\r\nParity=0\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n"
     "Note=kept\r\n"},
    {"blank_runs_and_one_digit_bytes",
     {"NEC", "P3", "9600", "NONE", "", "02  03", "2", ""},
     "; \xC4\xA3\xB0\xE5\r\n[Model]\r\nBaudRate=9600\r\nParity=0\r\nOpen=\r\nClose=02 03\r\nRgb=02\r\n"
     "Define=\r\nNote=kept\r\n"},
    {"codes_stored_in_the_files_hex_form",
     {"NEC", "P2", "115200", "ODD", "  02 0d ", "", "", "FF"},
     "; \xC4\xA3\xB0\xE5\r\n[Model]\r\nBaudRate=115200\r\nParity=1\r\nOpen=02 0D\r\nClose=\r\nRgb=\r\n"
     "Define=FF\r\nNote=kept\r\n"},
    {"mark_and_the_rate_between_9600_and_19200",
     {"NEC", "P4", "14400", "MARK", "", "", "", ""},
     "; \xC4\xA3\xB0\xE5\r\n[Model]\r\nBaudRate=14400\r\nParity=3\r\nOpen=\r\nClose=\r\nRgb=\r\n"
     "Define=\r\nNote=kept\r\n"},
    {"space",
     {"NEC", "P5", "4800", "SPACE", "", "", "", ""},
     "; \xC4\xA3\xB0\xE5\r\n[Model]\r\nBaudRate=4800\r\nParity=4\r\nOpen=\r\nClose=\r\nRgb=\r\n"
     "Define=\r\nNote=kept\r\n"},
    {"chinese_names",
     {"爱普生", "投影机 1", "1200", "NONE", "", "", "", ""},
     "; \xC4\xA3\xB0\xE5\r\n[Model]\r\nBaudRate=1200\r\nParity=0\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n"
     "Note=kept\r\n"},
};

INSTANTIATE_TEST_SUITE_P(Cases, AddedFile, ::testing::ValuesIn(kFillCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A brand folder that already holds other models brings no question and loses nothing; only a
// model file of the same name does bring one (ExistingModelIsReplacedOnlyAfterYes). The dialog is
// never shown here, as filling and confirming it do not need a window on screen.
TEST_F(AddModel, ExistingBrandFolderIsReused) {
    m_folder.Write("232Code/Epson/Other.ini", "other");
    CModelDialog dlg;
    Type(dlg, kGood);
    Confirm(dlg);
    EXPECT_EQ(m_folder.Read("232Code/Epson/Other.ini"), "other");
    EXPECT_TRUE(m_folder.Exists("232Code/Epson/EB-X41.ini"));
    EXPECT_TRUE(m_boxes.shown.empty());
}

// One add that is refused with a single message. Besides the text, the case names the control that
// must have the cursor afterwards, so the user can correct the entry straight away.
struct RefusalCase {
    const char* label;
    CTyped typed;
    int field;            // the edit that gets the cursor
    const char* fragment; // a part of the message
};

class Refused : public AddModel, public ::testing::WithParamInterface<RefusalCase> {};

TEST_P(Refused, CreatesNothingAndKeepsTheDialogOpenWithWhatWasTyped) {
    const RefusalCase& c = GetParam();
    m_folder.Write("232Code/Epson/Other.ini", "other");
    // Taken before the dialog is built, so a brand folder, a model file or a staging file left by
    // a refused add shows up as a difference in the second listing.
    const QStringList before = Tree();
    CModelDialog dlg;
    dlg.show();
    Type(dlg, c.typed);
    Confirm(dlg);
    // ASSERT and not EXPECT, because the lines below read shown[0], which must exist.
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains(QString::fromUtf8(c.fragment)))
        << m_boxes.shown[0].text.toStdString();
    EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::Exclamation);
    EXPECT_EQ(Tree(), before);
    EXPECT_TRUE(dlg.isVisible());
    // Asks the dialog for its own focus child, not the application for its focus widget, so the
    // check does not depend on the window being active.
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(c.field));
    EXPECT_EQ(EditOf(dlg, IDC_ADD_BRAND)->text(), c.typed.brand);
    EXPECT_EQ(EditOf(dlg, IDC_ADD_MODEL)->text(), c.typed.model);
    EXPECT_EQ(EditOf(dlg, IDC_ADD_OPEN)->text(), c.typed.open);
}

// Takes the fields by value, so the constant passed in stays as it is and the changed copy comes
// back. The member pointer lets a table row name the one field it spoils.
CTyped With(CTyped t, QString CTyped::*field, const QString& value) {
    t.*field = value;
    return t;
}

// Each case spoils one field of kGood, so none of them says which message wins when several fields
// are wrong. Positions in the messages count characters from 1, blanks included: in "02 0G" the
// bad piece starts at 4. In hdmi_too_long 126 bytes of three characters each are typed where 125
// are allowed, so the first one too many starts at 125 * 3 + 1 = 376.
const RefusalCase kRefusalCases[] = {
    {"empty_brand", With(kGood, &CTyped::brand, ""), IDC_ADD_BRAND, "品牌名称不能为空"},
    {"empty_model", With(kGood, &CTyped::model, ""), IDC_ADD_MODEL, "型号名称不能为空"},
    {"brand_dot_dot", With(kGood, &CTyped::brand, ".."), IDC_ADD_BRAND, "品牌名称不能是“..”"},
    {"model_dot", With(kGood, &CTyped::model, "."), IDC_ADD_MODEL, "型号名称不能是“.”"},
    {"brand_leaving_the_library", With(kGood, &CTyped::brand, "../Config"), IDC_ADD_BRAND,
     "品牌名称不能包含“/”"},
    {"nested_brand", With(kGood, &CTyped::brand, "Epson/Old"), IDC_ADD_BRAND, "品牌名称不能包含“/”"},
    {"model_backslash", With(kGood, &CTyped::model, "a\\b"), IDC_ADD_MODEL, "型号名称不能包含“\\”"},
    {"model_tab", With(kGood, &CTyped::model, "a\tb"), IDC_ADD_MODEL, "型号名称不能包含控制字符"},
    {"hidden_brand", With(kGood, &CTyped::brand, ".x"), IDC_ADD_BRAND, "品牌名称不能以“.”开头"},
    {"model_with_ini", With(kGood, &CTyped::model, "A.ini"), IDC_ADD_MODEL, "型号名称不能包含“.ini”"},
    // Its file is written under a longer staging name first, which must still be a file name.
    {"model_too_long", With(kGood, &CTyped::model, QString(224, 'M')), IDC_ADD_MODEL, "型号名称太长"},
    // What a download would refuse is never saved.
    {"no_baud_rate_chosen", With(kGood, &CTyped::baud, ""), IDC_ADD_BAUD, "请选择波特率"},
    {"no_parity_chosen", With(kGood, &CTyped::parity, ""), IDC_ADD_PARITY, "请选择校验方式"},
    {"power_on_not_hex", With(kGood, &CTyped::open, "02 0G"), IDC_ADD_OPEN, "开机代码有误：第 4 个字符“0G”"},
    {"power_off_unclosed_quote", With(kGood, &CTyped::close, "\"PWR ON"), IDC_ADD_CLOSE,
     "关机代码有误：第 1 个字符“\"PWR ON”：引号没有闭合"},
    {"vga_0x_alone", With(kGood, &CTyped::vga, "02 0x"), IDC_ADD_VGA, "VGA代码有误：第 4 个字符“0x”"},
    {"vga_three_digits", With(kGood, &CTyped::vga, "123"), IDC_ADD_VGA, "VGA代码有误：第 1 个字符“123”"},
    {"hdmi_chinese", With(kGood, &CTyped::hdmi, "零二"), IDC_ADD_HDMI, "HDMI代码有误：第 1 个字符“零”"},
    {"hdmi_too_long", With(kGood, &CTyped::hdmi, QString("0A ").repeated(126).trimmed()), IDC_ADD_HDMI,
     "HDMI代码有误：第 376 个字符“0A”：代码太长"},
};

INSTANTIATE_TEST_SUITE_P(Cases, Refused, ::testing::ValuesIn(kRefusalCases),
                         [](const auto& info) { return std::string(info.param.label); });

// A key counts only at the start of its line and with nothing after the equals sign. The first
// template has no key at all, so the message lists all six; in the second "; Open=" does not count
// as Open=; in the third the rate is already filled in. Each time the add is refused as a whole,
// without a partly filled model.
TEST_F(AddModel, TemplateWithoutItsKeysMakesNoModel) {
    const std::pair<const char*, const char*> templates[] = {
        {"not a template at all\r\n", "没有以 BaudRate=、Parity=、Open=、Close=、Rgb=、Define= 开头的行"},
        {"BaudRate=\r\nParity=\r\n; Open=\r\nClose=\r\nRgb=\r\nDefine=\r\n", "没有以 Open= 开头的行"},
        {"BaudRate=9600\r\nParity=\r\nOpen=\r\nClose=\r\nRgb=\r\nDefine=\r\n", "BaudRate= 后面已经有值"},
    };
    for (const auto& [bytes, fragment] : templates) {
        m_folder.Write("Config/template.ini", bytes);
        const QStringList before = Tree();
        // The recorder outlives each pass of the loop, so without this the second pass would find
        // two boxes where one is expected.
        m_boxes.shown.clear();
        CModelDialog dlg;
        dlg.show();
        Type(dlg, kGood);
        Confirm(dlg);
        ASSERT_EQ(m_boxes.shown.size(), 1u) << bytes;
        EXPECT_TRUE(m_boxes.shown[0].text.contains(QString::fromUtf8(fragment)))
            << m_boxes.shown[0].text.toStdString();
        EXPECT_TRUE(m_boxes.shown[0].text.contains("没有保存型号")) << m_boxes.shown[0].text.toStdString();
        EXPECT_EQ(Tree(), before) << bytes;
        EXPECT_TRUE(dlg.isVisible());
    }
}

TEST_F(AddModel, ExistingModelIsReplacedOnlyAfterYes) {
    m_folder.Write("232Code/Epson/EB-X41.ini", "old");
    CModelDialog dlg;
    dlg.show();
    Type(dlg, kGood);

    // The answer to the question that the next Confirm brings up. After No the dialog stays open
    // with its fields as they were, so the second Confirm below needs no new typing.
    m_boxes.answers = {kIdNo};
    Confirm(dlg);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].buttons, MbButtons::YesNo);
    EXPECT_TRUE(m_boxes.shown[0].text.contains("EB-X41") && m_boxes.shown[0].text.contains("Epson"));
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-X41.ini"), "old");
    EXPECT_TRUE(dlg.isVisible());

    m_boxes.answers = {kIdYes};
    Confirm(dlg);
    // Counted over both attempts: one question each. A successful save adds no box of its own.
    EXPECT_EQ(m_boxes.shown.size(), 2u);
    EXPECT_NE(m_folder.Read("232Code/Epson/EB-X41.ini").find("Open=02 50 57 52 03\r\n"), std::string::npos);
    EXPECT_FALSE(dlg.isVisible());
}

// One add that fails on the file system instead of on what was typed. The message is compared
// whole, after ShownPaths, and not by a fragment.
struct CopyFailureCase {
    const char* label;
    const char* removed; // what is taken away before 确定
    const char* message;
};

class CopyFails : public AddModel, public ::testing::WithParamInterface<CopyFailureCase> {};

TEST_P(CopyFails, SaysWhichFileAndWritesNothing) {
    const CopyFailureCase& c = GetParam();
    // remove_all takes away a single file as well as a folder with its content, so one call serves
    // both cases. It has to come before the listing, which must show the state the add starts
    // from.
    fs::remove_all(c.removed);
    const QStringList before = Tree();
    CModelDialog dlg;
    dlg.show();
    Type(dlg, kGood);
    Confirm(dlg);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(m_boxes.shown[0].text, ShownPaths(c.message));
    EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::Exclamation);
    EXPECT_EQ(Tree(), before);
    EXPECT_TRUE(dlg.isVisible());
}

// A missing library root is reported and not created: an add makes at most the brand's folder
// below a root that is there.
const CopyFailureCase kCopyFailureCases[] = {
    {"template_missing", "Config/template.ini",
     "打开文件：./Config/template.ini失败。\n错误信息为：\n没有找到 ./Config/template.ini。"},
    {"library_root_missing", "232Code",
     "创建文件：./232Code/Epson/EB-X41.ini失败。\n错误信息为：\n无法建立文件夹 ./232Code/Epson：没有找到 "
     "./232Code。"},
};

INSTANTIATE_TEST_SUITE_P(Cases, CopyFails, ::testing::ValuesIn(kCopyFailureCases),
                         [](const auto& info) { return std::string(info.param.label); });

#ifndef _WIN32
// The model file must be replaced as a whole or not at all. The process's file size limit makes a
// write fail partway, which needs neither a full disk nor special rights.
TEST_F(AddModel, WriteFailingMidwayLeavesTheOldFileAsItWas) {
    m_folder.Write("232Code/Epson/EB-X41.ini", "old");
    CModelDialog dlg;
    dlg.show();
    // The model exists, so confirming asks whether to overwrite it. No answer is set here; the
    // test counts on the add going on from that question, since the error expected below can come
    // only from the write.
    Type(dlg, kGood);
    {
        // Files may grow no further than the template: filling it fails as on a full disk.
        rlimit previous{};
        getrlimit(RLIMIT_FSIZE, &previous);
        // Going over the limit raises SIGXFSZ, which ends the process by default. Ignored, it lets
        // the write return an error instead. It must be ignored before the limit is lowered and
        // handled as before only once the limit is back.
        const auto handler = std::signal(SIGXFSZ, SIG_IGN);
        rlimit limited = previous;
        // The four extra bytes let a plain copy of the template through but not the filled one:
        // kGood adds 4 for the rate, 1 for the parity, 14 and 14 for the power codes and 2 for
        // VGA, 35 in all. Only the soft limit is lowered, because a process without privileges
        // could not raise the hard one again.
        limited.rlim_cur = kTemplateBytes.size() + 4;
        setrlimit(RLIMIT_FSIZE, &limited);
        // Nothing between the two setrlimit calls may leave the test early, so there is no ASSERT
        // here: the limit would stay in force for every test after this one.
        Confirm(dlg);
        setrlimit(RLIMIT_FSIZE, &previous);
        std::signal(SIGXFSZ, handler);
    }
    ASSERT_EQ(m_boxes.shown.size(), 2u); // the overwrite question, then the error
    EXPECT_EQ(m_boxes.shown[1].icon, MbIcon::Stop);
    EXPECT_TRUE(m_boxes.shown[1].text.startsWith("写入文件：./232Code/Epson/EB-X41.ini"))
        << m_boxes.shown[1].text.toStdString();
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-X41.ini"), "old");
    // The full listing shows that the half-written staging file was cleared away too, not only
    // that the old model is intact.
    EXPECT_EQ(Tree(), (QStringList{"./232Code", "./232Code/Epson", "./232Code/Epson/EB-X41.ini", "./Config",
                                   "./Config/template.ini"}));
    EXPECT_TRUE(dlg.isVisible());
}
#endif

TEST_F(AddModel, EnterInAFieldDoesWhatConfirmDoes) {
    // Saved when every check passes.
    {
        CModelDialog dlg;
        dlg.show();
        Type(dlg, kGood);
        QTest::keyClick(EditOf(dlg, IDC_ADD_HDMI), Qt::Key_Return);
        EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
        EXPECT_FALSE(dlg.isVisible());
        EXPECT_TRUE(dlg.Saved());
        EXPECT_NE(m_folder.Read("232Code/Epson/EB-X41.ini").find("Open=02 50 57 52 03\r\n"),
                  std::string::npos);
    }
    // Refused as 确定 refuses: the message, the dialog open with what was typed, nothing made.
    fs::remove_all("232Code/Epson");
    CModelDialog dlg;
    dlg.show();
    Type(dlg, With(kGood, &CTyped::open, "02 0G"));
    // The keypad's Enter is a different key to Qt than Return, which the first half presses, so
    // the two halves cover both.
    QTest::keyClick(EditOf(dlg, IDC_ADD_BRAND), Qt::Key_Enter, Qt::KeypadModifier);
    ASSERT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_TRUE(m_boxes.shown[0].text.contains("开机代码有误")) << m_boxes.shown[0].text.toStdString();
    EXPECT_TRUE(dlg.isVisible());
    EXPECT_FALSE(dlg.Saved());
    // The key was pressed in the brand field; the cursor has moved to the code that was refused,
    // just as after a click on 确定.
    EXPECT_EQ(dlg.focusWidget(), dlg.GetDlgItem(IDC_ADD_OPEN));
    EXPECT_EQ(EditOf(dlg, IDC_ADD_OPEN)->text(), "02 0G");
    EXPECT_FALSE(m_folder.Exists("232Code/Epson"));
}

// The two ways of leaving without 取消: Escape and the frame's close button.
enum class Leave { Escape, Frame };

// Escape is sent to a field, where the cursor would be, and must find its way from there to the
// dialog. close() takes the same path as the frame's button, through the dialog's close event.
void LeaveBy(CModelDialog& dlg, Leave how) {
    if (how == Leave::Escape) {
        QTest::keyClick(EditOf(dlg, IDC_ADD_MODEL), Qt::Key_Escape);
    } else {
        dlg.close();
    }
}

// One way of leaving, with what stood in the fields, the answer to the question and whether a
// question and the closing are expected. prefilledBrand must not be null; "" means that the dialog
// opens without a brand.
struct LeaveCase {
    const char* label;
    Leave how;
    const char* prefilledBrand; // what the dialog opens with in the brand field
    CTyped typed;               // empty: nothing typed
    int answer;                 // to the question, when one comes
    bool asked;
    bool closes;
};

const CTyped kNothing{};

class LeavingAdd : public AddModel, public ::testing::WithParamInterface<LeaveCase> {};

TEST_P(LeavingAdd, AsksFirstOnlyWhenSomethingWasTyped) {
    const LeaveCase& c = GetParam();
    CModelDialog dlg;
    if (*c.prefilledBrand) {
        dlg.PrefillBrand(c.prefilledBrand);
    }
    dlg.show();
    // Type writes every field, so an empty brand would wipe the prefilled one and that alone would
    // count as a change. The prefilled brand is therefore typed again where the case gives none.
    Type(dlg, With(c.typed, &CTyped::brand,
                   c.typed.brand.isEmpty() ? QString::fromUtf8(c.prefilledBrand) : c.typed.brand));
    m_boxes.answers = {c.answer};

    LeaveBy(dlg, c.how);

    ASSERT_EQ(m_boxes.shown.size(), c.asked ? 1u : 0u);
    if (c.asked) {
        EXPECT_EQ(m_boxes.shown[0].text, "放弃已填写的内容吗？");
        EXPECT_EQ(m_boxes.shown[0].buttons, MbButtons::YesNoDefaultNo);
        EXPECT_EQ(m_boxes.shown[0].icon, MbIcon::Question);
    }
    EXPECT_EQ(dlg.isVisible(), !c.closes);
    if (!c.closes) {
        // Kept as typed, to be saved or left later.
        EXPECT_EQ(EditOf(dlg, IDC_ADD_MODEL)->text(), c.typed.model);
        // A list with nothing picked has an empty currentText(), which matches the empty rate of
        // the case where only a code is typed.
        EXPECT_EQ(ComboOf(dlg, IDC_ADD_BAUD)->currentText(), c.typed.baud);
    }
    EXPECT_FALSE(dlg.Saved());
    EXPECT_FALSE(m_folder.Exists("232Code/Epson"));
}

// One value in a single field, a list in one case and an edit in the other: either is enough for
// the question to come.
const CTyped kOnlyABaudRate{"", "", "9600", "", "", "", "", ""};
const CTyped kOnlyACode{"", "", "", "", "", "", "", "01"};

// Where no question is expected the answer is still No, so a question asked by mistake would also
// keep the dialog open and fail the check on closing.
const LeaveCase kLeaveCases[] = {
    {"escape_with_nothing_typed", Leave::Escape, "", kNothing, kIdNo, false, true},
    {"frame_with_nothing_typed", Leave::Frame, "", kNothing, kIdNo, false, true},
    {"escape_with_only_the_prefilled_brand", Leave::Escape, "Epson", kNothing, kIdNo, false, true},
    {"escape_typed_answered_no", Leave::Escape, "", kGood, kIdNo, true, false},
    {"frame_typed_answered_no", Leave::Frame, "", kGood, kIdNo, true, false},
    {"escape_typed_answered_yes", Leave::Escape, "", kGood, kIdYes, true, true},
    {"frame_typed_answered_yes", Leave::Frame, "", kGood, kIdYes, true, true},
    {"escape_with_only_a_rate_chosen", Leave::Escape, "", kOnlyABaudRate, kIdNo, true, false},
    {"frame_with_only_a_code_typed", Leave::Frame, "", kOnlyACode, kIdNo, true, false},
};

INSTANTIATE_TEST_SUITE_P(Cases, LeavingAdd, ::testing::ValuesIn(kLeaveCases),
                         [](const auto& info) { return std::string(info.param.label); });

// What counts is the difference from what the dialog opened with, not whether a field was ever
// touched: PrefillBrand sets the starting point, and going back to it makes HasTyping false again.
TEST_F(AddModel, ChangingThePrefilledBrandCountsAsTyping) {
    CModelDialog dlg;
    dlg.PrefillBrand("Epson");
    dlg.show();
    EXPECT_EQ(EditOf(dlg, IDC_ADD_BRAND)->text(), "Epson");
    EXPECT_FALSE(dlg.HasTyping());
    EditOf(dlg, IDC_ADD_BRAND)->setText("NEC");
    EXPECT_TRUE(dlg.HasTyping());
    // Typed back as it was: nothing is lost by leaving.
    EditOf(dlg, IDC_ADD_BRAND)->setText("Epson");
    EXPECT_FALSE(dlg.HasTyping());
}

TEST_F(AddModel, EnterOnConfirmAddsAndCancelEndsWithoutAdding) {
    {
        CModelDialog dlg;
        dlg.show();
        Type(dlg, kGood);
        auto* cancel = static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CANCEL));
        cancel->click();
        EXPECT_FALSE(dlg.isVisible());
        // 取消 is the user's own choice: it asks nothing.
        EXPECT_TRUE(m_boxes.shown.empty());
        EXPECT_FALSE(m_folder.Exists("232Code/Epson"));
    }
    CModelDialog dlg;
    dlg.show();
    Type(dlg, kGood);
    auto* confirm = static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CONFIRM));
    // QPushButton itself clicks on Return only as a default or autoDefault button, and
    // DialogFollowsItsTemplate requires this one to be neither, so Return on the focused button is
    // worth a check of its own.
    confirm->setFocus();
    QTest::keyClick(confirm, Qt::Key_Return);
    EXPECT_TRUE(m_folder.Exists("232Code/Epson/EB-X41.ini"));
    EXPECT_FALSE(dlg.isVisible());
}

// Follows two adds from the main dialog's button to its lists, edits and loaded model: first a
// model for the selected brand, then one for a brand that is new.
TEST_F(AddModel, SavedModelIsSelectedAndShownInTheMainDialog) {
    m_folder.Write("232Code/Epson/EB-1.ini", "Open=01\r\n");
    m_folder.Write("232Code/NEC/P1.ini", "");
    CQarvexDlg main;
    Click(ListOf(main, IDC_BRAND), "Epson");
    int runs = 0;
    QStringList prefilled;
    // Takes the place of the user at the modal dialog: it fills in the fields, confirms and hands
    // the result back to the main dialog. The counter chooses what is typed, kGood on the first
    // run and the BenQ model on the second. It captures by reference, so runs and prefilled are
    // declared before it.
    const CModalRunnerScope runner([&](CModelDialog& dlg) {
        ++runs;
        prefilled << EditOf(dlg, IDC_ADD_BRAND)->text();
        Type(dlg, runs == 1 ? kGood : CTyped{"BenQ", "MX", "14400", "SPACE", "", "", "", "0A 0B"});
        Confirm(dlg);
        return dlg.result();
    });
    auto* add = static_cast<QPushButton*>(main.GetDlgItem(IDC_ADD));

    add->click();
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(Entries(ListOf(main, IDC_BRAND).Widget()), (QStringList{"Epson", "NEC"}));
    EXPECT_EQ(ListOf(main, IDC_BRAND).GetDisplayText(ListOf(main, IDC_BRAND).GetCurSel()), "Epson");
    EXPECT_EQ(Entries(ListOf(main, IDC_MODEL).Widget()), (QStringList{"EB-1", "EB-X41"}));
    EXPECT_EQ(ListOf(main, IDC_MODEL).GetDisplayText(ListOf(main, IDC_MODEL).GetCurSel()), "EB-X41");
    EXPECT_EQ(main.Library().LoadedModel(), "EB-X41");
    EXPECT_EQ(EditText(main, IDC_POWER_ON), "02 50 57 52 03");
    // The file holds the code in its hex form, and the main dialog shows the file.
    EXPECT_EQ(EditText(main, IDC_VGA), "AA");
    EXPECT_EQ(ComboOf(main, IDC_BAUD).GetWindowText(), "9600");
    EXPECT_EQ(ComboOf(main, IDC_PARITY).GetWindowText(), "EVEN");

    // A new brand: listed, selected, its one model loaded.
    add->click();
    EXPECT_EQ(runs, 2);
    // Epson both times: the first add leaves its brand selected, so the second dialog opens with
    // it, and Type then replaces it with BenQ.
    EXPECT_EQ(prefilled, (QStringList{"Epson", "Epson"}));
    EXPECT_EQ(Entries(ListOf(main, IDC_BRAND).Widget()), (QStringList{"BenQ", "Epson", "NEC"}));
    EXPECT_EQ(main.Library().SelectedBrandPath(), "./232Code/BenQ");
    // The brands are in order of name, so the new one comes in at the top and the selection has to
    // follow it there instead of staying at Epson's old place.
    EXPECT_EQ(ListOf(main, IDC_BRAND).GetCurSel(), 0);
    EXPECT_EQ(Entries(ListOf(main, IDC_MODEL).Widget()), (QStringList{"MX"}));
    EXPECT_EQ(ListOf(main, IDC_MODEL).GetCurSel(), 0);
    EXPECT_EQ(LoadedText(main).codes[Command::Hdmi], "0A 0B");
    EXPECT_EQ(EditText(main, IDC_HDMI), "0A 0B");
    // The new model has no power-on code, so the code of the model shown before must be gone from
    // the edit.
    EXPECT_EQ(EditText(main, IDC_POWER_ON), "");
    EXPECT_EQ(ComboOf(main, IDC_BAUD).GetWindowText(), "14400");
    EXPECT_EQ(ComboOf(main, IDC_PARITY).GetWindowText(), "SPACE");
    EXPECT_TRUE(main.Library().Loaded()->problem.empty()) << main.Library().Loaded()->problem;
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
}

TEST_F(AddModel, WithoutABrandSelectedTheBrandFieldOpensEmpty) {
    m_folder.Write("232Code/Epson/EB-1.ini", "");
    CQarvexDlg main;
    // A value the field cannot open with, so the comparison at the end also fails if the runner
    // was never called.
    QString prefilled = "not run";
    const CModalRunnerScope runner([&](CModelDialog& dlg) {
        prefilled = EditOf(dlg, IDC_ADD_BRAND)->text();
        EXPECT_FALSE(dlg.HasTyping());
        // The dialog is neither accepted nor rejected here; a QDialog's result is 0, the same as
        // Rejected, until one of them happens.
        return dlg.result();
    });
    static_cast<QPushButton*>(main.GetDlgItem(IDC_ADD))->click();
    EXPECT_EQ(prefilled, "");
}

TEST_F(AddModel, BrandListIsRebuiltAfterACancelledDialogToo) {
    CQarvexDlg main;
    EXPECT_EQ(ListOf(main, IDC_BRAND).GetCount(), 0);
    // Made after the main dialog has read the library, so the folder can appear in the list only
    // if the list is read again once the Add dialog ends.
    fs::create_directories("232Code/Made elsewhere");
    const CModalRunnerScope runner([](CModelDialog& dlg) {
        dlg.reject();
        return dlg.result();
    });
    static_cast<QPushButton*>(main.GetDlgItem(IDC_ADD))->click();
    EXPECT_EQ(Entries(ListOf(main, IDC_BRAND).Widget()), (QStringList{"Made elsewhere"}));
}

// The brand list is read again after this dialog too, and that must not cost the user the
// selection or the loaded model.
TEST_F(AddModel, WithoutANewModelTheModelListAndTheLoadedModelStay) {
    m_folder.Write("232Code/Epson/EB-1.ini", "Open=01\r\n");
    m_folder.Write("232Code/NEC/P1.ini", "");
    CQarvexDlg main;
    Click(ListOf(main, IDC_BRAND), "Epson");
    Click(ListOf(main, IDC_MODEL), "EB-1");
    // Refused (the model exists and the user keeps it), then left with 取消.
    const CModalRunnerScope runner([](CModelDialog& dlg) {
        Type(dlg, {"Epson", "EB-1", "9600", "NONE", "", "", "", ""});
        Confirm(dlg);
        static_cast<QPushButton*>(dlg.GetDlgItem(IDC_ADD_CANCEL))->click();
        return dlg.result();
    });
    m_boxes.answers = {kIdNo};
    static_cast<QPushButton*>(main.GetDlgItem(IDC_ADD))->click();
    // Just the overwrite question, answered No. Leaving with 取消 afterwards asks nothing, although
    // the fields are filled.
    EXPECT_EQ(m_boxes.shown.size(), 1u);
    EXPECT_EQ(Entries(ListOf(main, IDC_BRAND).Widget()), (QStringList{"Epson", "NEC"}));
    // Brand and model stay selected as before: what the lists show is what a download sends.
    EXPECT_EQ(ListOf(main, IDC_BRAND).GetCurSel(), 0);
    EXPECT_EQ(Entries(ListOf(main, IDC_MODEL).Widget()), (QStringList{"EB-1"}));
    EXPECT_EQ(ListOf(main, IDC_MODEL).GetCurSel(), 0);
    EXPECT_TRUE(main.Library().LoadedIsSelected());
    EXPECT_EQ(main.Library().SelectedBrandPath(), "./232Code/Epson");
    EXPECT_EQ(m_folder.Read("232Code/Epson/EB-1.ini"), "Open=01\r\n");
    EXPECT_EQ(EditText(main, IDC_POWER_ON), "01");
}

} // namespace

// ---- A template that is no regular file; the leftover of an add cut short ----

#ifndef _WIN32
#include <sys/stat.h>

namespace {

TEST_F(AddModel, TemplateThatIsNoRegularFileIsRefusedAtOnceAndNothingIsMade) {
    // Each entry makes its own kind of template. An ASSERT that fails inside such a function
    // leaves only that function, not the test.
    const std::pair<const char*, void (*)()> templates[] = {
        {"fifo", [] { ASSERT_EQ(::mkfifo("Config/template.ini", 0600), 0); }},
        {"link_to_a_device", [] { fs::create_symlink("/dev/null", "Config/template.ini"); }},
    };
    for (const auto& [label, make] : templates) {
        // Clears away the template from SetUp or the one of the pass before, since neither mkfifo
        // nor create_symlink replaces an existing name. For a link only the link goes, not what it
        // points to.
        fs::remove("Config/template.ini");
        make();
        const QStringList before = Tree();
        CModelDialog dlg;
        dlg.show();
        Type(dlg, kGood);
        m_boxes.shown.clear();
        Confirm(dlg);
        ASSERT_EQ(m_boxes.shown.size(), 1u) << label;
        EXPECT_EQ(m_boxes.shown[0].text,
                  QStringLiteral("打开文件：./Config/template.ini失败。\n错误信息为：\n"
                                 "./Config/template.ini 不是普通文件，不能用来做型号文件。"))
            << label;
        EXPECT_EQ(Tree(), before) << label;
        EXPECT_TRUE(dlg.isVisible()) << label;
    }
}

// Staging files carry a leading dot, the model's file name and ".saving", with or without a number
// behind it. An add of EB-X41 must succeed although such names are taken, and must remove both of
// its own; the one of EB-1 belongs to another model and stays.
TEST_F(AddModel, LeftoverOfAnAddCutShortGoesWithTheNextAddOfThatModel) {
    m_folder.Write("232Code/Epson/.EB-X41.ini.saving", "half a model");
    m_folder.Write("232Code/Epson/.EB-X41.ini.saving-2", "half a model");
    m_folder.Write("232Code/Epson/.EB-1.ini.saving", "another model's");
    CModelDialog dlg;
    dlg.show();
    Type(dlg, kGood);
    Confirm(dlg);
    EXPECT_TRUE(m_boxes.shown.empty()) << m_boxes.Texts().join("|").toStdString();
    EXPECT_EQ(Tree(), (QStringList{"./232Code", "./232Code/Epson", "./232Code/Epson/.EB-1.ini.saving",
                                   "./232Code/Epson/EB-X41.ini", "./Config", "./Config/template.ini"}));
    EXPECT_NE(m_folder.Read("232Code/Epson/EB-X41.ini").find("Open=02 50 57 52 03\r\n"), std::string::npos);
}

} // namespace
#endif
