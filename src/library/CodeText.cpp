#include "CodeText.h"

#include "ModelCheck.h"
#include "Translate.h"

#include <algorithm>
#include <optional>

using text::Format;
using text::translate;

int HexDigitValue(char c) {
    if (c >= '0' && c <= '9') {
        return c - '0';
    }
    // A-F and a-f alone have one of a-f with bit 5 set.
    const char lower = static_cast<char>(c | 0x20);
    return lower >= 'a' && lower <= 'f' ? lower - 'a' + 10 : -1;
}

namespace {

// The ASCII names of the control bytes 00h to 1Fh, at their values.
const char* const kControlNames[32] = {"NUL", "SOH", "STX", "ETX", "EOT", "ENQ", "ACK", "BEL",
                                       "BS",  "HT",  "LF",  "VT",  "FF",  "CR",  "SO",  "SI",
                                       "DLE", "DC1", "DC2", "DC3", "DC4", "NAK", "SYN", "ETB",
                                       "CAN", "EM",  "SUB", "ESC", "FS",  "GS",  "RS",  "US"};

// The sentence that follows a refusal of what may have been meant as text.
std::string TextHint() {
    return translate("CodeText", "若是文字，请加引号，或写出控制字符，例如 \"PWR ON\" 0D、PWR ON<CR>。");
}

// The checksums a code may hold as a piece in braces: `{sum}`, `{or 2-6}`, `{crc-hitachi}`.
enum class CChecksumKind { Sum, Or, Xor, CrcHitachi };

// The low byte of the sum, the OR and the XOR of the bytes.
std::uint8_t Fold(CChecksumKind kind, const std::uint8_t* first, const std::uint8_t* last) {
    unsigned value = 0;
    for (const std::uint8_t* b = first; b != last; ++b) {
        value = kind == CChecksumKind::Sum ? value + *b : kind == CChecksumKind::Or ? value | *b : value ^ *b;
    }
    return static_cast<std::uint8_t>(value & 0xFF);
}

// The two CRC bytes of a BE EF frame over its six command bytes: CRC-16 with the reflected polynomial
// A001 from 0000, its two bytes swapped, XOR D2E5, the low byte first.
void HitachiCrc(const std::uint8_t* first, const std::uint8_t* last, std::uint8_t* out) {
    unsigned crc = 0;
    for (const std::uint8_t* b = first; b != last; ++b) {
        crc ^= *b;
        for (int bit = 0; bit < 8; ++bit) {
            crc = (crc & 1) ? (crc >> 1) ^ 0xA001 : crc >> 1;
        }
    }
    crc = (((crc & 0xFF) << 8) | (crc >> 8)) ^ 0xD2E5;
    out[0] = static_cast<std::uint8_t>(crc & 0xFF);
    out[1] = static_cast<std::uint8_t>(crc >> 8);
}

struct CChecksumName {
    const char* name; // as typed in braces, any case
    CChecksumKind kind;
    std::size_t width; // the bytes it stands for
};

const CChecksumName kChecksumNames[] = {
    {"sum", CChecksumKind::Sum, 1},
    {"or", CChecksumKind::Or, 1},
    {"xor", CChecksumKind::Xor, 1},
    {"crc-hitachi", CChecksumKind::CrcHitachi, 2},
};

// The command bytes of a BE EF frame that follow its CRC.
constexpr std::size_t kHitachiDataBytes = 6;

// A checksum piece as read: what it computes, over which bytes of the code (0-based, [from, to)), where
// its own bytes stand, and where it was typed.
struct CChecksumPiece {
    CChecksumKind kind = CChecksumKind::Sum;
    std::size_t width = 1;
    std::size_t at = 0;
    std::size_t from = 0;
    std::size_t to = 0;
    std::size_t start = 0; // the piece in the text, [start, end)
    std::size_t end = 0;
    bool filled = false;
};

bool IsBlank(char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n';
}

bool IsSeparator(char c) {
    return IsBlank(c) || c == ',' || c == '.';
}

bool IsHexDigit(char c) {
    return HexDigitValue(c) >= 0;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

bool IsLetter(char c) {
    return (c >= 'A' && c <= 'Z') || (c >= 'a' && c <= 'z');
}

char Upper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

char Lower(char c) {
    return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c;
}

bool AllOf(const std::string& text, bool (*test)(char)) {
    for (const char c : text) {
        if (!test(c)) {
            return false;
        }
    }
    return true;
}

// 1 or 2 hex digits as one byte.
std::optional<std::uint8_t> HexByte(const std::string& digits) {
    if (digits.empty() || digits.size() > 2 || !AllOf(digits, IsHexDigit)) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : digits) {
        value = value * 16 + HexDigitValue(c);
    }
    return static_cast<std::uint8_t>(value);
}

// Decimal digits (at least one) up to 255.
std::optional<std::uint8_t> DecimalByte(const std::string& digits) {
    if (digits.empty() || !AllOf(digits, IsDecimalDigit)) {
        return std::nullopt;
    }
    int value = 0;
    for (const char c : digits) {
        value = value * 10 + (c - '0');
        if (value > 255) {
            return std::nullopt;
        }
    }
    return static_cast<std::uint8_t>(value);
}

std::optional<std::uint8_t> ControlByName(const std::string& name) {
    std::string upper;
    for (const char c : name) {
        upper += Upper(c);
    }
    for (int b = 0; b < 32; ++b) {
        if (upper == kControlNames[b]) {
            return static_cast<std::uint8_t>(b);
        }
    }
    if (upper == "DEL") {
        return std::uint8_t{0x7F};
    }
    if (upper == "SP") {
        return std::uint8_t{0x20};
    }
    if (upper == "TAB") {
        return std::uint8_t{0x09};
    }
    return std::nullopt;
}

// The length of the character at i as far as a refusal shows it: a whole UTF-8 character, else one byte.
std::size_t CharacterLength(const std::string& s, std::size_t i) {
    return std::max<std::size_t>(1, Utf8SequenceLength(s, i));
}

// One reading of the input, as a list of bytes or as a line of text.
class CReader {
public:
    explicit CReader(const std::string& text) : m_text(text) {}

