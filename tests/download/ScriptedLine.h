// A line to a unit that answers from a script, on a fake clock: every write, wait, pause and message is
// recorded, and a wait that the script leaves silent returns at once with the time counted as spent. A
// scripted reply is one receive chunk: the wait takes its first byte and the rest stay pending, taken by
// the next waits at once, as the receive path does with a burst.
#pragma once

#include "SenderLine.h"

#include <cstdint>
#include <cstdio>
#include <deque>
#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

// Script entry for a wait that the unit leaves unanswered.
constexpr int kSilent = -1;

// The bytes of one receive chunk; empty for a wait that the unit leaves unanswered.
using CReplyChunk = std::vector<int>;

struct CProgressEvent {
    CTransferPhase m_phase;
    int m_nCount;
    int m_nTotal;

    bool operator==(const CProgressEvent& other) const {
        return m_phase == other.m_phase && m_nCount == other.m_nCount && m_nTotal == other.m_nTotal;
    }
};

// "CAN", "ACK", "EOT" for the one-byte writes, "B<n>" for a 132-byte block numbered n, "[FA 01 00 01]"
// otherwise.
inline std::string DescribeWrite(const std::vector<std::uint8_t>& bytes) {
    if (bytes.size() == 1 && bytes[0] == 0x18) {
        return "CAN";
    }
    if (bytes.size() == 1 && bytes[0] == 0x06) {
        return "ACK";
    }
    if (bytes.size() == 1 && bytes[0] == 0x04) {
        return "EOT";
    }
    if (bytes.size() == 132 && bytes[0] == 0x01 && bytes[2] == 0xFF - bytes[1]) {
        return "B" + std::to_string(bytes[1]);
    }
    std::string hex;
    for (const std::uint8_t b : bytes) {
        char piece[4];
        std::snprintf(piece, sizeof piece, "%02X", b);
        hex += (hex.empty() ? "" : " ") + std::string(piece);
    }
    return "[" + hex + "]";
}

// Items joined by spaces, a run of equal items written once with its count: "B1x3 CANx3".
inline std::string Summarize(const std::vector<std::string>& items) {
    std::string out;
    for (std::size_t i = 0; i < items.size();) {
        std::size_t j = i;
        while (j < items.size() && items[j] == items[i]) {
            ++j;
        }
        out += (out.empty() ? "" : " ") + items[i] + (j - i > 1 ? "x" + std::to_string(j - i) : "");
        i = j;
    }
    return out;
}

class CScriptedLine : public CSenderLine {
public:
    // Each entry answers one wait: a byte (a chunk of one), or kSilent.
    explicit CScriptedLine(const std::vector<int>& script = {}) {
        for (const int answer : script) {
            m_script.push_back(answer == kSilent ? CReplyChunk{} : CReplyChunk{answer});
        }
    }

    // Each chunk comes during one wait that finds nothing pending.
    static CScriptedLine InChunks(const std::vector<CReplyChunk>& chunks) {
        CScriptedLine line;
        line.m_script.assign(chunks.begin(), chunks.end());
        return line;
    }

    void Write(const std::vector<std::uint8_t>& bytes) override {
        if (static_cast<int>(m_writes.size()) == m_nThrowOnWrite) {
            throw std::runtime_error("port refused the write");
        }
        m_writes.push_back(bytes);
        m_log.push_back("write " + DescribeWrite(bytes));
    }

    std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) override {
        m_waits.push_back(std::to_string(timeoutMs));
        m_log.push_back("wait " + std::to_string(timeoutMs));
        if (m_pending.empty() && !m_script.empty()) {
            const CReplyChunk chunk = m_script.front();
            m_script.pop_front();
            for (const int byte : chunk) {
                m_pending.push_back(static_cast<std::uint8_t>(byte));
            }
        }
        if (m_pending.empty()) {
            m_nNowMs += timeoutMs;
            timedOut = 1;
            return 0;
        }
        timedOut = 0;
        const std::uint8_t byte = m_pending.front();
        m_pending.pop_front();
        return byte;
    }

    // Logged only when there was something to drop: "drop [06]".
    void DropPendingReplies() override {
        if (!m_pending.empty()) {
            m_log.push_back("drop " +
                            DescribeWrite(std::vector<std::uint8_t>(m_pending.begin(), m_pending.end())));
            m_dropped.insert(m_dropped.end(), m_pending.begin(), m_pending.end());
            m_pending.clear();
        }
    }

    void ShowMessage(const std::string& text) override {
        m_messages.push_back(text);
        m_log.push_back("message " + text);
    }

    void Pause(std::uint32_t ms) override {
        m_log.push_back("pause " + std::to_string(ms));
        m_nNowMs += ms;
        if (m_onPause) {
            m_onPause();
        }
    }

    void Progress(CTransferPhase phase, int count, int total) override {
        m_progress.push_back({phase, count, total});
    }

    bool CancelRequested() override {
        return m_nCancelAfterWaits >= 0 && static_cast<int>(m_waits.size()) >= m_nCancelAfterWaits;
    }

    std::string Writes() const {
        std::vector<std::string> items;
        for (const auto& w : m_writes) {
            items.push_back(DescribeWrite(w));
        }
        return Summarize(items);
    }
    std::string Waits() const { return Summarize(m_waits); }

    // Set up by the test.
    std::deque<CReplyChunk> m_script;   // what comes during the waits that find nothing pending, in order;
                                        // silent once used up
    std::deque<std::uint8_t> m_pending; // bytes already received and not taken, oldest first
    std::function<void()> m_onPause;    // what happens on the line during the pause
    int m_nCancelAfterWaits = -1;       // the user cancels once this many waits have ended
    int m_nThrowOnWrite = -1;           // index of the write that the port refuses

    // Recorded.
    std::vector<std::vector<std::uint8_t>> m_writes;
    std::vector<std::string> m_waits; // the limit of each wait, in ms
    std::vector<std::string> m_messages;
    std::vector<std::string> m_log; // everything above in order
    std::vector<CProgressEvent> m_progress;
    std::vector<std::uint8_t> m_dropped; // every byte DropPendingReplies dropped, in order
    std::uint64_t m_nNowMs = 0;
};
