// 投影机测试: sending a model's codes to the projector over the main dialog's port, one click each, and
// logging every exchange. While its window is open the panel holds the port at the model's baud rate and
// parity: nothing of the main dialog can start a download or change the port, and the port goes back as
// it was (open at the link rate, or closed) when the window closes.
#pragma once

#include "ControlLock.h"
#include "ModelLoad.h"
#include "TryPort.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

class CReceivePath;
class QWidget;

// What the panel needs of the main dialog.
class CTryHost {
public:
    // The receive path of the dialog's serial control: every exchange goes through it.
    virtual CReceivePath& Port() = 0;
    // The main dialog holds the port open (its lamp says so).
    virtual bool PortShownOpen() const = 0;
    // The port chosen in the dialog's port list; throws with a message for the user when none is.
    virtual QString ChosenPort() const = 0;
    virtual bool DownloadRunning() const = 0;
    // What could start a download or change the port (写入一体机, the port list, the link rate, the
    // protocol, the open button): locked while the panel holds the port.
    virtual std::vector<QWidget*> LockedControls() = 0;
    // The model loaded in the dialog with its check; nullptr when none is loaded.
    virtual const CModelLoad* LoadedModel() const = 0;
    // The loaded model's brand and name as the lists show them (UTF-8).
    virtual std::string ModelTitle() const = 0;
    // The owner of the boxes that refuse to open the window.
    virtual QWidget* OwnerWindow() = 0;

protected:
    ~CTryHost() = default;
};

// What the panel sees of its window.
class CTryView {
public:
    // The owner of the panel's message boxes.
    virtual QWidget* OwnerWindow() = 0;
    virtual void SetTitle(const QString& title) = 0;
    // What a command's button sends, as hex and as text; a model without that command leaves it disabled.
    virtual void ShowCommand(Command command, const QString& shown, bool enabled) = 0;
    // The field for other bytes and the wait in milliseconds, as typed.
    virtual QString OtherBytesText() const = 0;
    virtual QString WaitText() const = 0;
    // Marks the characters [start, start + length) of the other-bytes field (where a refusal points).
    virtual void MarkOtherBytes(int start, int length) = 0;
    // The log pane: a line added at its end, or every line gone.
    virtual void AppendLog(const QString& line) = 0;
    virtual void ClearLog() = 0;
    virtual void PutOnClipboard(const QString& text) = 0;
    // The send buttons, off while an exchange runs.
    virtual void EnableSending(bool enable) = 0;

protected:
    ~CTryView() = default;
};

// The longest wait for a reply the window takes (the default is the core's kDefaultTryWaitMs).
constexpr std::uint32_t kMaxTryWaitMs = 60000;

class CTryPanel {
public:
    CTryPanel(CTryHost& host, CTryView& view);
    // Gives the port back if it still holds it.
    ~CTryPanel();
    CTryPanel(const CTryPanel&) = delete;
    CTryPanel& operator=(const CTryPanel&) = delete;

    // Takes the port over for the model loaded in the dialog and shows its commands. Refuses with a box
    // owned by the dialog, and holds nothing, when no model is loaded, the model fails the check, a
    // download runs or the port cannot be opened; returns whether it holds the port.
    bool TakeOver();
    // Gives the port back as it was: open at its former settings, or closed. After the line failed under
    // the window it stays closed (the dialog shows it closed since the failure).
    void GiveBack();
    bool HoldsPort() const { return m_holding; }
    // Throws with a message for the user while it holds the port: the main dialog then neither downloads
    // nor opens or closes the port.
    void RefuseWhileHolding() const;
    // An exchange is running (its wait handles events meanwhile).
    bool Exchanging() const { return m_exchanging; }

    // A command's button: sends that code of the model.
    void OnCommand(Command command);
    // 发送: the other-bytes field read as the Add dialog reads codes; a refusal is told in a box and
    // marked in the field, and nothing is sent.
    void OnSendOther();
    // 复制 and 清除 of the log.
    void OnCopy();
    void OnClear();

    // The lines of the log, oldest first.
    const QStringList& Log() const { return m_log; }

private:
    void Send(const std::vector<std::uint8_t>& bytes);
    std::uint32_t WaitMs() const;
    // Opens the port at the model's settings again after the line failed (the device may be back).
    void ReopenIfClosed();
    void Append(const QString& line);
    // Bytes that came while no exchange waited for them.
    void OnComm();
    // Adds them to the log as late, timed from the last send.
    void ShowLate(const std::vector<std::uint8_t>& bytes);
    void OnLineFailed(const QString& description);

    CTryHost& m_host;
    CTryView& m_view;
    CCheckedModel m_model;
    bool m_holding = false;
    bool m_exchanging = false;
    // The port as the window holds it, and as it was before (made at the first take-over: the host's port
    // is not asked for before); what of the dialog it locks meanwhile.
    std::unique_ptr<CTryPortHold> m_port;
    CControlLock m_lock;
    // The line went away while the window held the port: the dialog shows the port closed since then.
    bool m_lineFailed = false;
    // The line's failure as it came during an exchange, until the exchange has ended.
    QString m_failureInExchange;
    // When the last bytes were sent (the wait environment's ticks), for the time of late bytes.
    std::uint32_t m_sentTick = 0;
    QStringList m_log;
};
