// The lines that name a change of the code library made in the dialog (增加 Epson EB-X41, 修改 NEC P554W：
// HDMI … → …, 删除品牌 Acer, 导入 a.csv：…), told with the files changed to the listener in place
// (LibraryChanges.h). One call after each write that succeeded.
#pragma once

#include "ModelCheck.h"
#include "ModelDialog.h"

#include <string>

struct CImportPlan;

// A model saved by the Add dialog: opened as mode (Add: openedBrand, openedModel and before unused), saved
// as brand/model. The new values are read from the file written.
void NoteModelSaved(CModelDialog::Mode mode, const std::string& openedBrand, const std::string& openedModel,
                    const CModelText& before, const std::string& brand, const std::string& model);
void NoteBrandDeleted(const std::string& brand);
void NoteModelDeleted(const std::string& brand, const std::string& model);
// An import that wrote models from file (the path as chosen).
void NoteImport(const std::string& file, const CImportPlan& plan);

// The line of a model changed from before to after (修改 NEC P554W：HDMI 02 … → 02 …); a new name as well.
std::string EditMessage(const std::string& brand, const std::string& model, const std::string& newBrand,
                        const std::string& newModel, const CModelText& before, const CModelText& after);
