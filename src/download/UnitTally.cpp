#include "UnitTally.h"

#include "DownloadRecord.h"

#include <cstdio>

namespace {

const char kNoModel[] = "无型号（清空命令）";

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
    line.m_strHead = "第 " + std::to_string(number) + " 台：";
    if (outcome.m_strBrand.empty() && outcome.m_strModel.empty()) {
        line.m_strNames = kNoModel;
    } else if (outcome.m_strBrand.empty() || outcome.m_strModel.empty()) {
        line.m_strNames = outcome.m_strBrand + outcome.m_strModel;
    } else {
        line.m_strNames = outcome.m_strBrand + " " + outcome.m_strModel;
    }
    // Only a completed transfer's message says the unit got its image; every other one is marked failed,
    // whatever its own words ("Exceeded retry count" says nothing a user reads as a failure).
    const std::string result =
        outcome.m_bWritten ? outcome.m_strMessage : "写入失败（" + outcome.m_strMessage + "）";
    line.m_strTail =
        "，延时 " + DelayText(outcome.m_nDelaySeconds) + "，" + result + "，" + ClockText(outcome.m_time);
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
    return "本次：写入 " + std::to_string(m_nWritten) + " 台，失败 " + std::to_string(m_nFailed) + " 台";
}
