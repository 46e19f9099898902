#include "CQarvexDlg.h"

#include "Chrome.h"
#include "CodeLibrary.h"
#include "DialogUnits.h"
#include "HandlerGuard.h"
#include "PortList.h"
#include "Text.h"

#include <QGroupBox>
#include <QHash>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <vector>

std::string g_strBrandPath;

namespace {

enum class Kind { PushButton, Edit, GroupBox, Combo, ComboList, ListBox, Static, Radio, Picture };

// Dialog template 102, in template order (which is the tab order): id, kind, text, x, y, cx, cy in
// dialog units. Ids of -1 are labels and frames that no handler addresses.
struct CControlTemplate {
    int id;
    Kind kind;
    const char* text;
    int x, y, cx, cy;
};

const CControlTemplate kTemplate102[] = {
    {IDC_WRITE_UNIT, Kind::PushButton, "写入一体机", 249, 297, 92, 21},
    {IDC_POWER_ON, Kind::Edit, "", 218, 78, 160, 12},
    {IDC_POWER_OFF, Kind::Edit, "", 218, 120, 160, 12},
    {IDC_VGA, Kind::Edit, "", 218, 162, 160, 12},
    {IDC_HDMI, Kind::Edit, "", 218, 204, 160, 12},
    {IDC_PANEL, Kind::GroupBox, "参数", 208, 6, 183, 375},
    {IDC_DELAY_MIN, Kind::Combo, "", 222, 247, 46, 58},
    {-1, Kind::Static, "分", 281, 250, 8, 8},
    {IDC_BRAND, Kind::ListBox, "", 19, 52, 110, 107},
    {IDC_MODEL, Kind::ListBox, "", 19, 185, 109, 107},
    {-1, Kind::Static, "品牌", 21, 40, 17, 8},
    {-1, Kind::Static, "型号", 21, 173, 17, 8},
    {-1, Kind::GroupBox, "投影机", 12, 6, 182, 376},
    {-1, Kind::Static, "波特率", 218, 35, 28, 11},
    {-1, Kind::Static, "奇偶", 307, 35, 17, 8},
    {IDC_DELAY_SEC, Kind::Combo, "", 306, 247, 48, 61},
    {-1, Kind::Static, "秒", 363, 250, 16, 8},
    {IDC_PORT, Kind::Combo, "", 62, 304, 65, 45},
    {-1, Kind::Static, "Serial ID ", 20, 306, 40, 11},
    {IDC_PARITY, Kind::ComboList, "", 307, 49, 54, 69},
    {IDC_BAUD, Kind::ComboList, "", 218, 49, 54, 69},
    {IDC_ADD, Kind::PushButton, "增加", 76, 23, 51, 23},
    {IDC_DELETE_BRAND, Kind::PushButton, "删除", 134, 97, 51, 23},
    {IDC_DELETE_MODEL, Kind::PushButton, "DEL", 134, 230, 51, 23},
    {-1, Kind::GroupBox, "投影机延迟关机时间", 213, 231, 171, 43},
    {-1, Kind::GroupBox, "开机", 213, 67, 172, 30},
    {-1, Kind::GroupBox, "关机", 213, 107, 171, 33},
    {-1, Kind::GroupBox, "VGA", 213, 151, 172, 30},
    {-1, Kind::GroupBox, "HDMI", 213, 193, 172, 30},
    {IDC_LINK_BAUD, Kind::Combo, "", 60, 326, 65, 47},
    {-1, Kind::Static, "baud", 23, 330, 17, 8},
    {IDC_PROTOCOL_V1, Kind::Radio, "V1.0", 140, 305, 32, 10},
    {IDC_PROTOCOL_V2, Kind::Radio, "V2.0", 139, 329, 32, 10},
    {IDC_OPEN_PORT, Kind::PushButton, "打开串口", 105, 351, 50, 14},
    {IDC_PORT_LAMP, Kind::Picture, "", 52, 354, 21, 21},
};

constexpr int kDialogWidth = 404;
constexpr int kDialogHeight = 417;
// The status line of a running download, below the two panels.
constexpr int IDC_STATUS = 1080;
const CControlTemplate kStatusLine = {IDC_STATUS, Kind::Static, "", 14, 389, 376, 10};

QHash<const CQarvexDlg*, QHash<int, QWidget*>>& ItemTables() {
    static QHash<const CQarvexDlg*, QHash<int, QWidget*>> tables;
    return tables;
}

} // namespace

