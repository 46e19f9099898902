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
    // Why the library takes no new brand folder, and the brands and models that needed one.
    struct {
        std::string problem;
        std::size_t brands = 0, models = 0;
        void Refuse(std::size_t count) {
            ++brands;
            models += count;
        }
    } newFolders;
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
        std::vector<CNamedEntry> missing;
        for (CNamedEntry& model : SortedByText(sampleModels, text)) {
            if (Matching(modelNames, models, model.text)) {
                ++done.kept;
            } else {
                missing.push_back(std::move(model));
            }
        }
        const std::string brandText = NameAsText(brandBytes, text.gbkToUtf8);
        // What stops the brand folder stops each of its models alike: said once for them all.
        const auto refuseTheRest = [&](std::size_t from, const std::string& why) {
            done.failures += missing.size() - from;
            done.lines.push_back(Format(translate("Samples", "没有添加品牌“%1”的 %2 个型号：%3"),
                                        {ShownValue(brandText), std::to_string(missing.size() - from), why}));
        };
        std::unique_ptr<CBrandFolderForSave> made;
        for (std::size_t i = 0; i < missing.size(); ++i) {
            const CNamedEntry& model = missing[i];
            const std::string label = ModelLabel(brandText, model.text);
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
                if (!made->ParentProblem().empty()) {
                    // No other brand folder can be made there either: said once, at the end.
                    if (newFolders.problem.empty()) {
                        newFolders.problem = made->ParentProblem();
                    }
                    newFolders.Refuse(missing.size() - i);
                    done.failures += missing.size() - i;
                    break;
                }
                if (!made->Problem().empty()) {
                    refuseTheRest(i, made->Problem());
                    break;
                }
            }
            CStagedFile staged(ModelPath(folder, fileName));
            try {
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
                if (staged.FolderRefused()) {
                    refuseTheRest(i, error.what());
                    break;
                }
                ++done.failures;
                done.lines.push_back(Format(translate("Samples", "没有添加%1：%2"), {label, error.what()}));
            }
        }
    }
    if (newFolders.brands > 0) {
        done.lines.push_back(
            Format(translate("Samples", "没有添加 %1 个品牌的 %2 个型号：无法在 %3 中建立品牌文件夹：%4"),
                   {std::to_string(newFolders.brands), std::to_string(newFolders.models), ShownPath(root),
                    newFolders.problem}));
    }
    done.lines.push_back(
        Format(translate("Samples", "从 %1 添加了 %2 个型号；代码库中已有的 %3 个型号保持不变。"),
               {ShownPath(samplesRoot), std::to_string(done.added), std::to_string(done.kept)}));
    return done;
}
