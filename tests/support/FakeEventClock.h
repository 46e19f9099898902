// The program's waits on a clock that moves only when a wait has nothing to do: each look handles what
// Qt has waiting without sleeping, and counts the time the wait would have slept as passed unless a reply
// came. A test plays the unit and the user from the hook that runs at every look, so a download of
// seconds runs at once and the same way every time.
#pragma once

#include "ReceivePath.h"

#include <QCoreApplication>
#include <cstdint>
#include <functional>

class CFakeEventClock : public CWaitEnvironment {
public:
    // Puts itself in place of the program's waits.
    CFakeEventClock() { SetWaitEnvironment(this); }
    ~CFakeEventClock() override { SetWaitEnvironment(nullptr); }
    CFakeEventClock(const CFakeEventClock&) = delete;
    CFakeEventClock& operator=(const CFakeEventClock&) = delete;

    std::uint32_t TickCount() override { return m_tick; }

    void ProcessEvents(std::uint32_t maxWaitMs) override {
        // A look that may not wait (the line clearing stale bytes right before it sends) is no moment for
        // the unit to answer: it answers what it has been sent.
        if (m_onLook && maxWaitMs > 0) {
            m_onLook();
        }
        QCoreApplication::processEvents(QEventLoop::AllEvents);
        if (!m_receivePath || !m_receivePath->ReplyReady()) {
            m_tick += maxWaitMs;
        }
    }

    // The receive path whose replies the clock watches (a wait that got a byte takes no time) and that
    // Reply feeds.
    void Watch(CReceivePath& receivePath) { m_receivePath = &receivePath; }

    // A reply byte from the unit, as a receive event leaves it on the watched receive path.
    void Reply(char byte) {
        if (m_receivePath) {
            m_receivePath->StoreChunk(QByteArray(1, byte));
        }
    }

    // Runs at every look of a wait that may wait, before the events are handled.
    std::function<void()> m_onLook;

private:
    std::uint32_t m_tick = 0;
    CReceivePath* m_receivePath = nullptr;
};
