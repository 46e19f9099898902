// Which panel of the main dialog holds the port: the download while it runs, the test window while it has
// taken the port over. The dialog's handlers that would use the port ask here first.
#pragma once

#include <memory>

class CDownloadPanel;
class CTryWindow;

class CPortHolder {
public:
    // Looks at the panels the dialog holds, made or not.
    CPortHolder(const std::unique_ptr<CDownloadPanel>& download, const std::unique_ptr<CTryWindow>& tryWindow)
        : m_download(download), m_tryWindow(tryWindow) {}

    bool Downloading() const;
    bool TryHolds() const;
    // Throws with the test panel's refusal while the test window holds the port.
    void RefuseWhileTryHolds() const;

private:
    const std::unique_ptr<CDownloadPanel>& m_download;
    const std::unique_ptr<CTryWindow>& m_tryWindow;
};
