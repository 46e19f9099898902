#include "CQarvexDlg.h"

#include "Chrome.h"
#include "DialogTemplate.h"
#include "DialogUnits.h"
#include "ElidedLabel.h"
#include "HandlerGuard.h"
#include "MessageBoxes.h"
#include "Text.h"
#include "TryWindow.h"

#include <QCoreApplication>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>

namespace {

// Dialog template 102, in template order (which is the tab order), with the label that names each control
// to a screen reader (the delay lists and the link rate have names of their own: their labels say only
// 分, 秒 and baud). The labels 品牌, 型号, 奇偶 and 分 are drawn wider than their characters, with nothing
// beside them, so that their English words fit too.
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
    {IDC_STATUS, CtlKind::Static, "", 14, 389, 376, 10},
    {IDC_UNIT_LINE, CtlKind::ElidedStatic, "", 14, 401, 262, 10},
    {IDC_UNIT_COUNT, CtlKind::ElidedStatic, "", 280, 401, 110, 10},
};

constexpr int kDialogWidth = 404;
constexpr int kDialogHeight = 417;

} // namespace

CQarvexDlg::CQarvexDlg(QWidget* parent, QStringList extraPorts)
    : QDialog(parent), m_port(*this, std::move(extraPorts)) {
    m_strPowerOn.clear();
    m_strHdmi.clear();
    m_strVga.clear();
    m_strPowerOff.clear();
    m_hIcon = ApplicationIcon();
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
    m_downloadView = MakeDownloadView(*this);
    m_download = std::make_unique<CDownloadPanel>(*m_downloadView);
    ConnectHandlers();
    ConnectTryEntry();
    OnInitDialog();
}

CQarvexDlg::~CQarvexDlg() = default;

QWidget* CQarvexDlg::GetDlgItem(int id) const {
    return m_items.value(id, nullptr);
}

void CQarvexDlg::CreateControls() {
    m_items = CreateTemplateControls(*this, *m_units, kTemplate102);
    const QHash<int, QWidget*>& items = m_items;
    // The projector's baud rate and parity are only shown: the lists are never enabled.
    items.value(IDC_PARITY)->setEnabled(false);
    items.value(IDC_BAUD)->setEnabled(false);

    m_btnWriteUnit = static_cast<QPushButton*>(items.value(IDC_WRITE_UNIT));
    m_editPowerOn = static_cast<QLineEdit*>(items.value(IDC_POWER_ON));
    m_editPowerOff = static_cast<QLineEdit*>(items.value(IDC_POWER_OFF));
    m_editVga = static_cast<QLineEdit*>(items.value(IDC_VGA));
    m_editHdmi = static_cast<QLineEdit*>(items.value(IDC_HDMI));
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
}

template <class F> void CQarvexDlg::Route(F handler) {
    RunGuarded(this, handler);
}

void CQarvexDlg::ConnectHandlers() {
    connect(m_listBrand.Widget(), &QListWidget::itemSelectionChanged, this, [this] {
        if (m_listBrand.GetCurSel() >= 0) {
            Route([this] { OnSelchangeBrand(); });
        }
    });
    connect(m_listModel.Widget(), &QListWidget::itemSelectionChanged, this, [this] {
        if (m_listModel.GetCurSel() >= 0) {
            Route([this] { OnSelchangeModel(); });
        }
    });
    // 修改 and 复制: on a double-click and in the model list's own menu.
    connect(m_listModel.Widget(), &QListWidget::itemDoubleClicked, this,
            [this] { Route([this] { OnEditModel(); }); });
    m_listModel.Widget()->setContextMenuPolicy(Qt::CustomContextMenu);
    connect(m_listModel.Widget(), &QListWidget::customContextMenuRequested, this,
            [this](const QPoint& at) { Route([this, at] { OnModelContextMenu(at); }); });
    connect(m_btnWriteUnit, &QPushButton::clicked, this, [this] {
        Route([this] { OnWriteUnit(); });
        // A close that came during the download ends the program now that the download is over.
        if (m_closingBoxes && !IsDownloading()) {
            Route([this] { OnClose(); });
        }
    });
    const auto linkChanged = [this](int) { Route([this] { OnLinkSelChange(); }); };
    connect(m_comboPort.Widget(), &QComboBox::currentIndexChanged, this, linkChanged);
    connect(m_comboLinkBaud.Widget(), &QComboBox::currentIndexChanged, this, linkChanged);
    connect(static_cast<CDropDownComboBox*>(m_comboPort.Widget()), &CDropDownComboBox::aboutToShowPopup, this,
            [this] { Route([this] { RefreshPortList(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_ADD)), &QPushButton::clicked, this,
            [this] { Route([this] { OnAddModel(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_DELETE_BRAND)), &QPushButton::clicked, this,
            [this] { Route([this] { OnDeleteBrand(); }); });
    connect(static_cast<QPushButton*>(GetDlgItem(IDC_DELETE_MODEL)), &QPushButton::clicked, this,
            [this] { Route([this] { OnDeleteModel(); }); });
    connect(m_radioV1, &QRadioButton::clicked, this, [this] { Route([this] { OnProtocolV1(); }); });
    connect(m_radioV2, &QRadioButton::clicked, this, [this] { Route([this] { OnProtocolV2(); }); });
    connect(m_btnPort, &QPushButton::clicked, this, [this] { Route([this] { OnOpenClosePort(); }); });
    // An error in the receive handler goes back to the serial control without a message.
    connect(&m_port.Comm(), &CMSComm::OnComm, this, [this] {
        try {
            OnCommEvent();
        } catch (...) {
        }
    });
    connect(&m_port.Comm(), &CMSComm::LineFailed, this, [this](const QString& description) {
        Route([this, description] { OnLineFailed(description); });
    });
}

void CQarvexDlg::UpdateData(bool saveAndValidate) {
    const std::pair<QLineEdit*, std::string*> edits[] = {
        {m_editPowerOn, &m_strPowerOn},
        {m_editHdmi, &m_strHdmi},
        {m_editVga, &m_strVga},
        {m_editPowerOff, &m_strPowerOff},
    };
    for (const auto& [edit, member] : edits) {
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
}

void CQarvexDlg::keyPressEvent(QKeyEvent* event) {
    if (!HandleDialogKeys(*this, event, [this] { accept(); })) {
        QDialog::keyPressEvent(event);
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
