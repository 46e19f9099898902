// The receive path of one serial control: each receive event queues the bytes of its chunk, in order, as
// pending replies; the reply wait takes them one at a time, with a time limit, while events keep being
// dispatched.
#pragma once

#include <QByteArray>
#include <QMetaObject>
#include <cstdint>
#include <deque>

class CSerialControl;

// At most this many bytes stay pending; when more come, the oldest are dropped.
constexpr int kMaxPendingReplyBytes = 4096;

class CReceivePath {
public:
    // Listens to comm's receive events from now on, for as long as it lives.
    explicit CReceivePath(CSerialControl& comm);
    ~CReceivePath();
    CReceivePath(const CReceivePath&) = delete;
    CReceivePath& operator=(const CReceivePath&) = delete;

    CSerialControl& Comm() const { return m_comm; }

    // Queues the bytes of a receive chunk, in order, behind those still pending. An empty chunk with
    // nothing pending offers the first byte of the last chunk that had one again (0 if none came yet);
    // with bytes pending it adds nothing.
    void StoreChunk(const QByteArray& chunk);

    // Drops every pending reply byte: the next wait sees only what is received after this.
    void DropPendingReplies();

    // Waits up to timeoutMs for a reply byte while events are handled, and takes the oldest pending one.
    // Sets timedOut to 0 and returns the byte when one came (0x00 is a valid byte), sets it to 1 and
    // returns 0 when the time ran out. A byte pending when the wait begins is returned at once; a limit of
    // 0 times out at once and leaves pending bytes pending. Sleeps between events.
    std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut);

    // True while at least one reply byte is pending.
    bool ReplyReady() const { return !m_pending.empty(); }
    // The next pending reply byte, the oldest received that no wait has taken; 0 when none is pending.
    std::uint8_t ReplyByte() const { return m_pending.empty() ? 0 : m_pending.front(); }
    // First byte of the most recent chunk that had at least one byte; 0 until there is one; never reset.
    std::uint8_t LastFirstByte() const { return m_rxFirstByte; }

private:
    void OnComm();

    CSerialControl& m_comm;
    QMetaObject::Connection m_connection;
    std::deque<std::uint8_t> m_pending; // every pending reply byte, oldest first
    std::uint8_t m_rxFirstByte = 0;
};

// What waits run on: a millisecond tick count and a way to let the program's events be handled. The
// program uses the monotonic clock and Qt's event loop; tests put in their own, so no real time passes.
class CWaitEnvironment {
public:
    virtual ~CWaitEnvironment() = default;
    // Milliseconds since a fixed moment, 32 bits, wrapping.
    virtual std::uint32_t TickCount() = 0;
    // Handles the events that are waiting. When none is waiting and maxWaitMs is not 0, sleeps until one
    // comes (and handles it) or maxWaitMs has passed, whichever is first. With 0 it never sleeps.
    virtual void ProcessEvents(std::uint32_t maxWaitMs) = 0;
};

// The environment in use: the real one unless a test has put its own in place (nullptr puts the real
// one back).
CWaitEnvironment& WaitEnvironment();
void SetWaitEnvironment(CWaitEnvironment* environment);

// Lets ms milliseconds pass while events are handled, sleeping between them. Bytes received meanwhile
// stay pending for the next waits.
void PumpEventsFor(std::uint32_t ms);
