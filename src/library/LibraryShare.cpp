#include "LibraryShare.h"

#include "CodeLibrary.h"
#include "CodeText.h"
#include "FileNames.h"
#include "LibraryCheck.h"
#include "LibraryFiles.h"
#include "LibraryLock.h"
#include "ModelCheck.h"
#include "ModelLoad.h"
#include "ModelSave.h"
#include "Translate.h"

#include <algorithm>
#include <cstdlib>
#include <deque>
#include <memory>
#include <optional>
#include <string_view>
#include <tuple>
#include <unordered_map>
#include <unordered_set>

using text::Format;
using text::translate;

namespace {

// The columns: brand, model, baud rate, parity, then one per command in the order of kCommands, then the
// two optional ones, Models= and Source=.
enum ShareColumn : std::size_t {
    kColumnBrand,
    kColumnModel,
    kColumnBaudRate,
    kColumnParity,
    kColumnFirstCode
};
constexpr std::size_t kColumnCount = kColumnFirstCode + kCommandCount;
constexpr std::size_t kColumnModels = kColumnCount;
constexpr std::size_t kColumnSource = kColumnCount + 1;
constexpr std::size_t kMostColumns = kColumnSource + 1;

// Names as the report shows them: one line, control characters escaped.
std::string ModelLabel(const std::string& brand, const std::string& model) {
    return Format(translate("LibraryShare", "品牌“%1”型号“%2”"), {ShownValue(brand), ShownValue(model)});
}

// The values of a checked model as the export writes them and CModelValues takes them: the rate as a
// number, the parity by name, the codes in the file's hex form.
CModelValues ValuesOf(const CCheckedModel& checked) {
    CModelValues values{std::to_string(checked.baudRate), kParityNames[checked.parity], {}};
    for (const CCommandRow& command : kCommands) {
        values.codes[command.command] = CanonicalCode(checked.codes[command.command]);
    }
    return values;
}

std::vector<std::string> ValueFields(const CCheckedModel& checked) {
    const CModelValues values = ValuesOf(checked);
    std::vector<std::string> fields = {values.baudRate, values.parityName};
    fields.insert(fields.end(), values.codes.begin(), values.codes.end());
    return fields;
}

// Models= and Source= as the row gives them (a row without their columns leaves them as they are).
std::vector<std::tuple<const char*, const std::string*, const std::optional<std::string>*>>
GivenNotes(const CModelText& present, const CModelValues& values) {
    using CNote = std::tuple<const char*, const std::string*, const std::optional<std::string>*>;
    std::vector<CNote> notes;
    for (const CNote& note : {CNote{kKeyModels, &present.models, &values.models},
                              CNote{kKeySource, &present.source, &values.source}}) {
        if (std::get<2>(note)->has_value()) {
            notes.push_back(note);
        }
    }
    return notes;
}

bool SameNotes(const CModelText& present, const CModelValues& values) {
    for (const auto& [key, old, given] : GivenNotes(present, values)) {
        if (*old != **given) {
            return false;
        }
    }
    return true;
}

bool SameValues(const CModelValues& a, const CModelValues& b) {
    return a.baudRate == b.baudRate && a.parityName == b.parityName && a.codes == b.codes;
}

// The parity of a row: its digit, or the digit of its name in any case.
std::string ParityText(const std::string& field) {
    const std::string trimmed = TrimBlanks(field);
    std::string upper = trimmed;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](char c) { return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c; });
    for (std::uint32_t code = 0; code <= kMaxParityCode; ++code) {
        if (upper == kParityNames[code]) {
            return std::to_string(code);
        }
    }
    return trimmed;
}

bool IsHeader(const CCsvRecord& record) {
    const std::vector<std::string>& columns = ShareColumns();
    if (record.fields.size() < kColumnCount || record.fields.size() > columns.size()) {
        return false;
    }
    for (std::size_t i = 0; i < record.fields.size(); ++i) {
        if (TrimBlanks(record.fields[i]) != columns[i]) {
            return false;
        }
    }
    return true;
}

bool IsEmptyRecord(const CCsvRecord& record) {
    return !record.droppedText && std::all_of(record.fields.begin(), record.fields.end(),
                                              [](const std::string& f) { return TrimBlanks(f).empty(); });
}

bool Writes(const CImportRow& row) {
    return row.action == ImportAction::Add || row.action == ImportAction::Replace;
}

// The brand folders of the library and the models of each, read once per import.
class CLibraryNames {
public:
    CLibraryNames(std::string root, const CShareText& text)
        : m_strRoot(std::move(root)), m_text(text), m_none(std::vector<std::string>(), Text()) {
        std::vector<std::string> names;
        ListBrandFolders(m_strRoot, names);
        m_brands = &m_folders.emplace(m_strRoot, CFolderNames(names, Text())).first->second;
    }

