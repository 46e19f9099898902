// The commands, one row each: the name typed, how it reads its arguments, how it runs and what the help
// says of it. A new command is one row of the table (Commands.cpp) and one file with its run function.
#pragma once

#include "CommandLine.h"

#include <QString>
#include <iosfwd>
#include <vector>

namespace cli {

using CRunCommand = int (*)(const CCommandRequest& request, std::ostream& out, std::ostream& err);

// What a command reads from its arguments.
enum class CArguments {
    Options,  // only the options of the option table that it takes (image, write, log)
    Brand,    // no options, only one optional brand (list)
    CodeText, // one code text, and its options; after "--" a text may start with "--" (hex)
    File,     // one file path, and its options; after "--" a path may start with "--" (export, import)
    Text,     // one text, and its options; after "--" a text may start with "--" (find)
    Team,     // an action and its words (team init|clone)
};

struct CCommandEntry {
    const char* m_name;
    CCommand m_command;
    CRunCommand m_run;
    // What it takes besides the options of the option table that name it.
    CArguments m_arguments;
    // Its lines of the help text.
    const char* m_usage;
};

// Every command, in the order the help shows them.
const std::vector<CCommandEntry>& Commands();

// The row of a name typed, or nullptr.
const CCommandEntry* FindCommand(const QString& name);
// The row of a command (Help and Version have none: they are options of the program).
const CCommandEntry& CommandEntry(CCommand command);

// Every command of the command table by its name, as the error lines list them ("list、image、… 或 import").
QString CommandNames();

// The run functions, each in a file of its own. Results go to out; the progress of a download to err.
int RunList(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunImage(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunWrite(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunHex(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunLog(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunTry(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunExport(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunImport(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunFind(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunCheck(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunSamples(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunTeam(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunSync(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunHistory(const CCommandRequest& request, std::ostream& out, std::ostream& err);
int RunRestore(const CCommandRequest& request, std::ostream& out, std::ostream& err);

// team's arguments: init [--remote URL] [--with-logs] or clone URL [DIR]. Throws CUsageError.
void ReadTeamArguments(const QStringList& arguments, CCommandRequest& request);

} // namespace cli
