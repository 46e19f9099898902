#include "LibraryCheck.h"

#include "CodeLibrary.h"
#include "CodeText.h"
#include "FileNames.h"
#include "LibraryFiles.h"
#include "LibraryFind.h"
#include "ModelCheck.h"
#include "ModelFile.h"
#include "Translate.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <map>
#include <unordered_map>

using text::Format;
using text::translate;

namespace {

// The keys the older program reads, in its order: the baud rate, the parity, then each command's.
const std::vector<const char*>& ReadKeys() {
    static const std::vector<const char*> keys = [] {
        std::vector<const char*> all = {kKeyBaudRate, kKeyParity};
        for (const CCommandRow& row : kCommands) {
            all.push_back(row.fileKey);
        }
        return all;
    }();
    return keys;
}

bool IsGbkLead(unsigned char c) {
    return c >= 0x81 && c <= 0xFE;
}

std::string ModelLabel(const std::string& brand, const std::string& model) {
    return Format(translate("LibraryCheck", "品牌“%1”型号“%2”"), {ShownValue(brand), ShownValue(model)});
}

std::string Quoted(const std::string& name) {
    return Format(translate("LibraryCheck", "“%1”"), {ShownValue(name)});
}

// The names of one folder that look alike, a group per look (in the order given), each group of two or
// more.
std::vector<std::vector<std::string>> LookAlikes(const std::vector<CNamedEntry>& names,
                                                 const CNameText& text) {
    std::map<std::string, std::size_t> groupOf;
    std::vector<std::vector<std::string>> groups;
    for (const CNamedEntry& name : names) {
        const auto [it, added] = groupOf.emplace(LookAlikeKey(name.text, text), groups.size());
        if (added) {
            groups.emplace_back();
        }
        groups[it->second].push_back(name.text);
    }
    groups.erase(std::remove_if(groups.begin(), groups.end(), [](const auto& g) { return g.size() < 2; }),
                 groups.end());
    return groups;
}

std::string Joined(const std::vector<std::string>& names) {
    std::string joined;
    for (const std::string& name : names) {
        joined += (joined.empty() ? "" : translate("LibraryCheck", "、")) + Quoted(name);
    }
    return joined;
}

class CReport {
public:
    explicit CReport(CLibraryCheck& check) : m_check(check) {}
    void Finding(const std::string& line) {
        m_check.lines.push_back(Format(translate("LibraryCheck", "问题：%1"), {line}));
        ++m_check.findings;
    }
    void Note(const std::string& line) {
        m_check.lines.push_back(Format(translate("LibraryCheck", "提示：%1"), {line}));
        ++m_check.notes;
    }

private:
    CLibraryCheck& m_check;
};

// The bytes of a code that passed the check ("2 50 4f": 02 50 4F), appended to key behind their count:
// two codes of the same bytes give the same key, however they are written.
void AppendCodeKey(const std::string& checkedCode, std::string& key) {
    std::string bytes;
    int value = -1;
    for (const char c : checkedCode) {
        const int digit = HexDigitValue(c);
        if (digit >= 0) {
            value = ((value < 0 ? 0 : value) * 16 + digit) & 0xFF;
        } else if (value >= 0) {
            bytes += static_cast<char>(value);
            value = -1;
        }
    }
    if (value >= 0) {
        bytes += static_cast<char>(value);
    }
    key += std::to_string(bytes.size());
    key += ':';
    key += bytes;
}

// The errno value of a listing's error (EIO when it has none).
int ErrorNumber(const std::error_code& ec) {
    const std::error_condition condition = ec.default_error_condition();
    return condition.category() == std::generic_category() ? condition.value() : EIO;
}

} // namespace

void OldReaderValues(const std::string& fileBytes, const char* const* keys, std::size_t count,
                     std::string* values, bool* found) {
    std::size_t pending = 0;
    std::vector<std::size_t> lengths(count);
    bool first[256] = {}; // the bytes a key begins with
    for (std::size_t k = 0; k < count; ++k) {
        found[k] = false;
        lengths[k] = std::strlen(keys[k]);
        pending += lengths[k] > 0 ? 1 : 0;
        first[static_cast<unsigned char>(keys[k][0])] = lengths[k] > 0;
    }
    const std::size_t size = std::min(fileBytes.find('\0'), fileBytes.size());
    for (std::size_t i = 0; i < size && pending > 0;) {
        const unsigned char c = static_cast<unsigned char>(fileBytes[i]);
        for (std::size_t k = 0; first[c] && k < count; ++k) {
            const std::size_t length = lengths[k];
            if (!found[k] && length > 0 && fileBytes[i] == keys[k][0] && size - i >= length &&
                fileBytes.compare(i, length, keys[k]) == 0) {
                const std::size_t start = i + length;
                const std::size_t end = std::min(fileBytes.find('\r', start), size);
                values[k] = fileBytes.substr(start, end - start);
                found[k] = true;
                --pending;
            }
        }
        i += IsGbkLead(c) && i + 1 < size ? 2 : 1;
    }
}

