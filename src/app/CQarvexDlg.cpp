#include "CQarvexDlg.h"

#include "Accessibility.h"
#include "Chrome.h"
#include "ControlBehaviour.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "ElidedLabel.h"
#include "HandlerGuard.h"
#include "MessageBoxes.h"
#include "Text.h"
#include "TryWindow.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <iterator>
#include <utility>

namespace {

// Dialog template 102, in template order (which is the tab order), with the label that names each control
// to a screen reader (the delay lists and the link rate have names of their own: their labels say only
// 分, 秒 and baud). The labels 品牌, 型号, 奇偶 and 分 are drawn wider than their characters, with nothing
// beside them, so that their English words fit too. The count of the sitting holds a three-figure run in
// 宋体's half-width Latin letters (This run: 999 written, 999 failed); the status line and the unit line
// end with … where their text does not fit (its tool tip is the whole text).
const CControlTemplate kTemplate102[] = {
    {IDC_WRITE_UNIT, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "写入一体机"), 249, 297, 92,
     21},
    {IDC_POWER_ON, CtlKind::ReadOnlyEdit, "", 218, 78, 160, 12},
    {IDC_POWER_OFF, CtlKind::ReadOnlyEdit, "", 218, 120, 160, 12},
    {IDC_VGA, CtlKind::ReadOnlyEdit, "", 218, 162, 160, 12},
    {IDC_HDMI, CtlKind::ReadOnlyEdit, "", 218, 204, 160, 12},
    {IDC_PANEL, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "参数"), 208, 6, 183, 375},
    {IDC_DELAY_MIN, CtlKind::Combo, "", 222, 247, 46, 58, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "延迟关机时间（分）")},
    {-1, CtlKind::Static, QT_TRANSLATE_NOOP("DialogTemplate", "分"), 281, 250, 16, 8, IDC_DELAY_MIN},
    {IDC_BRAND, CtlKind::ListBox, "", 19, 52, 110, 107},
    {IDC_MODEL, CtlKind::ListBox, "", 19, 185, 109, 107},
    {-1, CtlKind::Static, QT_TRANSLATE_NOOP("DialogTemplate", "品牌"), 21, 40, 30, 8, IDC_BRAND},
    {-1, CtlKind::Static, QT_TRANSLATE_NOOP("DialogTemplate", "型号"), 21, 173, 30, 8, IDC_MODEL},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "投影机"), 12, 6, 182, 376},
    {-1, CtlKind::Static, QT_TRANSLATE_NOOP("DialogTemplate", "波特率"), 218, 35, 28, 11, IDC_BAUD},
    {-1, CtlKind::Static, QT_TRANSLATE_NOOP("DialogTemplate", "奇偶"), 307, 35, 30, 8, IDC_PARITY},
    {IDC_DELAY_SEC, CtlKind::Combo, "", 306, 247, 48, 61, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "延迟关机时间（秒）")},
    {-1, CtlKind::Static, QT_TRANSLATE_NOOP("DialogTemplate", "秒"), 363, 250, 16, 8, IDC_DELAY_SEC},
    {IDC_PORT, CtlKind::PortCombo, "", 62, 304, 65, 45},
    {-1, CtlKind::Static, "Serial ID ", 20, 306, 40, 11, IDC_PORT},
    {IDC_PARITY, CtlKind::ComboList, "", 307, 49, 54, 69},
    {IDC_BAUD, CtlKind::ComboList, "", 218, 49, 54, 69},
    {IDC_ADD, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "增加"), 76, 23, 51, 23},
    {IDC_DELETE_BRAND, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "删除"), 134, 97, 51, 23},
    {IDC_DELETE_MODEL, CtlKind::PushButton, "DEL", 134, 230, 51, 23},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "投影机延迟关机时间"), 213, 231, 171, 43},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "开机"), 213, 67, 172, 30, IDC_POWER_ON},
    {-1, CtlKind::GroupBox, QT_TRANSLATE_NOOP("DialogTemplate", "关机"), 213, 107, 171, 33, IDC_POWER_OFF},
    {-1, CtlKind::GroupBox, "VGA", 213, 151, 172, 30, IDC_VGA},
    {-1, CtlKind::GroupBox, "HDMI", 213, 193, 172, 30, IDC_HDMI},
    {IDC_LINK_BAUD, CtlKind::Combo, "", 60, 326, 65, 47, 0,
     QT_TRANSLATE_NOOP("DialogTemplate", "链路波特率")},
    {-1, CtlKind::Static, "baud", 23, 330, 17, 8, IDC_LINK_BAUD},
    {IDC_PROTOCOL_V1, CtlKind::Radio, "V1.0", 140, 305, 32, 10},
    {IDC_PROTOCOL_V2, CtlKind::Radio, "V2.0", 139, 329, 32, 10},
    {IDC_OPEN_PORT, CtlKind::PushButton, QT_TRANSLATE_NOOP("DialogTemplate", "打开串口"), 105, 351, 50, 14},
    {IDC_PORT_LAMP, CtlKind::Picture, "", 52, 354, 21, 21},
    {IDC_STATUS, CtlKind::ElidedStatic, "", 14, 389, 376, 10},
    {IDC_UNIT_LINE, CtlKind::ElidedStatic, "", 14, 401, 240, 10},
    {IDC_UNIT_COUNT, CtlKind::ElidedStatic, "", 258, 401, 132, 10},
};

