// GBK, the code page (936) of the Chinese Windows the model files come from: the plain part of the text
// layer (no Qt). On Windows the system converts it; elsewhere Qt's converter does, in src/platform/Text.cpp.
#pragma once

#include <string>

namespace text {

// True when bytes are GBK text, decoded being the text layer's UTF-8 of them. On Windows the system checks
// the bytes themselves (its decoder alone would make a '?' of a sequence it cannot read). Elsewhere Qt's
// decoder marks each such sequence with U+FFFD, which GBK has no bytes for, except the byte 0xFF (no GBK
// character has it), which it reads as U+F8F5: there the check is no U+FFFD in decoded, no 0xFF in bytes.
bool IsValidGbk(const std::string& bytes, const std::string& decoded);

#ifdef _WIN32
// GBK bytes as UTF-16 through code page 936, each sequence that is no GBK character as U+FFFD (as Qt's
// decoder gives it elsewhere).
std::wstring WideFromGbk(const std::string& bytes);
// UTF-16 text as GBK bytes; a character GBK lacks becomes the system's '?'.
std::string GbkFromWide(const std::wstring& text);
// GBK bytes as UTF-8, as the text layer gives them to the cores.
std::string Utf8FromGbk(const std::string& bytes);
#endif

} // namespace text