    // The folder of brand: the library's own when one has that name, else the one a new brand gets.
    std::string BrandFolder(const std::string& brand, bool& exists) const {
        const std::string* found = m_brands->Find(brand);
        exists = found != nullptr;
        return ChildPath(m_strRoot, found ? *found : brand);
    }

    // The models of a brand folder of the library, read once per folder.
    const CFolderNames& Models(const std::string& brandFolder) {
        auto it = m_folders.find(brandFolder);
        if (it == m_folders.end()) {
            std::vector<std::string> names;
            ListModelFiles(brandFolder, names);
            it = m_folders.emplace(brandFolder, CFolderNames(names, Text())).first;
        }
        return it->second;
    }

    // The names a brand (NameField::Brand) or a model of brand would stand beside.
    const CFolderNames& NamesBeside(NameField field, const std::string& brand) {
        if (field == NameField::Brand) {
            return *m_brands;
        }
        bool exists = false;
        const std::string folder = BrandFolder(brand, exists);
        return exists ? Models(folder) : m_none;
    }

    CNameText Text() const {
        CNameText names = m_text.names;
        if (!names.gbkToUtf8) {
            names.gbkToUtf8 = m_text.gbkToUtf8;
        }
        return names;
    }

private:
    std::string m_strRoot;
    const CShareText& m_text;
    // The names of the library's root and of its brand folders, by folder.
    std::unordered_map<std::string, CFolderNames> m_folders;
    const CFolderNames* m_brands = nullptr;
    const CFolderNames m_none; // beside a model of a brand the library lacks
};

// The rows of a plan by the file they write, so that a row naming a model another row names already is
// found in constant time. Holds indexes into rows, which may grow meanwhile, in an open table of four
// bytes a slot, at most half full (a million rows cost a few megabytes, not a node each).
class CRowsByFile {
public:
    explicit CRowsByFile(const std::deque<CImportRow>& rows) : m_rows(rows) {}

    // The first row before index that writes the file row index writes; index itself when there is none.
    std::size_t First(std::size_t index) {
        if ((m_count + 1) * 2 > m_slots.size()) {
            Grow();
        }
        const std::string_view path(m_rows[index].modelPath);
        const std::size_t mask = m_slots.size() - 1;
        std::size_t slot = std::hash<std::string_view>()(path) & mask;
        for (; m_slots[slot] != kEmpty; slot = (slot + 1) & mask) {
            if (std::string_view(m_rows[m_slots[slot]].modelPath) == path) {
                return m_slots[slot];
            }
        }
        m_slots[slot] = static_cast<std::uint32_t>(index);
        ++m_count;
        return index;
    }

private:
    static constexpr std::uint32_t kEmpty = static_cast<std::uint32_t>(-1);

    void Grow() {
        std::vector<std::uint32_t> old(std::max<std::size_t>(16, m_slots.size() * 2), kEmpty);
        old.swap(m_slots);
        const std::size_t mask = m_slots.size() - 1;
        for (const std::uint32_t index : old) {
            if (index != kEmpty) {
                std::size_t slot =
                    std::hash<std::string_view>()(std::string_view(m_rows[index].modelPath)) & mask;
                while (m_slots[slot] != kEmpty) {
                    slot = (slot + 1) & mask;
                }
                m_slots[slot] = index;
            }
        }
    }

    const std::deque<CImportRow>& m_rows;
    std::vector<std::uint32_t> m_slots;
    std::size_t m_count = 0;
};

std::string DuplicateRefusal(std::size_t otherRow) {
    return Format(translate("LibraryShare", "同一型号在文件中出现了不止一次（另见第 %1 行）。"),
                  {std::to_string(otherRow)});
}

// What a replace changes in the file's own text: each value the lookup reads there that the edit rule
// writes differently, "Key= old → new".
std::string ChangedValues(const CModelText& present, const CModelValues& values) {
    std::vector<std::pair<const char*, std::pair<const std::string*, std::string>>> fields = {
        {kKeyBaudRate, {&present.baudRate, values.baudRate}},
        {kKeyParity, {&present.parity, ParityDigit(values.parityName)}},
    };
    for (const CCommandRow& command : kCommands) {
        fields.push_back({command.fileKey, {&present.codes[command.command], values.codes[command.command]}});
    }
    const auto shown = [](const std::string& value) {
        return value.empty() ? std::string(translate("LibraryShare", "（空）")) : ShownValue(value);
    };
    std::string changes;
    const auto change = [&](const char* key, const std::string& old, const std::string& written) {
        if (old != written) {
            changes += (changes.empty() ? "" : translate("LibraryShare", "，")) +
                       Format(translate("LibraryShare", "%1 %2 → %3"), {key, shown(old), shown(written)});
        }
    };
    for (const auto& [key, value] : fields) {
        change(key, *value.first, value.second);
    }
    for (const auto& [key, old, given] : GivenNotes(present, values)) {
        change(key, *old, **given);
    }
    return changes;
}

