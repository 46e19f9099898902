// What goes over the line to the unit: control bytes, command frames, image layout and every limit of
// the block transfer, each named once.
#pragma once

#include "ModelCheck.h"

#include <array>
#include <cstddef>
#include <cstdint>

// Control bytes of the block transfer.
constexpr std::uint8_t kSoh = 0x01; // first byte of every block
constexpr std::uint8_t kEot = 0x04; // end of transmission
constexpr std::uint8_t kAck = 0x06; // a block or EOT acknowledged; also our answer to the unit's cancel
constexpr std::uint8_t kNak = 0x15; // the unit's start signal, or a refused block
constexpr std::uint8_t kCan = 0x18; // two in a row from the unit cancel; we send three when we give up
constexpr std::uint8_t kSub = 0x1A; // marks the end of the data inside the last block

// A command frame: header 0xFA, command byte, operand byte, check.
using CCommandFrame = std::array<std::uint8_t, 4>;

constexpr std::uint8_t kFrameHeader = 0xFA;

// The check byte of a command frame: 0 XOR byte 1 XOR byte 2 (bytes 0 and 3 do not enter it).
constexpr std::uint8_t FrameCheck(const CCommandFrame& frame) {
    return static_cast<std::uint8_t>(0 ^ frame[1] ^ frame[2]);
}

// Sent first: it prepares the unit, and differs between the two protocol versions.
constexpr CCommandFrame kFramePrepareV1{kFrameHeader, 0x01, 0x0C, 0x0D};
constexpr CCommandFrame kFramePrepareV2{kFrameHeader, 0x07, 0x04, 0x03};
// Sent after the pause, for both versions; the block transfer follows it.
constexpr CCommandFrame kFrameStart{kFrameHeader, 0x01, 0x00, 0x01};

static_assert(FrameCheck(kFramePrepareV1) == kFramePrepareV1[3], "check byte of the V1.0 preparation frame");
static_assert(FrameCheck(kFramePrepareV2) == kFramePrepareV2[3], "check byte of the V2.0 preparation frame");
static_assert(FrameCheck(kFrameStart) == kFrameStart[3], "check byte of the start frame");

// Between the preparation frame and the start frame.
constexpr std::uint32_t kPreparePauseMs = 1000;

// The configuration image: a 20-byte header (marker, baud, parity, delay seconds, length; each 32 bits,
// least significant byte first) and one code record per command (tag, length 2 + N, N code bytes), the tag
// being the command's wireTag in kCommands (CommandTable.h).
constexpr std::size_t kImageBufferSize = 1024;
constexpr std::size_t kImageHeaderSize = 20;
constexpr std::uint32_t kImageMarker = 0x11223344; // 44 33 22 11 on the wire
constexpr std::size_t kMaxRecordBytes = 127;       // the record length is a signed byte
// The longest command a model may have (kMaxCodeBytes, the library's limit) fills one record exactly.
static_assert(kMaxCodeBytes == kMaxRecordBytes - 2,
              "a command of the most bytes a model may have fills its record");

// The header and every record of the longest code set fit the buffer.
static_assert(kImageHeaderSize + kCommandCount * kMaxRecordBytes <= kImageBufferSize,
              "the image of the longest code set fits its buffer");

// A block: SOH, number, its complement, 128 data bytes, checksum (sum of the data bytes modulo 256).
constexpr std::size_t kBlockDataSize = 128;
constexpr std::size_t kBlockSize = 3 + kBlockDataSize + 1;

// Limits of the block transfer.
constexpr std::uint32_t kSyncWaitMs = 2000;       // per wait for the start signal
constexpr int kSyncAttempts = 32;                 // waits for the start signal before giving up
constexpr std::uint32_t kBlockReplyWaitMs = 1000; // per sending of a block
constexpr int kBlockSendings = 3;                 // sendings of one block before giving up
constexpr std::uint32_t kSecondCanWaitMs = 1000;  // for the CAN that must follow a CAN
constexpr std::uint32_t kEotWaitMs = 2000;        // per EOT
constexpr int kEotAttempts = 10;                  // EOTs sent at most
