#include "ModelLoad.h"

#include "CodeLibrary.h"
#include "FileNames.h"
#include "LibraryFiles.h"
#include "ModelFile.h"

CModelLoad LoadModel(const std::string& brandPath, const std::string& model, const std::string& shownName) {
    CListedFile listed;
    listed.followLinks = !IsTeamLibraryRoot(FolderOf(brandPath));
    // A brand folder that is a link leads out of a team library, whatever the file under it is.
    if (!listed.followLinks && TypeOf(brandPath, false) == EntryType::Link) {
        throw CFileError(BrandFolderProblem(brandPath, EntryType::Link, false, {}), brandPath);
    }
    return LoadModel(brandPath, model, shownName, listed);
}

CModelLoad LoadModel(const std::string& brandPath, const std::string& model, const std::string& shownName,
                     const CListedFile& listed) {
    CModelLoad load;
    load.text = ReadModelText(ReadFileBytes(ModelPath(brandPath, model), kMaxModelFileBytes, listed));
    load.problem = CheckModel(shownName, load.text, load.checked);
    return load;
}
