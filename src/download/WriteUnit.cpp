// 写入一体机: the download of the current code set to the unit, from the main dialog.
#include "CQarvexDlg.h"
#include "Download.h"
#include "MessageBoxes.h"
#include "ModelCheck.h"
#include "PortLine.h"
#include "Text.h"

#include <QComboBox>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <stdexcept>
#include <vector>

namespace {

const char kWriteUnitText[] = "写入一体机";
const char kCancelText[] = "取消写入";
const char kNoModelQuestion[] =
    "还没有选择型号。\n现在写入，一体机中保存的投影机命令（开机、关机、VGA、HDMI）会被清空。\n"
    "仍要写入吗？";
// What the baud list shows until a model is loaded.
constexpr std::uint32_t kStartBaudRate = 9600;

// The line of a download started from the dialog: its messages are message boxes owned by the dialog,
// its progress goes to the status line, and the button cancels it.
class CDialogSenderLine : public CPortSenderLine {
public:
    explicit CDialogSenderLine(CQarvexDlg& dlg) : CPortSenderLine(dlg.Port().Comm()), m_dlg(dlg) {
        m_onMessage = [this](const QString& text) { QarvexMessageBox(&m_dlg, text); };
    }

    void Pause(std::uint32_t ms) override {
        m_dlg.m_staticStatus->setText(QStringLiteral("已发送准备命令，等待 %1 毫秒…").arg(ms));
        CPortSenderLine::Pause(ms);
    }

    void Progress(CTransferPhase phase, int count, int total) override {
        QString text;
        switch (phase) {
        case CTransferPhase::WaitingForUnit:
            text = QStringLiteral("等待一体机应答：第 %1 次，共 %2 次").arg(count).arg(total);
            break;
        case CTransferPhase::SendingBlock:
            text = QStringLiteral("发送数据块：第 %1 块，共 %2 块").arg(count).arg(total);
            break;
        case CTransferPhase::Ending:
            text = QStringLiteral("结束传输：第 %1 次，共 %2 次").arg(count).arg(total);
            break;
        }
        m_dlg.m_staticStatus->setText(text + QStringLiteral("（按“取消写入”停止）"));
    }

    bool CancelRequested() override { return m_dlg.m_bCancelRequested; }

private:
    CQarvexDlg& m_dlg;
};

// While a download runs, nothing that could start another one, change the port or change the model can
// be used; the write button becomes the cancel button. Everything comes back when the download ends,
// however it ends.
class CDownloadScope {
public:
    explicit CDownloadScope(CQarvexDlg& dlg) : m_dlg(dlg) {
        m_dlg.m_bDownloading = true;
        m_dlg.m_bCancelRequested = false;
        for (int id : {IDC_OPEN_PORT, IDC_PORT, IDC_LINK_BAUD, IDC_PROTOCOL_V1, IDC_PROTOCOL_V2, IDC_BRAND,
                       IDC_MODEL, IDC_ADD, IDC_DELETE_BRAND, IDC_DELETE_MODEL}) {
            if (QWidget* w = m_dlg.GetDlgItem(id); w && w->isEnabled()) {
                w->setEnabled(false);
                m_disabled.push_back(w);
            }
        }
        m_dlg.m_btnWriteUnit->setText(QString::fromUtf8(kCancelText));
    }
    ~CDownloadScope() {
        for (QWidget* w : m_disabled) {
            w->setEnabled(true);
        }
        m_dlg.m_btnWriteUnit->setText(QString::fromUtf8(kWriteUnitText));
        m_dlg.m_btnWriteUnit->setEnabled(true);
        m_dlg.m_staticStatus->clear();
        m_dlg.m_bDownloading = false;
        m_dlg.m_bCancelRequested = false;
    }
    CDownloadScope(const CDownloadScope&) = delete;
    CDownloadScope& operator=(const CDownloadScope&) = delete;

private:
    CQarvexDlg& m_dlg;
    std::vector<QWidget*> m_disabled;
};

// The index of the selected entry of a delay list; text typed into it counts when it names an entry.
int DelayIndex(const CComboBox& combo, const char* what) {
    const int selected = combo.GetCurSel();
    const QString typed = combo.GetWindowText().trimmed();
    if (selected >= 0 && (typed.isEmpty() || typed == combo.Widget()->itemText(selected))) {
        return selected;
    }
    const int named = combo.FindStringExact(typed);
    if (named >= 0) {
        return named;
    }
    throw std::runtime_error(std::string("投影机延迟关机时间的“") + what + "”不是列表中的值：" +
                             typed.toStdString() + "。请从列表中选择。");
}

} // namespace

void CQarvexDlg::OnWriteUnit() {
    if (m_bDownloading) {
        // The button cancels the running download; the sender sends CAN and says so.
        m_bCancelRequested = true;
        m_btnWriteUnit->setEnabled(false);
        m_staticStatus->setText(QStringLiteral("正在取消…"));
        return;
    }

    CDownloadSettings settings;
    settings.m_nProtocol = Port().Protocol();
    settings.m_nDelaySeconds = static_cast<std::uint32_t>(DelayIndex(m_comboDelayMin, "分") * 60 +
                                                          DelayIndex(m_comboDelaySec, "秒"));
    CCheckedModel checked;
    const CModelLoad* loaded = Library().Loaded();
    if (!loaded) {
        // Empty records clear what the unit holds: only when the user says so, at the settings the lists
        // show.
        if (QarvexMessageBox(this, QString::fromUtf8(kNoModelQuestion), MbButtons::YesNoDefaultNo,
                             MbIcon::Question) != kIdYes) {
            return;
        }
        checked.baudRate = kStartBaudRate;
        checked.parity = 0;
    } else {
        const CModelText values{
            loaded->text.baudRate, loaded->text.parity, m_strPowerOn, m_strPowerOff, m_strVga, m_strHdmi};
        const std::string problem =
            CheckModel(FromNameBytes(Library().LoadedModel()).toStdString(), values, checked);
        if (!problem.empty()) {
            QarvexMessageBox(this, FromUtf8(problem) + QStringLiteral("\n没有向一体机发送任何数据。"),
                             MbButtons::Ok, MbIcon::Exclamation);
            return;
        }
    }
    settings.m_strBaud = std::to_string(checked.baudRate);
    settings.m_strParity = std::to_string(checked.parity);

    CDownloadScope scope(*this);
    CDialogSenderLine line(*this);
    const CDownloadResult result = RunDownload(line, settings, [&checked] {
        return CCodeTexts{checked.open, checked.close, checked.rgb, checked.define};
    });
    // The members keep the codes as they were sent, trimmed of spaces.
    m_strPowerOn = result.m_codes.m_strPowerOn;
    m_strPowerOff = result.m_codes.m_strPowerOff;
    m_strVga = result.m_codes.m_strVga;
    m_strHdmi = result.m_codes.m_strHdmi;
}