bool OldReaderValue(const std::string& fileBytes, const std::string& key, std::string& value) {
    const std::string body = fileBytes.substr(0, fileBytes.find('\0'));
    if (key.empty()) {
        return false;
    }
    for (std::size_t i = 0; i < body.size();) {
        if (body.compare(i, key.size(), key) == 0) {
            const std::size_t start = i + key.size();
            const std::size_t end = std::min(body.find('\r', start), body.size());
            value = body.substr(start, end - start);
            return true;
        }
        i += IsGbkLead(static_cast<unsigned char>(body[i])) && i + 1 < body.size() ? 2 : 1;
    }
    return false;
}

std::vector<std::string> OldReaderDifferences(const std::string& fileBytes) {
    std::vector<std::string> differences;
    const auto shown = [](bool found, const std::string& value) {
        return !found          ? std::string(translate("LibraryCheck", "（没有）"))
               : value.empty() ? std::string(translate("LibraryCheck", "（空）"))
                               : Quoted(value);
    };
    const std::vector<const char*>& keys = ReadKeys();
    constexpr std::size_t kKeys = 2 + kCommandCount;
    std::string old[kKeys];
    std::string now[kKeys];
    bool oldFound[kKeys];
    bool nowFound[kKeys];
    OldReaderValues(fileBytes, keys.data(), kKeys, old, oldFound);
    GetKeyValues(fileBytes, keys.data(), kKeys, now, nowFound);
    for (std::size_t k = 0; k < kKeys; ++k) {
        const std::string oldValue = TrimBlanks(old[k]);
        if (oldFound[k] != nowFound[k] || oldValue != now[k]) {
            differences.push_back(
                Format(translate("LibraryCheck", "%1 旧版程序读作%2，本程序读作%3"),
                       {keys[k], shown(oldFound[k], oldValue), shown(nowFound[k], now[k])}));
        }
    }
    return differences;
}

std::string CheckNoteText(const std::string& value) {
    for (const char c : value) {
        if (static_cast<unsigned char>(c) < 0x20 || c == 0x7F) {
            return translate("LibraryCheck", "其中不能有控制字符（如换行符）。");
        }
    }
    for (const char* key : ReadKeys()) {
        if (value.find(key) != std::string::npos) {
            return Format(translate("LibraryCheck", "其中不能有“%1”：旧版程序会把它当作这个键读取。"), {key});
        }
    }
    return {};
}

std::string LookAlikeKey(const std::string& nameText, const CNameText& text) {
    std::string key = NameLook(nameText, text);
    std::transform(key.begin(), key.end(), key.begin(),
                   [](char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; });
    return key;
}

