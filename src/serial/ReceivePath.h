// The receive path: each receive event of the serial control leaves the first byte of its chunk as the
// pending reply; the reply wait takes it, with a time limit, while events keep being dispatched.
#pragma once

#include <QByteArray>
#include <cstdint>

// Copy of the chunk last read from the port.
extern QByteArray g_rxArray;
// First byte of the most recent chunk that had at least one byte; 0 until there is one; never reset.
extern std::uint8_t g_rxFirstByte;
// The pending reply byte; reset to 0 when a wait takes it.
extern std::uint8_t g_replyByte;
// 1 while a reply byte is pending.
extern int g_replyReady;

// Stores a receive chunk as the pending reply: its first byte, or for an empty chunk the first byte of
// the last chunk that had one (0 if none came yet). Replaces a byte no wait has taken.
void StoreReceiveChunk(const QByteArray& chunk);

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

// Waits up to timeoutMs for the pending reply byte while events are handled. Sets timedOut to 0 and
// returns the byte when one came (0x00 is a valid byte), sets it to 1 and returns 0 when the time ran
// out. A byte pending when the wait begins is returned at once; a limit of 0 times out at once and leaves
// a pending byte pending. Sleeps between events.
std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut);

// Lets ms milliseconds pass while events are handled, sleeping between them. A byte received meanwhile
// stays pending for the next wait.
void PumpEventsFor(std::uint32_t ms);
