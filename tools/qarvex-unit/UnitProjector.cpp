#include "UnitProjector.h"

#include <algorithm>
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

CProjectorAnswer BuiltInAnswer(const CUnitBytes& c) {
    if (c.size() == 13 && c[0] == 0xBE && c[1] == 0xEF) {
        return {"Hitachi", {0x06}};
    }
    if (c.size() >= 5 && c[0] <= 0x03 && c.back() == Sum(c.begin(), c.end() - 1)) {
        CUnitBytes reply = {static_cast<std::uint8_t>(c[0] + 0x20), c[1], 0x01, 0x00, 0x00};
        reply.push_back(Sum(reply.begin(), reply.end()));
        return {"NEC", reply};
    }
    if (c.size() >= 3 && c.front() == kStx && c.back() == kEtx && AllPrintable(c.begin() + 1, c.end() - 1)) {
        const auto nameEnd = std::find(c.begin() + 1, c.end() - 1, ':');
        CUnitBytes reply(c.begin(), nameEnd);
        reply.push_back(kEtx);
        return {"Panasonic", reply};
    }
    if (c.size() >= 4 && c[0] == kCr && c[1] == '*' && EndsWith(c, kCr) && c[c.size() - 2] == '#') {
        return {"BenQ", c};
    }
    if (c.size() >= 2 && c[0] == '~' && EndsWith(c, kCr)) {
        return {"Optoma", {'P'}};
    }
    if (c.size() >= 7 && c[0] == '%' && c[1] == '1' && EndsWith(c, kCr) &&
        AllPrintable(c.begin(), c.end() - 1)) {
        CUnitBytes reply(c.begin(), c.begin() + 6);
        const CUnitBytes ok = Text("=OK\r");
        reply.insert(reply.end(), ok.begin(), ok.end());
        return {"PJLink", reply};
    }
    if (c.size() >= 2 && c[0] >= 'A' && c[0] <= 'Z' && EndsWith(c, kCr) &&
        AllPrintable(c.begin(), c.end() - 1)) {
        return {"ESC/VP21", {':'}};
    }
    return {};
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

CProjectorAnswer AnswerCommand(const CUnitBytes& command, const std::vector<CUnitReply>& replies) {
    for (const CUnitReply& reply : replies) {
        if (reply.m_vecCommand == command) {
            return {"--reply", reply.m_vecReply};
        }
    }
    return BuiltInAnswer(command);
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
    const CProjectorAnswer answer = AnswerCommand(command, m_options.m_vecReplies);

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
