// The sending side of XMODEM, checksum variant: waits for the unit's NAK, sends the image in numbered
// 128-byte blocks, each acknowledged, and ends with EOT.
#pragma once

#include "SenderLine.h"

#include <cstdint>
#include <string>
#include <vector>

// How a transfer ended; each has its message (OutcomeMessage).
enum class CTransferOutcome {
    Completed,             // every block acknowledged (and EOT sent)
    NoAnswer,              // no start signal within 32 waits
    UnitCancelledAtStart,  // the unit sent CAN CAN before the first block
    UnitCancelledInBlocks, // the unit sent CAN CAN during the blocks
    RetriesExceeded,       // a block was not acknowledged within 3 sendings
    UserCancelled,         // the user asked to stop
};

// Message texts (UTF-8), in Chinese, their source text; shown through the translation ("XmodemSender").
extern const char kMsgCompleted[];             // "数据正确传输完成"
extern const char kMsgNoAnswer[];              // "终端无应答，取消传输"
extern const char kMsgUnitCancelledAtStart[];  // "远程设备取消传输"
extern const char kMsgUnitCancelledInBlocks[]; // "远程终端结束传输，错误退出"
extern const char kMsgRetriesExceeded[];       // "Exceeded retry count"
extern const char kMsgUserCancelled[];         // "用户取消传输"
// Shown after each block that got no reply in time; the transfer goes on with the next sending.
extern const char kMsgNoBlockReply[]; // "接收端无应答，错误退出"

// The outcome's message in the interface's language, as shown.
const char* OutcomeMessage(CTransferOutcome outcome);
// The same message in Chinese whatever the language, as the download log keeps it.
const char* OutcomeSourceMessage(CTransferOutcome outcome);

struct CTransferResult {
    CTransferOutcome m_outcome;
    std::string m_strMessage; // the outcome message, as shown
};

// Sends image (its whole size is sent) over line and shows exactly one outcome message through
// line.ShowMessage before returning. A cancel asked for through line.CancelRequested() is answered with
// three CAN; once every block is acknowledged the image is on the unit, and a cancel only stops the EOT
// retries (outcome Completed). The unit's bytes count one by one, however they were grouped on the line:
// CAN CAN in one chunk cancels, an ACK behind stray bytes acknowledges, and a byte that was waiting
// before a block or an EOT went out is no answer to it. An exception from line.Write passes through, with
// no outcome message.
CTransferResult SendImage(CSenderLine& line, const std::vector<std::uint8_t>& image);