CQarvexDlg::CQarvexDlg(QWidget* parent, QStringList extraPorts)
    : QDialog(parent), m_extraPorts(std::move(extraPorts)) {
    m_strPowerOn.clear();
    m_strHdmi.clear();
    m_strVga.clear();
    m_strPowerOff.clear();
    m_strBaud.clear();
    m_strParity.clear();
    m_nProtocol = 1;
    m_hIcon = ApplicationIcon();
    m_strOdd = "ODD";
    m_strEven = "EVEN";
    m_strMark = "MARK";
    m_strSpace = "SPACE";
    m_strNone = "NONE";

    setWindowTitle(QStringLiteral("Telvona_V2.1"));
    setWindowFlags(Qt::Dialog | Qt::WindowTitleHint | Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint);
    setFont(DialogFont(9));
    m_units = std::make_unique<CDialogUnits>(font());
    setFixedSize(m_units->X(kDialogWidth), m_units->Y(kDialogHeight));
    CreateControls();
    ConnectHandlers();
    OnInitDialog();
}

CQarvexDlg::~CQarvexDlg() {
    ItemTables().remove(this);
}

QWidget* CQarvexDlg::GetDlgItem(int id) const {
    return ItemTables().value(this).value(id, nullptr);
}

void CQarvexDlg::CreateControls() {
    QHash<int, QWidget*>& items = ItemTables()[this];
    std::vector<QGroupBox*> frames;
    const auto create = [&](const CControlTemplate& t) {
        const QString text = QString::fromUtf8(t.text);
        QRect rect = m_units->Rect(t.x, t.y, t.cx, t.cy);
        QWidget* w = nullptr;
        switch (t.kind) {
        case Kind::PushButton: {
            auto* b = new QPushButton(text, this);
            b->setAutoDefault(false);
            b->setDefault(false);
            w = b;
            break;
        }
        case Kind::Edit: {
            auto* e = new QLineEdit(this);
            e->setReadOnly(true);
            w = e;
            break;
        }
        case Kind::GroupBox: {
            auto* g = new QGroupBox(text, this);
            g->setAttribute(Qt::WA_TransparentForMouseEvents);
            g->setFocusPolicy(Qt::NoFocus);
            frames.push_back(g);
            w = g;
            break;
        }
        case Kind::Combo:
        case Kind::ComboList: {
            QComboBox* c = t.id == IDC_PORT ? new CDropDownComboBox(this) : new QComboBox(this);
            if (t.kind == Kind::Combo) {
                c->setEditable(true);
                c->setInsertPolicy(QComboBox::NoInsert);
                c->setCompleter(nullptr);
            } else {
                c->setEnabled(false);
            }
            // The template's height includes the dropped-down list; the field keeps its own height.
            const int field = c->sizeHint().height();
            const int itemHeight = qMax(1, c->fontMetrics().height() + 2);
            c->setMaxVisibleItems(qMax(2, (rect.height() - field) / itemHeight));
            rect.setHeight(field);
            w = c;
            break;
        }
        case Kind::ListBox: {
            auto* l = new QListWidget(this);
            l->setSelectionMode(QAbstractItemView::SingleSelection);
            l->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
            l->setUniformItemSizes(true);
            w = l;
            break;
        }
        case Kind::Static: {
            auto* s = new QLabel(text, this);
            s->setTextFormat(Qt::PlainText);
            s->setAlignment(Qt::AlignLeft | Qt::AlignTop);
            w = s;
            break;
        }
        case Kind::Radio:
            w = new QRadioButton(text, this);
            break;
        case Kind::Picture: {
            auto* p = new QLabel(this);
            // A bitmap picture takes the size of its bitmap.
            rect.setSize(QSize(32, 32));
            w = p;
            break;
        }
        }
        w->setGeometry(rect);
        if (t.id >= 0) {
            w->setObjectName(QStringLiteral("IDC_%1").arg(t.id));
            items.insert(t.id, w);
        }
    };
    for (const CControlTemplate& t : kTemplate102) {
        create(t);
    }
    create(kStatusLine);
    // Frames lie under the controls they surround.
    for (QGroupBox* frame : frames) {
        frame->lower();
    }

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
    m_radioV1 = static_cast<QRadioButton*>(items.value(IDC_PROTOCOL_V1));
    m_radioV2 = static_cast<QRadioButton*>(items.value(IDC_PROTOCOL_V2));
    m_btnPort = static_cast<QPushButton*>(items.value(IDC_OPEN_PORT));
    m_staticPortLamp = static_cast<QLabel*>(items.value(IDC_PORT_LAMP));
    m_staticStatus = static_cast<QLabel*>(items.value(IDC_STATUS));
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
    connect(m_btnWriteUnit, &QPushButton::clicked, this, [this] { Route([this] { OnWriteUnit(); }); });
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
    connect(&m_comm, &CMSComm::OnComm, this, [this] {
        try {
            OnCommEvent();
        } catch (...) {
        }
    });
    connect(&m_comm, &CMSComm::LineFailed, this, [this](const QString& description) {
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
    if (saveAndValidate) {
        m_nProtocol = m_radioV1->isChecked() ? 0 : (m_radioV2->isChecked() ? 1 : -1);
    } else {
        m_radioV1->setChecked(m_nProtocol == 0);
        m_radioV2->setChecked(m_nProtocol == 1);
    }
}

void CQarvexDlg::OnInitDialog() {
    UpdateData(false);
    ApplyChrome();
    setWindowIcon(m_hIcon);

    std::vector<std::string> names;
    ListBrandFolders(kCodeLibraryRoot, names);
    for (const std::string& name : names) {
        m_listBrand.AddString(name);
    }

    for (int i = 0; i <= 3; ++i) {
        m_comboDelayMin.InsertString(i, std::to_string(i));
    }
    m_comboDelayMin.SetCurSel(1);
    for (int i = 0; i < 60; ++i) {
        m_comboDelaySec.InsertString(i, std::to_string(i));
    }
    m_comboDelaySec.SetCurSel(0);

    if (auto* parity = static_cast<QComboBox*>(GetDlgItem(IDC_PARITY))) {
        CComboBox list;
        list.Attach(parity, false);
        for (const std::string* name : {&m_strNone, &m_strOdd, &m_strEven, &m_strMark, &m_strSpace}) {
            list.AddString(*name);
        }
        list.SetCurSel(0);
    }
    if (auto* baud = static_cast<QComboBox*>(GetDlgItem(IDC_BAUD))) {
        CComboBox list;
        list.Attach(baud, false);
        for (const char* rate :
             {"1200", "2400", "4800", "9600", "14400", "19200", "38400", "57600", "115200"}) {
            list.AddString(rate);
        }
        m_strBaud = "9600";
        list.SetCurSel(3);
    }

    for (const QString& port : EnumeratePorts(m_extraPorts)) {
        m_comboPort.AddString(ToNameBytes(port));
    }
    m_comboPort.SetCurSel(m_comboPort.GetCount() > 0 ? 0 : -1);

    m_comboLinkBaud.AddString("9600");
    m_comboLinkBaud.AddString("115200");
    m_comboLinkBaud.SetCurSel(1);

    m_hBmpPortClosed = QPixmap(QStringLiteral(":/res/lamp-closed.png"));
    m_hBmpPortOpen = QPixmap(QStringLiteral(":/res/lamp-open.png"));
    m_staticPortLamp->setPixmap(m_hBmpPortClosed);

    m_btnPort->setText(QStringLiteral("打开串口"));
    m_bPortOpen = false;
}

void CQarvexDlg::keyPressEvent(QKeyEvent* event) {
    if (event->key() == Qt::Key_Escape && event->modifiers() == Qt::NoModifier) {
        reject();
        return;
    }
    if ((event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter) &&
        (event->modifiers() == Qt::NoModifier || event->modifiers() == Qt::KeypadModifier)) {
        // Enter on a push button presses it; anywhere else it ends the dialog as OK does.
        if (auto* button = qobject_cast<QPushButton*>(focusWidget())) {
            if (button->isEnabled()) {
                button->click();
            }
            return;
        }
        accept();
        return;
    }
    QDialog::keyPressEvent(event);
}

void CQarvexDlg::accept() {
    if (m_bDownloading) {
        return;
    }
    QDialog::accept();
}

void CQarvexDlg::reject() {
    if (m_bDownloading) {
        return;
    }
    QDialog::reject();
}
