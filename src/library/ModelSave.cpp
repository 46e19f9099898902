#include "ModelSave.h"

#include "FileNames.h"
#include "LibraryFiles.h"
#include "ModelCheck.h"

#include <filesystem>

CSaveResult SaveNewModelFile(const std::string& templatePath, const std::string& modelPath,
                             const std::string& shownModel, const CModelValues& values) {
    CStagedFile staged(modelPath);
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
    staged.Commit();
    return {};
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

std::string EditTarget(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path native = NativePath(path);
    if (!std::filesystem::is_symlink(std::filesystem::symlink_status(native, ec))) {
        return path;
    }
    const std::filesystem::path target = std::filesystem::canonical(native, ec);
    return ec ? path : NameText(target);
}

bool HasOtherNames(const std::string& path) {
    std::error_code ec;
    const std::uintmax_t count = std::filesystem::hard_link_count(NativePath(path), ec);
    return !ec && count > 1;
}

CSaveResult SaveEditedModelFile(const std::string& openedPath, const std::string& modelPath,
                                const std::string& shownModel, const CModelValues& values) {
    const std::string bytes = ReplaceModelValues(ReadFileBytes(openedPath), values);
    const std::string target = EditTarget(modelPath);
    std::error_code ec;
    const std::filesystem::file_status replaced = std::filesystem::status(NativePath(target), ec);
    CStagedFile staged(target);
    staged.Create();
    staged.Write(bytes.data(), bytes.size());
    if (std::filesystem::is_regular_file(replaced)) {
        // The replaced file's mode (0444, 0600 …), not the one a new file gets.
        std::filesystem::permissions(NativePath(staged.StagingPath()), replaced.permissions(), ec);
    }
    CCheckedModel checked;
    if (std::string problem = CheckModel(shownModel, ReadModelText(staged.ReadAll()), checked);
        !problem.empty()) {
        return {SaveFailure::BadModel, problem};
    }
    staged.Commit();
    return {};
}
