// The simulator playing a projector instead of the unit (--projector): each command it hears is answered
// the way its family of projectors answers, or by a reply given on the command line, and reported with
// the line settings the tool set on the pseudo-terminal.
#pragma once

#include "UnitOptions.h"
#include "UnitPty.h"

#include <cstdint>
#include <ostream>
#include <string>
#include <termios.h>
#include <vector>

using CUnitBytes = std::vector<std::uint8_t>;

// How the projector takes a command: the family whose form it has and the answer; silent when no family
// knows it.
struct CProjectorAnswer {
    std::string m_strFamily; // "ESC/VP21", "PJLink", ...; empty when unknown
    CUnitBytes m_vecReply;   // empty: no answer
};

// The built-in answers, one family per form of command:
//   Hitachi    BE EF + 11 bytes                 -> 06
//   NEC        00..03, ..., 8-bit sum last      -> the frame with its first byte + 20h, ID 01, no data, sum
//   Sony       A9 item type=00 data OR-sum 9A   -> A9 00 00 03 00 00 03 9A (ACK)
//   JVC        21 89 01 <2 letters> data 0A     -> 06 89 01 <2 letters> 0A
//   Panasonic  02 <name[:parameter]> 03         -> 02 <name> 03
//   Toshiba    02 <3 letters> 03                -> 06 0D; 15 for other STX...ETX (only with --family)
//   BenQ       0D *key=value# 0D                -> the command echoed
//   Optoma     ~... 0D                          -> P
//   PJLink     %1XXXX parameter 0D              -> %1XXXX=OK 0D
//   Ricoh      #NAME[:parameter] 0D             -> =NAME:SC0 0D; =ER0 0D
//   Sharp      4 letters, 4 parameter chars, 0D -> OK 0D for a value at the right; ERR 0D
//   Sanyo      C <2 hex digits> 0D              -> 06 0D; "?" 0D for other C codes
//   Mitsubishi <2 digits> command 0D            -> the command echoed; with :N before the 0D if unknown
//   InFocus    (NAME value)                     -> none; (PWR?) -> (0-1,0); "?" when malformed
//   LG         ka 00 01 0D                      -> a 00 OK01x; NG01 for data that is not hex
//   ESC/VP21   an upper-case word ... 0D        -> :
// The replies given with --reply come first, matched on the whole command. With a family given (a name
// from ProjectorFamilies, as FindProjectorFamily spells it) only that family answers; without one every
// family but Toshiba, whose frames are Panasonic's too, is tried in the order above.
CProjectorAnswer AnswerCommand(const CUnitBytes& command, const std::vector<CUnitReply>& replies,
                               const std::string& family = {});

// The built-in families' names, in the order they are tried.
std::vector<std::string> ProjectorFamilies();

// The family so named, whatever the case of its letters ("sony" -> "Sony"); empty when none is.
std::string FindProjectorFamily(const std::string& name);

// Upper-case hex pairs separated by spaces; "(none)" for no bytes.
std::string UnitHex(const CUnitBytes& bytes);

// The line settings a pseudo-terminal holds, as the report shows them:
// "19200 baud, 8 data bits, parity none, 1 stop bit". A pseudo-terminal on Linux keeps the rate and the
// data bits but not the parity, which it always shows as none.
std::string DescribeLine(const termios& settings);

// The answering loop: waits for a command (its bytes end when the line has been quiet for a moment),
// prints its report and answers. Throws CUnitStopped when a stop is requested.
class CUnitProjector {
public:
    CUnitProjector(CUnitPort& port, const CUnitPty& pty, const CUnitOptions& options, std::ostream& out)
        : m_port(port), m_pty(pty), m_options(options), m_out(out) {}

    // Hears one command and answers it. The report:
    //   command 1
    //     line: 19200 baud, 8 data bits, parity none, 1 stop bit
    //     heard: 25 31 50 4F 57 52 20 31 0D
    //     family: PJLink
    //     answer: 25 31 50 4F 57 52 3D 4F 4B 0D (in 3 writes)
    // ("family: unknown" and "answer: (none)" for a command no family knows).
    void RunCommand();

    // The silence that ends a command.
    static constexpr int kCommandQuietMs = 20;

private:
    void Answer(const CUnitBytes& reply);

    CUnitPort& m_port;
    const CUnitPty& m_pty;
    const CUnitOptions& m_options;
    std::ostream& m_out;
    int m_nCommands = 0;
};
