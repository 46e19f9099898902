// The port panel of the main dialog: the serial control, whether the tool holds the port open, the
// protocol that chooses the link rate, the port list (the system's ports and those given with --port) and
// the lamp beside the open button.
#pragma once

#include "Lists.h"
#include "SerialControl.h"

#include <QPixmap>
#include <QString>
#include <QStringList>

class QWidget;

// What the port panel sees of its window.
class CPortView {
public:
    // The port list (editable: a device path can be typed) and the link-rate list.
    virtual CComboBox& PortCombo() = 0;
    virtual CComboBox& LinkRateCombo() = 0;
    virtual void ShowPortButtonText(const QString& text) = 0;
    // The lamp's picture, and whether it shows the port open.
    virtual void ShowPortLamp(const QPixmap& picture, bool open) = 0;
    // The protocol radio that is checked: 0 = V1.0, 1 = V2.0, -1 = neither.
    virtual int CheckedProtocol() const = 0;
    // Checks the radio of protocol (0 or 1), the other one not; any other value checks neither.
    virtual void CheckProtocol(int protocol) = 0;
    // A download is running on the port.
    virtual bool DownloadRunning() const = 0;
    // The window that owns the panel's message boxes.
    virtual QWidget* OwnerWindow() = 0;

protected:
    ~CPortView() = default;
};

class CPortPanel {
public:
    // extraPorts: device paths given with --port, listed beside the system's ports.
    CPortPanel(CPortView& view, QStringList extraPorts);

    CSerialControl& Comm() { return m_comm; }
    // The tool holds the port open (as the lamp and the button show).
    bool IsOpen() const { return m_bPortOpen; }
    // 0 = V1.0, 1 = V2.0 (-1 after an exchange with neither radio checked).
    int Protocol() const { return m_nProtocol; }
    // The lamp's picture for an open or a closed port.
    const QPixmap& LampPicture(bool open) const { return open ? m_hBmpPortOpen : m_hBmpPortClosed; }

    // Fills the link-rate list and shows the port closed; once, when the window is created. The port list
    // is filled by RefreshPortList: asking the system for its ports walks its devices (hundreds of them
    // on Linux), so the dialog lists them once its window is up.
    void OnInitDialog();
    // Data exchange of the protocol: false checks the radios from it, true takes it from the radios.
    void UpdateData(bool saveAndValidate);

    void OnOpenClosePort();
    void OnLinkSelChange();
    void OnProtocolV1();
    void OnProtocolV2();
    void OnCommEvent();
    void OnLineFailed(const QString& description);
    // Fills the port list again (once the window is up, and whenever it drops down) with the system's
    // ports and those given with --port, keeping the selected port if it is still there and any text
    // typed into the field; else the first port is chosen.
    void RefreshPortList();
    // The port the user chose in the port list, as the open button would open it; throws with a message
    // for the user when none is chosen.
    QString ChosenPortName() const;

private:
    void ShowPortState(bool open);

    CPortView& m_view;
    CSerialControl m_comm;
    bool m_bPortOpen = false;
    int m_nProtocol = 1;
    QStringList m_extraPorts;
    QPixmap m_hBmpPortOpen;
    QPixmap m_hBmpPortClosed;
};
