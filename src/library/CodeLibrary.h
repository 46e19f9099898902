// The code library on disk: one folder per brand under ./232Code, one model file per model.
// Plain C++17: bytes in std::string, paths with '/' and names in the program's encoding (FileNames.h: UTF-8
// on Windows, exactly as the file system gives them on Linux).
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>
#include <unordered_map>
#include <vector>

#include "FileNames.h"

// The code library root and the template file, relative to the current working directory.
extern const char kCodeLibraryRoot[]; // "./232Code"
extern const char kTemplatePath[];    // "./Config/template.ini"
extern const char kModelExtension[];  // ".ini"

// "./232Code/" + brand. Names are used as given; callers that take names from a user check them first.
std::string BrandPath(const std::string& brand);
// brandPath + "/" + model + ".ini"
std::string ModelPath(const std::string& brandPath, const std::string& model);

// A name is hidden on Linux when it begins with a dot ("." and ".." included).
bool IsHiddenName(const std::string& name);

// The staging files of CStagedFile: a file being saved is written first beside it under a name of its own,
// StagingName: "." + its name + ".saving-" + the id of the process saving it + "-" + eight hex digits of a
// random number, and renamed over it at the end. So two copies of the tool saving the same file never
// meet, and one found lying in a folder is being written by a running process or the leftover of a save
// that was cut short. Earlier versions wrote "." + name + ".saving" (".saving-N" when that was taken):
// those are leftovers too.
extern const char kStagingSuffix[]; // ".saving"
// The staging name of the file named destination (a name, not a path) for the process pid.
std::string StagingName(const std::string& destination, unsigned long pid, std::uint32_t random);
// How much longer than its file's name a staging name is at most: the dot, ".saving-", ten digits of the
// process id, "-" and eight hex digits.
constexpr std::size_t kStagingNameExtra = 28;
// True when name is such a staging file name of any file.
bool IsStagingName(const std::string& name);
// True when name is such a staging file name of the file named destination (a name, not a path).
bool IsStagingNameOf(const std::string& name, const std::string& destination);
// The process a staging name names; 0 for a name of the earlier forms, which name none.
unsigned long StagingProcess(const std::string& name);

// True when ".ini" stands in name at pos: case-sensitively on Linux; on Windows, whose file names ignore
// case, in any case (".INI" names the same file there).
bool IsModelExtensionAt(const std::string& name, std::size_t pos);

// The model name of a file name: a name ending in ".ini" without that one ".ini" (the name of the model
// whose file it is); any other name with every occurrence of ".ini" (as IsModelExtensionAt finds it, left
// to right, no overlap) removed.
std::string StripModelExtension(const std::string& fileName);

// Empties names and fills it with the brand folders of root: directories that are not hidden.
// Files lying in the root are ignored. A missing root gives an empty list. Order: as the disk gives it.
void ListBrandFolders(std::string root, std::vector<std::string>& names);

// Empties names and fills it with every entry of the brand folder that is not a directory (hidden files
// included) and not a staging file left by a save (IsStagingName), each as StripModelExtension gives its
// name, even when that leaves it empty.
void ListModelFiles(std::string brandPath, std::vector<std::string>& names);

// A team library (the folder holding root holds a .git folder) follows no symbolic link when it is read:
// a link there came with someone else's push and may point anywhere on this machine. A plain library
// follows them (a linked model is read through its link). root is the library's 232Code folder.
bool IsTeamLibraryRoot(const std::string& root);

// A brand folder or a model file as a walk of the library finds it.
struct CLibraryEntry {
    std::string name; // the brand's name, or the model's (StripModelExtension of the file's name)
    EntryType type;   // the entry itself as its folder lists it (a link is a Link); for a model whose
                      // file is not its name and ".ini", None (not known)
};

// The brands among the entries of root (ListFolder) as ListBrandFolders names them, with their types.
std::vector<CLibraryEntry> BrandEntries(const std::vector<CFolderEntry>& entries);
// The models among the entries of a brand folder as ListModelFiles names them, with their types.
std::vector<CLibraryEntry> ModelEntries(const std::vector<CFolderEntry>& entries);

// A folder of the library as a walk lists it, once: the brands of the root or the models of a brand folder,
// each name (bytes) with the type its entry has.
class CWalkedFolder {
public:
    std::vector<CFolderEntry> entries; // every entry, as the folder's listing gave it
    std::vector<std::string> names;    // the brands (BrandEntries) or the models (ModelEntries)
    std::error_code ec;                // the listing's failure (entries hold what came before)
    std::string problem;               // a brand folder: why it was not read (BrandFolderProblem), or empty

    // The type of a listed name; None when not known (two entries give one model name: X and X.ini).
    EntryType TypeOfName(const std::string& name) const;
    void Add(std::string name, EntryType type);

private:
    std::unordered_map<std::string, EntryType> m_types;
};

// The brand folders of root, listed once.
CWalkedFolder WalkRoot(const std::string& root);
// The models of the brand folder at brandPath, listed as type (a link is not gone into unless followLinks),
// with its problem when it cannot be read.
CWalkedFolder WalkBrandFolder(const std::string& brandPath, EntryType type, bool followLinks);

// Why a walk does not go into the brand folder at brandPath, listed as type (UTF-8, naming the path): a
// symbolic link where links are not followed, or a folder that could not be read (ec of its listing).
// Empty when it goes in.
std::string BrandFolderProblem(const std::string& brandPath, EntryType type, bool followLinks,
                               const std::error_code& ec);

// BrandFolderProblem of the brand folder brand of root, its folder listed to tell (the dialog's and the
// list's look at one brand).
std::string BrandProblem(const std::string& root, const std::string& brand);
