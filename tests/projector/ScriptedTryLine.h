// A line to a projector that answers from a script on a fake clock: each chunk comes at its time after the
// start, a wait that finds none in its time returns empty with the whole time counted as spent, and the
// line may go away at a given time. A line may also be slow to deliver: a read then still returns a chunk
// that comes up to a given time after the read's own time ran out, as an event loop busy elsewhere does.
// Every write is recorded.
#pragma once

#include "TryExchange.h"

#include <algorithm>
#include <cstdint>
#include <deque>
#include <stdexcept>
#include <string>
#include <vector>

struct CTimedChunk {
    std::uint32_t atMs;
    std::vector<std::uint8_t> bytes;
};

class CScriptedTryLine : public CTryLine {
public:
    explicit CScriptedTryLine(std::vector<CTimedChunk> chunks, std::uint32_t startTick = 1000)
        : m_chunks(chunks.begin(), chunks.end()), m_start(startTick), m_now(startTick) {}

    // The line goes away at this time after the start, with this text.
    void FailAt(std::uint32_t atMs, std::string text) {
        m_failAtMs = atMs;
        m_failure = std::move(text);
    }
    // Each read still takes a chunk that comes up to this long after its time ran out.
    void DeliverLateBy(std::uint32_t overrunMs) { m_overrunMs = overrunMs; }
    // The write itself is refused.
    void RefuseWrite(std::string text) { m_writeRefusal = std::move(text); }

    void Write(const std::vector<std::uint8_t>& bytes) override {
        if (!m_writeRefusal.empty()) {
            throw std::runtime_error(m_writeRefusal);
        }
        m_writes.push_back(bytes);
    }

    std::vector<std::uint8_t> Read(std::uint32_t waitMs) override {
        ++m_reads;
        const std::uint32_t now = Elapsed();
        const std::uint32_t until = now + waitMs;
        const bool chunkInTime = !m_chunks.empty() && m_chunks.front().atMs <= until + m_overrunMs;
        const std::uint32_t chunkAt = chunkInTime ? std::max(now, m_chunks.front().atMs) : until;
        if (!m_failure.empty() && m_failAtMs <= chunkAt) {
            m_now = m_start + std::max(now, m_failAtMs);
            throw std::runtime_error(m_failure);
        }
        m_now = m_start + chunkAt;
        if (!chunkInTime) {
            return {};
        }
        std::vector<std::uint8_t> bytes = m_chunks.front().bytes;
        m_chunks.pop_front();
        return bytes;
    }

    std::uint32_t TickCount() override { return m_now; }

    std::uint32_t Elapsed() const { return m_now - m_start; }

    std::vector<std::vector<std::uint8_t>> m_writes;
    int m_reads = 0;

private:
    std::deque<CTimedChunk> m_chunks;
    std::uint32_t m_start;
    std::uint32_t m_now;
    std::uint32_t m_overrunMs = 0;
    std::uint32_t m_failAtMs = 0;
    std::string m_failure;
    std::string m_writeRefusal;
};
