// The download over the serial control, the one way the dialog and the command line run it: writes go to
// the port, replies come from the port's receive path, pauses and waits keep the program's events flowing.
// What differs between the two are only the edges: where messages and progress go and how a cancel is
// asked for.
#pragma once

#include "Download.h"
#include "DownloadRecord.h"
#include "SenderLine.h"

#include <QMetaObject>
#include <QString>

class CSerialControl;
class CReceivePath;

// Where a download from the port meets its user.
class CDownloadEdges {
public:
    virtual ~CDownloadEdges() = default;
    // A message of the download (UTF-8 turned to text); returns when the user has read it. The outcome
    // message is one of them.
    virtual void ShowMessage(const QString& text) = 0;
    // What the download is doing: the pause after the preparation frame, before the transfer begins.
    virtual void ShowStatus(const QString& text) = 0;
    // Where the transfer stands (a cancel is asked for after each of its waits).
    virtual void ShowProgress(const QString& text) { ShowStatus(text); }
    // Asked after every wait of the transfer: true when the user wants it stopped.
    virtual bool CancelRequested() = 0;
    // The download log could not be written (told once per log); the download's outcome stays as it is.
    virtual void ShowLogFailure(const QString& text) { ShowStatus(text); }
};

// What only the edges know of a download, for its line in the download log (UTF-8).
struct CDownloadNames {
    std::string m_strVersion;
    std::string m_strBrand;
    std::string m_strModel;
};

// The download's line bound to the serial control behind a receive path.
class CPortSenderLine : public CSenderLine {
public:
    CPortSenderLine(CReceivePath& receivePath, CDownloadEdges& edges);
    ~CPortSenderLine() override;
    CPortSenderLine(const CPortSenderLine&) = delete;
    CPortSenderLine& operator=(const CPortSenderLine&) = delete;

    // Throws with the line's failure when the line went away under the download.
    void Write(const std::vector<std::uint8_t>& bytes) override;
    // Waits in slices, so that a line that went away or a cancel by the user ends the wait at once
    // instead of after its whole time.
    std::uint8_t WaitForReply(std::uint32_t timeoutMs, std::uint8_t& timedOut) override;
    // Handles the events already waiting (a chunk that has come) before it drops.
    void DropPendingReplies() override;
    // Shows the pause text first.
    void Pause(std::uint32_t ms) override;
    void ShowMessage(const std::string& text) override;
    void Progress(CTransferPhase phase, int count, int total) override;
    bool CancelRequested() override;

    // The longest piece of a wait between two looks at the line and the user.
    static constexpr std::uint32_t kWaitSliceMs = 100;

private:
    void ThrowIfLineGone() const;

    CReceivePath& m_receivePath;
    CSerialControl& m_comm;
    CDownloadEdges& m_edges;
    QString m_strLineFailure;
    QMetaObject::Connection m_lineFailed;
};

// Runs one download of model over the open port behind receivePath (opens and closes nothing) and writes
// its line in log once the outcome is known. Returns the outcome, whose message the edges have been shown.
// Throws CCommError when the line goes away under it (nothing more is sent, no outcome message), and
// std::length_error, with nothing sent, for a code set that breaks the limits; the line is written then
// too, the exception's message as its outcome. The port and link rate are the serial control's. A log that
// cannot be written changes nothing of the download; the edges are told the first time.
CTransferResult RunLoggedPortDownload(CReceivePath& receivePath, const CDownloadSettings& settings,
                                      const CCheckedModel& model, CDownloadEdges& edges,
                                      const CDownloadNames& names, CDownloadLog& log);
