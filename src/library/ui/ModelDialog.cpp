#include "ModelDialog.h"

#include "ChangeLock.h"
#include "Chrome.h"
#include "CodeLibrary.h"
#include "CodeText.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "ElidedLabel.h"
#include "FileNames.h"
#include "HandlerGuard.h"
#include "LibraryFiles.h"
#include "MessageBoxes.h"
#include "ModelCheck.h"
#include "ModelSave.h"
#include "NameText.h"
#include "Text.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <filesystem>
#include <vector>

namespace fs = std::filesystem;

namespace {

// Dialog template 135, in template order (which is the tab order: top to bottom, left to right), with the
// label or frame that names each field to a screen reader. The frames say what the fields take and use the
// main window's words (开机, 关机, 奇偶). The labels 波特率 and 奇偶 are drawn wider than their characters,
// up to their lists, for their English words in a font with 宋体's wide Latin letters (AR PL UMing).

const CControlTemplate kTemplate135[] = {
    {IDC_ADD_BRAND, CtlKind::Edit, "", 19, 22, 40, 14},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "品牌"), 7, 10, 62, 35, IDC_ADD_BRAND},
    {IDC_ADD_MODEL, CtlKind::Edit, "", 94, 22, 40, 14},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "型号"), 87, 10, 62, 35, IDC_ADD_MODEL},
    {IDC_ADD_BAUD, CtlKind::ComboList, "", 44, 59, 43, 83},
    {-1, CtlKind::Static, QT_TRANSLATE_NOOP("DialogTemplate", "波特率"), 11, 62, 30, 8, IDC_ADD_BAUD},
    {IDC_ADD_PARITY, CtlKind::ComboList, "", 143, 61, 43, 39},
    {-1, CtlKind::Static, QT_TRANSLATE_NOOP("DialogTemplate", "奇偶"), 113, 62, 29, 8, IDC_ADD_PARITY},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "参数"), 7, 49, 207, 36},
    {IDC_ADD_OPEN, CtlKind::Edit, "", 13, 104, 193, 14},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "开机（十六进制或文字，如 \"PWR ON\" 0D）"),
     7, 91, 207, 56, IDC_ADD_OPEN},
    {IDC_ADD_OPEN_BYTES, CtlKind::Static, "", 13, 120, 193, 22, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "开机的字节")},
    {IDC_ADD_CLOSE, CtlKind::Edit, "", 13, 168, 193, 14},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "关机（十六进制或文字，如 PWR OFF<CR>）"), 7,
     155, 207, 56, IDC_ADD_CLOSE},
    {IDC_ADD_CLOSE_BYTES, CtlKind::Static, "", 13, 184, 193, 22, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "关机的字节")},
    {IDC_ADD_VGA, CtlKind::Edit, "", 13, 230, 193, 14},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "VGA（十六进制或文字，如 02 56 47 41 03）"),
     7, 217, 207, 56, IDC_ADD_VGA},
    {IDC_ADD_VGA_BYTES, CtlKind::Static, "", 13, 246, 193, 22, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "VGA的字节")},
    {IDC_ADD_HDMI, CtlKind::Edit, "", 13, 292, 193, 14},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "HDMI（十六进制或文字，如 <STX>HDMI<ETX>）"),
     7, 277, 207, 55, IDC_ADD_HDMI},
    {IDC_ADD_HDMI_BYTES, CtlKind::Static, "", 13, 308, 193, 22, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "HDMI的字节")},
    {IDC_ADD_CONFIRM, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "确定"), 31, 338, 44, 19},
    {IDC_ADD_CANCEL, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "取消"), 146, 338, 44, 19},
};

// Each code group is 20 units taller than the field alone needs, for the two lines of its preview.
constexpr int kDialogWidth = 221;
constexpr int kDialogHeight = 368;

CModelDialog::CModalRunner& Runner() {
    static CModelDialog::CModalRunner runner;
    return runner;
}

// The code fields of the template and their previews, one per command in the order of kCommands (the
// order they are checked).
struct CCodeField {
    Command command;
    int id;
    int previewId;
};