    bool ReadByteList();
    bool ReadTextLine();
    // Computes the checksum pieces read, once every byte is known.
    bool FillChecksums();

    std::vector<std::uint8_t> m_bytes;
    CCodeRefusal m_refusal;
    // The refusal is of a piece that may be meant as text: worth reading the input as a line of text.
    bool m_bTextLike = false;
    // Control names, bracketed decimals and escapes read.
    std::size_t m_nMarkers = 0;

private:
    bool Fail(std::size_t start, std::size_t end, const std::string& reason, bool textLike = false) {
        m_refusal.position = start + 1; // every character before a refusal is ASCII: one byte each
        m_refusal.piece = m_text.substr(start, end - start);
        m_refusal.reason = reason;
        m_bTextLike = textLike;
        return false;
    }

    bool Emit(std::uint8_t byte, std::size_t start, std::size_t end) {
        if (m_bytes.size() >= kMaxCodeBytes) {
            return Fail(start, end,
                        Format(translate("CodeText", "代码太长：最多 %1 个字节，这里是第 %2 个。"),
                               {std::to_string(kMaxCodeBytes), std::to_string(kMaxCodeBytes + 1)}));
        }
        m_bytes.push_back(byte);
        return true;
    }

    bool HasCommaOutsideQuotes() const;
    bool ReadQuoted(std::size_t i, std::size_t& next);
    bool ReadEscape(std::size_t i, std::size_t& next);
    bool ReadBracket(std::size_t i, std::size_t& next, bool inText, bool& matched);
    bool ReadNumber(std::size_t start, std::size_t end, bool decimal);
    bool ReadChecksum(std::size_t i, std::size_t& next);

