#include "Samples.h"

#include "CodeLibrary.h"
#include "FileNames.h"
#include "LibraryCheck.h"
#include "LibraryFiles.h"
#include "LibraryFind.h"
#include "ModelSave.h"
#include "Translate.h"

using text::Format;
using text::translate;

namespace {

std::string ModelLabel(const std::string& brand, const std::string& model) {
    return Format(translate("Samples", "品牌“%1”型号“%2”"), {ShownValue(brand), ShownValue(model)});
}

// The name of names the sample name stands for: the same bytes or text, else the same look in any case
// (LookAlikeKey); nullptr when none.
const std::string* Matching(const std::vector<std::string>& names, const CFolderNames& folder,
                            const std::string& sample) {
    if (const std::string* found = folder.Find(sample)) {
        return found;
    }
    const std::string key = LookAlikeKey(sample, folder.Text());
    for (const std::string& name : names) {
        if (LookAlikeKey(NameAsText(name, folder.Text().gbkToUtf8), folder.Text()) == key) {
            return &name;
        }
    }
    return nullptr;
}

} // namespace

CSamplesAdded AddSamples(const std::string& samplesRoot, const std::string& root, const CShareText& text) {
    CSamplesAdded done;
    CNameText names = text.names;
    if (!names.gbkToUtf8) {
        names.gbkToUtf8 = text.gbkToUtf8;
    }
    std::vector<std::string> sampleBrands;
    ListBrandFolders(samplesRoot, sampleBrands);
    std::vector<std::string> brandNames;
    ListBrandFolders(root, brandNames);
    const CFolderNames brands(brandNames, names);
    for (const CNamedEntry& sampleBrand : SortedByText(sampleBrands, text)) {
        const std::string sampleFolder = ChildPath(samplesRoot, sampleBrand.bytes);
        const std::string* own = Matching(brandNames, brands, sampleBrand.text);
        const std::string brandBytes = own ? *own : sampleBrand.bytes;
        const std::string folder = ChildPath(root, brandBytes);
        std::vector<std::string> modelNames;
        ListModelFiles(folder, modelNames);
        const CFolderNames models(modelNames, names);
        std::vector<std::string> sampleModels;
        ListModelFiles(sampleFolder, sampleModels);
        std::unique_ptr<CBrandFolderForSave> made;
        for (const CNamedEntry& model : SortedByText(sampleModels, text)) {
            if (Matching(modelNames, models, model.text)) {
                ++done.kept;
                continue;
            }
            const std::string label = ModelLabel(NameAsText(brandBytes, text.gbkToUtf8), model.text);
            // In a brand folder copied from Windows the new name is GBK too.
            const std::string fileName = TypedNameBytes(model.text, models, brandBytes);
            // A team library writes nothing through a link, and makes no brand folder behind one.
            if (std::string refusal = TeamLinkRefusal(FolderOf(root), ModelPath(folder, fileName));
                !refusal.empty()) {
                ++done.failures;
                done.lines.push_back(Format(translate("Samples", "没有添加%1：%2"), {label, refusal}));
                continue;
            }
            if (!made) {
                made = std::make_unique<CBrandFolderForSave>(folder);
            }
            try {
                CStagedFile staged(ModelPath(folder, fileName));
                std::string description;
                if (CopyIntoStagedFile(ModelPath(sampleFolder, model.bytes), staged, description) !=
                    CopyFailure::None) {
                    throw CFileError(description, staged.Destination());
                }
                if (!staged.CommitNew()) {
                    // Another copy of the tool made it meanwhile: the user's now, kept.
                    ++done.kept;
                    continue;
                }
                made->Keep();
                ++done.added;
                done.lines.push_back(Format(translate("Samples", "已添加%1"), {label}));
            } catch (const CFileError& error) {
                ++done.failures;
                done.lines.push_back(Format(translate("Samples", "没有添加%1：%2"), {label, error.what()}));
            }
        }
    }
    done.lines.push_back(
        Format(translate("Samples", "从 %1 添加了 %2 个型号；代码库中已有的 %3 个型号保持不变。"),
               {ShownPath(samplesRoot), std::to_string(done.added), std::to_string(done.kept)}));
    return done;
}
