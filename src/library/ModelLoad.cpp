#include "ModelLoad.h"

#include "CodeLibrary.h"
#include "ModelFile.h"

CModelLoad LoadModel(const std::string& brandPath, const std::string& model, const std::string& shownName) {
    CModelLoad load;
    load.text = ReadModelText(ReadFileBytes(ModelPath(brandPath, model)));
    load.problem = CheckModel(shownName, load.text, load.checked);
    return load;
}
