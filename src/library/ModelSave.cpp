#include "ModelSave.h"

#include "FileNames.h"
#include "LibraryFiles.h"
#include "ModelCheck.h"

#include <filesystem>

CSaveResult StageNewModelFile(const std::string& templatePath, CStagedFile& staged,
                              const std::string& shownModel, const CModelValues& values) {
    CSaveResult result;
    switch (CopyIntoStagedFile(templatePath, staged, result.description)) {
    case CopyFailure::None:
        break;
    case CopyFailure::OpenSource:
        result.failure = SaveFailure::OpenTemplate;
        return result;
    case CopyFailure::CreateDestination:
        result.failure = SaveFailure::CreateModel;
        return result;
    }
    // A template without its six keys would give a model without them: nothing is saved from it.
    if (std::string problem = CheckTemplate(staged.ReadAll()); !problem.empty()) {
        return {SaveFailure::BadTemplate, problem};
    }
    FillStagedFile(staged, values);
    // The file as written must load as what was asked for.
    CCheckedModel checked;
    if (std::string problem = CheckModel(shownModel, ReadModelText(staged.ReadAll()), checked);
        !problem.empty()) {
        return {SaveFailure::BadModel, problem};
    }
    return {};
}

CSaveResult StageNewModelFileFromBytes(const std::string& templateBytes, CStagedFile& staged,
                                       const std::string& shownModel, const CModelValues& values) {
    if (std::string problem = CheckTemplate(templateBytes); !problem.empty()) {
        return {SaveFailure::BadTemplate, problem};
    }
    try {
        staged.Create();
    } catch (const CFileError& e) {
        return {SaveFailure::CreateModel, e.what()};
    }
    const std::string bytes = FillTemplate(templateBytes, values);
    staged.Write(bytes.data(), bytes.size());
    // The file as written must load as what was asked for.
    CCheckedModel checked;
    if (std::string problem = CheckModel(shownModel, ReadModelText(staged.ReadAll()), checked);
        !problem.empty()) {
        return {SaveFailure::BadModel, problem};
    }
    return {};
}

CSaveResult SaveNewModelFile(const std::string& templatePath, const std::string& modelPath,
                             const std::string& shownModel, const CModelValues& values) {
    CStagedFile staged(modelPath);
    CSaveResult result = StageNewModelFile(templatePath, staged, shownModel, values);
    if (result.failure == SaveFailure::None) {
        staged.Commit();
    }
    return result;
}

CBrandFolderForSave::CBrandFolderForSave(std::string path) : m_strPath(std::move(path)) {
    std::error_code ec;
    m_bCreated = std::filesystem::create_directory(NativePath(m_strPath), ec);
}

CBrandFolderForSave::~CBrandFolderForSave() {
    if (m_bCreated && !m_bKeep) {
        std::error_code ec;
        std::filesystem::remove(NativePath(m_strPath), ec);
    }
}
