#include "UnitProjector.h"

#include <algorithm>
#include <cctype>
#include <numeric>

namespace {

std::uint8_t Sum(CUnitBytes::const_iterator begin, CUnitBytes::const_iterator end) {
    return static_cast<std::uint8_t>(std::accumulate(begin, end, 0u));
}

bool EndsWith(const CUnitBytes& bytes, std::uint8_t byte) {
    return !bytes.empty() && bytes.back() == byte;
}

bool AllPrintable(CUnitBytes::const_iterator begin, CUnitBytes::const_iterator end) {
    return std::all_of(begin, end, [](std::uint8_t b) { return b >= 0x20 && b < 0x7F; });
}

CUnitBytes Text(const std::string& text) {
    return CUnitBytes(text.begin(), text.end());
}

constexpr std::uint8_t kStx = 0x02;
constexpr std::uint8_t kEtx = 0x03;
constexpr std::uint8_t kCr = 0x0D;

constexpr std::uint8_t kAck = 0x06;
constexpr std::uint8_t kLf = 0x0A;
constexpr std::uint8_t kNak = 0x15;

bool IsUpper(std::uint8_t b) {
    return b >= 'A' && b <= 'Z';
}

bool IsDigit(std::uint8_t b) {
    return b >= '0' && b <= '9';
}

bool IsHexDigit(std::uint8_t b) {
    return IsDigit(b) || (b >= 'A' && b <= 'F');
}

bool AllOf(CUnitBytes::const_iterator begin, CUnitBytes::const_iterator end, bool (*test)(std::uint8_t)) {
    return begin < end && std::all_of(begin, end, test);
}

void Append(CUnitBytes& bytes, const std::string& text) {
    bytes.insert(bytes.end(), text.begin(), text.end());
}

// A family's rule: whether the command has the family's form and, when it has, the answer (left empty
// when the family takes the command without answering).
using CFamilyRule = bool (*)(const CUnitBytes& c, CUnitBytes& reply);

bool Hitachi(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() != 13 || c[0] != 0xBE || c[1] != 0xEF) {
        return false;
    }
    reply = {kAck};
    return true;
}

bool Nec(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 5 || c[0] > 0x03 || c.back() != Sum(c.begin(), c.end() - 1)) {
        return false;
    }
    reply = {static_cast<std::uint8_t>(c[0] + 0x20), c[1], 0x01, 0x00, 0x00};
    reply.push_back(Sum(reply.begin(), reply.end()));
    return true;
}

// A9, item (2), type, data (2), the OR of the five bytes before, 9A; a set (type 00) is answered with the
// ACK block. A block whose check byte is wrong (a sum instead of the OR) gets no answer.
bool Sony(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() != 8 || c[0] != 0xA9 || c[7] != 0x9A || c[3] != 0x00 ||
        c[6] != (c[1] | c[2] | c[3] | c[4] | c[5])) {
        return false;
    }
    reply = {0xA9, 0x00, 0x00, 0x03, 0x00, 0x00, 0x03, 0x9A};
    return true;
}

// 21 89 01, the command's two letters, its data, 0A; the ACK is 06 89 01, the two letters, 0A. The null
// command 21 89 01 00 00 0A (is the line there?) is answered the same way.
bool Jvc(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 6 || c[0] != 0x21 || c[1] != 0x89 || c[2] != 0x01 || c.back() != kLf) {
        return false;
    }
    const bool nullCommand = c.size() == 6 && c[3] == 0x00 && c[4] == 0x00;
    if (!nullCommand && !AllPrintable(c.begin() + 3, c.end() - 1)) {
        return false;
    }
    reply = {kAck, 0x89, 0x01, c[3], c[4], kLf};
    return true;
}

bool Panasonic(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 3 || c.front() != kStx || c.back() != kEtx || !AllPrintable(c.begin() + 1, c.end() - 1)) {
        return false;
    }
    const auto nameEnd = std::find(c.begin() + 1, c.end() - 1, ':');
    reply.assign(c.begin(), nameEnd);
    reply.push_back(kEtx);
    return true;
}

// STX, three letters or digits, ETX: ACK CR; anything else between STX and ETX: NAK. The same frames as
// Panasonic's, so only played when chosen with --family.
bool Toshiba(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 2 || c.front() != kStx || c.back() != kEtx) {
        return false;
    }
    const bool known = c.size() == 5 && std::all_of(c.begin() + 1, c.end() - 1,
                                                    [](std::uint8_t b) { return IsUpper(b) || IsDigit(b); });
    reply = known ? CUnitBytes{kAck, kCr} : CUnitBytes{kNak};
    return true;
}