const CCodeField kCodeFields[] = {
    {Command::PowerOn, IDC_ADD_OPEN, IDC_ADD_OPEN_BYTES},
    {Command::PowerOff, IDC_ADD_CLOSE, IDC_ADD_CLOSE_BYTES},
    {Command::Vga, IDC_ADD_VGA, IDC_ADD_VGA_BYTES},
    {Command::Hdmi, IDC_ADD_HDMI, IDC_ADD_HDMI_BYTES},
};
static_assert(sizeof kCodeFields / sizeof kCodeFields[0] == kCommandCount, "a code field per command");

const CCodeField* FieldOf(int id) {
    for (const CCodeField& field : kCodeFields) {
        if (field.id == id) {
            return &field;
        }
    }
    return nullptr;
}

// What a code field holds, as the reader takes it: the typed characters in UTF-8.
std::string TypedCode(const QLineEdit& edit) {
    return edit.text().toUtf8().toStdString();
}

// The same entry of a list, compared whole; none when it lacks one.
void SelectExactly(CComboBox& list, const std::string& text) {
    list.SetCurSel(text.empty() ? -1 : list.Widget()->findText(FromNameBytes(text), Qt::MatchFixedString));
}

// The same entry of the file system: the same path, or two names of one file (a case-insensitive disk).
bool SameEntry(const std::string& a, const std::string& b) {
    if (a == b) {
        return true;
    }
    std::error_code ec;
    return fs::equivalent(NativePath(a), NativePath(b), ec);
}

// The list's text from a member: the first entry that begins with it (either case); none when empty.
void SelectByPrefix(CComboBox& list, const std::string& text) {
    if (text.empty()) {
        return;
    }
    const QString prefix = FromNameBytes(text);
    for (int i = 0; i < list.GetCount(); ++i) {
        if (list.Widget()->itemText(i).startsWith(prefix, Qt::CaseInsensitive)) {
            list.SetCurSel(i);
            return;
        }
    }
}

// Text wrapped at the label's width, as much as its box holds, with … where it is cut.
QString WrappedToFit(const QLabel& label, const QString& text) {
    const QFontMetrics metrics(label.font());
    const QRect box = label.contentsRect();
    const auto fits = [&](const QString& shown) {
        const QRect needed = metrics.boundingRect(QRect(0, 0, box.width(), 1 << 20), Qt::TextWordWrap, shown);
        return needed.height() <= box.height();
    };
    if (fits(text)) {
        return text;
    }
    const QChar ellipsis(0x2026);
    QString cut = text;
    while (!cut.isEmpty() && !fits(cut + ellipsis)) {
        cut.chop(1);
    }
    return cut + ellipsis;
}

std::string SelectedText(const CComboBox& list) {
    const int sel = list.GetCurSel();
    return sel >= 0 ? list.GetLBText(sel) : std::string();
}

} // namespace

CModelDialog::CModelDialog(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("ADD"));
    setWindowIcon(ApplicationIcon());
    UseDialogPalette(*this);
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont(10));
    CreateControls();
    OnInitDialog();
}

CModelDialog::~CModelDialog() = default;

void CModelDialog::SetModalRunner(CModalRunner runner) {
    Runner() = std::move(runner);
}

int CModelDialog::DoModal() {
    if (Runner()) {
        return Runner()(*this);
    }
    return exec();
}

