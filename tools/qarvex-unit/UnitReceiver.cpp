/*
 * Plays the receiving unit of an XMODEM-style download and reports each one as text. RunDownload
 * waits for a start frame, then Transfer asks for data until the first block begins, ReceiveBlocks
 * collects and answers the blocks, and Finish decodes and checks the image. A byte that belongs to
 * the next stage is put back on the port, so each stage starts reading at its own first byte.
 * Stray bytes are gathered on the side and told before the next note or verdict, which keeps the
 * report in order of arrival.
 */
#include "UnitReceiver.h"

#include "UnitImage.h"

#include <algorithm>
#include <chrono>

namespace {

constexpr std::uint8_t kFrameHeader = 0xFA;
constexpr std::uint8_t kSoh = 0x01;
constexpr std::uint8_t kEot = 0x04;
constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kNak = 0x15;
constexpr std::uint8_t kCan = 0x18;
constexpr std::uint8_t kAskCrc = 'C';
// What --bursts puts in front of each ACK: a byte that means nothing to the sender.
constexpr std::uint8_t kBurstNoise = 0xFF;

// The last byte of a frame is the XOR of the two before it: 01 ^ 0C = 0D, 07 ^ 04 = 03.
const std::vector<std::uint8_t> kPreparationV1 = {0xFA, 0x01, 0x0C, 0x0D};
const std::vector<std::uint8_t> kPreparationV2 = {0xFA, 0x07, 0x04, 0x03};
const std::vector<std::uint8_t> kStartFrame = {0xFA, 0x01, 0x00, 0x01};

// SOH, block number, its complement, 128 data bytes and the checksum: 1 + 1 + 1 + 128 + 1.
constexpr std::size_t kBlockBytes = 132;
// The sender gives up its wait for NAK after 32 attempts of 2 s; a sync phase longer than this means
// the sender has gone.
constexpr int kSyncLimitMs = 70000;
// After a bad block the unit waits for the line to be this long quiet before it answers NAK, so that
// the rest of a torn block is not read as the next one. Well below the sender's 1 s reply wait.
constexpr int kPurgeQuietMs = 200;
// Bounds the purge, so a sender that never falls quiet cannot keep the unit in it.
constexpr std::size_t kPurgeMaxBytes = 4096;
constexpr int kMaxBadBlocksInRow = 10;
// 256 blocks of 128 bytes hold 32768 bytes.
constexpr std::size_t kMaxBlocks = 256;
constexpr std::size_t kStrayShown = 16;

using CClock = std::chrono::steady_clock;

// Rounds up, so 0 means the moment has really passed; the loops below rely on that to end.
int MsLeft(CClock::time_point until) {
    const auto left = std::chrono::ceil<std::chrono::milliseconds>(until - CClock::now()).count();
    return left > 0 ? int(left) : 0;
}

// One byte in a message: "0x13".
std::string HexValue(std::uint8_t value) {
    return "0x" + FormatHexBytes({value});
}

std::string Plural(std::size_t count, const char* noun) {
    return std::to_string(count) + " " + noun + (count == 1 ? "" : "s");
}

} // namespace

// Returns true only for a download that ended in OK. A stop during the wait for the start frame
// passes straight through, as no download has begun; a later one is first reported as interrupted,
// then rethrown to end the caller too.
bool CUnitReceiver::RunDownload() {
    const std::vector<std::uint8_t> preparation = WaitForStartFrame();
    ++m_nDownloads;
    Line("download " + std::to_string(m_nDownloads));
    COutcome outcome;
    try {
        if (preparation.empty()) {
            Line("  protocol: none");
            outcome = {EResult::Error,
                       "start frame FA 01 00 01 without a preparation frame before it; not answering"};
        } else {
            const char* version = preparation == kPreparationV1 ? "V1.0" : "V2.0";
            Line(std::string("  protocol: ") + version + " (" + FormatHexBytes(preparation) + ")");
            outcome = Transfer();
        }
    } catch (const CUnitStopped&) {
        ReportStray();
        Line("ERROR: interrupted");
        throw;
    }
    // Strays still held belong to this download, so they are told before its verdict.
    ReportStray();
    switch (outcome.m_eResult) {
    case EResult::Ok:
        Line("OK");
        break;
    case EResult::Cancelled:
        Line("CANCELLED: " + outcome.m_strText);
        break;
    case EResult::Error:
        Line("ERROR: " + outcome.m_strText);
        break;
    }
    return outcome.m_eResult == EResult::Ok;
}

