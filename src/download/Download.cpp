#include "Download.h"

#include "Wire.h"

CCodeTexts TrimCodes(const CCodeTexts& codes) {
    return CCodeTexts{TrimSpaces(codes.m_strPowerOn), TrimSpaces(codes.m_strPowerOff),
                      TrimSpaces(codes.m_strVga), TrimSpaces(codes.m_strHdmi)};
}

std::vector<std::uint8_t> PrepareFrame(int protocol) {
    const CCommandFrame& frame = protocol == 0 ? kFramePrepareV1 : kFramePrepareV2;
    return std::vector<std::uint8_t>(frame.begin(), frame.end());
}

CDownloadResult RunDownload(CSenderLine& line, const CDownloadSettings& settings,
                            const std::function<CCodeTexts()>& readCodes) {
    const std::uint32_t baud = static_cast<std::uint32_t>(FirstPieceValue(settings.m_strBaud));
    const std::uint32_t parity = static_cast<std::uint32_t>(FirstPieceValue(settings.m_strParity));
    // A code that cannot go into its record is refused before the unit hears anything.
    CheckCodeLengths(TrimCodes(readCodes()));

    // What the unit sent before the download began answers nothing in it.
    line.DropPendingReplies();
    line.Write(PrepareFrame(settings.m_nProtocol));
    line.Pause(kPreparePauseMs);
    line.Write(std::vector<std::uint8_t>(kFrameStart.begin(), kFrameStart.end()));

    CDownloadResult result{CTransferResult{CTransferOutcome::Completed, std::string()},
                           TrimCodes(readCodes())};
    const std::vector<std::uint8_t> image =
        BuildConfigImage(baud, parity, settings.m_nDelaySeconds, result.m_codes);
    result.m_transfer = SendImage(line, image);
    return result;
}