void CModelDialog::CreateControls() {
    // The units of the dialog's font; on a screen too small for them, the smaller ones that fit
    // (FitDialogUnits, as the main dialog does), with the font shrunk alike.
    const QSize templateSize(kDialogWidth, kDialogHeight);
    const double dpi = ScreenLogicalDpi();
    const CDialogUnits fitted = FitDialogUnits(templateSize, dpi, ScreenAvailableSize());
    const CDialogUnits own(font());
    const bool shrink = fitted.Size(templateSize).height() < own.Size(templateSize).height() ||
                        fitted.Size(templateSize).width() < own.Size(templateSize).width();
    if (shrink) {
        setFont(DialogFont(10, fitted.Scale96() / dpi));
    }
    const CDialogUnits units = shrink ? fitted : own;
    setFixedSize(units.Size(templateSize));
    m_items = CreateTemplateControls(*this, units, kTemplate135);
    m_comboParity.Attach(static_cast<QComboBox*>(m_items.value(IDC_ADD_PARITY)), false);
    m_comboBaudRate.Attach(static_cast<QComboBox*>(m_items.value(IDC_ADD_BAUD)), false);

    for (const CCodeField& field : kCodeFields) {
        auto* preview = static_cast<QLabel*>(m_items.value(field.previewId));
        preview->setTextInteractionFlags(Qt::TextSelectableByMouse);
        const int id = field.id;
        connect(Edit(id), &QLineEdit::textChanged, this, [this, id] { UpdatePreview(id); });
        UpdatePreview(id);
    }

    connect(static_cast<QPushButton*>(m_items.value(IDC_ADD_CANCEL)), &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { OnDiscard(); }); });
    connect(static_cast<QPushButton*>(m_items.value(IDC_ADD_CONFIRM)), &QPushButton::clicked, this,
            [this] { RunGuarded(this, [this] { OnConfirm(); }); });
}

QLineEdit* CModelDialog::Edit(int id) const {
    return static_cast<QLineEdit*>(m_items.value(id));
}

void CModelDialog::UpdateData(bool saveAndValidate) {
    const std::pair<int, std::string*> names[] = {{IDC_ADD_BRAND, &m_strBrand}, {IDC_ADD_MODEL, &m_strModel}};
    for (const auto& [id, member] : names) {
        if (saveAndValidate) {
            *member = ToNameBytes(Edit(id)->text());
        } else {
            Edit(id)->setText(FromNameBytes(*member));
        }
    }
    for (const CCodeField& field : kCodeFields) {
        std::string& member = m_codes[field.command];
        if (saveAndValidate) {
            member = ToFileBytes(Edit(field.id)->text());
        } else {
            Edit(field.id)->setText(FromFileBytes(member));
        }
    }
    if (saveAndValidate) {
        m_strBaudRate = SelectedText(m_comboBaudRate);
        m_strParityName = SelectedText(m_comboParity);
    } else {
        SelectByPrefix(m_comboBaudRate, m_strBaudRate);
        SelectByPrefix(m_comboParity, m_strParityName);
    }
}

void CModelDialog::OnInitDialog() {
    UpdateData(false);
    // The main dialog's lists: every rate it offers, and the five parities at their codes' positions.
    for (int rate : kBaudRates) {
        m_comboBaudRate.AddString(std::to_string(rate));
    }
    for (const char* name : kParityNames) {
        m_comboParity.AddString(name);
    }
    m_comboBaudRate.SetCurSel(-1);
    m_comboParity.SetCurSel(-1);
    m_opened = Typed();
    // A name is typed first: the dialog opens in the brand field.
    Edit(IDC_ADD_BRAND)->setFocus();
}

void CModelDialog::PrefillBrand(const std::string& brand) {
    m_strBrand = brand;
    m_strOpenedBrand = brand;
    Edit(IDC_ADD_BRAND)->setText(FromNameBytes(brand));
    m_opened = Typed();
    // With the brand given, the model's name comes next.
    Edit(IDC_ADD_MODEL)->setFocus();
}

void CModelDialog::OpenModel(Mode mode, const std::string& brand, const std::string& model,
                             const CModelText& values) {
    m_mode = mode;
    m_strOpenedBrand = brand;
    m_strOpenedModel = model;
    setWindowTitle(mode == Mode::Duplicate ? QCoreApplication::translate("CModelDialog", "复制")
                                           : QCoreApplication::translate("CModelDialog", "修改"));
    m_strBrand = brand;
    m_strModel = model;
    m_codes = values.codes;
    UpdateData(false);
    SelectExactly(m_comboBaudRate, values.baudRate);
    const bool parityDigit = values.parity.size() == 1 && values.parity[0] >= '0' &&
                             values.parity[0] <= static_cast<char>('0' + kMaxParityCode);
    m_comboParity.SetCurSel(parityDigit ? values.parity[0] - '0' : -1);
    m_opened = Typed();
    Edit(IDC_ADD_MODEL)->setFocus();
}

