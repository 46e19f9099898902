// A whole download to the unit, as the dialog and the command line run it: the two command frames with the
// pause between them, the configuration image of the checked code set and its block transfer.
#pragma once

#include "ConfigImage.h"
#include "ModelCheck.h"
#include "SenderLine.h"
#include "XmodemSender.h"

#include <cstdint>
#include <string>
#include <vector>

// What the download takes besides the code set.
struct CDownloadSettings {
    int m_nProtocol = 0;               // 0 = V1.0, any other value V2.0: chooses the preparation frame
    std::uint32_t m_nDelaySeconds = 0; // the unit's delayed shut-down, 0 to 239
};

// Runs one download of model over line. The image is built before anything is sent: a code set that
// breaks the limits (one that did not pass CheckModel) throws std::length_error with nothing written.
// Exceptions from line.Write pass through, with no outcome message.
CTransferResult RunDownload(CSenderLine& line, const CDownloadSettings& settings, const CCheckedModel& model);
// The same with the image already built (BuildConfigImage of the model and the settings' delay).
CTransferResult RunDownloadOfImage(CSenderLine& line, const CDownloadSettings& settings,
                                   const std::vector<std::uint8_t>& image);

// The preparation frame of a protocol version: 0 = V1.0, anything else V2.0.
std::vector<std::uint8_t> PrepareFrame(int protocol);

// Where the download stands, for a status line or a console (UTF-8): "等待一体机应答：第 1 次，共 32 次".
std::string ProgressText(CTransferPhase phase, int count, int total);
// While the unit gets ready: "已发送准备命令，等待 1000 毫秒…".
std::string PauseText(std::uint32_t ms);
