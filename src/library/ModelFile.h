// The model file format: key=value lines ending in CR LF, GBK bytes, looked up and filled as bytes.
#pragma once

#include "CommandTable.h"
#include "CsvText.h"
#include "FileNames.h"

#include <cstddef>
#include <optional>
#include <stdexcept>
#include <string>
#include <string_view>

// The keys, each with its '=' sign, matched case-sensitively; each command's key is in its row of
// kCommands (CommandTable.h).
extern const char kKeyBaudRate[]; // "BaudRate="
extern const char kKeyParity[];   // "Parity="
// Two optional keys the tool reads and the unit never sees: the models a file serves, and where its codes
// come from (with their confidence).
extern const char kKeyModels[]; // "Models="
extern const char kKeySource[]; // "Source="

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

// kUtf8Bom: a model file or template that begins with it is read from behind it.

// Where key stands at the start of a line of text (blanks, that is spaces and tabs, may come before it),
// or std::string::npos. Lines end at CR or LF, so CR LF and LF files read alike; the first line begins
// behind a UTF-8 byte-order mark. A key inside a line ("XOpen=", "; was: Open=") is not the key.
std::size_t FindKeyLine(const std::string& text, const std::string& key);

// The text without leading and trailing blanks (spaces and tabs).
std::string TrimBlanks(const std::string& text);

// The value lookup. text is taken up to its first NUL. Returns 0 and sets value to the bytes behind the
// first key at the start of a line up to the line's end (CR, LF or the end of the text), trimmed of
// blanks; returns -1 and leaves value as it was when no line begins with key.
int GetKeyValue(const std::string& text, const std::string& key, std::string& value);

// GetKeyValue of count keys in one pass over the text: for each key, found[k] and, when found, values[k].
void GetKeyValues(const std::string& text, const char* const* keys, std::size_t count, std::string* values,
                  bool* found);

// Puts value right behind key on every line that begins with key (as FindKeyLine finds it). Returns the
// number of lines filled.
int FillKey(std::string& text, const std::string& key, const std::string& value);

// Text-mode reading of a file's bytes: the text ends at the first NUL or Ctrl-Z, and each CR LF becomes LF.
std::string TextModeDecode(const std::string& bytes);
// Text-mode writing: each LF becomes CR LF.
std::string TextModeEncode(const std::string& text);

// The values that a new model file receives. Parity is the parity name chosen in the Add dialog.
struct CModelValues {
    std::string baudRate;
    std::string parityName;
    CodeSet codes;
    // Models= and Source=: not given, a new file has none and an edit keeps the file's own; given, a new
    // file gets its line (when not empty) and an edit writes it as any value.
    std::optional<std::string> models{};
    std::optional<std::string> source{};
};

// The parity code of a name of kParityNames (ModelCheck.h): "0" NONE, "1" ODD, "2" EVEN, "3" MARK, "4" SPACE;
// "0" for anything else (no choice included); exact comparison.
std::string ParityDigit(const std::string& parityName);

// The fill rule: template bytes in, model file bytes out. The template is read in text mode, each key at
// the start of a line receives its value (BaudRate= and Parity= always, each command's code only when not
// empty), and the text is written back in text mode, so every line of the result ends in CR LF. Models= and
// Source=, when given and not empty, fill their lines or, where the template has none, are added at its end.
std::string FillTemplate(const std::string& templateBytes, const CModelValues& values);

// The edit rule: a model file's bytes in, the same bytes out with only the values (baud rate, parity, the
// codes) changed. For each key, the value of the line the lookup reads (the first line that begins with the
// key, before any NUL) is replaced up to its line's end by the new one: BaudRate= and Parity= (its digit)
// always, each command's code as given, empty included. Every other byte stays as it was: other keys,
// comments, later lines of the same key, the line ends and the encoding. A key the file lacks is added as a
// line of its own ending in CR LF, behind the text the lookup reads. Models= and Source= are changed (or
// added, when not empty) only when given.
std::string ReplaceModelValues(const std::string& fileBytes, const CModelValues& values);

// Reads a whole regular file as raw bytes. Throws CFileError naming the path when it cannot be opened or
// read, when it is no regular file (a FIFO or a device is refused, never waited on) or when it is larger
// than maxBytes.
std::string ReadFileBytes(const std::string& path, std::size_t maxBytes = kMaxModelFileBytes);

// What a walk of a folder knows of a file before it reads it.
struct CListedFile {
    EntryType type = EntryType::None; // as the folder's listing gave it (None: not known)
    bool followLinks = true;          // false: a symbolic link is refused, its target never read
};
// ReadFileBytes of an entry a listing gave: a File is opened without a look first.
std::string ReadFileBytes(const std::string& path, std::size_t maxBytes, const CListedFile& listed);
// Why ReadFileBytes of the entry would fail, told without reading it: by its type (a link is looked
// through where links are followed) and, for a file, by its permissions. Empty when it would be read.
std::string UnreadableFileProblem(const std::string& path, const CListedFile& listed);
