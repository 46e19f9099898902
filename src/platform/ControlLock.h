// Controls locked while something holds what they would change: those enabled when the lock takes them
// are disabled, and enabled again when it is released (those already disabled stay as they were).
#pragma once

#include <vector>

class QWidget;

class CControlLock {
public:
    CControlLock() = default;
    ~CControlLock() { Release(); }
    CControlLock(const CControlLock&) = delete;
    CControlLock& operator=(const CControlLock&) = delete;

    // Disables those of controls that are enabled (nullptr entries are skipped).
    void Lock(const std::vector<QWidget*>& controls);
    // Enables again what Lock disabled.
    void Release();

private:
    std::vector<QWidget*> m_locked;
};