// Returns the last preparation frame heard before the start frame, or nothing if there was none.
// Stray bytes, cut frames and unknown frames in between do not cancel a preparation already heard.
std::vector<std::uint8_t> CUnitReceiver::WaitForStartFrame() {
    std::vector<std::uint8_t> preparation;
    for (;;) {
        std::uint8_t byte = 0;
        // With stray bytes waiting to be told, a quiet line is the moment to tell them.
        if (!m_port.ReadByte(m_nStrayCount > 0 ? m_options.m_nByteTimeoutMs : -1, byte)) {
            ReportStray();
            continue;
        }
        if (byte != kFrameHeader) {
            Stray(byte);
            continue;
        }
        const std::vector<std::uint8_t> rest = m_port.ReadBytes(3, m_options.m_nByteTimeoutMs);
        std::vector<std::uint8_t> frame{byte};
        frame.insert(frame.end(), rest.begin(), rest.end());
        if (frame.size() < 4) {
            Note("frame cut short: " + FormatHexBytes(frame) + ", then nothing for " +
                 std::to_string(m_options.m_nByteTimeoutMs) + " ms");
            continue;
        }
        // Example: FA FA 01 0C 0D. The first four bytes fail, as FA ^ 01 is FB and not 0C. One FA
        // is counted as stray, FA 01 0C goes back, and the next round reads the whole frame FA 01
        // 0C 0D.
        if (frame[3] != (frame[1] ^ frame[2])) {
            // Not a frame: this FA was a stray byte, and a real header may be among the next three.
            Stray(byte);
            m_port.Unread(rest);
            continue;
        }
        ReportStray();
        // A good frame ends the aftermath of a cancelled transfer, so later CANs count as stray
        // again.
        m_bSwallowCan = false;
        if (frame == kPreparationV1 || frame == kPreparationV2) {
            if (!preparation.empty()) {
                Note("another preparation frame " + FormatHexBytes(frame) + "; the last one counts");
            }
            preparation = frame;
        } else if (frame == kStartFrame) {
            return preparation;
        } else {
            Note("unknown frame " + FormatHexBytes(frame) + ", ignored");
        }
    }
}

// Asks for the first block at every NAK interval until one begins, the sender gives up or the sync
// limit is reached. With the C option only the first request is 'C'; the following ones are NAK.
CUnitReceiver::COutcome CUnitReceiver::Transfer() {
    if (m_options.m_bCancelInSync) {
        const std::string answer = CancelTransfer();
        return {EResult::Cancelled, "by the unit before the first block (--cancel-in-sync); " + answer};
    }
    const bool silent = m_options.m_bSilent;
    if (silent) {
        Note("not answering (--silent)");
    }
    const CClock::time_point syncEnd = CClock::now() + std::chrono::milliseconds(kSyncLimitMs);
    bool askedCrc = false;
    for (;;) {
        if (!silent) {
            if (m_options.m_bCFirst && !askedCrc) {
                Send(kAskCrc);
                askedCrc = true;
            } else {
                Send(kNak);
            }
        }
        // When silent there is nothing to repeat, so one wait covers the whole sync phase.
        const CClock::time_point next =
            silent ? syncEnd
                   : std::min(syncEnd, CClock::now() + std::chrono::milliseconds(m_options.m_nNakIntervalMs));
        std::uint8_t byte = 0;
        // The end of the interval is fixed, so stray bytes neither delay the next request nor
        // bring it forward.
        while (MsLeft(next) > 0 && m_port.ReadByte(MsLeft(next), byte)) {
            switch (byte) {
            case kSoh:
                if (silent) {
                    return {EResult::Error, "a block came though the unit never asked for one (--silent)"};
                }
                // ReceiveBlocks expects to read the SOH itself.
                m_port.Unread(byte);
                return ReceiveBlocks();
            case kEot:
                if (!silent) {
                    Acknowledge();
                }
                return {EResult::Error, "EOT before any block"};
            case kCan:
                // Senders commonly send CAN more than once; the flag keeps the repeats out of the
                // stray report.
                m_bSwallowCan = true;
                return {EResult::Cancelled, "by the sender before the first block (CAN)"};
            case kFrameHeader:
                // Put back so that the next wait for a start frame reads this frame from its
                // header.
                m_port.Unread(byte);
                return {EResult::Error, "a new frame began before the first block; starting over"};
            default:
                Stray(byte);
                break;
            }
        }
        if (MsLeft(syncEnd) == 0) {
            return {EResult::Error,
                    silent
                        ? "the sender sent nothing for " + std::to_string(kSyncLimitMs / 1000) +
                              " s after the start frame (--silent)"
                        : "no block within " + std::to_string(kSyncLimitMs / 1000) + " s of the start frame"};
        }
    }
}