// The rows a plan has decided so far and what it needs to decide the next.
struct CPlanning {
    CLibraryNames& library;
    const CImportOptions& options;
    std::deque<CImportRow>& rows;
    CImportShared& shared;
    CRowsByFile byFile;
    std::unordered_set<std::size_t> firstsRefused; // first rows of a model refused as named again
    // A team library's working folder (empty for a plain one), and why each brand folder is not written
    // into when a part of its path is a link.
    std::string teamFolder;
    std::unordered_map<std::string, std::string> linkedBrands;
};

// Why the model file at path is not written in a team library (a link on the way, TeamLinkRefusal), or
// empty; the brand folder's part is looked at once per folder.
std::string LinkRefusal(CPlanning& planning, const std::string& brandFolder, const std::string& path,
                        bool brandExists) {
    if (planning.teamFolder.empty()) {
        return {};
    }
    auto brand = planning.linkedBrands.find(brandFolder);
    if (brand == planning.linkedBrands.end()) {
        brand = planning.linkedBrands.emplace(brandFolder, TeamLinkRefusal(planning.teamFolder, brandFolder))
                    .first;
    }
    if (!brand->second.empty() || !brandExists || TypeOf(path, false) != EntryType::Link) {
        return brand->second;
    }
    return TeamLinkRefusal(planning.teamFolder, path);
}

// The one copy of text the plan holds.
const std::string* Shared(CPlanning& planning, std::string text) {
    return &*planning.shared.texts.insert(std::move(text)).first;
}

void Refuse(CPlanning& planning, CImportRow& row, std::string why) {
    row.action = ImportAction::Refuse;
    row.why = Shared(planning, std::move(why));
}

// Refuses rows[index] when a row before it names the same model, and that first row with it; true then.
bool RefusedAsDuplicate(CPlanning& planning, std::size_t index) {
    const std::size_t first = planning.byFile.First(index);
    if (first == index) {
        return false;
    }
    CImportRow& row = planning.rows[index];
    Refuse(planning, row, DuplicateRefusal(planning.rows[first].row));
    row.notes.reset();
    planning.shared.DropLastPath(row.modelPath); // not in the index: a million copies of a row keep no path
    row.modelPath = nullptr;
    if (planning.firstsRefused.insert(first).second) {
        CImportRow& firstRow = planning.rows[first];
        Refuse(planning, firstRow, DuplicateRefusal(row.row));
        firstRow.notes.reset();
    }
    return true;
}

// Decides what the row does with the model already in the library (or not), once its values are good.
void PlanAgainstLibrary(CPlanning& planning, std::size_t index, const std::string& brand,
                        const std::string& model) {
    CImportRow& row = planning.rows[index];
    CLibraryNames& library = planning.library;
    const CImportOptions& options = planning.options;
    bool brandExists = false;
    row.brandFolder = Shared(planning, library.BrandFolder(brand, brandExists));
    const std::string& brandFolder = *row.brandFolder;
    const std::string* listed = brandExists ? library.Models(brandFolder).Find(model) : nullptr;
    // A new model takes the library's form: in a GBK brand folder its name is GBK too.
    const std::string folderName = brandFolder.substr(brandFolder.find_last_of('/') + 1);
    const std::string named = ModelPath(
        brandFolder, listed ? *listed : TypedNameBytes(model, CFolderNames({}, library.Text()), folderName));
    // A team library writes nothing through a link (a teammate can push one).
    if (std::string refusal = LinkRefusal(planning, brandFolder, named, brandExists); !refusal.empty()) {
        Refuse(planning, row, std::move(refusal));
        return;
    }
    // A model that is a link is written through it: two rows that reach one file name one model.
    const std::string path = brandExists ? EditTarget(named) : named;
    row.modelPath = planning.shared.KeepPath(path);
    if (RefusedAsDuplicate(planning, index)) {
        return;
    }
    if (!brandExists) {
        row.action = ImportAction::Add;
        return;
    }
    const EntryType type = TypeOf(path, true);
    if (type == EntryType::None && TypeOf(path, false) == EntryType::None) {
        row.action = ImportAction::Add;
        return;
    }
    if (type != EntryType::File) {
        Refuse(planning, row,
               Format(translate("LibraryShare", "代码库中已有 %1，但它不是型号文件。"), {ShownPath(path)}));
        return;
    }
    std::string bytes;
    try {
        bytes = ReadFileBytes(path);
    } catch (const CFileError& error) {
        Refuse(planning, row,
               Format(translate("LibraryShare", "代码库中已有这个型号，但无法读取：%1"), {error.what()}));
        return;
    }
    CCheckedModel present;
    const bool good = CheckModel(model, ReadModelText(bytes), present).empty();
    CModelText presentText = ReadModelText(bytes);
    // Models= and Source= as text, as the export writes them (a file of a library from Windows has GBK).
    for (std::string* note : {&presentText.models, &presentText.source}) {
        *note = NameAsText(*note, library.Text().gbkToUtf8);
    }
    const CModelValues& values = *row.values;
    if (good && SameValues(ValuesOf(present), values) && SameNotes(presentText, values)) {
        row.action = ImportAction::Same;
    } else if (std::string problem = options.replace ? OtherNamesProblem(path) : std::string();
               !problem.empty()) {
        Refuse(planning, row, problem);
    } else if (options.replace) {
        row.action = ImportAction::Replace;
        std::string changes = ChangedValues(presentText, values);
        if (path != named) {
            changes += Format(translate("LibraryShare", "；写入链接指向的 %1"), {ShownPath(path)});
        }
        if (!changes.empty()) {
            row.notes = std::make_unique<CImportRowNotes>(CImportRowNotes{std::move(changes), {}});
        }
    } else {
        Refuse(
            planning, row,
            Format(translate("LibraryShare", "代码库中已有这个型号，内容不同；%1。"), {options.replaceHint}));
    }
}

