/*
 * Turns the command-line arguments into one CUnitOptions, or throws CUnitUsageError with a message
 * that names the option at fault. A single pass over the arguments fills the fields and notes
 * which options belong only to the unit or only to the projector. Whether options fit together is
 * judged after that pass, so their order on the command line does not matter. Numbers, hex bytes
 * and command=answer pairs go through small parsers that throw the same error type. The help text
 * at the end is typed by hand, so a change to an option or a default has to be made there too.
 */
#include "UnitOptions.h"

#include "UnitProjector.h"

#include <cerrno>
#include <climits>
#include <cstdlib>
#include <utility>

namespace {

// Reads a whole decimal number from minimum up to INT_MAX. The callers pass a minimum of 0 or 1,
// so negative numbers are refused.
int ParseCount(const std::string& name, const std::string& text, int minimum) {
    // strtol sets errno on overflow but does not clear it, so an old ERANGE would make a good
    // number look bad.
    errno = 0;
    char* end = nullptr;
    const long value = std::strtol(text.c_str(), &end, 10);
    // Empty text needs its own test: strtol returns 0 for it and leaves end at the terminator,
    // which would pass as a 0 where the minimum is 0. The *end test refuses trailing characters,
    // as in "12x". ERANGE covers what does not fit a long, and INT_MAX what fits a 64-bit long but
    // not an int.
    if (text.empty() || *end != '\0' || errno == ERANGE || value < minimum || value > INT_MAX) {
        throw CUnitUsageError(name + " needs a whole number of at least " + std::to_string(minimum) +
                              ", not '" + text + "'");
    }
    return int(value);
}

// The options that shape the unit's answers to a download.
const char* const kUnitOnlyOptions[] = {
    "--nak-interval-ms", "--byte-timeout-ms", "--can-gap-ms", "--cancel-at-block", "--silent", "--c-first",
    "--cancel-in-sync",  "--nak-blocks",      "--no-eot-ack", "--bursts",          "--once"};

// The unit's own reader of hex digits, on purpose not the tool's HexDigitValue: the simulator checks
// what the tool sends, so it repeats none of the tool's code.
int HexDigit(char c) {
    // Gives 0 to 15, or -1 for a character that is no hex digit. Both cases of letter are
    // accepted: 'C' and 'c' both give 12.
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    if (c >= 'A' && c <= 'F') {
        return c - 'A' + 10;
    }
    if (c >= 'a' && c <= 'f') {
        return c - 'a' + 10;
    }
    return -1;
}

// Splits at the first '=' and reads both sides as hex: "AA 01=06" gives the command AA 01 and the
// answer 06. A second '=' lands in the answer part and is refused there as a non-hex character.
CUnitReply ParseReply(const std::string& text) {
    const std::size_t equals = text.find('=');
    if (equals == std::string::npos) {
        throw CUnitUsageError("--reply needs COMMAND=ANSWER in hex, not '" + text + "'");
    }
    CUnitReply reply;
    reply.m_vecCommand = ParseUnitHex("--reply", text.substr(0, equals));
    // Nothing after '=' gives an empty vector, which stands for a command left unanswered, so it
    // is not an error.
    reply.m_vecReply = ParseUnitHex("--reply", text.substr(equals + 1));
    // The projector compares whole commands and each one it hears has at least one byte, so an
    // empty command could never match.
    if (reply.m_vecCommand.empty()) {
        throw CUnitUsageError("--reply needs a command before '=', not '" + text + "'");
    }
    return reply;
}

} // namespace

// Empty text, or text of spaces only, gives no bytes and does not throw. A caller that needs at
// least one byte must check for it, as ParseReply does for the command.
std::vector<std::uint8_t> ParseUnitHex(const std::string& option, const std::string& text) {
    std::vector<std::uint8_t> bytes;
    // The first digit of a pair while its second is awaited; -1 between pairs.
    int high = -1;
    for (const char c : text) {
        // A space is skipped only between pairs. In "2 5" it comes after a first digit, falls
        // through to HexDigit and is refused.
        if (c == ' ' && high < 0) {
            continue;
        }
        const int digit = HexDigit(c);
        if (digit < 0) {
            throw CUnitUsageError(option + " needs hex byte pairs, not '" + text + "'");
        }
        if (high < 0) {
            high = digit;
        } else {
            // "25" gives 2 * 16 + 5 = 37, which is 0x25. The largest pair, FF, gives 255, so the
            // cast loses nothing.
            bytes.push_back(std::uint8_t(high * 16 + digit));
            high = -1;
        }
    }
    // A first digit is left without its partner, as the last 3 in "253".
    if (high >= 0) {
        throw CUnitUsageError(option + " needs hex byte pairs, not '" + text + "'");
    }
    return bytes;
}

