#include "ControlLock.h"

#include <QWidget>

void CControlLock::Lock(const std::vector<QWidget*>& controls) {
    for (QWidget* control : controls) {
        if (control && control->isEnabled()) {
            control->setEnabled(false);
            m_locked.push_back(control);
        }
    }
}

void CControlLock::Release() {
    for (QWidget* control : m_locked) {
        control->setEnabled(true);
    }
    m_locked.clear();
}