void CModelDialog::UpdatePreview(int id) {
    const CCodeField* field = FieldOf(id);
    if (!field) {
        return;
    }
    auto* label = static_cast<QLabel*>(m_items.value(field->previewId));
    const CCodePreview preview = PreviewCode(TypedCode(*Edit(id)));
    // The bytes stand on two lines that keep their starts (the count leads the second one), each cut in
    // whole bytes and names with … where it is too long; a refusal wraps at the field's width, cut with …
    // where its box ends. Each tool tip holds it whole.
    const QString text = preview.ok
                             ? FromUtf8(preview.hexLine) + QLatin1Char('\n') + FromUtf8(preview.textLine)
                             : FromUtf8(preview.hexLine);
    label->setWordWrap(!preview.ok);
    if (preview.ok) {
        const QFontMetrics metrics(label->font());
        const int width = label->contentsRect().width();
        label->setText(ElidedAtTokens(metrics, FromUtf8(preview.hexLine), width) + QLatin1Char('\n') +
                       ElidedAtTokens(metrics, FromUtf8(preview.textLine), width));
    } else {
        label->setText(WrappedToFit(*label, text));
    }
    label->setToolTip(text);
    Edit(id)->setToolTip(preview.ok ? QString() : text);
    // The piece that cannot be read stands out in red.
    QPalette palette = label->palette();
    palette.setColor(QPalette::WindowText,
                     preview.ok ? this->palette().color(QPalette::WindowText) : Qt::red);
    label->setPalette(palette);
}

QStringList CModelDialog::Typed() const {
    QStringList typed;
    std::vector<int> ids = {IDC_ADD_BRAND, IDC_ADD_MODEL};
    for (const CCodeField& field : kCodeFields) {
        ids.push_back(field.id);
    }
    for (int id : ids) {
        typed << Edit(id)->text();
    }
    typed << QString::number(m_comboBaudRate.GetCurSel()) << QString::number(m_comboParity.GetCurSel());
    return typed;
}

bool CModelDialog::HasTyping() const {
    return Typed() != m_opened;
}

void CModelDialog::Refuse(int id, const std::string& message) {
    m_lock.reset();
    QarvexMessageBox(this, FromUtf8(message), MbButtons::Ok, MbIcon::Exclamation);
    QLineEdit* edit = Edit(id);
    edit->setFocus();
    edit->selectAll();
}

void CModelDialog::RefuseChoice(int id, const std::string& message) {
    m_lock.reset();
    QarvexMessageBox(this, FromUtf8(message), MbButtons::Ok, MbIcon::Exclamation);
    m_items.value(id)->setFocus();
}