bool BenQ(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 4 || c[0] != kCr || c[1] != '*' || !EndsWith(c, kCr) || c[c.size() - 2] != '#') {
        return false;
    }
    reply = c;
    return true;
}

bool Optoma(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 2 || c[0] != '~' || !EndsWith(c, kCr)) {
        return false;
    }
    reply = {'P'};
    return true;
}

bool PJLink(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 7 || c[0] != '%' || c[1] != '1' || !EndsWith(c, kCr) ||
        !AllPrintable(c.begin(), c.end() - 1)) {
        return false;
    }
    reply.assign(c.begin(), c.begin() + 6);
    Append(reply, "=OK\r");
    return true;
}

// '#', a three-letter name, ":parameter" or nothing, CR: "=NAME:SC0" CR; any other '#' command: "=ER0" CR.
bool Ricoh(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 2 || c[0] != '#' || !EndsWith(c, kCr) || !AllPrintable(c.begin() + 1, c.end() - 1)) {
        return false;
    }
    const bool named = c.size() >= 5 && AllOf(c.begin() + 1, c.begin() + 4, IsUpper) &&
                       (c.size() == 5 || (c[4] == ':' && c.size() > 6));
    reply = {'='};
    if (named) {
        reply.insert(reply.end(), c.begin() + 1, c.begin() + 4);
        Append(reply, ":SC0\r");
    } else {
        Append(reply, "ER0\r");
    }
    return true;
}

// Four letters, four parameter characters, CR. The value stands at the right with spaces before it
// ("POWR   1"): OK CR; a value at the left ("POWR1   "), an underbar typed for a space or a query: ERR CR.
bool Sharp(const CUnitBytes& c, CUnitBytes& reply) {
    const auto isParameter = [](std::uint8_t b) { return b == ' ' || b == '_' || b == '?' || IsDigit(b); };
    if (c.size() != 9 || c.back() != kCr || !AllOf(c.begin(), c.begin() + 4, IsUpper) ||
        !std::all_of(c.begin() + 4, c.begin() + 8, isParameter)) {
        return false;
    }
    const auto value = std::find_if(c.begin() + 4, c.begin() + 8, [](std::uint8_t b) { return b != ' '; });
    reply = Text(AllOf(value, c.begin() + 8, IsDigit) ? "OK\r" : "ERR\r");
    return true;
}

// 'C', a two-digit hex code, CR: ACK CR. Any other 'C' command of that length (a status read such as CR0
// among them): "?" CR.
bool Sanyo(const CUnitBytes& c, CUnitBytes& reply) {
    const auto isCode = [](std::uint8_t b) { return IsUpper(b) || IsDigit(b); };
    if (c.size() != 4 || c[0] != 'C' || c[3] != kCr || !isCode(c[1]) || !isCode(c[2])) {
        return false;
    }
    reply = IsHexDigit(c[1]) && IsHexDigit(c[2]) ? CUnitBytes{kAck, kCr} : CUnitBytes{'?', kCr};
    return true;
}

// Two address digits, the command, CR: the command is echoed; one the projector cannot run is echoed
// with ":N" before the CR. It runs power on (!), power off (") and the inputs (_ letter digit).
bool Mitsubishi(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 4 || !IsDigit(c[0]) || !IsDigit(c[1]) || !EndsWith(c, kCr) ||
        !AllPrintable(c.begin() + 2, c.end() - 1)) {
        return false;
    }
    const CUnitBytes command(c.begin() + 2, c.end() - 1);
    const bool power = command == Text("!") || command == Text("\"");
    const bool input = command.size() == 3 && command[0] == '_' && command[1] >= 'a' && command[1] <= 'z' &&
                       IsDigit(command[2]);
    reply = c;
    if (!power && !input) {
        reply.insert(reply.end() - 1, {':', 'N'});
    }
    return true;
}

