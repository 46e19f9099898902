// What the commands share: text for the terminal, refusals, and the code library of the current working
// folder as the dialog shows it (its names in the dialog's order, a model loaded and checked as the dialog
// loads it).
#pragma once

#include "ConfigImage.h"
#include "LibraryFiles.h"
#include "ModelCheck.h"

#include <QString>
#include <ostream>
#include <string>
#include <vector>

namespace cli {

// The name every error line starts with.
constexpr char kProgram[] = "qarvex";

std::string Utf8(const QString& text);
// The text in Chinese quotation marks.
QString Quoted(const QString& text);

// Ends the command before the transfer: the reason becomes its one line on stderr (CUsageError).
[[noreturn]] void Refuse(const QString& reason);

// Refuses when the current working folder holds no code library, saying how to start one.
void CheckLibraryRoot();

// The brands, or the models of a brand, in the order of the dialog's lists (CListedName, text UTF-8).
// Listing the brands refuses when the current working folder holds no code library.
std::vector<CListedName> ListedBrands();
std::vector<CListedName> ListedModels(const std::string& brandBytes);

// The bytes of the brand folder the user meant: the same bytes, or else the same text (a GBK name of a
// library copied from Windows, typed in UTF-8). Refuses a brand that is not in the library.
std::string BrandBytes(const QString& brand);

// A model as a download sends it, after the check that the dialog makes too; a model that fails the check
// is refused before any port is touched.
CCheckedModel LoadNamedModel(const QString& brand, const QString& model);

// While it lives, the library's lock file names this command ("qarvex import") and this machine as its
// holder, and a wait for the lock says on err, one line, what holds it (LibraryLock.h).
class CLockNotes {
public:
    CLockNotes(const char* command, std::ostream& err);
    ~CLockNotes();
    CLockNotes(const CLockNotes&) = delete;
    CLockNotes& operator=(const CLockNotes&) = delete;
};

// The installed sample library, found as the dialog's seeding finds it (share/qarvex beside bin/), or,
// for a program run from its build tree, the source tree's examples/. Empty when there is none.
QString SampleLibrary();
// Where the installed samples are (their 232Code folder) for a message: SampleLibrary(), or where the
// package installs them when they are missing.
QString ShownSampleLibrary();

} // namespace cli
