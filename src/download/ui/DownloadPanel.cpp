#include "DownloadPanel.h"

#include "Lists.h"
#include "MessageBoxes.h"
#include "PortLine.h"
#include "ReceivePath.h"
#include "Text.h"
#include "Version.h"

#include <QComboBox>
#include <QCoreApplication>
#include <QWidget>
#include <stdexcept>

namespace {

const char kWriteUnitText[] = QT_TRANSLATE_NOOP("DownloadPanel", "写入一体机");
const char kCancelText[] = QT_TRANSLATE_NOOP("DownloadPanel", "取消写入");
const char kCancellingText[] = QT_TRANSLATE_NOOP("DownloadPanel", "正在取消…");
const char kCancelHint[] = QT_TRANSLATE_NOOP("DownloadPanel", "（按“取消写入”停止）");
const char kNoModelQuestion[] = QT_TRANSLATE_NOOP(
    "DownloadPanel",
    "还没有选择型号。\n现在写入，一体机中保存的投影机命令（开机、关机、VGA、HDMI）会被清空。\n"
    "仍要写入吗？");
const char kCancelQuestion[] = QT_TRANSLATE_NOOP("DownloadPanel", "要取消正在进行的写入吗？");
const char kResetQuestion[] =
    QT_TRANSLATE_NOOP("DownloadPanel", "要重新计数吗？\n%1，这个计数和上一台的结果会被清除。");
const char kNothingSent[] = QT_TRANSLATE_NOOP("DownloadPanel", "\n没有向一体机发送任何数据。");

QString Tr(const char* text) {
    return QCoreApplication::translate("DownloadPanel", text);
}
// What the baud list shows until a model is loaded.
constexpr std::uint32_t kStartBaudRate = 9600;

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
    throw std::runtime_error(
        QCoreApplication::translate("DownloadPanel",
                                    "投影机延迟关机时间的“%1”不是列表中的值：%2。请从列表中选择。")
            .arg(Tr(what), typed)
            .toStdString());
}

// A download started from the dialog: its messages are message boxes owned by the dialog, its progress
// goes to the status line, and the button cancels it. While a message is up the status line says the
// same, so that it never tells a step the box has ended (the outcome under the progress "结束传输").
class CDialogEdges : public CDownloadEdges {
public:
    CDialogEdges(CDownloadView& view, const CDownloadPanel& panel) : m_view(view), m_panel(panel) {}

    // The outcome's message waits for the end of the transfer (ShowOutcome): the log's duration and the
    // unit's time are the transfer's, not the time its box stays open.
    void ShowMessage(const QString& text) override {
        Reached();
        if (IsOutcomeMessage(text)) {
            m_strOutcome = text;
            return;
        }
        m_view.SetStatus(text);
        QarvexMessageBox(m_view.OwnerWindow(), text);
    }
    void ShowStatus(const QString& text) override {
        Reached();
        m_view.SetStatus(text);
    }
    void ShowProgress(const QString& text) override {
        Reached();
        m_view.SetStatus(text + Tr(kCancelHint));
    }
    bool CancelRequested() override { return m_panel.CancelRequested(); }
    // Told after the outcome when there is one.
    void ShowLogFailure(const QString& text) override {
        if (m_strOutcome.isEmpty()) {
            QarvexMessageBox(m_view.OwnerWindow(), text, MbButtons::Ok, MbIcon::Exclamation);
        } else {
            m_strLogFailure = text;
        }
    }

    // The status line says the outcome from the end of the transfer until its box is closed; false when
    // there is none to tell.
    bool ShowOutcomeStatus() {
        if (m_strOutcome.isEmpty()) {
            return false;
        }
        m_view.SetStatus(m_strOutcome);
        return true;
    }

    // The outcome's box once the download has ended (ShowOutcomeStatus first), then a failure of the log
    // that came with it.
    void ShowOutcome() {
        if (!m_strOutcome.isEmpty()) {
            QarvexMessageBox(m_view.OwnerWindow(), m_strOutcome);
            m_view.ClearStatus();
        }
        if (!m_strLogFailure.isEmpty()) {
            QarvexMessageBox(m_view.OwnerWindow(), m_strLogFailure, MbButtons::Ok, MbIcon::Exclamation);
        }
    }

    // Something went out on the line: the download got past its first frame, whose pause is its first
    // step shown. A download refused before (a port that takes no bytes) reached no unit.
    bool ReachedLine() const { return m_bReachedLine; }

private:
    // The last unit's line stays until the next unit is on the line: it is no outcome of this one.
    void Reached() {
        if (!m_bReachedLine) {
            m_bReachedLine = true;
            m_view.ShowUnitLine(CUnitLine());
        }
    }

    static bool IsOutcomeMessage(const QString& text) {
        for (CTransferOutcome outcome :
             {CTransferOutcome::Completed, CTransferOutcome::NoAnswer, CTransferOutcome::UnitCancelledAtStart,
              CTransferOutcome::UnitCancelledInBlocks, CTransferOutcome::RetriesExceeded,
              CTransferOutcome::UserCancelled}) {
            if (text == QString::fromUtf8(OutcomeMessage(outcome))) {
                return true;
            }
        }
        return false;
    }

    CDownloadView& m_view;
    const CDownloadPanel& m_panel;
    bool m_bReachedLine = false;
    QString m_strOutcome;
    QString m_strLogFailure;
};

} // namespace

CDownloadPanel::CDownloadPanel(CDownloadView& view, CDownloadLog log, CLocalClock now)
    : m_view(view), m_log(std::move(log)), m_now(std::move(now)) {
    m_view.ShowUnitCount(FromUtf8(m_tally.CountText()));
}