    const std::string& m_text;
    // The checksum pieces, in the order typed; their bytes stand in m_bytes as zeros until filled.
    std::vector<CChecksumPiece> m_checksums;
};

bool CReader::HasCommaOutsideQuotes() const {
    char quote = 0;
    for (std::size_t i = 0; i < m_text.size(); ++i) {
        const char c = m_text[i];
        if (quote) {
            if (c == '\\') {
                ++i;
            } else if (c == quote) {
                quote = 0;
            }
        } else if (c == '"' || c == '\'') {
            quote = c;
        } else if (c == ',') {
            return true;
        }
    }
    return false;
}

// A backslash escape at i: \r \n \t \0 \\ \" \' \xH \xHH.
bool CReader::ReadEscape(std::size_t i, std::size_t& next) {
    const std::string& s = m_text;
    if (i + 1 >= s.size()) {
        return Fail(
            i, i + 1,
            translate("CodeText", "反斜杠后面缺少转义字符（\\r、\\n、\\t、\\0、\\\\、\\\"、\\'、\\xHH）。"));
    }
    const char e = s[i + 1];
    std::uint8_t byte = 0;
    next = i + 2;
    switch (e) {
    case 'r':
        byte = 0x0D;
        break;
    case 'n':
        byte = 0x0A;
        break;
    case 't':
        byte = 0x09;
        break;
    case '0':
        byte = 0x00;
        break;
    case '\\':
    case '"':
    case '\'':
        byte = static_cast<std::uint8_t>(e);
        break;
    case 'x':
    case 'X': {
        std::size_t end = i + 2;
        while (end < s.size() && end < i + 4 && IsHexDigit(s[end])) {
            ++end;
        }
        if (end == i + 2) {
            return Fail(i, i + 2, translate("CodeText", "\\x 后面应是一或两位十六进制数字。"));
        }
        byte = *HexByte(s.substr(i + 2, end - i - 2));
        next = end;
        break;
    }
    default:
        return Fail(
            i, i + 2,
            translate("CodeText", "未知的转义；可用的是 \\r、\\n、\\t、\\0、\\\\、\\\"、\\' 和 \\xHH。"));
    }
    ++m_nMarkers;
    return Emit(byte, i, next);
}

bool CReader::ReadQuoted(std::size_t i, std::size_t& next) {
    const std::string& s = m_text;
    const char quote = s[i];
    std::size_t j = i + 1;
    while (j < s.size() && s[j] != quote) {
        if (s[j] == '\\') {
            if (!ReadEscape(j, j)) {
                return false;
            }
        } else if (IsBlank(s[j]) && s[j] != ' ') {
            return Fail(j, j + 1, translate("CodeText", "引号中不能有制表符或换行；请写成 \\t、\\r、\\n。"));
        } else {
            if (!Emit(static_cast<std::uint8_t>(s[j]), j, j + 1)) {
                return false;
            }
            ++j;
        }
    }
    if (j >= s.size()) {
        return Fail(i, s.size(),
                    Format(translate("CodeText", "引号没有闭合：缺少结尾的 %1。"), {std::string(1, quote)}));
    }
    next = j + 1;
    return true;
}

// A bracket piece at i: <13> [13] (13), <CR> [CR]. In a line of text, a bracket that holds no number or
// name is a plain character (matched is false); in a list of bytes it is refused.
bool CReader::ReadBracket(std::size_t i, std::size_t& next, bool inText, bool& matched) {
    const std::string& s = m_text;
    const char open = s[i];
    const char close = open == '<' ? '>' : open == '[' ? ']' : ')';
    std::size_t end = i + 1;
    while (end < s.size() && (IsLetter(s[end]) || IsDecimalDigit(s[end]))) {
        ++end;
    }
    matched = false;
    const std::string content = s.substr(i + 1, end - i - 1);
    const bool closed = end < s.size() && s[end] == close && !content.empty();
    const bool number = closed && AllOf(content, IsDecimalDigit);
    const bool name = closed && open != '(' && IsLetter(content[0]);
    if (!number && !name) {
        if (inText) {
            return true; // a plain character of the text
        }
        std::size_t pieceEnd = i + 1;
        while (pieceEnd < s.size() && !IsBlank(s[pieceEnd]) && s[pieceEnd] != close) {
            ++pieceEnd;
        }
        pieceEnd = pieceEnd < s.size() && s[pieceEnd] == close ? pieceEnd + 1 : pieceEnd;
        if (open == '(') {
            return Fail(i, pieceEnd,
                        translate("CodeText", "括号中应是 0 到 255 的十进制数，例如 (13)。") + TextHint(),
                        true);
        }
        return Fail(i, pieceEnd,
                    translate("CodeText", "括号中应是 0 到 255 的十进制数或控制字符名，例如 <13>、<CR>。") +
                        TextHint(),
                    true);
    }
    next = end + 1;
    std::optional<std::uint8_t> byte;
    if (number) {
        byte = DecimalByte(content);
        if (!byte) {
            return Fail(i, next, translate("CodeText", "括号中的十进制数应在 0 到 255 之间。"));
        }
    } else {
        byte = ControlByName(content);
        if (!byte) {
            return Fail(
                i, next,
                translate("CodeText", "未知的控制字符名；可用 NUL、STX、ETX、CR、LF、ESC 等 ASCII 名称。"),
                true);
        }
    }
    matched = true;
    ++m_nMarkers;
    return Emit(*byte, i, next);
}

// A piece between separators that should be a number.
bool CReader::ReadNumber(std::size_t start, std::size_t end, bool decimal) {
    const std::string w = m_text.substr(start, end - start);
    const auto affixed = [&](const std::string& digits, const char* refusal) {
        if (const std::optional<std::uint8_t> byte = HexByte(digits)) {
            return Emit(*byte, start, end);
        }
        return Fail(start, end, refusal);
    };
    if (w.size() >= 2 && w[0] == '0' && (w[1] == 'x' || w[1] == 'X')) {
        return affixed(w.substr(2), translate("CodeText", "0x 后面应是一或两位十六进制数字。"));
    }
    if (w[0] == '$') {
        return affixed(w.substr(1), translate("CodeText", "$ 后面应是一或两位十六进制数字。"));
    }
    if (w.size() >= 2 && (w.back() == 'h' || w.back() == 'H') &&
        AllOf(w.substr(0, w.size() - 1), IsHexDigit)) {
        return affixed(w.substr(0, w.size() - 1), translate("CodeText", "h 前面应是一或两位十六进制数字。"));
    }
    if (!AllOf(w, IsHexDigit)) {
        return Fail(start, end, translate("CodeText", "不是十六进制字节。") + TextHint(), true);
    }
    if (decimal) {
        if (!AllOf(w, IsDecimalDigit)) {
            return Fail(start, end,
                        translate("CodeText",
                                  "有逗号分开时，不带 0x、$ 或 h 的数是十进制数；十六进制请写成 0x4F、"
                                  "$4F 或 4Fh，或以空格分开。"));
        }
        if (const std::optional<std::uint8_t> byte = DecimalByte(w)) {
            return Emit(*byte, start, end);
        }
        return Fail(start, end, translate("CodeText", "十进制字节应在 0 到 255 之间。"));
    }
    if (w.size() <= 2) {
        return Emit(*HexByte(w), start, end);
    }
    if (w.size() % 2 != 0) {
        return Fail(start, end,
                    translate("CodeText", "连写的十六进制数字个数是奇数，分不成字节；请以空格分开各字节。"));
    }
    for (std::size_t k = 0; k < w.size(); k += 2) {
        if (!Emit(*HexByte(w.substr(k, 2)), start + k, start + k + 2)) {
            return false;
        }
    }
    return true;
}

// A byte's place in the code as typed, 1-based; anything over the longest code is kept as
// kMaxCodeBytes + 1, which no range reaches.
std::size_t BytePlace(const std::string& digits) {
    std::size_t value = 0;
    for (const char c : digits) {
        value = std::min<std::size_t>(value * 10 + static_cast<std::size_t>(c - '0'), kMaxCodeBytes + 1);
    }
    return value;
}

// A checksum piece at i: `{sum}`, `{or N-M}`, `{xor N-}`, `{crc-hitachi}`. A range counts the code's bytes
// from 1 and ends before the piece; without one, sum, or and xor take every byte before the piece. Its
// bytes stand as zeros until FillChecksums computes them.
bool CReader::ReadChecksum(std::size_t i, std::size_t& next) {
    const std::string& s = m_text;
    const std::size_t close = s.find('}', i + 1);
    if (close == std::string::npos) {
        return Fail(i, s.size(), translate("CodeText", "花括号没有闭合：缺少结尾的 }。"));
    }
    next = close + 1;
    const std::string content = s.substr(i + 1, close - i - 1);
    std::size_t k = 0;
    const auto skipBlanks = [&] {
        while (k < content.size() && IsBlank(content[k])) {
            ++k;
        }
    };
    const auto digits = [&] {
        const std::size_t first = k;
        while (k < content.size() && IsDecimalDigit(content[k])) {
            ++k;
        }
        return content.substr(first, k - first);
    };
    skipBlanks();
    std::string name;
    while (k < content.size() && (IsLetter(content[k]) || content[k] == '-')) {
        name += Lower(content[k++]);
    }
    const CChecksumName* known = nullptr;
    for (const CChecksumName& entry : kChecksumNames) {
        known = name == entry.name ? &entry : known;
    }
    if (!known) {
        return Fail(i, next,
                    translate("CodeText", "未知的校验；可用的是 {sum}、{or}、{xor}（可带字节范围，如 {sum "
                                          "2-6}、{sum 2-}）和 {crc-hitachi}。"));
    }
    CChecksumPiece piece;
    piece.kind = known->kind;
    piece.width = known->width;
    piece.at = m_bytes.size();
    piece.start = i;
    piece.end = next;
    skipBlanks();
    const std::size_t rangeStart = k;
    const std::string first = digits();
    skipBlanks();
    const bool dash = k < content.size() && content[k] == '-';
    k += dash ? 1 : 0;
    skipBlanks();
    const std::string last = digits();
    skipBlanks();
    const bool ranged = k > rangeStart;
    if (ranged && piece.kind == CChecksumKind::CrcHitachi) {
        return Fail(i, next, translate("CodeText", "{crc-hitachi} 不带字节范围：它总是算它后面的六个字节。"));
    }
    if (k < content.size() || (ranged && (first.empty() || !dash))) {
        return Fail(i, next,
                    translate("CodeText",
                              "字节范围应写成 N-M 或 N-（代码的字节从 1 数起），例如 {sum 2-6}、{sum 2-}。"));
    }
    if (piece.kind != CChecksumKind::CrcHitachi) {
        const std::size_t from = ranged ? BytePlace(first) : 1;
        const std::size_t to = last.empty() ? piece.at : BytePlace(last);
        if (piece.at == 0) {
            return Fail(i, next, translate("CodeText", "这个校验前面没有字节可算。"));
        }
        if (from == 0 || from > piece.at || to > piece.at) {
            return Fail(i, next,
                        Format(translate("CodeText", "字节范围应在这个校验之前，即第 1 到第 %1 个字节之间。"),
                               {std::to_string(piece.at)}));
        }
        if (to < from) {
            return Fail(i, next, translate("CodeText", "字节范围的起点在终点之后。"));
        }
        piece.from = from - 1;
        piece.to = to;
    }
    for (std::size_t b = 0; b < piece.width; ++b) {
        if (!Emit(0, i, next)) {
            return false;
        }
    }
    m_checksums.push_back(piece);
    return true;
}

bool CReader::FillChecksums() {
    for (CChecksumPiece& piece : m_checksums) {
        if (piece.kind == CChecksumKind::CrcHitachi) {
            piece.from = piece.at + piece.width;
            piece.to = piece.from + kHitachiDataBytes;
            if (piece.to > m_bytes.size()) {
                return Fail(piece.start, piece.end,
                            Format(translate("CodeText", "{crc-hitachi} 后面应有六个字节（BE EF "
                                                         "帧的命令数据），这里只有 %1 个。"),
                                   {std::to_string(m_bytes.size() - piece.from)}));
            }
        }
    }
    // A checksum over bytes that hold another checksum is computed after that one.
    const auto waits = [&](const CChecksumPiece& piece) {
        for (const CChecksumPiece& other : m_checksums) {
            if (&other != &piece && !other.filled && other.at < piece.to &&
                other.at + other.width > piece.from) {
                return true;
            }
        }
        return false;
    };
    for (std::size_t left = m_checksums.size(); left > 0;) {
        const std::size_t before = left;
        for (CChecksumPiece& piece : m_checksums) {
            if (piece.filled || waits(piece)) {
                continue;
            }
            const std::uint8_t* first = m_bytes.data() + piece.from;
            const std::uint8_t* last = m_bytes.data() + piece.to;
            if (piece.kind == CChecksumKind::CrcHitachi) {
                HitachiCrc(first, last, m_bytes.data() + piece.at);
            } else {
                m_bytes[piece.at] = Fold(piece.kind, first, last);
            }
            piece.filled = true;
            --left;
        }
        if (left == before) {
            const auto stuck = std::find_if(m_checksums.begin(), m_checksums.end(),
                                            [](const CChecksumPiece& piece) { return !piece.filled; });
            return Fail(stuck->start, stuck->end,
                        translate("CodeText", "这个校验算到的字节中有另一个校验，而那个校验又算到这个校验："
                                              "无法计算。"));
        }
    }
    return true;
}

bool IsUnitStart(char c) {
    return c == '"' || c == '\'' || c == '<' || c == '[' || c == '(' || c == '\\' || c == '{';
}

bool CReader::ReadByteList() {
    const std::string& s = m_text;
    const bool decimal = HasCommaOutsideQuotes();
    bool touching = false; // the piece before ended here, with no separator
    std::size_t i = 0;
    while (i < s.size()) {
        const char c = s[i];
        if (IsSeparator(c)) {
            ++i;
            touching = false;
            continue;
        }
        std::size_t next = i + 1;
        if (c == '"' || c == '\'') {
            if (!ReadQuoted(i, next)) {
                return false;
            }
        } else if (c == '<' || c == '[' || c == '(') {
            bool matched = false;
            if (!ReadBracket(i, next, false, matched)) {
                return false;
            }
        } else if (c == '{') {
            if (!ReadChecksum(i, next)) {
                return false;
            }
        } else if (c == '\\') {
            if (i + 1 >= s.size() || (s[i + 1] != 'x' && s[i + 1] != 'X')) {
                return Fail(i, std::min(i + 2, s.size()),
                            translate("CodeText", "引号外的反斜杠只能写 \\xHH。") + TextHint(), true);
            }
            if (!ReadEscape(i, next)) {
                return false;
            }
        } else {
            std::size_t end = i;
            while (end < s.size() && !IsSeparator(s[end]) && !IsUnitStart(s[end])) {
                ++end;
            }
            if (touching || (end < s.size() && IsUnitStart(s[end]))) {
                return Fail(i, end, translate("CodeText", "数前后应以空格、逗号或点分开。") + TextHint(),
                            true);
            }
            if (!ReadNumber(i, end, decimal)) {
                return false;
            }
            next = end;
        }
        touching = true;
        i = next;
    }
    return true;
}

bool CReader::ReadTextLine() {
    const std::string& s = m_text;
    std::size_t start = 0;
    std::size_t end = s.size();
    while (start < end && IsBlank(s[start])) {
        ++start;
    }
    while (end > start && IsBlank(s[end - 1])) {
        --end;
    }
    std::size_t i = start;
    while (i < end) {
        const char c = s[i];
        std::size_t next = i + 1;
        if (IsBlank(c) && c != ' ') {
            return Fail(i, i + 1,
                        translate("CodeText", "文字中不能有制表符或换行；请写成 \\t、<CR>、<LF>。"));
        }
        if (c == '\\') {
            if (!ReadEscape(i, next)) {
                return false;
            }
        } else if (c == '{') {
            if (!ReadChecksum(i, next)) {
                return false;
            }
        } else if (c == '<' || c == '[' || c == '(') {
            bool matched = false;
            if (!ReadBracket(i, next, true, matched)) {
                return false;
            }
            if (!matched && !Emit(static_cast<std::uint8_t>(c), i, i + 1)) {
                return false;
            }
            next = matched ? next : i + 1;
        } else if (!Emit(static_cast<std::uint8_t>(c), i, i + 1)) {
            return false;
        }
        i = next;
    }
    return true;
}

} // namespace