// Why the values of a record with all its columns fail the check, or empty when they pass into checked.
std::string ValuesRefusal(const std::vector<std::string>& f, CCheckedModel& checked) {
    CModelText text{f[kColumnBaudRate], ParityText(f[kColumnParity]), {}};
    for (const CCommandRow& command : kCommands) {
        text.codes[command.command] = f[kColumnFirstCode + CommandIndex(command.command)];
    }
    return CheckModel(f[kColumnModel], text, checked);
}

// Reads the record at pos as the plan reads it; why the text is no CSV there, or empty.
std::string ReadPlannedRecord(const std::string& csv, std::size_t& pos, CCsvRecord& record) {
    // One field more than a row has tells a row with too many.
    std::string problem = ReadCsvRecord(csv, pos, record, kMostColumns + 1);
    // Fields as the export wrote them for a spreadsheet: a leading ' is no part of the name.
    for (std::string& field : record.fields) {
        field = TextOfSpreadsheetField(field);
    }
    return problem;
}

// The names of a planned row, and why it is refused, read again from its record.
struct CRowText {
    std::string brand;
    std::string model;
    std::string why;
};
CRowText TextOf(const CImportPlan& plan, const CImportRow& row) {
    CRowText text;
    if (row.named) {
        CCsvRecord record;
        std::size_t pos = row.offset;
        ReadPlannedRecord(plan.shared->text, pos, record); // read once without a problem
        text.brand = record.fields[kColumnBrand];
        text.model = record.fields[kColumnModel];
        if (row.badValues) {
            CCheckedModel checked;
            text.why = ValuesRefusal(record.fields, checked);
        }
    }
    if (!row.badValues) {
        text.why = row.Why();
    }
    return text;
}

void PlanRow(CPlanning& planning, std::size_t index, const CCsvRecord& record) {
    CImportRow& row = planning.rows[index];
    const std::vector<std::string>& f = record.fields;
    if (const std::size_t count = f.size() + record.dropped; count < kColumnCount || count > kMostColumns) {
        std::string columns;
        const std::vector<std::string>& all = ShareColumns();
        for (std::size_t i = 0; i < (count < kColumnCount ? kColumnCount : kMostColumns); ++i) {
            columns += (columns.empty() ? "" : ",") + all[i];
        }
        Refuse(planning, row,
               count < kColumnCount
                   ? Format(translate("LibraryShare", "应有 %1 列（%2），这一行有 %3 列。"),
                            {std::to_string(kColumnCount), columns, std::to_string(count)})
                   : Format(translate("LibraryShare", "最多有 %1 列（%2），这一行有 %3 列。"),
                            {std::to_string(kMostColumns), columns, std::to_string(count)}));
        return;
    }
    row.named = true;
    const std::string& brand = f[kColumnBrand];
    const std::string& model = f[kColumnModel];
    const std::pair<NameField, const std::string*> names[] = {{NameField::Brand, &brand},
                                                              {NameField::Model, &model}};
    for (const auto& [field, name] : names) {
        if (std::string refusal = CheckTypedName(field, *name, planning.library.NamesBeside(field, brand));
            !refusal.empty()) {
            Refuse(planning, row, std::move(refusal));
            return;
        }
    }
    CCheckedModel checked;
    if (!ValuesRefusal(f, checked).empty()) {
        // Why is told again from the record when the report is made: a reason names its model.
        row.badValues = true;
        return;
    }
    CModelValues values = ValuesOf(checked);
    const std::pair<std::size_t, std::optional<std::string>*> notes[] = {{kColumnModels, &values.models},
                                                                         {kColumnSource, &values.source}};
    for (const auto& [column, note] : notes) {
        if (column < f.size()) {
            const std::string value = TrimBlanks(f[column]);
            if (std::string refusal = CheckNoteText(value); !refusal.empty()) {
                Refuse(planning, row,
                       Format(translate("LibraryShare", "%1“%2”不能写入型号文件：%3"),
                              {ShareColumns()[column], ShownValue(value), refusal}));
                return;
            }
            *note = value;
        }
    }
    // Many rows write the same values: the plan holds them once.
    row.values = &*planning.shared.values.insert(std::move(values)).first;
    PlanAgainstLibrary(planning, index, brand, model);
}

