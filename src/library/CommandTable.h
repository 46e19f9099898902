// The projector commands a model holds, as one table: every place that shows, reads, writes or sends
// them walks this table, so a new command is a new row. Plain C++17.
#pragma once

#include "Translate.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>

// The commands, in the order of the table (the order the files, the image and the windows keep).
enum class Command : std::size_t { PowerOn, PowerOff, Vga, Hdmi };

// One command: its key in a model file (with its '=' sign, as the files hold it), the tag of its record
// in the configuration image, its word on the command line, and its names. Each name is the Chinese
// source text, translated in the context the place that shows it uses: name in "CommandLine" (power
// on), title in "CModelDialog" (Power on), codeLabel in "ModelCheck" (power on code).
struct CCommandRow {
    Command command;
    const char* fileKey;
    std::uint8_t wireTag;
    const char* cliWord;
    const char* name;
    const char* title;
    const char* codeLabel;
};

inline constexpr CCommandRow kCommands[] = {
    {Command::PowerOn, "Open=", 0x22, "on", QT_TRANSLATE_NOOP("CommandLine", "开机"),
     QT_TRANSLATE_NOOP("CModelDialog", "开机"), QT_TRANSLATE_NOOP("ModelCheck", "开机代码")},
    {Command::PowerOff, "Close=", 0x23, "off", QT_TRANSLATE_NOOP("CommandLine", "关机"),
     QT_TRANSLATE_NOOP("CModelDialog", "关机"), QT_TRANSLATE_NOOP("ModelCheck", "关机代码")},
    {Command::Vga, "Rgb=", 0x25, "vga", "VGA", "VGA", QT_TRANSLATE_NOOP("ModelCheck", "VGA 代码")},
    {Command::Hdmi, "Define=", 0x26, "hdmi", "HDMI", "HDMI", QT_TRANSLATE_NOOP("ModelCheck", "HDMI 代码")},
};

constexpr std::size_t kCommandCount = sizeof kCommands / sizeof kCommands[0];

constexpr std::size_t CommandIndex(Command command) {
    return static_cast<std::size_t>(command);
}

constexpr const CCommandRow& RowOf(Command command) {
    return kCommands[CommandIndex(command)];
}

// Every row stands at its command's place.
constexpr bool RowsInOrder() {
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        if (CommandIndex(kCommands[i].command) != i) {
            return false;
        }
    }
    return true;
}
static_assert(RowsInOrder(), "each command's row stands at its command's place");

// One value per command, indexed by it.
template <class T> class CPerCommand : public std::array<T, kCommandCount> {
public:
    using std::array<T, kCommandCount>::operator[];
    T& operator[](Command command) { return (*this)[CommandIndex(command)]; }
    const T& operator[](Command command) const { return (*this)[CommandIndex(command)]; }
};

// A model's codes, one text per command.
using CodeSet = CPerCommand<std::string>;
