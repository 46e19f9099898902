// The far end of a pseudo-terminal (the unit or the projector), played from the test's event loop: every
// byte the tool sends is collected, and the test's reaction runs as soon as bytes come, while the tool
// waits.
#pragma once

#include "TestSupport.h"

#include <QByteArray>
#include <QObject>
#include <QSocketNotifier>
#include <functional>

class CScriptedPeer {
public:
    explicit CScriptedPeer(CPty& pty) : m_pty(pty), m_reader(pty.Handle(), QSocketNotifier::Read) {
        QObject::connect(&m_reader, &QSocketNotifier::activated, [this] {
            const QByteArray bytes = m_pty.ReadWaiting();
            if (bytes.isEmpty()) {
                return;
            }
            m_received += bytes;
            if (m_onReceived) {
                m_onReceived(*this);
            }
        });
    }

    // What the tool sent so far.
    const QByteArray& Received() const { return m_received; }
    void Send(const QByteArray& bytes) { m_pty.Write(bytes); }
    // The peer goes away: the master side is closed.
    void Vanish() {
        m_reader.setEnabled(false);
        m_pty.CloseMaster();
    }

    std::function<void(CScriptedPeer&)> m_onReceived;

private:
    CPty& m_pty;
    QSocketNotifier m_reader;
    QByteArray m_received;
};