constexpr int kDialogWidth = 404;
constexpr int kDialogHeight = 417;

// The code fields of the template, in the order of kCommands.
constexpr int kCodeFieldIds[kCommandCount] = {IDC_POWER_ON, IDC_POWER_OFF, IDC_VGA, IDC_HDMI};

} // namespace

CQarvexDlg::CQarvexDlg(QWidget* parent, QStringList extraPorts)
    : QDialog(parent), m_port(m_portView, std::move(extraPorts)) {
    UseDialogPalette(*this);

    setWindowTitle(QStringLiteral("Telvona_V2.1"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    // The template's size at 宋体 9 pt's units, or smaller units where that would not fit on the screen;
    // the text shrinks with them.
    const QSize templateSize(kDialogWidth, kDialogHeight);
    const double dpi = ScreenLogicalDpi();
    m_units = std::make_unique<CDialogUnits>(FitDialogUnits(templateSize, dpi, ScreenAvailableSize()));
    setFont(DialogFont(9, m_units->Scale96() / dpi));
    setFixedSize(m_units->Size(templateSize));
    CreateControls();
    m_download = std::make_unique<CDownloadPanel>(m_downloadView);
    ConnectHandlers();
    ConnectTryEntry();
    OnInitDialog();
}

CQarvexDlg::~CQarvexDlg() = default;

QWidget* CQarvexDlg::GetDlgItem(int id) const {
    return m_items.value(id, nullptr);
}

std::vector<QWidget*> CQarvexDlg::Items(std::initializer_list<int> ids) const {
    std::vector<QWidget*> controls;
    for (int id : ids) {
        controls.push_back(GetDlgItem(id));
    }
    return controls;
}

void CQarvexDlg::CreateControls() {
    m_items = CreateTemplateControls(*this, *m_units, kTemplate102);
    const QHash<int, QWidget*>& items = m_items;
    // The projector's baud rate and parity are only shown: the lists are never enabled.
    items.value(IDC_PARITY)->setEnabled(false);
    items.value(IDC_BAUD)->setEnabled(false);

    m_btnWriteUnit = static_cast<QPushButton*>(items.value(IDC_WRITE_UNIT));
    for (const CCommandRow& row : kCommands) {
        m_editCodes[row.command] =
            static_cast<QLineEdit*>(items.value(kCodeFieldIds[CommandIndex(row.command)]));
    }
    m_comboDelayMin.Attach(static_cast<QComboBox*>(items.value(IDC_DELAY_MIN)), true);
    m_comboDelaySec.Attach(static_cast<QComboBox*>(items.value(IDC_DELAY_SEC)), true);
    m_comboPort.Attach(static_cast<QComboBox*>(items.value(IDC_PORT)), true);
    m_comboLinkBaud.Attach(static_cast<QComboBox*>(items.value(IDC_LINK_BAUD)), true);
    m_listBrand.Attach(static_cast<QListWidget*>(items.value(IDC_BRAND)), true);
    m_listModel.Attach(static_cast<QListWidget*>(items.value(IDC_MODEL)), true);
    m_comboBaud.Attach(static_cast<QComboBox*>(items.value(IDC_BAUD)), false);
    m_comboParity.Attach(static_cast<QComboBox*>(items.value(IDC_PARITY)), false);
    m_radioV1 = static_cast<QRadioButton*>(items.value(IDC_PROTOCOL_V1));
    m_radioV2 = static_cast<QRadioButton*>(items.value(IDC_PROTOCOL_V2));
    m_btnPort = static_cast<QPushButton*>(items.value(IDC_OPEN_PORT));
    m_staticPortLamp = static_cast<QLabel*>(items.value(IDC_PORT_LAMP));
    m_staticStatus = static_cast<QLabel*>(items.value(IDC_STATUS));
    m_staticUnitLine = static_cast<CElidedLabel*>(items.value(IDC_UNIT_LINE));
    m_staticUnitCount = static_cast<CElidedLabel*>(items.value(IDC_UNIT_COUNT));
    m_staticUnitLine->setAccessibleDescription(
        QCoreApplication::translate("CQarvexDlg", "上一台一体机的写入结果"));
    m_staticUnitCount->setAlignment(Qt::AlignRight | Qt::AlignTop);

    // The two delete buttons say what they delete; their captions stay.
    const std::pair<int, const char*> deletes[] = {
        {IDC_DELETE_BRAND, QT_TRANSLATE_NOOP("CQarvexDlg", "删除品牌")},
        {IDC_DELETE_MODEL, QT_TRANSLATE_NOOP("CQarvexDlg", "删除型号")}};
    for (const auto& [id, what] : deletes) {
        const QString text = QCoreApplication::translate("CQarvexDlg", what);
        items.value(id)->setToolTip(text);
        items.value(id)->setAccessibleName(text);
    }
    // The loaded model's baud rate and parity are only shown, but drawn as readable as the fields beside
    // them: in the colours of an enabled list.
    for (int id : {IDC_BAUD, IDC_PARITY}) {
        QWidget* shown = items.value(id);
        QPalette colours = shown->palette();
        for (QPalette::ColorRole role : {QPalette::Text, QPalette::ButtonText, QPalette::WindowText}) {
            colours.setBrush(QPalette::Disabled, role, colours.brush(QPalette::Active, role));
        }
        shown->setPalette(colours);
    }
    // The code fields are read, never typed in: no tab stops (a screen reader still reads them).
    for (QLineEdit* edit : m_editCodes) {
        edit->setFocusPolicy(Qt::NoFocus);
    }
    // V1.0 and V2.0 are one choice, the protocol.
    GroupRadioButtons({m_radioV1, m_radioV2}, QCoreApplication::translate("CQarvexDlg", "协议"));
    SetEmptyName(*m_staticStatus, QCoreApplication::translate("CQarvexDlg", "状态栏"));
    KeepTheWheelOffUnfocusedChoices(*this);
    WatchContextMenuKeys(*m_listModel.Widget());
    // Tab follows the eye: the projector's lists, the delay, the link, the two big buttons, then the
    // library's buttons. The brand list has the focus first.
    const int tabOrder[] = {IDC_BRAND,     IDC_MODEL,        IDC_DELAY_MIN,   IDC_DELAY_SEC, IDC_PORT,
                            IDC_LINK_BAUD, IDC_PROTOCOL_V1,  IDC_PROTOCOL_V2, IDC_OPEN_PORT, IDC_WRITE_UNIT,
                            IDC_ADD,       IDC_DELETE_BRAND, IDC_DELETE_MODEL};
    for (std::size_t i = 1; i < std::size(tabOrder); ++i) {
        setTabOrder(items.value(tabOrder[i - 1]), items.value(tabOrder[i]));
    }
    items.value(IDC_BRAND)->setFocus();
}

template <class F> void CQarvexDlg::Route(F handler) {
    RunGuarded(this, handler);
}

void CQarvexDlg::ConnectHandlers() {
    connect(m_listBrand.Widget(), &QListWidget::itemSelectionChanged, this, [this] {
        if (m_listBrand.GetCurSel() >= 0) {
            Route([this] { m_library.OnSelchangeBrand(); });
        }
    });
    connect(m_listModel.Widget(), &QListWidget::itemSelectionChanged, this, [this] {
        if (m_listModel.GetCurSel() >= 0) {
            Route([this] { m_library.OnSelchangeModel(); });
        }
    });
    // 修改 and 复制: on a double-click and in the model list's own menu.
    connect(m_listModel.Widget(), &QListWidget::itemDoubleClicked, this,
            [this] { Route([this] { m_library.OnEditModel(); }); });
    m_listModel.Widget()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_listModel.Widget(), &QListWidget::customContextMenuRequested, this, [this](const QPoint& at) {
        Route([this, at] {
            QMenu* menu = m_library.OnModelContextMenu(at);
            if (menu && ContextMenuFromKeyboard(*m_listModel.Widget())) {
                ActivateFirstEntryWhenShown(*menu);
            }
        });
    });
    connect(m_btnWriteUnit, &QPushButton::clicked, this, [this] {
        Route([this] { OnWriteUnit(); });
        if (IsDownloading()) {
            return; // a press on the cancel button: the download goes on
        }
        // A close that came during the download ends the program now that the download is over.
        if (m_closingBoxes) {
            Route([this] { OnClose(); });
            return;
        }
        // However the download ended (written, failed, cancelled, refused), the next Enter or Space
        // writes the next unit: the focus is on the write button, not on whatever the lock moved it to.
        m_btnWriteUnit->setFocus(Qt::OtherFocusReason);
    });
    const auto linkChanged = [this](int) { Route([this] { m_port.OnLinkSelChange(); }); };
    connect(m_comboPort.Widget(), &QComboBox::currentIndexChanged, this, linkChanged);
    connect(m_comboLinkBaud.Widget(), &QComboBox::currentIndexChanged, this, linkChanged);
    connect(static_cast<CDropDownComboBox*>(m_comboPort.Widget()), &CDropDownComboBox::aboutToShowPopup, this,
            [this] { Route([this] { m_port.RefreshPortList(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_ADD)), &QPushButton::clicked, this,
            [this] { Route([this] { m_library.OnAddModel(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_DELETE_BRAND)), &QPushButton::clicked, this,
            [this] { Route([this] { m_library.OnDeleteBrand(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_DELETE_MODEL)), &QPushButton::clicked, this,
            [this] { Route([this] { m_library.OnDeleteModel(); }); });
    // A click (or Space) on the protocol that is checked already changes nothing, the link rate neither.
    connect(m_radioV1, &QRadioButton::clicked, this, [this] {
        if (m_port.Protocol() != 0) {
            Route([this] { m_port.OnProtocolV1(); });
        }
    });
    connect(m_radioV2, &QRadioButton::clicked, this, [this] {
        if (m_port.Protocol() == 0) {
            Route([this] { m_port.OnProtocolV2(); });
        }
    });
    connect(m_btnPort, &QPushButton::clicked, this, [this] { Route([this] { OnOpenClosePort(); }); });
    // An error in the receive handler goes back to the serial control without a message.
    connect(&m_port.Comm(), &CSerialControl::OnComm, this, [this] {
        try {
            m_port.OnCommEvent();
        } catch (...) {
        }
    });
    connect(&m_port.Comm(), &CSerialControl::LineFailed, this, [this](const QString& description) {
        Route([this, description] { m_port.OnLineFailed(description); });
    });
}

void CQarvexDlg::UpdateData(bool saveAndValidate) {
    for (const CCommandRow& row : kCommands) {
        QLineEdit* edit = m_editCodes[row.command];
        std::string* member = &m_codes[row.command];
        if (saveAndValidate) {
            *member = ToFileBytes(edit->text());
        } else {
            edit->setText(FromFileBytes(*member));
            edit->setCursorPosition(0);
        }
    }
    m_port.UpdateData(saveAndValidate);
}

void CQarvexDlg::OnInitDialog() {
    UpdateData(false);
    ApplyChrome();
    m_hIcon = ApplicationIcon(m_pictures);
    setWindowIcon(m_hIcon);

    m_library.FillLists();

    for (int i = 0; i <= 3; ++i) {
        m_comboDelayMin.InsertString(i, std::to_string(i));
    }
    m_comboDelayMin.SetCurSel(1);
    for (int i = 0; i < 60; ++i) {
        m_comboDelaySec.InsertString(i, std::to_string(i));
    }
    m_comboDelaySec.SetCurSel(0);

    m_port.OnInitDialog();
    // The port list comes once the window is up: the posted call runs as soon as the event loop starts,
    // and sends the window system the window's map before it asks the system for its ports.
    QMetaObject::invokeMethod(
        this,
        [this] {
            FlushWindowSystem();
            Route([this] { m_port.RefreshPortList(); });
        },
        Qt::QueuedConnection);
}

void CQarvexDlg::keyPressEvent(QKeyEvent* event) {
    // The window is the sitting: no key ends it (only its close does). Escape does nothing here; Enter
    // does what a click does on the control that has the focus, or nothing.
    const Qt::KeyboardModifiers modifiers = event->modifiers() & ~Qt::KeypadModifier;
    if (event->key() == Qt::Key_Escape && modifiers == Qt::NoModifier) {
        event->accept();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) && modifiers == Qt::NoModifier) {
        event->accept();
        Route([this] { OnEnterKey(); });
        return;
    }
    QDialog::keyPressEvent(event);
}

void CQarvexDlg::OnEnterKey() {
    QWidget* focus = focusWidget();
    if (!focus) {
        return;
    }
    if (auto* button = qobject_cast<QPushButton*>(focus)) {
        if (!button->isEnabled()) {
            return;
        }
        // On the cancel button of a running download the button asks first, as a click does.
        button->click();
        return;
    }
    if (auto* list = qobject_cast<QListWidget*>(focus)) {
        // The entry under the cursor is selected, as a click on it selects it.
        if (QListWidgetItem* item = list->currentItem(); item && !item->isSelected()) {
            list->setCurrentItem(item, QItemSelectionModel::ClearAndSelect);
        }
        return;
    }
    QComboBox* combo = qobject_cast<QComboBox*>(focus);
    if (!combo && focus->parentWidget()) {
        combo = qobject_cast<QComboBox*>(focus->parentWidget());
    }
    if (combo && combo->isEditable()) {
        // The typed text chooses the entry it names; any other text stays as typed.
        const int named = combo->findText(combo->currentText().trimmed(), Qt::MatchExactly);
        if (named >= 0 && named != combo->currentIndex()) {
            combo->setCurrentIndex(named);
        }
    }
}

void CQarvexDlg::accept() {
    if (IsDownloading()) {
        return;
    }
    QDialog::accept();
}

void CQarvexDlg::reject() {
    if (IsDownloading()) {
        return;
    }
    QDialog::reject();
}
