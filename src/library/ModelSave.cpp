#include "ModelSave.h"

#include "FileNames.h"
#include "LibraryFiles.h"
#include "ModelCheck.h"
#include "Translate.h"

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
    // A folder already there is what was asked for, whatever mkdir said (EACCES before EEXIST, say).
    if (!ec || TypeOf(m_strPath, true) == EntryType::Folder) {
        return;
    }
    // The cause lies with what already has the folder's name, or with the folder it goes into.
    if (TypeOf(m_strPath, false) == EntryType::None) {
        m_strParentProblem = FileErrorText(ec, FolderOf(m_strPath));
    }
    const std::string why = m_strParentProblem.empty()
                                ? text::Format(text::translate("ModelSave", "%1 已经存在，但不是文件夹。"),
                                               {ShownPath(m_strPath)})
                                : m_strParentProblem;
    m_strProblem =
        text::Format(text::translate("ModelSave", "无法建立文件夹 %1：%2"), {ShownPath(m_strPath), why});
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

std::string OtherNamesProblem(const std::string& path) {
    std::error_code ec;
    const std::filesystem::path native = NativePath(path);
    const std::uintmax_t count = std::filesystem::hard_link_count(native, ec);
    if (ec || count < 2 || !std::filesystem::is_regular_file(native, ec)) {
        return {};
    }
    return text::Format(text::translate("ModelSave",
                                        "型号文件 %1 还有别的名字（硬链接），保存会让它们分开成两份"
                                        "不同的文件，所以没有保存。"),
                        {ShownPath(path)});
}

CSaveResult StageEditedModelFile(const std::string& openedPath, const std::string& modelPath,
                                 const std::string& shownModel, const CModelValues& values,
                                 std::unique_ptr<CStagedFile>& staged, CStagedFile::Leftovers leftovers) {
    staged.reset();
    const std::string bytes = ReplaceModelValues(ReadFileBytes(openedPath), values);
    const std::string target = EditTarget(modelPath);
    if (std::string problem = OtherNamesProblem(target); !problem.empty()) {
        return {SaveFailure::OtherNames, problem};
    }
    std::error_code ec;
    const std::filesystem::file_status replaced = std::filesystem::status(NativePath(target), ec);
    auto file = std::make_unique<CStagedFile>(target, leftovers);
    file->Create();
    file->Write(bytes.data(), bytes.size());
    if (std::filesystem::is_regular_file(replaced)) {
        // The replaced file's mode (0444, 0600 …), not the one a new file gets.
        file->SetMode(replaced.permissions());
    }
    CCheckedModel checked;
    if (std::string problem = CheckModel(shownModel, ReadModelText(file->ReadAll()), checked);
        !problem.empty()) {
        return {SaveFailure::BadModel, problem};
    }
    staged = std::move(file);
    return {};
}

CSaveResult SaveEditedModelFile(const std::string& openedPath, const std::string& modelPath,
                                const std::string& shownModel, const CModelValues& values) {
    std::unique_ptr<CStagedFile> staged;
    CSaveResult result = StageEditedModelFile(openedPath, modelPath, shownModel, values, staged);
    if (staged) {
        staged->Commit();
    }
    return result;
}