// Takes blocks until EOT, a cancel or an error. Each sound block is either kept, acknowledged
// again as a repeat, or ends the transfer; a damaged one is answered NAK and awaited again.
CUnitReceiver::COutcome CUnitReceiver::ReceiveBlocks() {
    const int timeoutMs = m_options.m_nByteTimeoutMs;
    const std::string silence = "nothing for " + std::to_string(timeoutMs) + " ms";
    std::vector<std::uint8_t> data;
    std::size_t blocks = 0;
    // The number on the line has 8 bits and goes from 255 to 0, while blocks goes on counting; the
    // two must advance together.
    std::uint8_t expected = 1;
    int badInRow = 0;
    for (;;) {
        const std::string next = "block " + std::to_string(blocks + 1);
        std::uint8_t byte = 0;
        if (!m_port.ReadByte(timeoutMs, byte)) {
            return {EResult::Error, "waiting for " + next + " or EOT, " + silence};
        }
        if (byte == kEot) {
            if (m_options.m_bNoEotAck) {
                Note("EOT left unanswered (--no-eot-ack)");
            } else {
                Acknowledge();
            }
            return Finish(data, blocks);
        }
        if (byte == kCan) {
            m_bSwallowCan = true;
            return {EResult::Cancelled, "by the sender at " + next + " (CAN)"};
        }
        if (byte == kFrameHeader) {
            m_port.Unread(byte);
            return {EResult::Error, "a new frame began in the middle of the transfer; starting over"};
        }
        if (byte != kSoh) {
            Stray(byte);
            continue;
        }

        // The SOH is already read, so rest is shifted by one: number at 0, complement at 1, data
        // at 2 to 129, checksum at 130.
        const std::vector<std::uint8_t> rest = m_port.ReadBytes(kBlockBytes - 1, timeoutMs);
        if (rest.size() < kBlockBytes - 1) {
            return {EResult::Error, next + " cut short: " + std::to_string(rest.size() + 1) + " of " +
                                        std::to_string(kBlockBytes) + " bytes, then " + silence};
        }
        const std::uint8_t number = rest[0];
        std::uint8_t sum = 0;
        for (std::size_t i = 2; i < 130; ++i) {
            // The cast keeps the low 8 bits: 128 bytes of FF add up to 32640, which leaves 80 hex.
            sum = std::uint8_t(sum + rest[i]);
        }
        std::string fault;
        // Number and complement add up to FF, so block 1 carries FE. This is tested first because
        // a damaged number makes the rest of the block doubtful.
        if (rest[1] != std::uint8_t(0xFF - number)) {
            fault = "block number " + HexValue(number) + " with complement " + HexValue(rest[1]);
        } else if (rest[130] != sum) {
            fault = "block " + std::to_string(number) + " checksum " + HexValue(rest[130]) +
                    ", its data sums to " + HexValue(sum);
        }
        if (!fault.empty()) {
            // The line must be quiet before the NAK goes out, or the purge could swallow the start
            // of the block sent again.
            Purge();
            // Nine bad blocks in a row get a NAK and the tenth cancels. The count here is
            // therefore 10, which suits the "th" in the message.
            if (++badInRow >= kMaxBadBlocksInRow) {
                const std::string answer = CancelTransfer();
                return {EResult::Error, "bad block (" + fault + "), the " + std::to_string(badInRow) +
                                            "th in a row; cancelled, " + answer};
            }
            Note("bad block (" + fault + "), answered NAK");
            Send(kNak);
            continue;
        }
        badInRow = 0;

        if (number == expected) {
            // The block is not kept and expected stays put, so the same block is refused each time
            // it comes. These refusals do not count as bad blocks.
            if (m_options.m_bNakBlocks) {
                Note("block " + std::to_string(number) + " answered NAK (--nak-blocks)");
                Send(kNak);
                continue;
            }
            // Compared with the running count, not the 8-bit number, and before the block is
            // stored: at 3, two blocks have been kept.
            if (m_options.m_nCancelAtBlock > 0 && std::size_t(m_options.m_nCancelAtBlock) == blocks + 1) {
                const std::string answer = CancelTransfer();
                return {EResult::Cancelled, "by the unit at " + next + " (--cancel-at-block); " + answer};
            }
            // Exactly 256 blocks are accepted; it is the next new one, numbered 1 again after the
            // wrap, that cancels.
            if (blocks == kMaxBlocks) {
                const std::string answer = CancelTransfer();
                return {EResult::Error,
                        "more than " + std::to_string(kMaxBlocks) + " blocks; cancelled, " + answer};
            }
            data.insert(data.end(), rest.begin() + 2, rest.begin() + 130);
            ++blocks;
            ++expected;
            Acknowledge();
        } else if (blocks > 0 && number == std::uint8_t(expected - 1)) {
            Note("block " + std::to_string(number) + " again, acknowledged again and not kept");
            Acknowledge();
        } else {
            const std::string answer = CancelTransfer();
            return {EResult::Error, "block " + std::to_string(number) + " out of sequence, expected " +
                                        std::to_string(expected) + "; cancelled, " + answer};
        }
    }
}