std::string TemplateProblem(const std::string& templatePath) {
    std::string bytes;
    try {
        bytes = ReadFileBytes(templatePath);
    } catch (const CFileError& error) {
        return Format(translate("LibraryShare", "无法读取模板：%1"), {error.what()});
    }
    if (std::string problem = CheckTemplate(bytes); !problem.empty()) {
        return Format(translate("LibraryShare", "模板文件 %1 不能用来做型号文件：%2"),
                      {ShownPath(templatePath), problem});
    }
    return {};
}

} // namespace

const std::vector<std::string>& ShareColumns() {
    static const std::vector<std::string> columns = [] {
        std::vector<std::string> all = {"品牌", "型号", "波特率", "校验"};
        for (const CCommandRow& command : kCommands) {
            all.push_back(command.name);
        }
        all.push_back("适用型号");
        all.push_back("来源");
        return all;
    }();
    return columns;
}

std::string CanonicalCode(const std::string& checkedCode) {
    std::vector<std::uint8_t> bytes;
    bytes.reserve(checkedCode.size() / 2 + 1);
    std::size_t pos = 0;
    while (pos < checkedCode.size()) {
        const std::size_t end = std::min(checkedCode.find_first_of(" \t", pos), checkedCode.size());
        if (end > pos) {
            int value = 0;
            for (std::size_t i = pos; i < end && HexDigitValue(checkedCode[i]) >= 0; ++i) {
                value = (value * 16 + HexDigitValue(checkedCode[i])) & 0xFF;
            }
            bytes.push_back(static_cast<std::uint8_t>(value));
        }
        pos = end + 1;
    }
    return CodeHex(bytes);
}

// ---- Export ----

CExport ExportLibrary(const std::string& root, const std::string& brand, const CShareText& text) {
    CExport done;
    // Models= and Source= get their columns when a model has one: the export of an older library stays
    // the eight columns an older tool reads.
    std::vector<std::vector<std::string>> rows;
    bool notes = false;
    // One listing of the root and one of each brand folder: every entry's type comes with it.
    const bool followLinks = !IsTeamLibraryRoot(root);
    CWalkedFolder brands;
    if (brand.empty()) {
        brands = WalkRoot(root);
    } else {
        brands.Add(brand, TypeOf(ChildPath(root, brand), false));
    }
    // What export writes, an import into another library takes: a name it would refuse is left out.
    CNameText names = text.names;
    if (!names.gbkToUtf8) {
        names.gbkToUtf8 = text.gbkToUtf8;
    }
    const CFolderNames noNames(std::vector<std::string>(), names);
    for (const CListedName& brandName : ListedNames(brands.names, text.gbkToUtf8, text.before)) {
        const std::string folder = ChildPath(root, brandName.bytes);
        const CWalkedFolder models = WalkBrandFolder(folder, brands.TypeOfName(brandName.bytes), followLinks);
        if (!models.problem.empty()) {
            done.skipped.push_back(Format(translate("LibraryShare", "跳过品牌“%1”：%2"),
                                          {ShownValue(brandName.text), models.problem}));
            ++done.skippedBrands;
        }
        const std::string brandRefusal = CheckTypedName(NameField::Brand, brandName.text, noNames);
        for (const CListedName& model : ListedNames(models.names, text.gbkToUtf8, text.before)) {
            const std::string label = ModelLabel(brandName.text, model.text);
            const std::string nameRefusal =
                brandRefusal.empty() ? CheckTypedName(NameField::Model, model.text, noNames) : brandRefusal;
            if (!nameRefusal.empty()) {
                done.skipped.push_back(Format(translate("LibraryShare", "跳过%1：导入不会接受这个名称：%2"),
                                              {label, nameRefusal}));
                continue;
            }
            CModelLoad load;
            try {
                load = LoadModel(folder, model.bytes, model.text,
                                 CListedFile{models.TypeOfName(model.bytes), followLinks});
            } catch (const CFileError& error) {
                done.skipped.push_back(
                    Format(translate("LibraryShare", "跳过%1：%2"), {label, error.what()}));
                continue;
            }
            if (!load.problem.empty()) {
                done.skipped.push_back(
                    Format(translate("LibraryShare", "跳过%1：%2"), {label, load.problem}));
                continue;
            }
            std::vector<std::string> row = {brandName.text, model.text};
            for (const std::string& value : ValueFields(load.checked)) {
                row.push_back(value);
            }
            row.push_back(NameAsText(load.text.models, text.gbkToUtf8));
            row.push_back(NameAsText(load.text.source, text.gbkToUtf8));
            notes = notes || !load.text.models.empty() || !load.text.source.empty();
            rows.push_back(std::move(row));
            ++done.exported;
        }
    }
    const std::vector<std::string>& columns = ShareColumns();
    done.csv = std::string(kUtf8Bom) +
               JoinCsvRow(notes ? columns
                                : std::vector<std::string>(columns.begin(), columns.begin() + kColumnCount));
    for (std::vector<std::string>& row : rows) {
        row.resize(notes ? kMostColumns : kColumnCount);
        done.csv += JoinSpreadsheetRow(row);
    }
    return done;
}

