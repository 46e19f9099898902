// Codes as people type them or copy them from a projector manual: one reader for every form the manuals
// use, and the two ways a code is written back (the model file's hex, the text shown to the user). Plain
// C++17. The rules, in the order they are applied (the README's "Codes as manuals write them" says the
// same):
//
// 1. Every character must be printable ASCII or a blank (space, tab, CR, LF); the first other character
//    (any non-ASCII character, any other control character) is refused where it stands. Text is never
//    re-encoded: a character stands for its ASCII byte and nothing else.
// 2. The input is first read as a list of bytes. Blanks, commas and dots separate pieces. A piece is
//      - a number: 1 or 2 hex digits (`2`, `4F`); an even run of hex digits, two per byte (`02504F`);
//        `0x4F`, `$4F` or `4Fh` (1 or 2 hex digits after 0x or $, before h). When a comma separates pieces
//        anywhere outside quotes, a bare number (no 0x, $ or h) is decimal instead, 0 to 255
//        (`2,80,79,78,3`); without a comma a bare number is always hex (`12` is 12h, as model files mean
//        it). A number stands between separators or the ends of the input;
//      - `\xH` or `\xHH`, any number of them joined (`\x02\x50`);
//      - a decimal number in brackets or parentheses: `<13>`, `[13]`, `(13)`, 0 to 255;
//      - a control name in angle or square brackets, any case: `<CR>`, `[lf]`, `<STX>` (the ASCII names
//        NUL to US and DEL, with SP for the space and TAB for HT; note `<FF>` is form feed, 0Ch);
//      - text in double or single quotes, each character its byte, with the escapes \r \n \t \0 \\ \" \'
//        and \xH / \xHH; `<` and `[` are plain characters inside quotes. Quotes, bracket pieces and \x
//        pieces may touch each other and need no separator (`"PWR ON"<CR>`);
//      - a checksum in braces, outside quotes (inside them `{` is a plain character), standing for the
//        bytes it computes: `{sum}`, `{or}`, `{xor}` are the low byte of the sum, the bitwise OR, the XOR
//        of every byte before it, or with a range of bytes N to M of the code (counted from 1, ending
//        before the piece) `{sum 3-8}`, `{or 2-6}`, or N to the byte before the piece `{sum 2-}`;
//        `{crc-hitachi}` is the two CRC bytes of a BE EF frame over the six bytes after it (CRC-16 with
//        the reflected polynomial A001 from 0000, its bytes swapped, XOR D2E5, the low byte first). Like
//        the other bracket pieces it may touch them; a number stands apart from it.
// 3. When that fails on a piece that looks like text (a word that is no number, or a number that touches
//    a bracket, quote or backslash), the input is read as one line of text: each character is its byte
//    (blanks inside included, the blanks at both ends left out), except control names, bracketed
//    decimals, the backslash escapes and the checksums above, which stand for their bytes (an unknown
//    name is refused); `(`, `[` and `<` are plain characters when no number or name and the closing
//    bracket follow. This reading is taken only when the line holds at least one control name, bracketed
//    decimal or escape (`PWR ON<CR>`, `%1POWR 1\r`, `<STX>PON<ETX>`); a line without one (`PWR ON`, and
//    `02 AI {sum}`, since a checksum does not count) is refused, so that a mistyped hex code is never
//    taken for text.
// 4. At most kMaxCodeBytes bytes (a checksum counts its bytes).
// 5. Once every byte is read, the checksums are computed, each after any checksum among its bytes; one
//    whose range leaves the bytes before it, a {crc-hitachi} without six bytes after it, an unknown name
//    and two checksums that take each other's bytes are refused at their piece.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

// The value of one hex digit (0-9, A-F, a-f), or -1 for any other byte: the one reader of hex digits, for
// the code text, the model file's hex form and the configuration image alike.
int HexDigitValue(char c);

// Why an input cannot be read: where its bad piece starts (the 1-based character), that piece as typed,
// and the reason (UTF-8).
struct CCodeRefusal {
    std::size_t position = 0;
    std::string piece;
    std::string reason;
};

// The bytes of a code as typed, or why it cannot be read.
struct CCodeParse {
    bool ok = false;
    std::vector<std::uint8_t> bytes;
    CCodeRefusal refusal; // only when !ok
};

// Reads a code in any of the forms above. An empty or blank input is read as no bytes.
CCodeParse ParseCodeText(const std::string& text);

// The model file's form of the bytes: upper-case hex pairs separated by single spaces ("02 50 4F").
std::string CodeHex(const std::vector<std::uint8_t>& bytes);

// The bytes as text for showing, in the one form every window and the command line use, which this reader
// reads back as the same bytes: runs of printable ASCII in double quotes (with \" and \\ for the quote
// and the backslash), control bytes by name (<CR>, <STX>, <FF> for form feed, <DEL>), bytes from 80h in
// decimal brackets (<128>): "PWR ON"<CR>, <STX>"PON"<ETX>.
std::string CodeShownText(const std::vector<std::uint8_t>& bytes);

// The ASCII name of a control byte as the reader takes it in brackets ("CR" for 0Dh, "DEL" for 7Fh);
// nullptr for every other byte.
const char* ControlByteName(std::uint8_t byte);

// One line for a message: "第 5 个字符“0x”：reason".
std::string DescribeRefusal(const CCodeRefusal& refusal);

// What the Add dialog shows under a code field as it is typed: the bytes that will be stored and the same
// as text after the count against the limit ("02 50 0D", "3/125 字节  \"P\"<CR>"), or, when the input cannot
// be read, the bad piece with its position (DescribeRefusal) and no second line.
struct CCodePreview {
    bool ok = false;
    std::string hexLine;
    std::string textLine;
};
CCodePreview PreviewCode(const std::string& text);
