// The main dialog: the shell that makes every control of the screen and hands each handler to the panel
// of its subsystem (code library, serial link, download); the panels own their state and see the dialog
// only through the views it implements for them. Its own are the chrome: background, icon, About, close.
#pragma once

#include "Chrome.h"
#include "DialogUnits.h"
#include "DownloadPanel.h"
#include "LibraryFiles.h"
#include "LibraryPanel.h"
#include "Lists.h"
#include "PortHolder.h"
#include "PortPanel.h"
#include "ReceivePath.h"
#include "TryPanel.h"

#include <QDialog>
#include <QHash>
#include <QIcon>
#include <QPixmap>
#include <QStringList>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <string>
#include <vector>

class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;
class QGroupBox;
class CTryWindow;

// Control ids of the main dialog.
enum : int {
    IDC_SERIAL_CONTROL = 1000,
    IDC_WRITE_UNIT = 1007,
    IDC_LINK_BAUD = 1014,
    IDC_POWER_ON = 1016,
    IDC_POWER_OFF = 1017,
    IDC_VGA = 1018,
    IDC_HDMI = 1021,
    IDC_DELAY_MIN = 1035,
    IDC_PARITY = 1036,
    IDC_BAUD = 1037,
    IDC_BRAND = 1042,
    IDC_MODEL = 1043,
    IDC_DELAY_SEC = 1057,
    IDC_PORT = 1058,
    IDC_PANEL = 1063,
    IDC_ADD = 1064,
    IDC_DELETE_BRAND = 1065,
    IDC_DELETE_MODEL = 1067,
    IDC_PROTOCOL_V1 = 1070,
    IDC_PROTOCOL_V2 = 1071,
    IDC_PORT_LAMP = 1072,
    IDC_OPEN_PORT = 1073,
    IDC_STATUS = 1080,     // the status line under the two panels
    IDC_UNIT_LINE = 1081,  // under it: what happened to the last unit
    IDC_UNIT_COUNT = 1082, // beside that: the count of the sitting
};

// The rates of the baud list, as it is filled at start.
constexpr int kBaudListRates = static_cast<int>(std::size(kBaudRates));

// The system-menu command of the About entry.
constexpr unsigned kIdmAboutBox = 0x0010;

// The picture behind the dialog.
constexpr char kBackgroundPicture[] = ":/res/background.png";

class CQarvexDlg : public QDialog {
    Q_OBJECT
public:
    // extraPorts: device paths given with --port, listed beside the system's ports.
    explicit CQarvexDlg(QWidget* parent = nullptr, QStringList extraPorts = {});
    ~CQarvexDlg() override;

    // Data exchange: false takes the members into the controls, true the controls into the members.
    void UpdateData(bool saveAndValidate);
    // Fills the lists and shows the port closed; called once, when the dialog is created. The port list
    // is filled as soon as the event loop runs (the system's ports take a while to find).
    void OnInitDialog();

    // A control by its id, or nullptr.
    QWidget* GetDlgItem(int id) const;

    // ---- Code library: the library panel (its handlers are connected to it) ----
    // The brand path, the loaded model and its check.
    CLibraryPanel& Library() { return m_library; }
    const CLibraryPanel& Library() const { return m_library; }

    // ---- Serial link: the port panel (its handlers are connected to it, but the open button's) ----
    // Refused while the test window holds the port.
    void OnOpenClosePort();
    // The serial control, whether the port is open, the protocol.
    CPortPanel& Port() { return m_port; }

    // ---- Download ----
    // Refused while the test window holds the port, and for a model the lists do not select.
    void OnWriteUnit();
    bool IsDownloading() const { return m_holder.Downloading(); }
    CDownloadPanel& Download() { return *m_download; }
    // The receive path of m_comm: every reply byte of the unit goes through it.
    CReceivePath& ReceivePath() { return m_receivePath; }

