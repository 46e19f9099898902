// The units prepared in one run of the program: how many were written and how many failed, and the line
// that tells what happened to the last one. Plain C++17, no Qt.
#pragma once

#include <cstdint>
#include <ctime>
#include <string>

// What happened to one unit. Texts are UTF-8.
struct CUnitOutcome {
    // The brand and model as the lists show them; both empty when no model was loaded (the unit's codes
    // were to be cleared).
    std::string m_strBrand;
    std::string m_strModel;
    std::uint32_t m_nDelaySeconds = 0;
    bool m_bWritten = false;  // the transfer completed: the image is on the unit
    std::string m_strMessage; // the outcome message, or why the line went away
    std::tm m_time{};         // the local time the outcome was known
};

// The line of one unit, in three pieces so that a window short of room can shorten the names alone:
// "第 7 台：" "松下 PT-LB" "，延时 1:00，数据正确传输完成，10:42:13". A unit that was not written says so
// in words: "…，写入失败（终端无应答，取消传输），…".
struct CUnitLine {
    std::string m_strHead;
    std::string m_strNames;
    std::string m_strTail;
    bool m_bWritten = false;

    std::string Text() const { return m_strHead + m_strNames + m_strTail; }
};

// The line of the unit counted as number (from 1).
CUnitLine UnitLine(int number, const CUnitOutcome& outcome);

// "10:42:13".
std::string ClockText(const std::tm& local);
// The local time now.
std::tm LocalTimeNow();

// The count of one sitting. Every download that put something on the line counts as one unit: written
// when its transfer completed, failed otherwise (the unit never answered or cancelled, the user
// cancelled, the line went away).
class CUnitTally {
public:
    // Counts one unit and returns its line.
    CUnitLine Count(const CUnitOutcome& outcome);
    // Starts the count again: the next unit is number 1.
    void Reset();

    int Written() const { return m_nWritten; }
    int Failed() const { return m_nFailed; }
    // "本次：写入 6 台，失败 1 台".
    std::string CountText() const;

private:
    int m_nWritten = 0;
    int m_nFailed = 0;
};
