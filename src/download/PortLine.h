// The download's line bound to the serial control: writes go to the port, replies come from the receive
// path, pauses and waits keep the program's events flowing.
#pragma once

#include "SenderLine.h"

#include <QString>
#include <functional>

class CMSComm;

class CPortSenderLine : public CSenderLine {
public:
    explicit CPortSenderLine(CMSComm& comm) : m_comm(comm) {}

    void Write(const std::vector<std::uint8_t>& bytes) override;
    std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) override;
    void Pause(std::uint32_t ms) override;
    void ShowMessage(const std::string& text) override;

    // Where messages go (the dialog: a message box; the command line: a stream). Returns when read.
    std::function<void(const QString&)> m_onMessage;

protected:
    CMSComm& m_comm;
};
