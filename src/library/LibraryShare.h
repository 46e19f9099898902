// A code library to share: exported to one CSV file (a row per model, UTF-8 with a byte-order mark, so a
// spreadsheet shows the Chinese names) and imported from one, on another machine, into the same model
// files. Import checks every row before it writes anything and saves each model the way the Add dialog
// does (ModelSave.h). Plain C++17; names inside are in the program's encoding (FileNames.h), texts UTF-8.
#pragma once

#include "CsvText.h"
#include "LibraryFiles.h"
#include "ModelFile.h"
#include "Translate.h"

#include <cstddef>
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <string>
#include <unordered_set>
#include <vector>

// What the share needs of the text layer above the core.
struct CShareText {
    // GBK bytes as UTF-8 (names of a library copied from Windows, GBK CSV files).
    GbkDecoder gbkToUtf8 = nullptr;
    // True when the name text a sorts before b in the lists' order; none: byte order.
    std::function<bool(const std::string& a, const std::string& b)> before;
    // What the check of the names a file brings, among the library's own (CheckTypedName), needs; none:
    // those checks are left out.
    CNameText names;
};

// The columns of the file, in order: 品牌, 型号, 波特率, 校验, 开机, 关机, VGA, HDMI, then the two optional
// ones, 适用型号 (Models=) and 来源 (Source=).
const std::vector<std::string>& ShareColumns();

// A code that passed the check ("2 50 4f") in the file's hex form ("02 50 4F").
std::string CanonicalCode(const std::string& checkedCode);

// ---- Export ----

struct CExport {
    std::string csv;                  // the whole file: byte-order mark, header row, a row per model, CR LF
    std::size_t exported = 0;         // rows written
    std::vector<std::string> skipped; // a line per model or brand folder left out, with why
    std::size_t skippedBrands = 0;    // of them, the brand folders that could not be read
};

// Every model of the library at root, or of the one brand folder brand (its name on disk) when it is not
// empty: brands and models in the lists' order, each loaded and checked as the dialog loads it. A model
// that fails the check, whose file cannot be read, or whose name an import would refuse (CheckTypedName
// of a new name) is left out and said in skipped; so is a brand folder that cannot be read, and in a team
// library (IsTeamLibraryRoot) a link, which is not followed. Baud rate and
// parity as numbers and names (9600, NONE), the codes in the file's hex form; names that a spreadsheet
// would take for a formula are written as text (SpreadsheetField). Models= and Source= follow in two columns
// more when a model exported has one of them.
CExport ExportLibrary(const std::string& root, const std::string& brand, const CShareText& text);

// Writes the file at path, staged beside it and renamed over it. Only a new or a regular file is written:
// a symbolic link, folder, FIFO or device at path is refused (CFileError) and left as it is.
void WriteShareFile(const std::string& path, const std::string& bytes);

// Why path is no place for an export of the library at root: it lies in the library's own folders (root,
// and beside it Config and logs), compared as the file system sees them (IsInsideFolder). Empty when it
// is none of them.
std::string ExportDestinationProblem(const std::string& path, const std::string& root);

// WriteShareFile of an export: a destination ExportDestinationProblem refuses is refused (CFileError) and
// nothing is written.
void WriteExportFile(const std::string& path, const std::string& root, const std::string& bytes);

// The whole file at path, which may be far larger than a model file (up to 64 MiB). Throws CFileError.
std::string ReadShareFile(const std::string& path);

// The lines that tell what an export did: the models left out, then the total.
std::vector<std::string> ExportReport(const CExport& done, const std::string& path);

// ---- Import ----

struct CImportOptions {
    CsvEncoding encoding = CsvEncoding::Detect;
    bool replace = false; // a model of the library whose values differ is replaced
    bool skipBad = false; // refused rows are left out and the good ones written
    // How the report tells the user to make these two choices.
    std::string replaceHint = text::translate("LibraryShare", "替换它需要 --replace");
    std::string skipBadHint = text::translate("LibraryShare", "只导入正确的行：--skip-bad");
};

enum class ImportAction : std::uint8_t { Add, Same, Replace, Refuse };

// What a row keeps only once something is said of it: most rows need neither.
struct CImportRowNotes {
    std::string changes; // Replace: the values that change, old → new, and where a link leads
    std::string failure; // after ApplyImport: why it was not written
};