void CModelDialog::OnConfirm() {
    UpdateData(true);

    // Names decide paths and codes go to the unit: both are checked before anything is created. A name the
    // library holds (the ones the dialog opened with first) stays the bytes it was read as; only a new name
    // is checked and written anew, in the library's form.
    // What is there is looked at, and written, under the library's lock: another copy of the tool saving
    // the same model meanwhile waits, or is told who holds it. Kept only once the model is saved; a
    // refusal's message lets it go before it shows (Refuse).
    m_lock = LockForChange(this);
    if (!m_lock) {
        return;
    }
    struct CKeepOnlyWhenSaved {
        CModelDialog& dialog;
        ~CKeepOnlyWhenSaved() {
            if (!dialog.m_bSaved) {
                dialog.m_lock.reset();
            }
        }
    } const keep{*this};
    const CNameText nameText = QtNameText();
    const std::string typedBrand = Edit(IDC_ADD_BRAND)->text().toStdString();
    const std::string typedModel = Edit(IDC_ADD_MODEL)->text().toStdString();
    std::vector<std::string> brands;
    ListBrandFolders(kCodeLibraryRoot, brands);
    if (!m_strOpenedBrand.empty()) {
        brands.insert(brands.begin(), m_strOpenedBrand);
    }
    if (const std::string refusal = CheckTypedName(NameField::Brand, typedBrand, brands, nameText);
        !refusal.empty()) {
        Refuse(IDC_ADD_BRAND, refusal);
        return;
    }
    m_strBrand = TypedNameBytes(typedBrand, brands, std::string(), nameText);
    std::vector<std::string> models;
    ListModelFiles(BrandPath(m_strBrand), models);
    if (m_mode != Mode::Add && m_strBrand == m_strOpenedBrand) {
        models.insert(models.begin(), m_strOpenedModel);
    }
    if (const std::string refusal = CheckTypedName(NameField::Model, typedModel, models, nameText);
        !refusal.empty()) {
        Refuse(IDC_ADD_MODEL, refusal);
        return;
    }
    m_strModel = TypedNameBytes(typedModel, models, m_strBrand, nameText);
    // What a download would refuse is not saved: a rate and a parity must be chosen, each code must read.
    if (m_strBaudRate.empty()) {
        RefuseChoice(IDC_ADD_BAUD,
                     QCoreApplication::translate("CModelDialog", "请选择波特率。").toStdString());
        return;
    }
    if (m_strParityName.empty()) {
        RefuseChoice(IDC_ADD_PARITY,
                     QCoreApplication::translate("CModelDialog", "请选择校验方式。").toStdString());
        return;
    }
    // Each code as the reader takes it, stored in the file's hex form.
    for (const CCodeField& field : kCodeFields) {
        const CCodeParse parse = ParseCodeText(TypedCode(*Edit(field.id)));
        if (!parse.ok) {
            Refuse(field.id, QCoreApplication::translate("CModelDialog", "%1代码有误：%2")
                                 .arg(QCoreApplication::translate("CModelDialog", RowOf(field.command).title),
                                      FromUtf8(DescribeRefusal(parse.refusal)))
                                 .toStdString());
            return;
        }
        m_codes[field.command] = CodeHex(parse.bytes);
    }
    const std::string brandPath = BrandPath(m_strBrand);
    const std::string modelPath = ModelPath(brandPath, m_strModel);
    const std::string openedPath =
        m_mode == Mode::Add ? std::string() : ModelPath(BrandPath(m_strOpenedBrand), m_strOpenedModel);
    const bool sameFile = m_mode != Mode::Add && SameEntry(modelPath, openedPath);
    if (m_mode == Mode::Duplicate && sameFile) {
        Refuse(IDC_ADD_MODEL,
               QCoreApplication::translate("CModelDialog", "复制的型号要有一个新的名称。").toStdString());
        return;
    }
    // A team library writes nothing through a link (a teammate can push one); a model moved under a new
    // name removes the old file, never through a linked brand folder.
    const std::string folder = FolderOf(kCodeLibraryRoot);
    std::string refusal = TeamLinkRefusal(folder, modelPath);
    if (refusal.empty() && m_mode == Mode::Edit && !sameFile) {
        refusal = TeamLinkRefusal(folder, openedPath, WriteKind::Removal);
    }
    if (!refusal.empty()) {
        m_lock.reset();
        QarvexMessageBox(this,
                         FromUtf8(refusal) + QCoreApplication::translate("CModelDialog", "\n没有保存型号。"),
                         MbButtons::Ok, MbIcon::Exclamation);
        return;
    }
    if (!sameFile && TypeOf(modelPath, false) != EntryType::None) {
        const QString question =
            QCoreApplication::translate("CModelDialog",
                                        "品牌“%1”中已经有型号“%2”。\n要用这次填写的内容替换它吗？")
                .arg(FromNameBytes(m_strBrand), FromNameBytes(m_strModel));
        if (QarvexMessageBox(this, question, MbButtons::YesNo, MbIcon::Question) != kIdYes) {
            return;
        }
    }

    // A brand folder made for this model goes again when the model is not made.
    CBrandFolderForSave brandFolder(brandPath);
    if (!brandFolder.Problem().empty()) {
        QarvexMessageBox(this,
                         QCoreApplication::translate("CModelDialog", "创建文件：%1失败。\n错误信息为：\n%2")
                             .arg(FromNameBytes(ShownPath(modelPath)), FromUtf8(brandFolder.Problem())),
                         MbButtons::Ok, MbIcon::Exclamation);
        return;
    }
    const CModelValues values{m_strBaudRate, m_strParityName, m_codes};
    if (!(m_mode == Mode::Add ? SaveNew(modelPath, values) : SaveOpened(modelPath, openedPath, values))) {
        return;
    }
    brandFolder.Keep();
    m_bSaved = true;

    // Moved under a new name: the old file goes only now that the new one is in place.
    if (m_mode == Mode::Edit && !sameFile) {
        if (const std::string stayed = DeleteModelFile(BrandPath(m_strOpenedBrand), m_strOpenedModel);
            !stayed.empty()) {
            QarvexMessageBox(
                this,
                QCoreApplication::translate("CModelDialog", "型号已保存为“%1”，原来的型号“%2”没有删除：")
                        .arg(FromNameBytes(m_strModel), FromNameBytes(m_strOpenedModel)) +
                    FromUtf8(stayed),
                MbButtons::Ok, MbIcon::Exclamation);
        }
    }

    UpdateData(false);
    QDialog::done(0);
}

