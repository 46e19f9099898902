// The model file format: key=value lines ending in CR LF, GBK bytes, looked up and filled as bytes.
#pragma once

#include <cstddef>
#include <stdexcept>
#include <string>

// The six keys, each with its '=' sign, matched case-sensitively.
extern const char kKeyBaudRate[]; // "BaudRate="
extern const char kKeyParity[];   // "Parity="
extern const char kKeyOpen[];     // "Open="    power on (开机)
extern const char kKeyClose[];    // "Close="   power off (关机)
extern const char kKeyRgb[];      // "Rgb="     switch to VGA
extern const char kKeyDefine[];   // "Define="  switch to HDMI

// A model file larger than this is not a model file; it is refused instead of being read whole.
constexpr std::size_t kMaxModelFileBytes = 1024 * 1024;

// An error of the file layer, with a description fit for the user (UTF-8) and the path concerned.
class CFileError : public std::runtime_error {
public:
    CFileError(const std::string& description, std::string path)
        : std::runtime_error(description), m_path(std::move(path)) {}
    const std::string& Path() const { return m_path; }

private:
    std::string m_path;
};

// True when the byte starts a double-byte GBK character (0x81 to 0xFE).
inline bool IsGbkLeadByte(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

// First occurrence of needle in text at or after from, found byte for byte but only at character
// boundaries: a match never begins on the trail byte of a double-byte character (GBK trail bytes can be
// ASCII letters). Returns std::string::npos when there is none.
std::size_t FindMultibyte(const std::string& text, const std::string& needle, std::size_t from = 0);

// Replaces every occurrence of key, left to right, without overlap and multibyte-aware; the inserted text
// is not searched again. Returns the number of replacements.
int ReplaceAllMultibyte(std::string& text, const std::string& key, const std::string& replacement);

// The value lookup. text is taken up to its first NUL. Returns 0 and sets value to the bytes between the
// first occurrence of key and the next CR (or the end of the text); returns -1 and leaves value as it was
// when key does not occur.
int GetKeyValue(const std::string& text, const std::string& key, std::string& value);

// Text-mode reading of a file's bytes: the text ends at the first NUL or Ctrl-Z, and each CR LF becomes LF.
std::string TextModeDecode(const std::string& bytes);
// Text-mode writing: each LF becomes CR LF.
std::string TextModeEncode(const std::string& text);

// The values that a new model file receives. Parity is the parity name chosen in the Add dialog.
struct CModelValues {
    std::string baudRate;
    std::string parityName;
    std::string openCode;
    std::string closeCode;
    std::string vgaCode;
    std::string hdmiCode;
};

// "0" for NONE, "1" for ODD, "2" for EVEN, "0" for anything else (no choice included); exact comparison.
std::string ParityDigit(const std::string& parityName);

// The fill rule: template bytes in, model file bytes out. The template is read in text mode, each key is
// replaced by the key and its value (BaudRate= and Parity= always, the four codes only when not empty),
// and the text is written back in text mode, so every line of the result ends in CR LF.
std::string FillTemplate(const std::string& templateBytes, const CModelValues& values);

// Reads a whole file as raw bytes. Throws CFileError naming the path when it cannot be opened or read,
// or when it is larger than maxBytes.
std::string ReadFileBytes(const std::string& path, std::size_t maxBytes = kMaxModelFileBytes);