CLibraryCheck CheckLibrary(const std::string& root, const std::string& brand, const CShareText& text) {
    CLibraryCheck check;
    CReport report(check);
    CNameText names = text.names;
    if (!names.gbkToUtf8) {
        names.gbkToUtf8 = text.gbkToUtf8;
    }
    // One listing of the root and one of each brand folder: every entry's type comes with it.
    const bool followLinks = !IsTeamLibraryRoot(root);
    const CWalkedFolder rootFolder = WalkRoot(root);
    if (rootFolder.ec) {
        report.Finding(Format(translate("LibraryCheck", "代码库文件夹 %1 无法完整读取：%2"),
                              {ShownPath(root), FileErrorText(ErrorNumber(rootFolder.ec), root)}));
    }
    const std::vector<CNamedEntry> allBrands = SortedByText(rootFolder.names, text);
    // Brands that look alike are a finding of the brand asked for too.
    for (const std::vector<std::string>& group : LookAlikes(allBrands, names)) {
        const std::string brandText = NameAsText(brand, text.gbkToUtf8);
        if (brand.empty() || std::find(group.begin(), group.end(), brandText) != group.end()) {
            report.Finding(
                Format(translate("LibraryCheck", "品牌%1看起来一样，只是空格、大小写、看不见的字符或 "
                                                 "Unicode 的写法不同。"),
                       {Joined(group)}));
        }
    }
    // A name is checked as the Add dialog and an import into another library check a new one.
    const CFolderNames noNames(std::vector<std::string>(), names);
    // The codes of every good model, for the models that share them.
    std::unordered_map<std::string, std::vector<std::string>> byCodes;
    std::vector<std::string> codeOrder;
    for (const CNamedEntry& brandName : allBrands) {
        if (!brand.empty() && brandName.bytes != brand) {
            continue;
        }
        ++check.brands;
        const std::string folder = ChildPath(root, brandName.bytes);
        if (std::string refusal = CheckTypedName(NameField::Brand, brandName.text, noNames);
            !refusal.empty()) {
            report.Finding(Format(translate("LibraryCheck", "品牌“%1”的名称不能用：%2"),
                                  {ShownValue(brandName.text), refusal}));
        }
        const CWalkedFolder models =
            WalkBrandFolder(folder, rootFolder.TypeOfName(brandName.bytes), followLinks);
        if (!models.problem.empty()) {
            report.Finding(models.problem);
        }
        for (const CFolderEntry& entry : models.entries) {
            if (IsStagingName(entry.name) && !entry.folder && IsStagingLeftover(folder, entry.name)) {
                report.Finding(
                    Format(translate("LibraryCheck", "%1 是一次中断的保存留下的临时文件，可以删除。"),
                           {ShownPath(ChildPath(folder, NameAsText(entry.name, text.gbkToUtf8)))}));
            }
        }
        const std::vector<CNamedEntry> sorted = SortedByText(models.names, text);
        for (const std::vector<std::string>& group : LookAlikes(sorted, names)) {
            report.Finding(Format(translate("LibraryCheck", "品牌“%1”的型号%2看起来一样，只是空格、大小写、"
                                                            "看不见的字符或 Unicode 的写法不同。"),
                                  {ShownValue(brandName.text), Joined(group)}));
        }
        for (const CNamedEntry& model : sorted) {
            ++check.models;
            // Named only in a finding: most models have none.
            const auto label = [&] { return ModelLabel(brandName.text, model.text); };
            if (std::string refusal = CheckTypedName(NameField::Model, model.text, noNames);
                !refusal.empty()) {
                report.Finding(Format(translate("LibraryCheck", "%1：名称不能用：%2"), {label(), refusal}));
            }
            std::string bytes;
            try {
                bytes = ReadFileBytes(ModelPath(folder, model.bytes), kMaxModelFileBytes,
                                      CListedFile{models.TypeOfName(model.bytes), followLinks});
            } catch (const CFileError& error) {
                report.Finding(Format(translate("LibraryCheck", "%1：%2"), {label(), error.what()}));
                continue;
            }
            CCheckedModel checked;
            if (std::string problem = CheckModel(model.text, ReadModelText(bytes), checked);
                !problem.empty()) {
                report.Finding(Format(translate("LibraryCheck", "%1：%2"), {label(), problem}));
            } else {
                std::string codes;
                bool any = false;
                for (const std::string& code : checked.codes) {
                    AppendCodeKey(code, codes);
                    any = any || !code.empty();
                }
                if (any) {
                    auto [it, added] = byCodes.emplace(codes, std::vector<std::string>());
                    if (added) {
                        codeOrder.push_back(codes);
                    }
                    it->second.push_back(brandName.text + "/" + model.text);
                }
            }
            const std::vector<std::string> differences = OldReaderDifferences(bytes);
            if (!differences.empty()) {
                std::string joined;
                for (const std::string& difference : differences) {
                    joined += (joined.empty() ? "" : translate("LibraryCheck", "；")) + difference;
                }
                report.Finding(Format(translate("LibraryCheck", "%1：旧版程序会读出不同的值（%2）。"),
                                      {label(), joined}));
            }
        }
    }
    for (const std::string& codes : codeOrder) {
        const std::vector<std::string>& sharing = byCodes[codes];
        if (sharing.size() > 1) {
            report.Note(Format(translate("LibraryCheck", "型号%1的四个代码相同。"), {Joined(sharing)}));
        }
    }
    check.lines.push_back(
        Format(translate("LibraryCheck", "检查了 %1 个品牌、%2 个型号：%3 个问题，%4 条提示。"),
               {std::to_string(check.brands), std::to_string(check.models), std::to_string(check.findings),
                std::to_string(check.notes)}));
    return check;
}
