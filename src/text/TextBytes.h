// Bytes as text, below every other layer: the rules of UTF-8, the GBK table the Qt side lends the plain
// C++ cores, and a name's bytes as the lists show them. Plain C++.
#pragma once

#include <cstddef>
#include <string>

// The length of the UTF-8 character starting at i (2 to 4 bytes: no overlong form, no surrogate, nothing
// above U+10FFFF), 0 when none starts there (ASCII included).
std::size_t Utf8SequenceLength(const std::string& s, std::size_t i);

// True when bytes are UTF-8 (ASCII included): no invalid sequence, no overlong form, no surrogate.
bool IsValidUtf8(const std::string& bytes);

// Turns GBK bytes into UTF-8 text, a character that cannot be read becoming U+FFFD. The cores have no table
// for GBK: the text layer above them gives one.
using GbkDecoder = std::string (*)(const std::string& bytes);

// What the cores need of the text layer above them to read names as text and to judge the names a user
// types (all text UTF-8). A member left nullptr skips what it serves.
struct CNameText {
    GbkDecoder gbkToUtf8 = nullptr;                               // GBK bytes as text
    std::string (*normalized)(const std::string& text) = nullptr; // the text in Unicode form NFC
    // The text in GBK (code page 936); false when a character of it has no GBK form.
    bool (*toGbk)(const std::string& text, std::string& gbk) = nullptr;
};

// A name (bytes as the file system gives them) as text: valid UTF-8 as it is; else read as GBK, where each
// byte that is no part of a GBK character is written as \xHH, so that no byte is dropped from what is shown.
std::string NameAsText(const std::string& bytes, GbkDecoder gbkToUtf8);