// A planned row. A million rows are held at once, so a row is small: its names are read again from the
// file's text when they are needed, and what many rows share (brand folders, reasons, values) is held once
// by the plan and pointed to.
struct CImportRow {
    std::uint32_t row = 0; // the file's row, the header being row 1 (a share file has fewer than 2^32)
    ImportAction action = ImportAction::Refuse;
    bool written = false;   // after ApplyImport: written
    bool named = false;     // the record has a brand and a model (it has the columns)
    bool badValues = false; // Refuse: the values fail the check, which tells why again from the record
    std::size_t offset = 0; // where the row's record begins in the plan's text
    // Refuse: the reason (unless badValues).
    const std::string* why = nullptr;
    // The brand's folder: the library's own when it has one of that name.
    const std::string* brandFolder = nullptr;
    const char* modelPath = nullptr;        // Add, Replace: the file written (held by the plan)
    const CModelValues* values = nullptr;   // what it is written with
    std::unique_ptr<CImportRowNotes> notes; // none: no changes, no failure

    const std::string& Why() const;
    const std::string& Changes() const;
    const std::string& Failure() const;
};

// What the rows of a plan share, each held once. Nodes of the sets stay where they are when the plan moves.
struct CImportShared {
    struct HashValues {
        std::size_t operator()(const CModelValues& values) const;
    };
    struct SameValues {
        bool operator()(const CModelValues& a, const CModelValues& b) const;
    };
    std::string text;                      // the file's text, without a byte-order mark
    std::unordered_set<std::string> texts; // brand folders and reasons
    std::unordered_set<CModelValues, HashValues, SameValues> values;
    // The rows' paths, each ended by a NUL, in blocks that never move.
    std::vector<std::unique_ptr<char[]>> pathBlocks;
    std::size_t pathUsed = 0;
    std::size_t pathRoom = 0;
    const char* KeepPath(const std::string& path);
    // Gives back the room of the path KeepPath gave last.
    void DropLastPath(const char* path);
};

struct CImportPlan {
    std::string problem; // the whole file refused (unreadable text, no CSV, no rows, no usable template)
    bool gbk = false;    // the file was read as GBK
    std::deque<CImportRow> rows; // a deque: a million rows grow without being copied
    std::unique_ptr<CImportShared> shared = std::make_unique<CImportShared>(); // what rows point to
    bool skipBad = false;
    bool applied = false;

    std::size_t Count(ImportAction action) const;
    std::size_t Failures() const;
    // Nothing stops the writing: no problem, and no refused row unless skipBad.
    bool MayApply() const;
};

// Reads the CSV bytes and decides for every row what an import into the library at root would do, without
// writing anything. A first row with the column names is the header; rows with every field empty are
// ignored; a field's leading ' (SpreadsheetField) is taken off. Each row is refused for: a column count other
// than eight to ten (the ninth Models=, the tenth Source=; a value of theirs that CheckNoteText refuses
// too), a brand or model name the Add dialog would refuse (CheckName), values that fail the check
// (CheckModel; parity as a name or its digit), a model named by another row too (every such row: a later one
// names the first, the first names the next one), a model of the library with other values unless replace, or
// one whose file has other names (hard links). A model whose values equal the file's is Same and is not
// written; a replace keeps the file's other lines and writes through a symbolic link to its target
// (SaveEditedModelFile). templatePath must be a usable template when anything is to be written. Time and
// memory grow linearly with the rows; a large file is best given with std::move (its bytes become the plan's
// text).
CImportPlan PlanImport(std::string csvBytes, const std::string& root, const std::string& templatePath,
                       const CImportOptions& options, const CShareText& text);

// Writes every Add and Replace row of a plan that MayApply, in order, each through SaveNewModelFile (a new
// brand folder made for it goes again when it fails); a failed row is noted and the others go on.
void ApplyImport(CImportPlan& plan, const std::string& templatePath);

// What an applied import changed, as one commit of a team library takes it: the model files it wrote and
// a message naming the file (fileName, as shown) and the counts ("导入 a.csv：新增 2 个型号，替换 0 个").
struct CImportChange {
    std::vector<std::string> paths;
    std::string message;
};
CImportChange ImportChange(const CImportPlan& plan, const std::string& fileName);

// The lines that tell what the plan does (before ApplyImport) or did: a line per row (新增, 与现有相同,
// 将替换 / 已替换, 拒绝 with why), the totals, and what was written.
std::vector<std::string> ImportReport(const CImportPlan& plan, const CImportOptions& options);
// The same lines, each given to line as it is made, so that a report of a million rows is never held whole.
void WriteImportReport(const CImportPlan& plan, const CImportOptions& options,
                       const std::function<void(const std::string&)>& line);