void CDownloadPanel::ResetCount() {
    if (m_bDownloading) {
        return;
    }
    if (m_tally.Written() + m_tally.Failed() > 0 &&
        QarvexMessageBox(m_view.OwnerWindow(), Tr(kResetQuestion).arg(FromUtf8(m_tally.CountText())),
                         MbButtons::YesNoDefaultNo, MbIcon::Question) != kIdYes) {
        return;
    }
    m_tally.Reset();
    m_view.ShowUnitLine(CUnitLine());
    m_view.ShowUnitCount(FromUtf8(m_tally.CountText()));
}

void CDownloadPanel::CountUnit(const CDownloadNames& names, const CDownloadSettings& settings, bool written,
                               const std::string& message) {
    CUnitOutcome outcome;
    outcome.m_strBrand = names.m_strBrand;
    outcome.m_strModel = names.m_strModel;
    outcome.m_nDelaySeconds = settings.m_nDelaySeconds;
    outcome.m_bWritten = written;
    outcome.m_strMessage = message;
    outcome.m_time = m_now();
    m_view.ShowUnitLine(m_tally.Count(outcome));
    m_view.ShowUnitCount(FromUtf8(m_tally.CountText()));
}

CDownloadPanel::CDownloadScope::CDownloadScope(CDownloadPanel& panel) : m_panel(panel) {
    m_panel.m_bDownloading = true;
    m_panel.m_bCancelRequested = false;
    m_lock.Lock(m_panel.m_view.LockedControls());
    m_panel.m_view.SetWriteButtonText(Tr(kCancelText));
    m_panel.m_nCancelButtonSince = WaitEnvironment().TickCount();
}

CDownloadPanel::CDownloadScope::~CDownloadScope() {
    // A question of a cancel that is still up has no download left to cancel.
    m_panel.m_cancelQuestion.reset();
    m_panel.m_bAskingCancel = false;
    m_lock.Release();
    CDownloadView& view = m_panel.m_view;
    view.SetWriteButtonText(Tr(kWriteUnitText));
    view.EnableWriteButton(true);
    if (!m_bKeepStatus) {
        view.ClearStatus();
    }
    m_panel.m_bDownloading = false;
    m_panel.m_bCancelRequested = false;
}

void CDownloadPanel::Cancel() {
    if (!m_bDownloading || m_bCancelRequested) {
        return;
    }
    // The sender sends CAN at its next look and says so.
    m_cancelQuestion.reset();
    m_bAskingCancel = false;
    m_bCancelRequested = true;
    m_view.EnableWriteButton(false);
    m_view.SetStatus(Tr(kCancellingText));
}

void CDownloadPanel::OnWriteUnit() {
    if (m_bDownloading) {
        // A press may have been meant for something else (the second click of a double-click, a key
        // that came late): right after the start it does nothing, later it asks. The transfer runs on
        // meanwhile.
        if (m_bCancelRequested || m_bAskingCancel ||
            WaitEnvironment().TickCount() - m_nCancelButtonSince < kCancelGraceMs) {
            return;
        }
        m_bAskingCancel = true;
        std::unique_ptr<CQuestion> question =
            QarvexQuestion(m_view.OwnerWindow(), Tr(kCancelQuestion), MbButtons::YesNoDefaultNo,
                           MbIcon::Question, [this](int answer) {
                               m_bAskingCancel = false;
                               if (answer == kIdYes) {
                                   Cancel();
                               }
                           });
        // A question answered before it returned leaves nothing to keep.
        if (m_bAskingCancel) {
            m_cancelQuestion = std::move(question);
        }
        return;
    }

    CDownloadSettings settings;
    settings.m_nProtocol = m_view.Protocol();
    settings.m_nDelaySeconds = static_cast<std::uint32_t>(
        DelayIndex(m_view.DelayMinutes(), QT_TRANSLATE_NOOP("DownloadPanel", "分")) * 60 +
        DelayIndex(m_view.DelaySeconds(), QT_TRANSLATE_NOOP("DownloadPanel", "秒")));
    CCheckedModel checked;
    if (const CModelLoad* load = m_view.LoadedModel(); !load) {
        // Empty records clear what the unit holds: only when the user says so, at the settings the lists
        // show.
        if (QarvexMessageBox(m_view.OwnerWindow(), Tr(kNoModelQuestion), MbButtons::YesNoDefaultNo,
                             MbIcon::Question) != kIdYes) {
            return;
        }
        checked.baudRate = kStartBaudRate;
        checked.parity = 0;
    } else if (!load->problem.empty()) {
        QarvexMessageBox(m_view.OwnerWindow(), FromUtf8(load->problem) + Tr(kNothingSent), MbButtons::Ok,
                         MbIcon::Exclamation);
        return;
    } else {
        checked = load->checked;
    }

    CDownloadNames names;
    names.m_strVersion = kFileVersion;
    if (m_view.LoadedModel()) {
        names.m_strBrand = m_view.BrandName();
        names.m_strModel = m_view.ModelName();
    }

    CDialogEdges edges(m_view, *this);
    CTransferResult result;
    {
        CDownloadScope scope(*this);
        try {
            result = RunLoggedPortDownload(m_view.Port(), settings, checked, edges, names, m_log);
        } catch (const std::exception& error) {
            // A line that went away under the download: its unit failed, told before the error's box.
            if (edges.ReachedLine()) {
                CountUnit(names, settings, false, error.what());
            }
            throw;
        }
        if (edges.ShowOutcomeStatus()) {
            scope.KeepStatus();
        }
    }
    // The transfer has ended: the unit counts now, the button is the write button again, and then the
    // outcome is told.
    CountUnit(names, settings, result.m_outcome == CTransferOutcome::Completed, result.m_strMessage);
    edges.ShowOutcome();
}