void WriteShareFile(const std::string& path, const std::string& bytes) {
    // The file is made beside the destination and renamed over it: whatever stood there would go.
    const EntryType type = TypeOf(path, false);
    if (type != EntryType::None && type != EntryType::File) {
        throw CFileError(
            Format(translate("LibraryShare", "%1 不是普通文件（而是符号链接、文件夹、管道或设备），"
                                             "导出只写入普通文件。"),
                   {ShownPath(path)}),
            path);
    }
    CStagedFile staged(path);
    staged.Create();
    staged.Write(bytes.data(), bytes.size());
    staged.Commit();
}

std::string ExportDestinationProblem(const std::string& path, const std::string& root) {
    // The library's own folders beside one another: the models, the template's, the download log's.
    const std::string workingFolder = FolderOf(root);
    for (const std::string& own :
         {root, ChildPath(workingFolder, "Config"), ChildPath(workingFolder, "logs")}) {
        if (IsInsideFolder(path, own)) {
            return Format(translate("LibraryShare", "%1 在代码库自己的文件夹 %2 中：导出不会写在那里"
                                                    "（会替换代码库的文件）。请选择代码库以外的位置。"),
                          {ShownPath(path), ShownPath(own)});
        }
    }
    return {};
}

void WriteExportFile(const std::string& path, const std::string& root, const std::string& bytes) {
    if (std::string problem = ExportDestinationProblem(path, root); !problem.empty()) {
        throw CFileError(problem, path);
    }
    WriteShareFile(path, bytes);
}

std::string ReadShareFile(const std::string& path) {
    constexpr std::size_t kMaxShareFileBytes = 64u * 1024 * 1024;
    return ReadFileBytes(path, kMaxShareFileBytes);
}

std::vector<std::string> ExportReport(const CExport& done, const std::string& path) {
    std::vector<std::string> lines = done.skipped;
    std::string total = Format(translate("LibraryShare", "已导出 %1 个型号到 %2。"),
                               {std::to_string(done.exported), ShownPath(path)});
    if (const std::size_t models = done.skipped.size() - done.skippedBrands; models > 0) {
        total += Format(translate("LibraryShare", "有 %1 个型号没有通过检查或无法读取，没有导出。"),
                        {std::to_string(models)});
    }
    if (done.skippedBrands > 0) {
        total += Format(translate("LibraryShare", "有 %1 个品牌文件夹无法读取，其中的型号没有导出。"),
                        {std::to_string(done.skippedBrands)});
    }
    lines.push_back(total);
    return lines;
}

// ---- Import ----

namespace {

const std::string kNoText;

// A failure of ApplyImport, or none when failure is empty.
void SetFailure(CImportRow& row, const std::string& failure) {
    if (!row.notes) {
        if (failure.empty()) {
            return;
        }
        row.notes = std::make_unique<CImportRowNotes>();
    }
    row.notes->failure = failure;
}

} // namespace

const std::string& CImportRow::Why() const {
    return why ? *why : kNoText;
}
const std::string& CImportRow::Changes() const {
    return notes ? notes->changes : kNoText;
}
const std::string& CImportRow::Failure() const {
    return notes ? notes->failure : kNoText;
}

std::size_t CImportShared::HashValues::operator()(const CModelValues& values) const {
    std::size_t hash =
        std::hash<std::string>()(values.baudRate) ^ std::hash<std::string>()(values.parityName);
    for (const std::string& code : values.codes) {
        hash = hash * 31 + std::hash<std::string>()(code);
    }
    for (const std::optional<std::string>* note : {&values.models, &values.source}) {
        hash = hash * 31 + (note->has_value() ? std::hash<std::string>()(**note) + 1 : 0);
    }
    return hash;
}

bool CImportShared::SameValues::operator()(const CModelValues& a, const CModelValues& b) const {
    return a.baudRate == b.baudRate && a.parityName == b.parityName && a.codes == b.codes &&
           a.models == b.models && a.source == b.source;
}