bool CModelDialog::SaveNew(const std::string& modelPath, const CModelValues& values) {
    const CSaveResult saved =
        SaveNewModelFile(kTemplatePath, modelPath, FromNameBytes(m_strModel).toStdString(), values);
    QString message;
    switch (saved.failure) {
    case SaveFailure::None:
        return true;
    case SaveFailure::OpenTemplate:
        message = QCoreApplication::translate("CModelDialog", "打开文件：%1失败。\n错误信息为：\n%2")
                      .arg(FromNameBytes(ShownPath(kTemplatePath)), FromUtf8(saved.description));
        break;
    case SaveFailure::CreateModel:
        message = QCoreApplication::translate("CModelDialog", "创建文件：%1失败。\n错误信息为：\n%2")
                      .arg(FromNameBytes(ShownPath(modelPath)), FromUtf8(saved.description));
        break;
    case SaveFailure::BadTemplate:
        message = QCoreApplication::translate("CModelDialog", "模板文件 %1 不能用来做型号文件：")
                      .arg(FromNameBytes(ShownPath(kTemplatePath))) +
                  FromUtf8(saved.description) +
                  QCoreApplication::translate("CModelDialog", "\n没有保存型号。");
        break;
    case SaveFailure::BadModel:
    case SaveFailure::OtherNames:
        message =
            FromUtf8(saved.description) + QCoreApplication::translate("CModelDialog", "\n没有保存型号。");
        break;
    }
    QarvexMessageBox(this, message, MbButtons::Ok, MbIcon::Exclamation);
    return false;
}

bool CModelDialog::SaveOpened(const std::string& modelPath, const std::string& openedPath,
                              const CModelValues& values) {
    // The opened model's own bytes, with only its six values changed: its other lines, its encoding and
    // its mode stay, a link stays a link. A file that cannot be read throws before anything is written.
    const CSaveResult saved =
        SaveEditedModelFile(openedPath, modelPath, FromNameBytes(m_strModel).toStdString(), values);
    if (saved.failure != SaveFailure::None) {
        QarvexMessageBox(this,
                         FromUtf8(saved.description) +
                             QCoreApplication::translate("CModelDialog", "\n没有保存型号。"),
                         MbButtons::Ok, MbIcon::Exclamation);
        return false;
    }
    return true;
}

void CModelDialog::OnDiscard() {
    QDialog::done(0);
}

void CModelDialog::reject() {
    // Escape and the frame's close button: what was typed goes only once the user says so.
    RunGuarded(this, [this] {
        if (HasTyping() &&
            QarvexMessageBox(this, QCoreApplication::translate("CModelDialog", "放弃已填写的内容吗？"),
                             MbButtons::YesNoDefaultNo, MbIcon::Question) != kIdYes) {
            return;
        }
        QDialog::reject();
    });
}

void CModelDialog::keyPressEvent(QKeyEvent* event) {
    // Enter outside a push button does what 确定 does, with its checks.
    const bool handled =
        HandleDialogKeys(*this, event, [this] { RunGuarded(this, [this] { OnConfirm(); }); });
    if (!handled) {
        QDialog::keyPressEvent(event);
    }
}
