// The options of the commands, read from one table: each option's name, which commands take it, which
// cannot do without it, and how its value is checked and stored in the request.
#pragma once

#include "CommandLine.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace cli {

struct CCommandEntry;

// One bit per command, for the table's columns of commands.
constexpr unsigned CommandBit(CCommand command) {
    return 1u << static_cast<unsigned>(command);
}

// When an option is checked. What is missing is said before what is wrong, stage by stage: first the
// options that choose the model and build the image, then those that reach the unit.
enum class COptionStage { Model, Port };

struct COption {
    const char* m_name;      // "--brand"
    bool m_bTakesValue;      // true: "--name value" or "--name=value"; false: "--name" alone (--show)
    unsigned m_takenBy;      // the CommandBit of each command that takes it
    unsigned m_requiredBy;   // the CommandBit of each command that needs it
    const char* m_valueName; // what the refusal of a missing option asks for: "品牌"
    COptionStage m_stage;
    // Checks the value and stores it in the request; throws CUsageError for a value that is not usable.
    void (*m_store)(CCommandRequest& request, const QString& value);
};

// Every option, in the order its value is checked.
const std::vector<COption>& Options();

// Reads the command's arguments (arguments[0] is its name) into request, whose m_command is the
// command's: a brand argument, or options of the table and, for hex, its code text. Throws CUsageError.
void ReadArguments(const CCommandEntry& command, const QStringList& arguments, CCommandRequest& request);

} // namespace cli