const char* CImportShared::KeepPath(const std::string& path) {
    constexpr std::size_t kBlock = 1u << 20;
    if (path.size() + 1 > pathRoom - pathUsed) {
        pathRoom = std::max(kBlock, path.size() + 1);
        pathBlocks.push_back(std::make_unique<char[]>(pathRoom));
        pathUsed = 0;
    }
    char* kept = pathBlocks.back().get() + pathUsed;
    std::copy(path.begin(), path.end(), kept);
    kept[path.size()] = '\0';
    pathUsed += path.size() + 1;
    return kept;
}

void CImportShared::DropLastPath(const char* path) {
    if (path && !pathBlocks.empty() && path >= pathBlocks.back().get() &&
        path < pathBlocks.back().get() + pathUsed) {
        pathUsed = static_cast<std::size_t>(path - pathBlocks.back().get());
    }
}

std::size_t CImportPlan::Count(ImportAction action) const {
    return static_cast<std::size_t>(std::count_if(
        rows.begin(), rows.end(), [action](const CImportRow& r) { return r.action == action; }));
}

std::size_t CImportPlan::Failures() const {
    return static_cast<std::size_t>(
        std::count_if(rows.begin(), rows.end(), [](const CImportRow& r) { return !r.Failure().empty(); }));
}

bool CImportPlan::MayApply() const {
    return problem.empty() && (skipBad || Count(ImportAction::Refuse) == 0);
}

CImportPlan PlanImport(std::string csvBytes, const std::string& root, const std::string& templatePath,
                       const CImportOptions& options, const CShareText& text) {
    CImportPlan plan;
    plan.skipBad = options.skipBad;
    CDecodedCsv decoded = DecodeCsvBytes(std::move(csvBytes), options.encoding, text.gbkToUtf8);
    plan.gbk = decoded.gbk;
    if (!decoded.problem.empty()) {
        plan.problem = decoded.problem;
        return plan;
    }
    // The rows' names are read from the text again when they are written and reported.
    plan.shared->text = std::move(decoded.text);
    const std::string& csv = plan.shared->text;
    CLibraryNames library(root, text);
    const std::string folder = FolderOf(root);
    CPlanning planning{library,
                       options,
                       plan.rows,
                       *plan.shared,
                       CRowsByFile(plan.rows),
                       {},
                       IsTeamLibraryFolder(folder) ? folder : std::string(),
                       {}};
    // One record at a time: the plan's rows are all that grows with the file.
    CCsvRecord record;
    std::size_t pos = 0;
    for (record.row = 1; pos < csv.size(); ++record.row) {
        const std::size_t offset = pos;
        if (std::string problem = ReadPlannedRecord(csv, pos, record); !problem.empty()) {
            plan.rows.clear();
            plan.problem = problem;
            return plan;
        }
        if ((record.row == 1 && IsHeader(record)) || IsEmptyRecord(record)) {
            continue;
        }
        plan.rows.emplace_back();
        CImportRow& row = plan.rows.back();
        row.row = static_cast<std::uint32_t>(record.row);
        row.offset = offset;
        PlanRow(planning, plan.rows.size() - 1, record);
        if (row.action == ImportAction::Refuse) {
            // Nothing of it is written: what it would have been written with goes.
            row.values = nullptr;
            row.brandFolder = nullptr;
        }
    }
    if (plan.rows.empty()) {
        plan.problem = translate("LibraryShare", "文件中没有型号行。");
        return plan;
    }
    if (std::any_of(plan.rows.begin(), plan.rows.end(), Writes)) {
        plan.problem = TemplateProblem(templatePath);
    }
    return plan;
}

CImportChange ImportChange(const CImportPlan& plan, const std::string& fileName) {
    CImportChange change;
    std::size_t added = 0;
    std::size_t replaced = 0;
    for (const CImportRow& row : plan.rows) {
        if (row.written) {
            change.paths.emplace_back(row.modelPath);
            (row.action == ImportAction::Add ? added : replaced) += 1;
        }
    }
    change.message = Format(translate("LibraryShare", "导入 %1：新增 %2 个型号，替换 %3 个"),
                            {fileName, std::to_string(added), std::to_string(replaced)});
    return change;
}