// "(NAME value)" in parentheses, the value after a space or not: a setting is taken without an answer, a
// power query "(PWR?)" is answered with the range and the value, standby: "(0-1,0)". Other queries are
// taken without an answer; anything else in parentheses is answered "?".
bool InFocus(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 3 || c.front() != '(' || c.back() != ')' || !AllPrintable(c.begin() + 1, c.end() - 1)) {
        return false;
    }
    const auto nameEnd =
        std::find_if(c.begin() + 1, c.end() - 1, [](std::uint8_t b) { return !IsUpper(b) && b != '+'; });
    auto value = nameEnd;
    if (value != c.end() - 1 && *value == ' ') {
        ++value;
    }
    const bool query = value + 1 == c.end() - 1 && *value == '?';
    if (nameEnd == c.begin() + 1 || (!query && !AllOf(value, c.end() - 1, IsDigit))) {
        reply = {'?'};
    } else if (query && CUnitBytes(c.begin() + 1, nameEnd) == Text("PWR")) {
        reply = Text("(0-1,0)");
    } else {
        reply.clear();
    }
    return true;
}

// Two lower-case letters, a space, the set ID (two hex digits), a space, the data (two hex digits), CR:
// the second letter, the set ID, "OK" and the data, then 'x'; a query (data FF) reads 00 (standby), data
// that is not hex is refused with "NG01" (illegal code).
bool Lg(const CUnitBytes& c, CUnitBytes& reply) {
    const auto isLower = [](std::uint8_t b) { return b >= 'a' && b <= 'z'; };
    const auto isHex = [](std::uint8_t b) { return IsHexDigit(b) || (b >= 'a' && b <= 'f'); };
    if (c.size() != 9 || !isLower(c[0]) || !isLower(c[1]) || c[2] != ' ' || !isHex(c[3]) || !isHex(c[4]) ||
        c[5] != ' ' || c[8] != kCr || !AllPrintable(c.begin() + 6, c.begin() + 8)) {
        return false;
    }
    reply = {c[1], ' ', c[3], c[4], ' '};
    if (!isHex(c[6]) || !isHex(c[7])) {
        Append(reply, "NG01");
    } else if ((c[6] == 'F' || c[6] == 'f') && (c[7] == 'F' || c[7] == 'f')) {
        Append(reply, "OK00");
    } else {
        Append(reply, "OK");
        reply.insert(reply.end(), c.begin() + 6, c.begin() + 8);
    }
    reply.push_back('x');
    return true;
}

bool EscVp21(const CUnitBytes& c, CUnitBytes& reply) {
    if (c.size() < 2 || !IsUpper(c[0]) || !EndsWith(c, kCr) || !AllPrintable(c.begin(), c.end() - 1)) {
        return false;
    }
    reply = {':'};
    return true;
}

struct CFamily {
    const char* m_szName;
    CFamilyRule m_rule;
    bool m_bOnlyWhenChosen; // its frames are another family's too
};

// In the order they are tried: each form before the looser ones that would also take its commands.
const CFamily kFamilies[] = {
    {"Hitachi", Hitachi, false},
    {"NEC", Nec, false},
    {"Sony", Sony, false},
    {"JVC", Jvc, false},
    {"Panasonic", Panasonic, false},
    {"Toshiba", Toshiba, true},
    {"BenQ", BenQ, false},
    {"Optoma", Optoma, false},
    {"PJLink", PJLink, false},
    {"Ricoh", Ricoh, false},
    {"Sharp", Sharp, false},
    {"Sanyo", Sanyo, false},
    {"Mitsubishi", Mitsubishi, false},
    {"InFocus", InFocus, false},
    {"LG", Lg, false},
    {"ESC/VP21", EscVp21, false},
};

bool SameName(const std::string& a, const std::string& b) {
    return a.size() == b.size() && std::equal(a.begin(), a.end(), b.begin(), [](char x, char y) {
               return std::tolower(static_cast<unsigned char>(x)) ==
                      std::tolower(static_cast<unsigned char>(y));
           });
}

struct CSpeed {
    speed_t m_speed;
    int m_nBaud;
};

const CSpeed kSpeeds[] = {
    {B50, 50},         {B75, 75},         {B110, 110},         {B134, 134},       {B150, 150},
    {B200, 200},       {B300, 300},       {B600, 600},         {B1200, 1200},     {B1800, 1800},
    {B2400, 2400},     {B4800, 4800},     {B9600, 9600},       {B19200, 19200},   {B38400, 38400},
    {B57600, 57600},   {B115200, 115200}, {B230400, 230400},   {B460800, 460800}, {B500000, 500000},
    {B576000, 576000}, {B921600, 921600}, {B1000000, 1000000},
};

} // namespace

