#include "LibraryChangeNotes.h"

#include "CodeLibrary.h"
#include "LibraryChanges.h"
#include "LibraryShare.h"
#include "ModelFile.h"
#include "Text.h"
#include "Translate.h"

#include <QFileInfo>
#include <exception>
#include <vector>

namespace {

std::string Shown(const std::string& nameBytes) {
    return FromNameBytes(nameBytes).toStdString();
}

std::string ModelFilePath(const std::string& brand, const std::string& model) {
    return BrandPath(brand) + "/" + model + kModelExtension;
}

std::string ValueText(const std::string& value) {
    return value.empty() ? text::translate("LibraryChanges", "（空）") : value;
}

CModelText ReadSaved(const std::string& path) {
    try {
        return ReadModelText(ReadFileBytes(path));
    } catch (const std::exception&) {
        return CModelText{};
    }
}

} // namespace

std::string EditMessage(const std::string& brand, const std::string& model, const std::string& newBrand,
                        const std::string& newModel, const CModelText& before, const CModelText& after) {
    std::string named = Shown(brand) + " " + Shown(model);
    if (newBrand != brand) {
        named += " → " + Shown(newBrand) + " " + Shown(newModel);
    } else if (newModel != model) {
        named += " → " + Shown(newModel);
    }
    // The values a change names, in the dialog's order: baud rate, parity, then each command's code.
    std::string changes;
    const auto note = [&changes](const std::string& name, const std::string& was, const std::string& now) {
        if (was != now) {
            changes += (changes.empty() ? "" : text::translate("LibraryChanges", "，")) + name + " " +
                       ValueText(was) + " → " + ValueText(now);
        }
    };
    note(text::translate("LibraryChanges", "波特率"), before.baudRate, after.baudRate);
    note(text::translate("LibraryChanges", "奇偶"), before.parity, after.parity);
    for (const CCommandRow& row : kCommands) {
        note(text::translate("CModelDialog", row.title), before.codes[row.command], after.codes[row.command]);
    }
    return changes.empty() ? text::Format(text::translate("LibraryChanges", "修改 %1"), {named})
                           : text::Format(text::translate("LibraryChanges", "修改 %1：%2"), {named, changes});
}

void NoteModelSaved(CModelDialog::Mode mode, const std::string& openedBrand, const std::string& openedModel,
                    const CModelText& before, const std::string& brand, const std::string& model) {
    if (!LibraryChanges()) {
        return;
    }
    const std::string path = ModelFilePath(brand, model);
    std::vector<std::string> paths = {path};
    std::string message;
    switch (mode) {
    case CModelDialog::Mode::Add:
        message = text::Format(text::translate("LibraryChanges", "增加 %1 %2"), {Shown(brand), Shown(model)});
        break;
    case CModelDialog::Mode::Duplicate:
        message = text::Format(text::translate("LibraryChanges", "复制 %1 %2 为 %3 %4"),
                               {Shown(openedBrand), Shown(openedModel), Shown(brand), Shown(model)});
        break;
    case CModelDialog::Mode::Edit:
        if (openedBrand != brand || openedModel != model) {
            // Moved: the old file went.
            paths.push_back(ModelFilePath(openedBrand, openedModel));
        }
        message = EditMessage(openedBrand, openedModel, brand, model, before, ReadSaved(path));
        break;
    }
    TellLibraryChanged(paths, message);
}

void NoteBrandDeleted(const std::string& brand) {
    TellLibraryChanged({BrandPath(brand)},
                       text::Format(text::translate("LibraryChanges", "删除品牌 %1"), {Shown(brand)}));
}

void NoteModelDeleted(const std::string& brand, const std::string& model) {
    TellLibraryChanged(
        {ModelFilePath(brand, model)},
        text::Format(text::translate("LibraryChanges", "删除型号 %1 %2"), {Shown(brand), Shown(model)}));
}

void NoteImport(const std::string& file, const CImportPlan& plan) {
    const CImportChange change = ImportChange(plan, QFileInfo(FromNameBytes(file)).fileName().toStdString());
    TellLibraryChanged(change.paths, change.message);
}
