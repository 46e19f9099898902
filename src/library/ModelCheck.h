// What a model file says, and the one check that decides whether a download may send it. Plain C++17: the
// values are the file's bytes; every description is UTF-8 text fit for the user.
#pragma once

#include "CommandTable.h"
#include "TextBytes.h"

#include <cstddef>
#include <cstdint>
#include <string>

// The most bytes one command may have (its record in the configuration image holds 127 bytes).
constexpr std::size_t kMaxCodeBytes = 125;
// The highest baud rate a model may name.
constexpr std::uint32_t kMaxModelBaudRate = 4000000;
// Parity codes run from 0 (none) to 4 (space), the positions of the main dialog's parity list.
constexpr std::uint32_t kMaxParityCode = 4;
// The names of the parity codes, at their codes' positions.
inline constexpr const char* kParityNames[kMaxParityCode + 1] = {"NONE", "ODD", "EVEN", "MARK", "SPACE"};

// The values of a model file as the value lookup finds them (baud rate, parity and one code per command),
// each trimmed of blanks; a missing key gives an empty value.
struct CModelText {
    std::string baudRate;
    std::string parity;
    CodeSet codes;
    // The two optional keys (Models=, Source=), read the same way; the check does not look at them.
    std::string models{};
    std::string source{};
};

// The values of a model file's bytes.
CModelText ReadModelText(const std::string& fileBytes);

// A model that passed the check: what a download sends.
struct CCheckedModel {
    std::uint32_t baudRate = 0;
    std::uint32_t parity = 0;
    // Each command as its hex byte values separated by single spaces (the digits as written); empty for no
    // command.
    CodeSet codes;
};

// The check before anything is sent. BaudRate: a whole decimal number from 1 to kMaxModelBaudRate, digits
// only. Parity: a decimal number from 0 to kMaxParityCode. Each command: hex byte values of 1 or 2 digits
// separated by blanks (spaces or tabs), at most kMaxCodeBytes of them; empty means no command. Returns an
// empty string and fills checked when the model may be sent; else one description naming the model (its
// name as shown, UTF-8), the field with its key and the offending text.
std::string CheckModel(const std::string& modelName, const CModelText& model, CCheckedModel& checked);

// The pieces of that check, for what the Add dialog takes. Each returns an empty string and sets its
// result when the text is good, else why not (the field is not named).
std::string CheckBaudRateText(const std::string& text, std::uint32_t& rate);
std::string CheckParityText(const std::string& text, std::uint32_t& parity);
std::string CheckCodeText(const std::string& text, std::string& normalised);

// A value as a message shows it: printable ASCII and valid UTF-8 as they are, other bytes escaped (\t,
// \r, \n, \xNN), cut after 60 bytes.
std::string ShownValue(const std::string& bytes);

// Checks the template a new model file is made from: each key (BaudRate=, Parity= and one per command) stands
// at the start of a line with an empty value. Returns an empty string when it does, else a description naming
// what is wrong.
std::string CheckTemplate(const std::string& templateBytes);