std::vector<std::string> ProjectorFamilies() {
    std::vector<std::string> names;
    for (const CFamily& family : kFamilies) {
        names.emplace_back(family.m_szName);
    }
    return names;
}

std::string FindProjectorFamily(const std::string& name) {
    for (const CFamily& family : kFamilies) {
        if (SameName(name, family.m_szName)) {
            return family.m_szName;
        }
    }
    return {};
}

CProjectorAnswer AnswerCommand(const CUnitBytes& command, const std::vector<CUnitReply>& replies,
                               const std::string& family) {
    for (const CUnitReply& reply : replies) {
        if (reply.m_vecCommand == command) {
            return {"--reply", reply.m_vecReply};
        }
    }
    for (const CFamily& f : kFamilies) {
        const bool chosen = family.empty() ? !f.m_bOnlyWhenChosen : family == f.m_szName;
        CUnitBytes reply;
        if (chosen && f.m_rule(command, reply)) {
            return {f.m_szName, reply};
        }
    }
    return {};
}

std::string UnitHex(const CUnitBytes& bytes) {
    if (bytes.empty()) {
        return "(none)";
    }
    static const char kDigits[] = "0123456789ABCDEF";
    std::string out;
    for (const std::uint8_t b : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += kDigits[b >> 4];
        out += kDigits[b & 0x0F];
    }
    return out;
}

std::string DescribeLine(const termios& settings) {
    const speed_t speed = cfgetospeed(&settings);
    std::string rate = "unknown";
    for (const CSpeed& s : kSpeeds) {
        if (s.m_speed == speed) {
            rate = std::to_string(s.m_nBaud);
        }
    }
    int dataBits = 8;
    switch (settings.c_cflag & CSIZE) {
    case CS5:
        dataBits = 5;
        break;
    case CS6:
        dataBits = 6;
        break;
    case CS7:
        dataBits = 7;
        break;
    default:
        break;
    }
    std::string parity = "none";
    if (settings.c_cflag & PARENB) {
#ifdef CMSPAR
        if (settings.c_cflag & CMSPAR) {
            parity = (settings.c_cflag & PARODD) ? "mark" : "space";
        } else
#endif
        {
            parity = (settings.c_cflag & PARODD) ? "odd" : "even";
        }
    }
    const char* stop = (settings.c_cflag & CSTOPB) ? "2 stop bits" : "1 stop bit";
    return rate + " baud, " + std::to_string(dataBits) + " data bits, parity " + parity + ", " + stop;
}

void CUnitProjector::RunCommand() {
    CUnitBytes command;
    std::uint8_t byte = 0;
    m_port.ReadByte(-1, byte);
    command.push_back(byte);
    while (m_port.ReadByte(kCommandQuietMs, byte)) {
        command.push_back(byte);
    }
    termios settings{};
    const std::string line =
        tcgetattr(m_pty.SlaveFd(), &settings) == 0 ? DescribeLine(settings) : std::string("unknown");
    const CProjectorAnswer answer = AnswerCommand(command, m_options.m_vecReplies, m_options.m_strFamily);

    m_out << "command " << ++m_nCommands << '\n';
    m_out << "  line: " << line << '\n';
    m_out << "  heard: " << UnitHex(command) << '\n';
    m_out << "  family: " << (answer.m_strFamily.empty() ? "unknown" : answer.m_strFamily) << '\n';
    m_out.flush();
    Answer(answer.m_vecReply);
}

void CUnitProjector::Answer(const CUnitBytes& reply) {
    if (!reply.empty()) {
        if (m_options.m_nReplyDelayMs > 0) {
            m_port.Pause(m_options.m_nReplyDelayMs);
        }
        const std::size_t pieces = std::min<std::size_t>(std::size_t(m_options.m_nReplyChunks), reply.size());
        std::size_t start = 0;
        for (std::size_t i = 0; i < pieces; ++i) {
            if (i > 0) {
                m_port.Pause(m_options.m_nChunkGapMs);
            }
            const std::size_t end = reply.size() * (i + 1) / pieces;
            m_port.Write(
                CUnitBytes(reply.begin() + std::ptrdiff_t(start), reply.begin() + std::ptrdiff_t(end)));
            start = end;
        }
        m_out << "  answer: " << UnitHex(reply);
        if (pieces > 1) {
            m_out << " (in " << pieces << " writes)";
        }
        m_out << '\n';
    } else {
        m_out << "  answer: (none)\n";
    }
    m_out.flush();
}
