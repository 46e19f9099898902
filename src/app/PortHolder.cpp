#include "PortHolder.h"

#include "DownloadPanel.h"
#include "TryWindow.h"

bool CPortHolder::Downloading() const {
    return m_download && m_download->IsDownloading();
}

bool CPortHolder::TryHolds() const {
    return m_tryWindow && m_tryWindow->Panel().HoldsPort();
}

void CPortHolder::RefuseWhileTryHolds() const {
    if (m_tryWindow) {
        m_tryWindow->Panel().RefuseWhileHolding();
    }
}