    // ---- Projector test (DialogTry.cpp) ----
    // 投影机测试 (the context menu, Ctrl+T): opens the test window for the loaded model, or raises the open
    // one; refused with a box when no model is loaded, the model fails the check or a download runs.
    void OnTryProjector();
    // The test window holds the port: no download, no open or close of the port meanwhile.
    bool TryHoldsPort() const { return m_holder.TryHolds(); }
    // The test window opened last, or nullptr.
    CTryWindow* TryWindow() const { return m_tryWindow.get(); }

    // ---- Chrome ----
    // The window's picture background, its brushes for the controls and the F1 key of the About box.
    void ApplyChrome();
    // System commands: 16 to 31 show the About box.
    void OnSysCommand(unsigned nID);
    // The background brush of a control that asks with colour type nCtlColor (Chrome.h).
    QBrush OnCtlColor(QWidget* pWnd, unsigned nCtlColor);
    void OnPaint();
    // Ends the program with exit status 0.
    void OnClose();
    // Where the icon goes in a minimised window's client area of the given size.
    static QPoint MinimisedIconPosition(int clientWidth, int clientHeight, int iconWidth, int iconHeight);

protected:
    // Enter and Escape never end the window.
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void contextMenuEvent(QContextMenuEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

public slots:
    void accept() override;
    void reject() override;

private:
    // The icon's images and the background picture, read while the controls are made; OnInitDialog takes
    // them.
    CPicturesInAdvance m_pictures{ApplicationIconFiles() << QString::fromLatin1(kBackgroundPicture)};
    QIcon m_hIcon;
    // The picture behind the dialog and its static controls, set once its chrome is applied.
    QBrush m_brushBackground;
    // Set while a close of the window waits for the download it cancelled: boxes the dialog would show
    // meanwhile are answered without being shown.
    std::unique_ptr<class CMessageBoxes> m_closingBoxes;

    void CreateControls();
    // Enter on the control with the focus: a button is pressed (the cancel of a download asks first), a
    // list selects its current entry, a combo box takes the typed text when it names an entry.
    void OnEnterKey();
    void ConnectHandlers();
    template <class F> void Route(F handler);
    // Throws with a message when a model is loaded that the brand and model lists do not select.
    void RefuseUnselectedModel();
    // The entry a list selects as it shows it (UTF-8); empty without a selection.
    static std::string SelectedName(const CListBox& list);
    // The controls of ids that the dialog has.
    std::vector<QWidget*> Items(std::initializer_list<int> ids) const;

    std::unique_ptr<CDialogUnits> m_units;
    QHash<int, QWidget*> m_items;
    CPerCommand<QLineEdit*> m_editCodes{};

    // ---- Serial link ----
    // The dialog as the port panel sees it (DialogPort.cpp).
    class CPortViewOfDialog final : public CPortView {
    public:
        explicit CPortViewOfDialog(CQarvexDlg& dlg) : m_dlg(dlg) {}
        CComboBox& PortCombo() override;
        CComboBox& LinkRateCombo() override;
        void ShowPortButtonText(const QString& text) override;
        void ShowPortLamp(const QPixmap& picture, bool open) override;
        int CheckedProtocol() const override;
        void CheckProtocol(int protocol) override;
        bool DownloadRunning() const override;
        QWidget* OwnerWindow() override { return &m_dlg; }

    private:
        CQarvexDlg& m_dlg;
    };

    // Which panel holds the port: the download or the test window.
    CPortHolder m_holder{m_download, m_tryWindow};
    CPortViewOfDialog m_portView{*this};
    CPortPanel m_port;
    CComboBox m_comboPort;
    CComboBox m_comboLinkBaud;
    QRadioButton* m_radioV1 = nullptr;
    QRadioButton* m_radioV2 = nullptr;
    QPushButton* m_btnPort = nullptr;
    QLabel* m_staticPortLamp = nullptr;

    // ---- Code library ----
    // The dialog as the library panel sees it (DialogLibrary.cpp).
    class CLibraryViewOfDialog final : public CLibraryView {
    public:
        explicit CLibraryViewOfDialog(CQarvexDlg& dlg) : m_dlg(dlg) {}
        CListBox& BrandList() override;
        CListBox& ModelList() override;
        CComboBox& BaudList() override;
        CComboBox& ParityList() override;
        void ShowCodeSet(const CodeSet& codes) override;
        void UpdateControls() override;
        void SetStatus(const QString& text) override;
        QWidget* OwnerWindow() override { return &m_dlg; }
        void AddModelActions(QMenu& menu, const std::string& brand, const std::string& model) override;

    private:
        CQarvexDlg& m_dlg;
    };

    CListBox m_listBrand;
    CListBox m_listModel;
    CComboBox m_comboBaud;
    CComboBox m_comboParity;
    // The code set the code fields show: the loaded model's, as a download last sent it.
    CodeSet m_codes;
    CLibraryViewOfDialog m_libraryView{*this};
    CLibraryPanel m_library{m_libraryView};

    // ---- Download ----
    CComboBox m_comboDelayMin;
    CComboBox m_comboDelaySec;
    // The status line under the panels: what a running download is doing.
    QLabel* m_staticStatus = nullptr;
    // Under the status line: the last unit's outcome and the count of the sitting.
    class CElidedLabel* m_staticUnitLine = nullptr;
    class CElidedLabel* m_staticUnitCount = nullptr;
    // The button that starts a download (and cancels a running one).
    QPushButton* m_btnWriteUnit = nullptr;
    // Listens to the port panel's serial control (declared before it, so built first) for as long as the
    // dialog lives.
    CReceivePath m_receivePath{m_port.Comm()};
    // The dialog as the download panel sees it (DialogDownload.cpp), and the panel.
    class CDownloadViewOfDialog final : public CDownloadView {
    public:
        explicit CDownloadViewOfDialog(CQarvexDlg& dlg) : m_dlg(dlg) {}
        QWidget* OwnerWindow() override { return &m_dlg; }
        CComboBox& DelayMinutes() override { return m_dlg.m_comboDelayMin; }
        CComboBox& DelaySeconds() override { return m_dlg.m_comboDelaySec; }
        int Protocol() const override { return m_dlg.m_port.Protocol(); }
        const CModelLoad* LoadedModel() const override { return m_dlg.m_library.Loaded(); }
        std::string BrandName() const override { return SelectedName(m_dlg.m_listBrand); }
        std::string ModelName() const override { return SelectedName(m_dlg.m_listModel); }
        CReceivePath& Port() override { return m_dlg.m_receivePath; }
        void SetStatus(const QString& text) override;
        void ClearStatus() override;
        std::vector<QWidget*> LockedControls() override;
        void SetWriteButtonText(const QString& text) override;
        void EnableWriteButton(bool enable) override;
        void ShowUnitLine(const CUnitLine& line) override;
        void ShowUnitCount(const QString& text) override;

    private:
        CQarvexDlg& m_dlg;
    };
    CDownloadViewOfDialog m_downloadView{*this};
    std::unique_ptr<CDownloadPanel> m_download;

    // ---- Projector test ----
    // The dialog as the test window sees it (DialogTry.cpp).
    class CTryHostOfDialog final : public CTryHost {
    public:
        explicit CTryHostOfDialog(CQarvexDlg& dlg) : m_dlg(dlg) {}
        CReceivePath& Port() override { return m_dlg.m_receivePath; }
        bool PortShownOpen() const override { return m_dlg.m_port.IsOpen(); }
        QString ChosenPort() const override { return m_dlg.m_port.ChosenPortName(); }
        bool DownloadRunning() const override { return m_dlg.IsDownloading(); }
        std::vector<QWidget*> LockedControls() override;
        const CModelLoad* LoadedModel() const override { return m_dlg.m_library.Loaded(); }
        std::string ModelTitle() const override;
        QWidget* OwnerWindow() override { return &m_dlg; }

    private:
        CQarvexDlg& m_dlg;
    };
    void ConnectTryEntry();
    CTryHostOfDialog m_tryHost{*this};
    // Declared after the port, the receive path and the panels, so destroyed first: it gives the port back.
    std::unique_ptr<CTryWindow> m_tryWindow;
};