// Runs after EOT has been dealt with, so a bad image changes the report and the result but not
// what the sender was told. The decoded image is printed before any error in it is returned.
CUnitReceiver::COutcome CUnitReceiver::Finish(const std::vector<std::uint8_t>& data, std::size_t blocks) {
    // Reached when blocks did come but none was kept, for example when each was answered NAK.
    if (blocks == 0) {
        return {EResult::Error, "EOT before any block was acknowledged"};
    }
    const CUnitImage image = DecodeUnitImage(data);
    m_out << FormatUnitImage(image);
    if (image.m_bHeader) {
        Line("  image: " + std::to_string(image.m_nLength) + " bytes in " + Plural(blocks, "block"));
    } else {
        const std::vector<std::uint8_t> start(data.begin(),
                                              data.begin() + std::min<std::size_t>(data.size(), 24));
        Line("  data: " + Plural(blocks, "block") + ", beginning " + FormatHexBytes(start));
    }
    if (!image.Ok()) {
        return {EResult::Error, image.m_strError};
    }
    // Padding begins where the image ends, so it can be checked only once the length has decoded
    // without error.
    const std::string padding = CheckUnitPadding(data, image.m_nLength);
    if (!padding.empty()) {
        return {EResult::Error, "padding: " + padding};
    }
    return {EResult::Ok, std::string()};
}

// Sends two CANs and returns the sender's reaction as text for the caller's message. Whatever the
// reaction, the transfer is over.
std::string CUnitReceiver::CancelTransfer() {
    if (m_options.m_nCanGapMs == 0 || m_options.m_bBursts) {
        m_port.Write({kCan, kCan});
    } else {
        Send(kCan);
        // An answer to the first CAN that arrives during the pause stays on the line and is read
        // below.
        m_port.Pause(m_options.m_nCanGapMs);
        Send(kCan);
    }
    std::uint8_t byte = 0;
    if (!m_port.ReadByte(m_options.m_nByteTimeoutMs, byte)) {
        return "the sender did not acknowledge within " + std::to_string(m_options.m_nByteTimeoutMs) + " ms";
    }
    if (byte == kAck) {
        return "the sender acknowledged with ACK";
    }
    // It may be the header of a new frame, so it is left for the next reader.
    m_port.Unread(byte);
    return "the sender answered " + HexValue(byte) + " instead of ACK";
}

// Each byte restarts the quiet time, so this ends at the first gap of that length or at the byte
// limit.
void CUnitReceiver::Purge() {
    std::size_t discarded = 0;
    std::uint8_t byte = 0;
    while (discarded < kPurgeMaxBytes && m_port.ReadByte(kPurgeQuietMs, byte)) {
        ++discarded;
    }
    if (discarded > 0) {
        Note("discarded " + Plural(discarded, "byte") + " that followed the bad block");
    }
}

// Prints through Line, since Note calls this method first.
void CUnitReceiver::ReportStray() {
    if (m_nStrayCount == 0) {
        return;
    }
    std::string text =
        "  note: ignored " + Plural(m_nStrayCount, "stray byte") + ": " + FormatHexBytes(m_vecStray);
    // The count goes on after the list is full: of 20 stray bytes, 16 are shown, followed by the
    // dots.
    if (m_nStrayCount > m_vecStray.size()) {
        text += " ...";
    }
    m_vecStray.clear();
    m_nStrayCount = 0;
    Line(text);
}

// After a cancel by the sender, further CANs are dropped uncounted. The first different byte ends
// that, and a CAN after it is stray again.
void CUnitReceiver::Stray(std::uint8_t byte) {
    if (m_bSwallowCan && byte == kCan) {
        return;
    }
    m_bSwallowCan = false;
    if (m_vecStray.size() < kStrayShown) {
        m_vecStray.push_back(byte);
    }
    ++m_nStrayCount;
}

void CUnitReceiver::Note(const std::string& text) {
    // Strays heard before the event are told before it.
    ReportStray();
    Line("  note: " + text);
}

void CUnitReceiver::Line(const std::string& text) {
    m_out << text << '\n';
    // Flushed line by line, so someone following the output sees each event as it happens.
    m_out.flush();
}

void CUnitReceiver::Send(std::uint8_t byte) {
    m_port.Write({byte});
}

void CUnitReceiver::Acknowledge() {
    if (m_options.m_bBursts) {
        // One write for both bytes, so that the tool may find the noise and the ACK in a single
        // read and has to look past the first byte.
        m_port.Write({kBurstNoise, kAck});
    } else {
        Send(kAck);
    }
}
