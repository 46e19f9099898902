// lrzsz's rx as the unit, on the far end of a line the dialog opens: it drops the two command frames (8
// bytes), answers with NAK (checksum mode) and writes what it receives to a file. On Linux socat makes the
// line (two linked pseudo-terminals); under Wine rx runs on the Linux side, on the pseudo-terminal linked
// as the COM port (tests/support/wine).
#pragma once

#include <QByteArray>
#include <QString>
#include <memory>
#include <string>

class CRxUnit {
public:
    CRxUnit();
    ~CRxUnit();
    CRxUnit(const CRxUnit&) = delete;
    CRxUnit& operator=(const CRxUnit&) = delete;

    // The port the tool opens; empty when rx (or socat) is not installed.
    QString Port() const;
    // Waits for rx to end (a safety net, not a measure): its exit status (-1 when it did not end), the
    // file it wrote, and what it said on its standard error where the test can read it.
    int Finish(QByteArray& received, std::string& errors);

private:
    struct CLine;
    std::unique_ptr<CLine> m_line;
};