CCodeParse ParseCodeText(const std::string& text) {
    CCodeParse result;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        if ((c >= 0x20 && c < 0x7F) || IsBlank(static_cast<char>(c))) {
            continue;
        }
        result.refusal.position = i + 1;
        result.refusal.piece = text.substr(i, CharacterLength(text, i));
        result.refusal.reason =
            c >= 0x80 ? translate("CodeText", "不是 ASCII 字符：代码中的文字只能是 ASCII 字符。")
                      : translate("CodeText", "控制字符请写成 <CR>、\\r、0D 这样的形式。");
        return result;
    }
    CReader list(text);
    if (list.ReadByteList() && list.FillChecksums()) {
        result.ok = true;
        result.bytes = list.m_bytes;
        return result;
    }
    result.refusal = list.m_refusal;
    if (!list.m_bTextLike) {
        return result;
    }
    CReader line(text);
    if (!line.ReadTextLine()) {
        result.refusal = line.m_refusal;
    } else if (line.m_nMarkers > 0 && !line.FillChecksums()) {
        result.refusal = line.m_refusal;
    } else if (line.m_nMarkers > 0) {
        result.ok = true;
        result.bytes = line.m_bytes;
        result.refusal = CCodeRefusal();
    }
    return result;
}

std::string CodeHex(const std::vector<std::uint8_t>& bytes) {
    static const char kHex[] = "0123456789ABCDEF";
    std::string out;
    out.reserve(bytes.size() * 3);
    for (const std::uint8_t b : bytes) {
        if (!out.empty()) {
            out += ' ';
        }
        out += kHex[b >> 4];
        out += kHex[b & 0x0F];
    }
    return out;
}

