#include "UnitTally.h"

#include "DownloadRecord.h"
#include "Translate.h"

#include <cstdio>

namespace {

const char kNoModel[] = QT_TRANSLATE_NOOP("UnitTally", "无型号（清空命令）");

} // namespace

std::string ClockText(const std::tm& local) {
    char text[16];
    std::snprintf(text, sizeof text, "%02d:%02d:%02d", local.tm_hour % 100, local.tm_min % 100,
                  local.tm_sec % 100);
    return text;
}

std::tm LocalTimeNow() {
    const std::time_t t = std::time(nullptr);
    std::tm local{};
#ifdef _WIN32
    localtime_s(&local, &t);
#else
    localtime_r(&t, &local);
#endif
    return local;
}

CUnitLine UnitLine(int number, const CUnitOutcome& outcome) {
    CUnitLine line;
    line.m_bWritten = outcome.m_bWritten;
    line.m_strHead = text::Format(text::translate("UnitTally", "第 %1 台："), {std::to_string(number)});
    if (outcome.m_strBrand.empty() && outcome.m_strModel.empty()) {
        line.m_strNames = text::translate("UnitTally", kNoModel);
    } else if (outcome.m_strBrand.empty() || outcome.m_strModel.empty()) {
        line.m_strNames = outcome.m_strBrand + outcome.m_strModel;
    } else {
        line.m_strNames = outcome.m_strBrand + " " + outcome.m_strModel;
    }
    // Only a completed transfer's message says the unit got its image; every other one is marked failed,
    // whatever its own words ("Exceeded retry count" says nothing a user reads as a failure).
    const std::string result =
        outcome.m_bWritten
            ? outcome.m_strMessage
            : text::Format(text::translate("UnitTally", "写入失败（%1）"), {outcome.m_strMessage});
    line.m_strTail = text::Format(text::translate("UnitTally", "，延时 %1，%2，%3"),
                                  {DelayText(outcome.m_nDelaySeconds), result, ClockText(outcome.m_time)});
    return line;
}

CUnitLine CUnitTally::Count(const CUnitOutcome& outcome) {
    ++(outcome.m_bWritten ? m_nWritten : m_nFailed);
    return UnitLine(m_nWritten + m_nFailed, outcome);
}

void CUnitTally::Reset() {
    m_nWritten = 0;
    m_nFailed = 0;
}

std::string CUnitTally::CountText() const {
    return text::Format(text::translate("UnitTally", "本次：写入 %1 台，失败 %2 台"),
                        {std::to_string(m_nWritten), std::to_string(m_nFailed)});
}