void ApplyImport(CImportPlan& plan, const std::string& templatePath) {
    if (!plan.MayApply()) {
        return;
    }
    plan.applied = true;
    // Every file of the run is staged first and committed in batches (CStagedBatch): one flush to the
    // disk for all of them, not one per file. A brand folder made for the run stays only when a model of
    // it was written.
    std::string templateBytes;
    try {
        templateBytes = ReadFileBytes(templatePath);
    } catch (const CFileError& error) {
        for (CImportRow& row : plan.rows) {
            if (Writes(row)) {
                SetFailure(row, error.what());
            }
        }
        return;
    }
    std::unordered_map<std::string, std::unique_ptr<CBrandFolderForSave>> folders;
    CStagedBatch batch;
    for (CImportRow& row : plan.rows) {
        if (!Writes(row)) {
            continue;
        }
        const std::string& brandFolder = *row.brandFolder;
        std::unique_ptr<CBrandFolderForSave>& folder = folders[brandFolder];
        if (!folder) {
            folder = std::make_unique<CBrandFolderForSave>(brandFolder);
            if (folder->Created()) {
                batch.SyncAtFinish(FolderOf(brandFolder));
            } else {
                RemoveStagingLeftovers(brandFolder);
            }
        }
        if (!folder->Problem().empty()) {
            SetFailure(row, folder->Problem());
            continue;
        }
        try {
            const std::string modelPath = row.modelPath;
            // A replaced model keeps its own lines, as 修改 keeps them.
            std::unique_ptr<CStagedFile> staged;
            CSaveResult saved;
            if (row.action == ImportAction::Replace) {
                saved = StageEditedModelFile(modelPath, modelPath, TextOf(plan, row).model, *row.values,
                                             staged, CStagedFile::Leftovers::Leave);
            } else {
                staged = std::make_unique<CStagedFile>(modelPath, CStagedFile::Leftovers::Leave);
                saved =
                    StageNewModelFileFromBytes(templateBytes, *staged, TextOf(plan, row).model, *row.values);
            }
            if (saved.failure != SaveFailure::None) {
                SetFailure(row, saved.description);
                continue;
            }
            CBrandFolderForSave* brandFolder = folder.get();
            batch.Add(std::move(staged), [&row, brandFolder](const std::string& failure) {
                SetFailure(row, failure);
                row.written = failure.empty();
                if (row.written) {
                    brandFolder->Keep();
                }
            });
        } catch (const CFileError& error) {
            SetFailure(row, error.what());
        }
        if (batch.Full()) {
            batch.Commit();
        }
    }
    batch.Finish();
}

void WriteImportReport(const CImportPlan& plan, const CImportOptions& options,
                       const std::function<void(const std::string&)>& line) {
    if (!plan.problem.empty() && plan.rows.empty()) {
        line(Format(translate("LibraryShare", "拒绝整个文件：%1没有写入任何文件。"), {plan.problem}));
        return;
    }
    for (const CImportRow& row : plan.rows) {
        const CRowText text = TextOf(plan, row);
        std::string what;
        switch (row.action) {
        case ImportAction::Add:
            what = translate("LibraryShare", "新增");
            break;
        case ImportAction::Same:
            what = translate("LibraryShare", "与现有相同");
            break;
        case ImportAction::Replace:
            what = plan.applied && row.written ? translate("LibraryShare", "已替换")
                                               : translate("LibraryShare", "将替换");
            if (!row.Changes().empty()) {
                what += Format(translate("LibraryShare", "（%1）"), {row.Changes()});
            }
            break;
        case ImportAction::Refuse:
            what = Format(translate("LibraryShare", "拒绝：%1"), {text.why});
            break;
        }
        if (!row.Failure().empty()) {
            what += Format(translate("LibraryShare", "；写入失败：%1"), {row.Failure()});
        }
        const std::string number = std::to_string(row.row);
        const std::string shown = text.brand.empty() && text.model.empty()
                                      ? Format(translate("LibraryShare", "第 %1 行：%2"), {number, what})
                                      : Format(translate("LibraryShare", "第 %1 行 %2：%3"),
                                               {number, ModelLabel(text.brand, text.model), what});
        line(shown);
    }
    const std::size_t refused = plan.Count(ImportAction::Refuse);
    line(Format(translate("LibraryShare", "共 %1 行：新增 %2，替换 %3，与现有相同 %4，拒绝 %5。"),
                {std::to_string(plan.rows.size()), std::to_string(plan.Count(ImportAction::Add)),
                 std::to_string(plan.Count(ImportAction::Replace)),
                 std::to_string(plan.Count(ImportAction::Same)), std::to_string(refused)}));
    if (!plan.problem.empty()) {
        line(Format(translate("LibraryShare", "拒绝整个文件：%1没有写入任何文件。"), {plan.problem}));
    } else if (refused > 0 && !plan.skipBad) {
        line(Format(translate("LibraryShare", "有被拒绝的行，所以没有写入任何文件（%1）。"),
                    {options.skipBadHint}));
    } else if (plan.applied) {
        std::size_t written = 0;
        for (const CImportRow& row : plan.rows) {
            written += row.written ? 1 : 0;
        }
        std::string done =
            Format(translate("LibraryShare", "已写入 %1 个型号文件。"), {std::to_string(written)});
        if (plan.Failures() > 0) {
            done += Format(translate("LibraryShare", "有 %1 个型号写入失败。"),
                           {std::to_string(plan.Failures())});
        }
        line(done);
    } else {
        line(translate("LibraryShare", "试运行：没有写入任何文件。"));
    }
}

std::vector<std::string> ImportReport(const CImportPlan& plan, const CImportOptions& options) {
    std::vector<std::string> lines;
    WriteImportReport(plan, options, [&lines](const std::string& line) { lines.push_back(line); });
    return lines;
}
