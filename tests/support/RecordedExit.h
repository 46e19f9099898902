// Ending the process, recorded instead of done, so that closing a window does not end the test program.
#pragma once

#include "ProcessExit.h"

#include <vector>

class CRecordedExit {
public:
    CRecordedExit() {
        SetProcessExit([this](int status) { m_statuses.push_back(status); });
    }
    ~CRecordedExit() { SetProcessExit({}); }
    CRecordedExit(const CRecordedExit&) = delete;
    CRecordedExit& operator=(const CRecordedExit&) = delete;

    // The status of each exit the program asked for, in order.
    std::vector<int> m_statuses;
};
