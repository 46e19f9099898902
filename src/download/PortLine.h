// The download's line bound to the serial control: writes go to the port, replies come from the receive
// path, pauses and waits keep the program's events flowing.
#pragma once

#include "SenderLine.h"

#include <QMetaObject>
#include <QString>
#include <functional>

class CMSComm;

class CPortSenderLine : public CSenderLine {
public:
    explicit CPortSenderLine(CMSComm& comm);
    ~CPortSenderLine() override;
    CPortSenderLine(const CPortSenderLine&) = delete;
    CPortSenderLine& operator=(const CPortSenderLine&) = delete;

    // Throws with the line's failure when the line went away under the download.
    void Write(const std::vector<std::uint8_t>& bytes) override;
    // Waits in slices, so that a line that went away or a cancel by the user ends the wait at once
    // instead of after its whole time.
    std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) override;
    // Handles the events already waiting (a chunk that has come) before it drops.
    void DropPendingReplies() override;
    void Pause(std::uint32_t ms) override;
    void ShowMessage(const std::string& text) override;

    // Where messages go (the dialog: a message box; the command line: a stream). Returns when read.
    std::function<void(const QString&)> m_onMessage;

    // The longest piece of a wait between two looks at the line and the user.
    static constexpr std::uint32_t kWaitSliceMs = 100;

protected:
    void ThrowIfLineGone() const;

    CMSComm& m_comm;
    QString m_strLineFailure;
    QMetaObject::Connection m_lineFailed;
};