// Options not given keep the defaults set in CUnitOptions. When an option with a value is repeated
// the last one wins, except --reply, which adds to a list.
CUnitOptions ParseUnitOptions(const std::vector<std::string>& args) {
    CUnitOptions options;
    std::vector<std::string> projectorOnly; // options given that only a projector takes
    std::vector<std::string> unitOnly;      // options given that only the unit takes
    for (std::size_t i = 0; i < args.size(); ++i) {
        std::string name = args[i];
        std::string value;
        bool hasValue = false;
        const std::size_t equals = name.find('=');
        // Only arguments starting with "--" are split, and at the first '=', so "--reply=AA=06"
        // becomes the name "--reply" and the value "AA=06". "-h=1" stays whole and ends up as an
        // unknown option.
        if (name.rfind("--", 0) == 0 && equals != std::string::npos) {
            value = name.substr(equals + 1);
            name.erase(equals);
            hasValue = true;
        }
        // Must be called at most once per option: without an "=value" part it moves i on to the
        // next argument, so that the loop does not read that one as an option. hasValue is kept
        // apart from value because "--link=" does give a value, an empty one.
        auto takeValue = [&]() {
            if (!hasValue) {
                if (i + 1 >= args.size()) {
                    throw CUnitUsageError(name + " needs a value");
                }
                value = args[++i];
            }
            return value;
        };
        // Refuses "--once=no", which would otherwise switch the option on.
        auto noValue = [&]() {
            if (hasValue) {
                throw CUnitUsageError(name + " takes no value");
            }
        };

        // Runs on the name with any "=value" cut off. A new unit option has to go into
        // kUnitOnlyOptions as well as into the chain below; without that it would be accepted next
        // to --projector.
        for (const char* unitOption : kUnitOnlyOptions) {
            if (name == unitOption) {
                unitOnly.push_back(name);
            }
        }

        if (name == "--help" || name == "-h") {
            noValue();
            // Parsing goes on after --help and --version, so a bad option elsewhere on the line
            // still throws.
            options.m_bHelp = true;
        } else if (name == "--version") {
            noValue();
            options.m_bVersion = true;
        } else if (name == "--link") {
            options.m_strLink = takeValue();
            // An empty path would look the same as no --link at all.
            if (options.m_strLink.empty()) {
                throw CUnitUsageError("--link needs a path");
            }
        } else if (name == "--nak-interval-ms") {
            options.m_nNakIntervalMs = ParseCount(name, takeValue(), 1);
        } else if (name == "--byte-timeout-ms") {
            options.m_nByteTimeoutMs = ParseCount(name, takeValue(), 1);
        } else if (name == "--can-gap-ms") {
            options.m_nCanGapMs = ParseCount(name, takeValue(), 0);
        } else if (name == "--cancel-at-block") {
            // The minimum of 1 keeps 0 free to mean that no block is cancelled.
            options.m_nCancelAtBlock = ParseCount(name, takeValue(), 1);
        } else if (name == "--silent") {
            noValue();
            options.m_bSilent = true;
        } else if (name == "--c-first") {
            noValue();
            options.m_bCFirst = true;
        } else if (name == "--cancel-in-sync") {
            noValue();
            options.m_bCancelInSync = true;
        } else if (name == "--nak-blocks") {
            noValue();
            options.m_bNakBlocks = true;
        } else if (name == "--no-eot-ack") {
            noValue();
            options.m_bNoEotAck = true;
        } else if (name == "--bursts") {
            noValue();
            options.m_bBursts = true;
        } else if (name == "--once") {
            noValue();
            options.m_bOnce = true;
        } else if (name == "--projector") {
            noValue();
            options.m_bProjector = true;
        } else if (name == "--reply") {
            // Order matters: AnswerCommand takes the first reply whose command matches, so of two
            // for the same command the earlier one is used.
            options.m_vecReplies.push_back(ParseReply(takeValue()));
            projectorOnly.push_back(name);
        } else if (name == "--family") {
            const std::string value = takeValue();
            // Stores the spelling of the family table, not the one typed: "pjlink" becomes
            // "PJLink". AnswerCommand later compares this name exactly, so the typed form might
            // match no family. An empty result means that the name is unknown.
            options.m_strFamily = FindProjectorFamily(value);
            if (options.m_strFamily.empty()) {
                std::string names;
                for (const std::string& family : ProjectorFamilies()) {
                    names += (names.empty() ? "" : ", ") + family;
                }
                throw CUnitUsageError("--family needs one of " + names + ", not '" + value + "'");
            }
            projectorOnly.push_back(name);
        } else if (name == "--reply-chunks") {
            // At least 1, since Answer makes this many writes at most and with 0 would send
            // nothing.
            options.m_nReplyChunks = ParseCount(name, takeValue(), 1);
            projectorOnly.push_back(name);
        } else if (name == "--chunk-gap-ms") {
            options.m_nChunkGapMs = ParseCount(name, takeValue(), 0);
            projectorOnly.push_back(name);
        } else if (name == "--reply-delay-ms") {
            options.m_nReplyDelayMs = ParseCount(name, takeValue(), 0);
            projectorOnly.push_back(name);
        } else {
            // Shows args[i] and not name, so that "--foo=3" appears as typed. No value has been
            // taken on this path, so i still points at the option itself.
            throw CUnitUsageError("unknown option '" + args[i] + "' (see --help)");
        }
    }

    // The projector answers commands, not downloads: the unit's answer options mean nothing to it.
    if (options.m_bProjector && !unitOnly.empty()) {
        // Names the first such option in the order given. --link is in neither list, so it goes
        // with both ways of running.
        throw CUnitUsageError(unitOnly.front() + " answers downloads and cannot be used with --projector");
    }
    if (!options.m_bProjector && !projectorOnly.empty()) {
        throw CUnitUsageError(projectorOnly.front() + " needs --projector");
    }

    // Refuse combinations where one answer option could never take effect: --silent and --cancel-in-sync
    // end every download before any block (and --silent sends nothing to put in bursts), and --nak-blocks
    // leaves no block acknowledged.
    struct CFlag {
        const char* m_szName;
        bool m_bSet;
    };
    const CFlag silent{"--silent", options.m_bSilent};
    const CFlag cancelInSync{"--cancel-in-sync", options.m_bCancelInSync};
    const CFlag cFirst{"--c-first", options.m_bCFirst};
    const CFlag nakBlocks{"--nak-blocks", options.m_bNakBlocks};
    // ParseCount refuses 0 for this option, so any other value than 0 means it was given.
    const CFlag cancelAtBlock{"--cancel-at-block", options.m_nCancelAtBlock != 0};
    const CFlag noEotAck{"--no-eot-ack", options.m_bNoEotAck};
    const CFlag bursts{"--bursts", options.m_bBursts};
    const std::pair<CFlag, CFlag> clashes[] = {
        {silent, cancelInSync},   {silent, cFirst},           {silent, nakBlocks},
        {silent, cancelAtBlock},  {silent, noEotAck},         {silent, bursts},
        {cancelInSync, cFirst},   {cancelInSync, nakBlocks},  {cancelInSync, cancelAtBlock},
        {cancelInSync, noEotAck}, {nakBlocks, cancelAtBlock}, {nakBlocks, noEotAck},
    };
    // Stops at the first pair with both set: --silent, --c-first and --nak-blocks together are
    // reported as --silent and --c-first.
    for (const auto& clash : clashes) {
        if (clash.first.m_bSet && clash.second.m_bSet) {
            throw CUnitUsageError(std::string(clash.first.m_szName) + " and " + clash.second.m_szName +
                                  " cannot be used together");
        }
    }
    return options;
}

