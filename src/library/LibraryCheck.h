// The whole code library checked, a line per finding, for `qarvex check` and the dialog: every model
// that fails the check a download makes, names that look alike, model files that the older program would
// read differently, staging files that saves cut short left behind. Plain C++17; names inside are in the
// program's encoding (FileNames.h), every line UTF-8 text fit for the user.
#pragma once

#include "LibraryShare.h"

#include <cstddef>
#include <string>
#include <vector>

// How the older program finds a key: its first occurrence anywhere in the text (up to the first NUL), never
// beginning on the second byte of a GBK character, the value running to the next CR. Returns false when
// the key does not occur; value is then left as it was.
bool OldReaderValue(const std::string& fileBytes, const std::string& key, std::string& value);
// OldReaderValue of count keys in one pass over the text: for each key, found[k] and, when found,
// values[k].
void OldReaderValues(const std::string& fileBytes, const char* const* keys, std::size_t count,
                     std::string* values, bool* found);

// The six keys whose value the older program reads otherwise than this one (trimmed of blanks, since
// neither reader's use of a value cares for them), each as "Key= “old” ≠ “new”"; empty when both agree.
std::vector<std::string> OldReaderDifferences(const std::string& fileBytes);

// Why a value of Models= or Source= cannot go into a model file: a control character (a line break
// would end the line) or a key name followed by '=' (the older program would take it for its key).
// Empty when it can.
std::string CheckNoteText(const std::string& value);

// What a name looks like for the check: its look (NameLook: blanks at the ends, invisible characters,
// Unicode form) in ASCII lower case.
std::string LookAlikeKey(const std::string& nameText, const CNameText& text);

struct CLibraryCheck {
    std::vector<std::string> lines; // a line per finding and per note, then the total
    std::size_t brands = 0;
    std::size_t models = 0;
    std::size_t findings = 0; // what needs the user's hand
    std::size_t notes = 0;    // what is worth knowing (models with the same codes under other names)
};

// Checks the library at root, or only the brand folder brand (its name on disk) when it is not empty:
// brands and models in the lists' order (text.before).
CLibraryCheck CheckLibrary(const std::string& root, const std::string& brand, const CShareText& text);
