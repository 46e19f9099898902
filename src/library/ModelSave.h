// Saving a new model file the one way the library makes them: the template copied beside the model file,
// filled by the fill rule, checked as a download will check it and renamed into place. The Add dialog and
// the import of a shared library both save through here, so their files are alike byte for byte. Plain
// C++17; descriptions are UTF-8 text fit for the user.
#pragma once

#include "LibraryFiles.h"
#include "ModelFile.h"

#include <memory>
#include <string>

// Where saving a new model file stopped.
enum class SaveFailure {
    None,         // saved
    OpenTemplate, // the template could not be opened (description: the file layer's)
    CreateModel,  // the staged model file could not be created (description: the file layer's)
    BadTemplate,  // the template lacks one of the six keys or has a value (description: CheckTemplate's)
    BadModel,     // the filled file fails the check (description: CheckModel's, naming the model)
    OtherNames,   // the file to save over has other names (description: OtherNamesProblem's)
};

struct CSaveResult {
    SaveFailure failure = SaveFailure::None;
    std::string description;
};

// Saves the model file modelPath from the template at templatePath with values (their codes in the file's
// hex form); shownModel is the model's name as messages show it (UTF-8). Replaces a file of that path in
// one step. On any failure nothing is left at modelPath that was not there before. A read or write that
// fails once both files are open throws CFileError.
CSaveResult SaveNewModelFile(const std::string& templatePath, const std::string& modelPath,
                             const std::string& shownModel, const CModelValues& values);

// SaveNewModelFile up to the commit: staged (whose destination is the model file) holds the checked file,
// written and not yet in place; the caller commits it (alone or with others, CStagedBatch).
CSaveResult StageNewModelFile(const std::string& templatePath, CStagedFile& staged,
                              const std::string& shownModel, const CModelValues& values);
// The same from the template's bytes, read once for many saves (an import).
CSaveResult StageNewModelFileFromBytes(const std::string& templateBytes, CStagedFile& staged,
                                       const std::string& shownModel, const CModelValues& values);

// The brand folder of a model about to be saved: created when it is missing. A folder created here goes
// again (when it is still empty) unless Keep() says the model is in place.
class CBrandFolderForSave {
public:
    explicit CBrandFolderForSave(std::string path);
    ~CBrandFolderForSave();
    CBrandFolderForSave(const CBrandFolderForSave&) = delete;
    CBrandFolderForSave& operator=(const CBrandFolderForSave&) = delete;

    bool Created() const { return m_bCreated; }
    // Why the folder is missing and could not be made (no model can go there then); empty when it is there.
    const std::string& Problem() const { return m_strProblem; }
    // The part of Problem that lies with the folder it goes into (no new folder can go there then);
    // empty when the cause is what already has the folder's name.
    const std::string& ParentProblem() const { return m_strParentProblem; }
    void Keep() { m_bKeep = true; }

private:
    std::string m_strPath;
    std::string m_strProblem;
    std::string m_strParentProblem;
    bool m_bCreated = false;
    bool m_bKeep = false;
};

// Where a save over the model file at path writes: the file a symbolic link at path points to (the link
// stays a link and every name of that file sees the new values), else path itself.
std::string EditTarget(const std::string& path);

// Why the regular file at path is not saved over when it has other names as well (hard links), naming
// it; else an empty string. A save renames a new file into place, which would leave the other names with
// the old bytes: the one file would silently become two.
std::string OtherNamesProblem(const std::string& path);

// Saving a model file edited, as 修改 saves it and import --replace too: the bytes of openedPath with only
// their six values changed (ReplaceModelValues: other lines, line ends and encoding stay), staged beside
// EditTarget(modelPath) with the mode of the file it replaces (when there is one), checked as a download
// will check it and renamed into place. shownModel is the model's name as messages show it (UTF-8).
// Returns OtherNames for a file with hard links and BadModel when the result fails the check (nothing is
// written then); a file that cannot be read or written throws CFileError.
CSaveResult SaveEditedModelFile(const std::string& openedPath, const std::string& modelPath,
                                const std::string& shownModel, const CModelValues& values);
// SaveEditedModelFile up to the commit: staged is made and holds the checked file, written and not yet in
// place (nullptr when nothing was written); the caller commits it (alone or with others, CStagedBatch).
CSaveResult StageEditedModelFile(const std::string& openedPath, const std::string& modelPath,
                                 const std::string& shownModel, const CModelValues& values,
                                 std::unique_ptr<CStagedFile>& staged,
                                 CStagedFile::Leftovers leftovers = CStagedFile::Leftovers::Remove);