std::string CodeShownText(const std::vector<std::uint8_t>& bytes) {
    std::string out;
    bool quoted = false;
    for (const std::uint8_t b : bytes) {
        const bool printable = b >= 0x20 && b < 0x7F;
        if (printable != quoted) {
            out += '"';
            quoted = printable;
        }
        if (printable) {
            if (b == '"' || b == '\\') {
                out += '\\';
            }
            out += static_cast<char>(b);
        } else if (const char* name = ControlByteName(b)) {
            out += std::string("<") + name + ">";
        } else {
            out += "<" + std::to_string(b) + ">";
        }
    }
    if (quoted) {
        out += '"';
    }
    return out;
}

const char* ControlByteName(std::uint8_t byte) {
    if (byte < 0x20) {
        return kControlNames[byte];
    }
    return byte == 0x7F ? "DEL" : nullptr;
}

std::string DescribeRefusal(const CCodeRefusal& refusal) {
    return Format(translate("CodeText", "第 %1 个字符“%2”：%3"),
                  {std::to_string(refusal.position), ShownValue(refusal.piece), refusal.reason});
}

CCodePreview PreviewCode(const std::string& text) {
    CCodePreview preview;
    const CCodeParse parse = ParseCodeText(text);
    preview.ok = parse.ok;
    if (!parse.ok) {
        preview.hexLine = DescribeRefusal(parse.refusal);
        return preview;
    }
    preview.hexLine =
        parse.bytes.empty() ? std::string(translate("CodeText", "（无代码）")) : CodeHex(parse.bytes);
    const std::string count = Format(translate("CodeText", "%1/%2 字节"),
                                     {std::to_string(parse.bytes.size()), std::to_string(kMaxCodeBytes)});
    // The count first, so that a long code's text never pushes it out of the field.
    preview.textLine = parse.bytes.empty() ? count : count + "  " + CodeShownText(parse.bytes);
    return preview;
}