// The raw string ends at the first closing parenthesis followed directly by a double quote, so the
// text must not contain these two in a row unless a delimiter is added. The defaults shown repeat
// the initial values in CUnitOptions, and the options said not to go together repeat the checks in
// ParseUnitOptions.
std::string UnitHelpText() {
    return R"(Usage: qarvex-unit [options]

Plays the projector all-in-one unit on a pseudo-terminal, so that Qarvex can download to it without
hardware. Prints the device to open on the first line of standard output, then a report for every
download it receives:

  download 1
    protocol: V1.0 (FA 01 0C 0D)
    baud: 9600
    parity: 0 NONE
    delay: 1:30 (90 s)
    power on: 02 50 4F 4E 03
    power off: 02 50 4F 46 03
    VGA: (empty)
    HDMI: AA
    image: 39 bytes in 1 block
  OK

The last line of a report is "OK" (the image came whole and is good), "CANCELLED: <by whom, when>"
(either side cancelled; no image) or "ERROR: <what went wrong>". Lines starting with "  note:" tell of
things that did not end the download (stray bytes, a bad block answered NAK). The unit then waits for
the next download, until interrupted (Ctrl-C) or terminated. A download whose first block has not come
70 s after the start frame is given up (the sender itself gives up after 64 s).

Options:
  --link PATH             also make a symbolic link PATH to the device; removed at exit
  --once                  exit after one download, once the tool has read the last answer:
                          status 0 if it ended OK, 1 if not
  --nak-interval-ms MS    time between NAKs while waiting for the first block (default 1000)
  --byte-timeout-ms MS    longest silence allowed inside a frame or a block, between blocks or
                          before a cancel is acknowledged; the download is then abandoned
                          (default 10000)
  --can-gap-ms MS         pause between the two CANs of a cancel (default 100; 0 sends them in one
                          write)
  --bursts                answer in bursts, as a USB adapter delivers them: a stray byte (FF) and
                          each ACK in one write, and the two CANs of a cancel in one write whatever
                          --can-gap-ms says; the sender must take every byte of a burst in order

Error paths (--silent and --cancel-in-sync go with none of the others, --silent not with --bursts
either, --nak-blocks not with --cancel-at-block or --no-eot-ack):
  --silent                never answer anything; the sender should give up with CAN
  --cancel-in-sync        answer the start frame with CAN CAN instead of NAK
  --c-first               send 'C' (a request for CRC mode) once before the NAKs
  --cancel-at-block K     answer block K (1 is the first) with CAN CAN instead of ACK
  --nak-blocks            answer every block with NAK, good or not
  --no-eot-ack            do not answer EOT; the image is still decoded and reported
  -h, --help              show this text
      --version           show the simulator's version

Playing a projector (--projector goes with none of the options above but --link):
  --projector             answer like a projector instead of the unit: each command heard (its bytes
                          end after 20 ms of silence) is reported and answered the way its family
                          answers, and commands no family knows get no answer:
                            Hitachi    BE EF + 11 bytes               -> 06
                            NEC        00..03 ..., sum last           -> first byte + 20h, ID 01, sum
                            Sony       A9 item 00 data OR-sum 9A      -> A9 00 00 03 00 00 03 9A
                            JVC        21 89 01 XX data 0A            -> 06 89 01 XX 0A
                            Panasonic  02 name[:parameter] 03         -> 02 name 03
                            BenQ       0D *key=value# 0D              -> the command echoed
                            Optoma     ~... 0D                        -> P
                            PJLink     %1XXXX parameter 0D            -> %1XXXX=OK 0D
                            Ricoh      #NAME[:parameter] 0D           -> =NAME:SC0 0D (else =ER0 0D)
                            Sharp      NAME + 4 characters 0D         -> OK 0D for a value at the right
                                                                         ("POWR   1"), else ERR 0D
                            Sanyo      C + 2 hex digits 0D            -> 06 0D (other C codes: ? 0D);
                                                                         also Eiki, Canon LV, Christie
                                                                         LX, InFocus P161, Boxlight
                            Mitsubishi 00 command 0D                  -> the command echoed, :N before
                                                                         the 0D when not one it runs
                            InFocus    (NAME value), also Casio       -> no answer; (PWR?) -> (0-1,0);
                                                                         ? when malformed
                            LG         ka 00 01 0D                    -> a 00 OK01x (NG01: data not hex)
                            ESC/VP21   an upper-case word ... 0D      -> :
                            Toshiba    02 name 03 (with --family)     -> 06 0D (15 when not 3 letters);
                                                                         also Ricoh PJ WX3231N, SE1U
                          The report of each command:
                            command 1
                              line: 19200 baud, 8 data bits, parity none, 1 stop bit
                              heard: 25 31 50 4F 57 52 20 31 0D
                              family: PJLink
                              answer: 25 31 50 4F 57 52 3D 4F 4B 0D
                          "line" is what the tool set on the pseudo-terminal; a Linux
                          pseudo-terminal keeps the rate but not the parity, shown as none.
  --reply HEX=HEX         answer this whole command with these bytes, before the built-in answers;
                          nothing after '=' leaves it unanswered (repeatable; spaces between pairs
                          allowed: --reply "AA 01=06")
  --family NAME           answer only in this family's form (a name from the list above, in any
                          case), so that Toshiba's STX...ETX frames are not taken for Panasonic's
  --reply-chunks N        split every answer into N writes (default 1)
  --chunk-gap-ms MS       pause between those writes (default 20)
  --reply-delay-ms MS     pause before every answer (default 0)
)";
}
