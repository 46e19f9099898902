// Loading one model of the code library, the same way for the dialog and the command line: its file read
// as bytes, its values found, and the check that decides whether a download may send it.
#pragma once

#include "ModelCheck.h"
#include "ModelFile.h"

#include <string>

struct CModelLoad {
    CModelText text;       // the values as the file gives them (what the dialog shows)
    CCheckedModel checked; // what a download sends; filled only when problem is empty
    std::string problem;   // empty when the model may be sent, else why not (UTF-8, names the model)
};

// Reads the model file of model (its name as listed, bytes) in the brand folder brandPath and checks it;
// shownName is the model's name as messages show it (UTF-8). Throws CFileError when the file cannot be
// read; a model that fails the check is loaded all the same, with the problem said. In a team library
// (IsTeamLibraryRoot of the brand folder's library) a model file or brand folder that is a symbolic link
// is refused.
CModelLoad LoadModel(const std::string& brandPath, const std::string& model, const std::string& shownName);
// The same for a model a walk listed: its type as listed, and whether links are followed.
CModelLoad LoadModel(const std::string& brandPath, const std::string& model, const std::string& shownName,
                     const CListedFile& listed);
