/*
 * Walks a C++ source in one pass without parsing it: comments and character literals are stepped
 * over, string literals are cut out whole and, unless marked, tested for Chinese. Whether a
 * literal is marked depends on a stack with one entry per open parenthesis, filled from the
 * identifier read just before it. Each branch moves the index on itself, and the state it leaves
 * behind (line, last word, literal flags) is what the next token is judged by.
 */
#include "SourceTextScan.h"

#include <cstdint>

namespace {

const char* const kMarkers[] = {"translate", "tr", "QT_TRANSLATE_NOOP", "QT_TR_NOOP"};

// ASCII only, so the bytes of a UTF-8 character never become part of a word.
bool IsIdentifierChar(char c) {
    return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '_';
}

// One open parenthesis: whether the call it opens is a translation marker.
struct COpen {
    bool marker;
};

} // namespace

bool HoldsChinese(const std::string& text) {
    for (std::size_t i = 0; i < text.size();) {
        // Where char is signed, bytes from 0x80 up are negative and would pass the ASCII test
        // below without this cast.
        const auto c = static_cast<unsigned char>(text[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::uint32_t cp = 0;
        // A stray continuation byte matches no lead pattern: cp stays 0 and one byte is skipped.
        std::size_t n = 1;
        if ((c & 0xE0) == 0xC0) {
            cp = c & 0x1F;
            n = 2;
        } else if ((c & 0xF0) == 0xE0) {
            cp = c & 0x0F;
            n = 3;
        } else if ((c & 0xF8) == 0xF0) {
            cp = c & 0x07;
            n = 4;
        }
        // Each further byte adds six bits: 打 is E6 89 93, giving 6, then 0x189, then 0x6253, an
        // ideograph. The bound on i + k keeps a sequence cut off at the end from reading past the
        // text.
        for (std::size_t k = 1; k < n && i + k < text.size(); ++k) {
            cp = (cp << 6) | (static_cast<unsigned char>(text[i + k]) & 0x3F);
        }
        i += n;
        // CJK punctuation, ideographs (with extension A), full-width forms.
        if ((cp >= 0x3000 && cp <= 0x303F) || (cp >= 0x3400 && cp <= 0x4DBF) ||
            (cp >= 0x4E00 && cp <= 0x9FFF) || (cp >= 0xFF00 && cp <= 0xFFEF)) {
            return true;
        }
    }
    return false;
}

std::vector<CUnmarkedText> FindUnmarkedChinese(const std::string& s) {
    std::vector<CUnmarkedText> found;
    std::vector<COpen> open;
    std::string lastWord; // the identifier just before, for the call a '(' opens
    bool lastWasLiteral = false;
    bool lastLiteralMarked = false;
    int line = 1;
    for (std::size_t i = 0; i < s.size();) {
        const char c = s[i];
        if (c == '\n') {
            ++line;
            ++i;
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '/') {
            // Stops at the newline, not after it, so that the main loop counts the line.
            while (i < s.size() && s[i] != '\n') {
                ++i;
            }
            continue;
        }
        if (c == '/' && i + 1 < s.size() && s[i + 1] == '*') {
            i += 2;
            while (i + 1 < s.size() && !(s[i] == '*' && s[i + 1] == '/')) {
                line += s[i] == '\n';
                ++i;
            }
            i += 2;
            continue;
        }
        if (c == '\'') { // a character literal
            ++i;
            // Consumed whole, because the quote in '"' would otherwise open a string.
            while (i < s.size() && s[i] != '\'') {
                i += s[i] == '\\' ? 2 : 1;
            }
            ++i;
            lastWord.clear();
            lastWasLiteral = false;
            continue;
        }
        if (c == '"') {
            const std::size_t start = i;
            const int startLine = line;
            const bool raw = i > 0 && s[i - 1] == 'R' && !lastWord.empty() && lastWord.back() == 'R';
            if (raw) { // R"delimiter( … )delimiter"
                const std::size_t open = s.find('(', i);
                // For R"x(a "b")x" the close is )x", so the inner quotes end nothing. Without a
                // close the literal runs to the end of the source.
                const std::string close = ")" + s.substr(i + 1, open - i - 1) + "\"";
                const std::size_t end = open == std::string::npos ? s.size() : s.find(close, open);
                const std::size_t after = end == std::string::npos ? s.size() : end + close.size();
                for (std::size_t k = i; k < after; ++k) {
                    line += s[k] == '\n';
                }
                i = after;
            } else {
                ++i;
                while (i < s.size() && s[i] != '"') {
                    // A backslash takes the next character with it, so \" does not end the
                    // literal.
                    i += s[i] == '\\' ? 2 : 1;
                }
                ++i;
            }
            const std::string literal = s.substr(start, i - start);
            // Inside a marker's parentheses (directly, or nested in it), or joined to a marked literal.
            bool marked = lastWasLiteral && lastLiteralMarked;
            // The whole stack counts, not just its top: in translate("Ctx", Pick("打开")) the top
            // entry is Pick's.
            for (const COpen& o : open) {
                marked = marked || o.marker;
            }
            if (!marked && HoldsChinese(literal)) {
                found.push_back({startLine, literal});
            }
            lastWasLiteral = true;
            lastLiteralMarked = marked;
            lastWord.clear();
            continue;
        }
        if (IsIdentifierChar(c)) {
            const std::size_t start = i;
            while (i < s.size() && IsIdentifierChar(s[i])) {
                ++i;
            }
            lastWord = s.substr(start, i - start);
            lastWasLiteral = false;
            continue;
        }
        if (c == '(') {
            bool marker = false;
            for (const char* name : kMarkers) {
                marker = marker || lastWord == name;
            }
            // Unmarked parentheses are pushed too, so that each ')' removes the entry of its own
            // '('.
            open.push_back({marker});
        } else if (c == ')' && !open.empty()) {
            open.pop_back();
        }
        // Blanks keep the flag, as newlines and comments do above, so pieces of a joined literal
        // stay connected; an operator or comma breaks the join.
        if (c != ' ' && c != '\t' && c != '\r') {
            lastWasLiteral = false;
        }
        lastWord.clear();
        ++i;
    }
    return found;
}
