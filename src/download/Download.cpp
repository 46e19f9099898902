#include "Download.h"

#include "Translate.h"
#include "Wire.h"

using text::Format;
using text::translate;

std::vector<std::uint8_t> PrepareFrame(int protocol) {
    const CCommandFrame& frame = protocol == 0 ? kFramePrepareV1 : kFramePrepareV2;
    return std::vector<std::uint8_t>(frame.begin(), frame.end());
}

std::string ProgressText(CTransferPhase phase, int count, int total) {
    const std::string k = std::to_string(count);
    const std::string n = std::to_string(total);
    switch (phase) {
    case CTransferPhase::WaitingForUnit:
        return Format(translate("Download", "等待一体机应答：第 %1 次，共 %2 次"), {k, n});
    case CTransferPhase::SendingBlock:
        return Format(translate("Download", "发送数据块：第 %1 块，共 %2 块"), {k, n});
    case CTransferPhase::Ending:
        return Format(translate("Download", "结束传输：第 %1 次，共 %2 次"), {k, n});
    }
    return std::string();
}

std::string PauseText(std::uint32_t ms) {
    return Format(translate("Download", "已发送准备命令，等待 %1 毫秒…"), {std::to_string(ms)});
}

CTransferResult RunDownload(CSenderLine& line, const CDownloadSettings& settings,
                            const CCheckedModel& model) {
    // A code that cannot go into its record is refused before the unit hears anything.
    return RunDownloadOfImage(line, settings, BuildConfigImage(model, settings.m_nDelaySeconds));
}

CTransferResult RunDownloadOfImage(CSenderLine& line, const CDownloadSettings& settings,
                                   const std::vector<std::uint8_t>& image) {
    // What the unit sent before the download began answers nothing in it.
    line.DropPendingReplies();
    line.Write(PrepareFrame(settings.m_nProtocol));
    line.Pause(kPreparePauseMs);
    line.Write(std::vector<std::uint8_t>(kFrameStart.begin(), kFrameStart.end()));
    return SendImage(line, image);
}
