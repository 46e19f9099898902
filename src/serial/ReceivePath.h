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

// Stores a receive chunk as the pending reply.
void StoreReceiveChunk(const QByteArray& chunk);

// Waits up to timeoutMs for the pending reply byte while events are dispatched. Sets timedOut to 0 and
// returns the byte when one came, sets it to 1 and returns 0 when the time ran out.
std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut);
