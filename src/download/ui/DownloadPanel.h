// 写入一体机: the download of the current code set to the unit, from the main dialog, and the count of the
// units prepared since the program started. The panel owns the download's state and sees the dialog only
// through CDownloadView.
#pragma once

#include "ControlLock.h"
#include "DownloadRecord.h"
#include "MessageBoxes.h"
#include "ModelLoad.h"
#include "UnitTally.h"

#include <QString>
#include <cstdint>
#include <ctime>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

class CComboBox;
struct CDownloadNames;
struct CDownloadSettings;
class CReceivePath;
class QWidget;

// What the download panel needs of the dialog.
class CDownloadView {
public:
    virtual ~CDownloadView() = default;
    // The owner of the panel's message boxes.
    virtual QWidget* OwnerWindow() = 0;
    // The two lists of the unit's delayed shut-down: minutes and seconds.
    virtual CComboBox& DelayMinutes() = 0;
    virtual CComboBox& DelaySeconds() = 0;
    // 0 = V1.0, anything else V2.0.
    virtual int Protocol() const = 0;
    // The model loaded in the dialog, with its check; nullptr when none is loaded.
    virtual const CModelLoad* LoadedModel() const = 0;
    // The names of the loaded model and its brand as the lists show them (UTF-8), for the download log;
    // empty when none is loaded.
    virtual std::string BrandName() const = 0;
    virtual std::string ModelName() const = 0;
    // The serial control behind its receive path (the download opens nothing itself).
    virtual CReceivePath& Port() = 0;
    // The status line under the panels.
    virtual void SetStatus(const QString& text) = 0;
    virtual void ClearStatus() = 0;
    // The controls that could start another download, change the port or change the model.
    virtual std::vector<QWidget*> LockedControls() = 0;
    // The write button: its text (写入一体机 or 取消写入) and whether it can be pressed.
    virtual void SetWriteButtonText(const QString& text) = 0;
    virtual void EnableWriteButton(bool enable) = 0;
    // The line under the status line: what happened to the last unit, until the next one is on the line
    // (colour for written or failed; a line with no texts clears it). Beside it the count of the sitting.
    virtual void ShowUnitLine(const CUnitLine& line) = 0;
    virtual void ShowUnitCount(const QString& text) = 0;
};

// The local time of a unit's outcome; a test gives its own.
using CLocalClock = std::function<std::tm()>;

class CDownloadPanel {
public:
    // Each download is logged in log (the download log in the working folder unless a test says otherwise).
    // Shows the count of the sitting, none yet.
    explicit CDownloadPanel(CDownloadView& view, CDownloadLog log = CDownloadLog(),
                            CLocalClock now = LocalTimeNow);
    CDownloadPanel(const CDownloadPanel&) = delete;
    CDownloadPanel& operator=(const CDownloadPanel&) = delete;

    // The write button: starts a download of the loaded model, or asks whether to cancel the running one
    // (default No) while the transfer goes on; the question goes away when the download ends first. For
    // kCancelGraceMs after it has become the cancel button a press does nothing, so that the second click
    // of a double-click cancels nothing. Throws with a message for the user when a delay list names no
    // entry.
    void OnWriteUnit();
    // Cancels the running download without asking (the window is being closed).
    void Cancel();

    // 重新计数: after a Yes to its question (when something has been counted), the count of the sitting
    // starts again from nothing and the unit line is cleared. Nothing happens while a download runs (its
    // unit counts in the count it began in).
    void ResetCount();

    bool IsDownloading() const { return m_bDownloading; }
    bool CancelRequested() const { return m_bCancelRequested; }
    // Whether the question of a cancel is up.
    bool CancelQuestionUp() const { return m_bAskingCancel; }

    // How long the cancel button ignores presses after a download has begun.
    static constexpr std::uint32_t kCancelGraceMs = 500;

    // While it lives, a download runs: nothing that could start another one, change the port or change the
    // model can be used, and the write button becomes the cancel button. Everything comes back when it
    // ends, however the download ends.
    class CDownloadScope {
    public:
        explicit CDownloadScope(CDownloadPanel& panel);
        ~CDownloadScope();
        CDownloadScope(const CDownloadScope&) = delete;
        CDownloadScope& operator=(const CDownloadScope&) = delete;

        // What the status line says stays when the scope ends (the outcome, told next).
        void KeepStatus() { m_bKeepStatus = true; }

    private:
        CDownloadPanel& m_panel;
        CControlLock m_lock;
        bool m_bKeepStatus = false;
    };

private:
    // Counts the unit of a download that reached the line and shows its line and the new count.
    void CountUnit(const CDownloadNames& names, const CDownloadSettings& settings, bool written,
                   const std::string& message);

    CDownloadView& m_view;
    // Its failure is told once per run of the program.
    CDownloadLog m_log;
    CLocalClock m_now;
    CUnitTally m_tally;
    bool m_bDownloading = false;
    bool m_bCancelRequested = false;
    // When the write button became the cancel button (the program's tick count).
    std::uint32_t m_nCancelButtonSince = 0;
    bool m_bAskingCancel = false;
    std::unique_ptr<CQuestion> m_cancelQuestion;
};
