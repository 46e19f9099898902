#include "ModelLoad.h"

#include "CodeLibrary.h"
#include "LibraryFiles.h"
#include "ModelFile.h"

CModelLoad LoadModel(const std::string& brandPath, const std::string& model, const std::string& shownName) {
    CListedFile listed;
    listed.followLinks = !IsTeamLibraryRoot(FolderOf(brandPath));
    return LoadModel(brandPath, model, shownName, listed);
}

CModelLoad LoadModel(const std::string& brandPath, const std::string& model, const std::string& shownName,
                     const CListedFile& listed) {
    CModelLoad load;
    load.text = ReadModelText(ReadFileBytes(ModelPath(brandPath, model), kMaxModelFileBytes, listed));
    load.problem = CheckModel(shownName, load.text, load.checked);
    return load;
}
