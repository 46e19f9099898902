// Saving a new model file the one way the library makes them: the template copied beside the model file,
// filled by the fill rule, checked as a download will check it and renamed into place. The Add dialog and
// the import of a shared library both save through here, so their files are alike byte for byte. Plain
// C++17; descriptions are UTF-8 text fit for the user.
#pragma once

#include "ModelFile.h"

#include <string>

// Where saving a new model file stopped.
enum class SaveFailure {
    None,         // saved
    OpenTemplate, // the template could not be opened (description: the file layer's)
    CreateModel,  // the staged model file could not be created (description: the file layer's)
    BadTemplate,  // the template lacks one of the six keys or has a value (description: CheckTemplate's)
    BadModel,     // the filled file fails the check (description: CheckModel's, naming the model)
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

class CStagedFile;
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
    void Keep() { m_bKeep = true; }

private:
    std::string m_strPath;
    bool m_bCreated = false;
    bool m_bKeep = false;
};
