// The command line of qarvex: with a command (one of the command table, Commands.h) the program runs without
// a window, in the code library of the current working folder; without one it opens the main dialog.
#pragma once

#include "Language.h"

#include <QString>
#include <QStringList>
#include <cstdint>
#include <iosfwd>
#include <stdexcept>

// Exit statuses of the commands.
constexpr int kExitDone = 0;           // the command did its work; for write: "数据正确传输完成"
constexpr int kExitTransferFailed = 1; // write: the transfer ended with any other outcome
constexpr int kExitNoReply = 1;        // try: the projector did not answer within the wait
constexpr int kExitRefused = 2;        // refused before the transfer (options, library, codes, port)
constexpr int kExitNotFound = 1;       // find: no model holds the text
constexpr int kExitFindings = 1;       // check: the library has findings

enum class CCommand {
    Help,
    Version,
    List,
    Image,
    Write,
    Hex,
    Log,
    Try,
    Export,
    Import,
    Find,
    Check,
    Samples,
    Team,
    Sync,
    History,
    Restore
};

// One command line, read and checked, with the dialog's start state filled in for what was not given.
struct CCommandRequest {
    CCommand m_command = CCommand::Help;
    QString m_strBrand;                             // list: optional; image, write: required
    QString m_strModel;                             // image, write
    QString m_strPort;                              // write: the device to open
    int m_nProtocol = 1;                            // 0 = V1.0, 1 = V2.0 (the dialog starts at V2.0)
    QString m_strLinkBaud = QStringLiteral("9600"); // "9600" or "115200"; V1.0 alone selects 115200
    std::uint32_t m_nDelaySeconds = 60;             // the unit's delayed shut-down, 1:00 unless given
    QString m_strCodeText;                          // hex: the code as typed; find: the text looked for
    bool m_bShow = false;                           // hex: the text form on a second line
    int m_nLast = 10;                               // log: how many of the last downloads to show
    QString m_strTryCommand;                        // try: on, off, vga or hdmi (the model's command)
    QString m_strTryBytes;                          // try: the code to send as typed (--bytes)
    int m_nTryBaud = 0;                             // try: 0 takes the model's baud rate
    int m_nTryParity = -1;                          // try: -1 takes the model's parity (0 to 4)
    std::uint32_t m_nTryWaitMs = 2000;              // try: the wait for a reply
    // export, import: the CSV file, and what import may do.
    QString m_strFile;
    bool m_bDryRun = false;  // import: report only, write nothing
    bool m_bReplace = false; // import: replace models whose values differ
    bool m_bSkipBad = false; // import: write the good rows when others are refused
    QString m_strEncoding;   // import: "utf-8" or "gbk"; empty: detected
    bool m_bAdd = false;     // samples: add the installed samples the library lacks
    // The team library: team init|clone, history, restore, log --team.
    QString m_strTeamAction;  // team: "init" or "clone"
    QString m_strRemote;      // team init --remote, team clone's URL
    QString m_strFolder;      // team clone: the folder made (empty: the URL's last name)
    bool m_bWithLogs = false; // team init: the download logs in the repository
    QString m_strRevision;    // restore --to
    bool m_bTeamLog = false;  // log --team: every machine's log in the team library
};

// A command line that cannot be used; what() says why, in one line (UTF-8).
class CUsageError : public std::runtime_error {
public:
    using std::runtime_error::runtime_error;
};

// True when the arguments after the program name ask for the dialog: none at all, or only "--port PATH"
// options, whose paths go to ports (the dialog adds them to its port list).
// A --lang option (below) may stand among them.
bool WantsDialog(const QStringList& args, QStringList& ports);

// The interface's language: the last "--lang en|zh" (or "--lang=en|zh") of the arguments, before or after the
// command but not after a "--", or else the system locale's (LanguageOfLocale). A --lang with another
// value does not count here; ParseCommandLine refuses it.
UiLanguage ChosenLanguage(const QStringList& args);

// The arguments without their --lang options. Throws CUsageError for a --lang without a value or with one
// that names no language.
QStringList WithoutLanguageOption(const QStringList& args);

// Reads the arguments after the program name. Options take "--name value" or "--name=value", but for
// the few that take no value (--show). Throws
// CUsageError for an unknown command or option, a missing or repeated one, a bad value, or a brand or
// model that is a path rather than a name.
CCommandRequest ParseCommandLine(const QStringList& args);

// "M:SS" with M 0 to 3 and SS 00 to 59, as seconds. Throws CUsageError for anything else.
std::uint32_t ParseDelay(const QString& text);

// Runs the command of the arguments after the program name and returns its exit status. Results go to
// out; errors (one line each) and the progress of a download go to err. write needs a QCoreApplication.
int RunCommandLine(const QStringList& args, std::ostream& out, std::ostream& err);

// What --help prints.
QString CommandLineHelp();
