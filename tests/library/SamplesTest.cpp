// The sample library (examples/232Code) held against the table of command sets it was made from
// (docs/projector-codes.md): each sample names its row in Source=, and holds that row's baud rate, parity
// and codes byte for byte; every row with both power commands has a sample; every sample loads, passes the
// check and keeps the form the older program reads by substring search.
#include "CodeLibrary.h"
#include "FileNames.h"
#include "LibraryFiles.h"
#include "ModelCheck.h"
#include "ModelFile.h"
#include "ModelLoad.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <cstdint>
#include <cstring>
#include <map>
#include <regex>
#include <set>
#include <string>
#include <vector>

namespace {

const std::string kSourceDir = QARVEX_SOURCE_DIR;

// The four commands as the table's columns and the model file's keys give them, in the table's order.
struct CCommandColumn {
    const char* key;  // the model file's key, with its '='
    const char* word; // how the confidence column names it
    Command value;
};
const CCommandColumn kSampleCommands[] = {
    {"Open=", "on", Command::PowerOn},
    {"Close=", "off", Command::PowerOff},
    {"Rgb=", "VGA", Command::Vga},
    {"Define=", "HDMI", Command::Hdmi},
};
constexpr std::size_t kSampleCommandCount = sizeof(kSampleCommands) / sizeof(kSampleCommands[0]);

// What a code cell of the table holds.
enum class CellKind { None, Code, Incomplete };
struct CCell {
    CellKind kind = CellKind::None;
    std::string code; // hex bytes separated by single spaces, for Code
    bool low = false; // marked low in the cell
};

// "—" (or a note beginning with it) is no command; hex bytes followed by nothing, a note in brackets or a
// ';' are the code; anything else (a placeholder such as <data>) is a code the source did not print whole.
CCell ReadCell(const std::string& cell) {
    CCell out;
    out.low = cell.find("(low") != std::string::npos;
    if (cell.rfind("\xE2\x80\x94", 0) == 0) { // U+2014 EM DASH
        return out;
    }
    static const std::regex code(R"(^((?:[0-9A-F]{2} )*[0-9A-F]{2})( \(|;|$))");
    std::smatch m;
    if (std::regex_search(cell, m, code)) {
        out.kind = CellKind::Code;
        out.code = m[1];
    } else {
        out.kind = CellKind::Incomplete;
    }
    return out;
}

struct CRow {
    int number = 0;
    std::string maker, line, serial, confidence;
    CCell cells[kSampleCommandCount];
    bool derived[kSampleCommandCount] = {};

    bool HasPowerCommands() const {
        return cells[0].kind == CellKind::Code && cells[1].kind == CellKind::Code;
    }
    bool Doubtful(std::size_t command) const { return derived[command] || cells[command].low; }
};

std::vector<std::string> SplitCells(const std::string& line) {
    std::vector<std::string> cells;
    std::size_t start = 2; // behind "| "
    for (std::size_t bar; (bar = line.find(" | ", start)) != std::string::npos; start = bar + 3) {
        cells.push_back(line.substr(start, bar - start));
    }
    cells.push_back(TrimBlanks(line.substr(start, line.rfind('|') - start)));
    return cells;
}

// The confidence column names the derived commands in brackets ("derived (off/VGA/HDMI)"), or derived
// alone means the whole row.
void ReadDerived(CRow& row) {
    const std::size_t at = row.confidence.find("derived");
    if (at == std::string::npos) {
        return;
    }
    const std::string rest = row.confidence.substr(at + std::strlen("derived"));
    if (rest.rfind(" (", 0) != 0) {
        std::fill(std::begin(row.derived), std::end(row.derived), true);
        return;
    }
    const std::string list = rest.substr(2, rest.find(')') - 2);
    for (std::size_t i = 0; i < kSampleCommandCount; ++i) {
        const std::string word = kSampleCommands[i].word;
        row.derived[i] = ("/" + list + "/").find("/" + word + "/") != std::string::npos;
    }
}

// The main table: "| # | Maker | Product line / models | Serial | Line end | on | off | VGA | HDMI | Conf.
// |".
std::map<int, CRow> ReadTable(const std::string& markdown) {
    std::map<int, CRow> rows;
    static const std::regex rowStart(R"(^\| (\d+) \| )");
    std::size_t start = 0;
    while (start < markdown.size()) {
        std::size_t end = markdown.find('\n', start);
        if (end == std::string::npos) {
            end = markdown.size();
        }
        const std::string line = markdown.substr(start, end - start);
        start = end + 1;
        std::smatch m;
        if (!std::regex_search(line, m, rowStart)) {
            continue;
        }
        const std::vector<std::string> cells = SplitCells(line);
        if (cells.size() != 10) {
            ADD_FAILURE() << "a table row without ten cells: " << line;
            continue;
        }
        CRow row;
        row.number = std::stoi(cells[0]);
        row.maker = cells[1];
        row.line = cells[2];
        row.serial = cells[3];
        row.confidence = cells[9];
        for (std::size_t i = 0; i < kSampleCommandCount; ++i) {
            row.cells[i] = ReadCell(cells[5 + i]);
        }
        ReadDerived(row);
        rows[row.number] = row;
    }
    return rows;
}

// The baud rates named in the serial cell before its first " / " (the parity follows it); none when the
// source gave none ("not in excerpt").
std::set<std::uint32_t> RatesOf(const CRow& row) {
    static const std::set<std::uint32_t> rates = {1200, 2400, 4800, 9600, 14400, 19200, 38400, 57600, 115200};
    const std::string part = row.serial.substr(0, row.serial.find(" / "));
    std::set<std::uint32_t> found;
    auto alnum = [](char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; };
    for (std::size_t i = 0; i < part.size();) {
        if (!std::isdigit(static_cast<unsigned char>(part[i])) || (i > 0 && alnum(part[i - 1]))) {
            ++i;
            continue;
        }
        std::size_t j = i;
        while (j < part.size() && std::isdigit(static_cast<unsigned char>(part[j]))) {
            ++j;
        }
        if (j == part.size() || !alnum(part[j])) {
            const std::uint32_t rate = static_cast<std::uint32_t>(std::stoul(part.substr(i, j - i)));
            if (rates.count(rate) != 0) {
                found.insert(rate);
            }
        }
        i = j;
    }
    return found;
}

// The parity code of the serial cell ("9600 / 0 / 8N1", "38400 / **2 (even)** / 8E1"); none when the
// cell gives no serial settings.
int ParityOf(const CRow& row) {
    const std::size_t first = row.serial.find(" / ");
    if (first == std::string::npos) {
        return -1;
    }
    for (std::size_t i = first + 3; i < row.serial.size(); ++i) {
        if (std::isdigit(static_cast<unsigned char>(row.serial[i]))) {
            return row.serial[i] - '0';
        }
    }
    return -1;
}

struct CSample {
    std::string brand, model, brandPath, bytes, models, source;
    int row = 0;
    std::string Name() const { return brand + "/" + model; }
};

std::vector<CSample> ReadSamples() {
    const std::string root = ChildPath(kSourceDir, "examples/232Code");
    std::vector<CSample> samples;
    std::vector<std::string> brands;
    ListBrandFolders(root, brands);
    for (const std::string& brand : brands) {
        std::vector<std::string> models;
        const std::string brandPath = ChildPath(root, brand);
        ListModelFiles(brandPath, models);
        for (const std::string& model : models) {
            CSample s;
            s.brand = brand;
            s.model = model;
            s.brandPath = brandPath;
            s.bytes = ReadFileBytes(ModelPath(brandPath, model));
            GetKeyValue(s.bytes, "Models=", s.models);
            GetKeyValue(s.bytes, "Source=", s.source);
            static const std::regex rowMark(R"(\(row (\d+), )");
            std::smatch m;
            if (std::regex_search(s.source, m, rowMark)) {
                s.row = std::stoi(m[1]);
            }
            samples.push_back(s);
        }
    }
    return samples;
}

bool Holds(const std::string& text, const std::string& part) {
    return text.find(part) != std::string::npos;
}

class Samples : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        s_rows = ReadTable(ReadFileBytes(ChildPath(kSourceDir, "docs/projector-codes.md")));
        s_samples = ReadSamples();
    }
    static std::map<int, CRow> s_rows;
    static std::vector<CSample> s_samples;
};
std::map<int, CRow> Samples::s_rows;
std::vector<CSample> Samples::s_samples;

TEST(SamplesTable, CellsReadAsCodesNotesOrGaps) {
    struct {
        const char* cell;
        CellKind kind;
        const char* code;
        bool low;
    } cases[] = {
        {"50 57 52 20 4F 4E 0D", CellKind::Code, "50 57 52 20 4F 4E 0D", false},
        {"53 4F 55 52 43 45 20 31 31 0D (SOURCE 11)", CellKind::Code, "53 4F 55 52 43 45 20 31 31 0D", false},
        {"2A 20 30 0D (* 0 IR 001); alt. 4F 4B 0D", CellKind::Code, "2A 20 30 0D", false},
        {"06 14 00 63 (low \xE2\x80\x94 see note)", CellKind::Code, "06 14 00 63", true},
        {"\xE2\x80\x94", CellKind::None, "", false},
        {"\xE2\x80\x94 (HC1100 lists \"INPUT HDMI\", 02 49 4E 31 03)", CellKind::None, "", false},
        {"02 03 00 00 02 01 <data> <CKS> (data byte not printed)", CellKind::Incomplete, "", false},
    };
    for (const auto& c : cases) {
        const CCell cell = ReadCell(c.cell);
        EXPECT_EQ(cell.kind, c.kind) << c.cell;
        EXPECT_EQ(cell.code, c.code) << c.cell;
        EXPECT_EQ(cell.low, c.low) << c.cell;
    }
}

TEST_F(Samples, TheTableIsReadWhole) {
    ASSERT_EQ(s_rows.size(), 45u);
    EXPECT_EQ(s_rows.begin()->first, 1);
    EXPECT_EQ(s_rows.rbegin()->first, 45);
    // A row with a serial setting of its own and one derived in part.
    EXPECT_EQ(RatesOf(s_rows.at(16)), (std::set<std::uint32_t>{38400}));
    EXPECT_EQ(ParityOf(s_rows.at(16)), 2);
    EXPECT_TRUE(RatesOf(s_rows.at(8)).empty());
    EXPECT_EQ(ParityOf(s_rows.at(8)), -1);
    EXPECT_EQ(RatesOf(s_rows.at(12)), (std::set<std::uint32_t>{19200, 115200}));
    const bool dell[] = {false, true, true, true};
    EXPECT_TRUE(std::equal(std::begin(dell), std::end(dell), std::begin(s_rows.at(35).derived)));
}

TEST_F(Samples, EverySampleLoadsAndPassesTheCheck) {
    ASSERT_FALSE(s_samples.empty());
    for (const CSample& s : s_samples) {
        const CModelLoad load = LoadModel(s.brandPath, s.model, s.Name());
        EXPECT_EQ(load.problem, "") << s.Name();
    }
}

TEST_F(Samples, EachSampleHoldsTheRowItNames) {
    for (const CSample& s : s_samples) {
        SCOPED_TRACE(s.Name() + " Source=" + s.source);
        ASSERT_EQ(s_rows.count(s.row), 1u) << "no \"(row N, \" of the table in Source=";
        const CRow& row = s_rows.at(s.row);
        const CModelText text = ReadModelText(s.bytes);

        const std::set<std::uint32_t> rates = RatesOf(row);
        const std::uint32_t baud = static_cast<std::uint32_t>(std::stoul(text.baudRate));
        if (rates.size() == 1) {
            EXPECT_EQ(baud, *rates.begin());
        } else {
            // Several rates or none: the sample says which it chose.
            EXPECT_TRUE(rates.empty() || rates.count(baud) != 0) << baud;
            EXPECT_TRUE(Holds(s.source, "baud " + text.baudRate)) << "the chosen rate is not named";
            EXPECT_EQ(rates.empty(), Holds(s.source, "assumed"));
        }
        const int parity = ParityOf(row);
        EXPECT_EQ(text.parity, std::to_string(parity < 0 ? 0 : parity));

        for (std::size_t i = 0; i < kSampleCommandCount; ++i) {
            SCOPED_TRACE(kSampleCommands[i].key);
            const CCell& cell = row.cells[i];
            const std::string& code = text.codes[kSampleCommands[i].value];
            if (cell.kind != CellKind::Code) {
                EXPECT_EQ(code, "");
            } else if (!row.Doubtful(i)) {
                EXPECT_EQ(code, cell.code);
            } else if (!code.empty()) {
                EXPECT_EQ(code, cell.code);
                EXPECT_TRUE(Holds(s.source, row.derived[i] ? "derived" : "low"));
            }
        }

        static const std::regex firstWord(R"(^(high|medium|derived|low))");
        std::smatch m;
        ASSERT_TRUE(std::regex_search(row.confidence, m, firstWord)) << row.confidence;
        EXPECT_TRUE(Holds(s.source, m[1])) << "the row's confidence " << m[1];

        // Every model named is one the row names (its en dashes written as '-').
        std::string named = row.maker + " " + row.line;
        for (std::size_t at; (at = named.find("\xE2\x80\x93")) != std::string::npos;) {
            named.replace(at, 3, "-");
        }
        ASSERT_FALSE(s.models.empty());
        std::size_t start = 0;
        for (std::size_t comma; start != std::string::npos;
             start = comma == std::string::npos ? comma : comma + 2) {
            comma = s.models.find(", ", start);
            const std::string model = s.models.substr(start, comma - start);
            EXPECT_TRUE(Holds(named, model)) << "Models= names " << model;
        }
    }
}

// Where the sources disagree, the samples of a row say which they follow.
TEST_F(Samples, SamplesSayWhichSourceTheyFollow) {
    const std::multimap<int, std::string> follows = {
        {1, "SOURCE 11"},    {2, "SOURCE 10"},   {5, "1Ah"},
        {6, "A1h"},          {7, "baud 115200"}, {9, "~XX00 1"},
        {12, "baud 115200"}, {13, "13 bytes"},   {15, "right-justified"},
        {16, "even parity"}, {16, "data 00 00"}, {16, "0004h"},
        {17, "no parity"},   {17, "data 00 00"}, {17, "0004h"},
        {19, "C04"},         {22, "D512-3D"},    {25, "* 0 IR 001"},
        {26, "baud 19200"},  {35, "command 01"}, {39, "C04"},
        {39, "baud 19200"},  {40, "C36"},        {40, "baud 19200"},
        {41, "C36"},
    };
    for (const CSample& s : s_samples) {
        const auto range = follows.equal_range(s.row);
        for (auto it = range.first; it != range.second; ++it) {
            EXPECT_TRUE(Holds(s.source, it->second)) << s.Name() << " Source= lacks \"" << it->second << "\"";
        }
    }
}

TEST_F(Samples, EveryRowWithBothPowerCommandsHasASample) {
    std::set<int> named;
    for (const CSample& s : s_samples) {
        named.insert(s.row);
    }
    for (const auto& [number, row] : s_rows) {
        if (row.HasPowerCommands() && !row.Doubtful(0) && !row.Doubtful(1)) {
            EXPECT_EQ(named.count(number), 1u) << "row " << number << " (" << row.maker << ") has no sample";
        }
    }
}

// The older program finds each value by searching the whole file for its key: the first place each key
// stands must be its own line, and Models= and Source= come behind the six keys. Lines end in CR LF and the
// bytes are ASCII, so they read the same as GBK.
TEST_F(Samples, FilesKeepTheFormTheOlderProgramReads) {
    const char* keys[] = {"BaudRate=", "Parity=", "Open=", "Close=", "Rgb=", "Define="};
    for (const CSample& s : s_samples) {
        SCOPED_TRACE(s.Name());
        std::size_t last = 0;
        for (const char* key : keys) {
            const std::size_t at = s.bytes.find(key);
            ASSERT_NE(at, std::string::npos) << key;
            EXPECT_EQ(at, FindKeyLine(s.bytes, key)) << key << " stands inside another line";
            EXPECT_EQ(s.bytes.find(key, at + 1), std::string::npos) << key << " twice";
            last = std::max(last, at);
        }
        for (const char* extra : {"Models=", "Source="}) {
            const std::size_t at = FindKeyLine(s.bytes, extra);
            ASSERT_NE(at, std::string::npos) << extra;
            EXPECT_GT(at, last) << extra << " before the six keys";
        }
        for (std::size_t i = 0; i < s.bytes.size(); ++i) {
            const unsigned char c = static_cast<unsigned char>(s.bytes[i]);
            if (c == '\n') {
                EXPECT_TRUE(i > 0 && s.bytes[i - 1] == '\r') << "a line without CR LF";
            } else if (c != '\r') {
                EXPECT_TRUE(c >= 0x20 && c < 0x7F) << "byte " << int(c);
            }
        }
        ASSERT_GE(s.bytes.size(), 2u);
        EXPECT_EQ(s.bytes.substr(s.bytes.size() - 2), "\r\n");
    }
}

// File names as any copy of the tool takes them, on Windows too.
TEST_F(Samples, NamesPassTheNameCheckOnEverySystem) {
    for (const CSample& s : s_samples) {
        for (const auto& [field, name] :
             {std::pair{NameField::Brand, s.brand}, {NameField::Model, s.model}}) {
            SCOPED_TRACE(name);
            EXPECT_EQ(CheckName(field, name), "");
            EXPECT_EQ(name.find_first_of("\\/:*?\"<>|"), std::string::npos);
            EXPECT_EQ(name, TrimBlanks(name));
            EXPECT_NE(name.back(), '.');
            EXPECT_FALSE(IsWindowsDeviceName(name));
            for (std::size_t i = 0; i < name.size();) {
                const std::size_t n =
                    static_cast<unsigned char>(name[i]) < 0x80 ? 1 : Utf8SequenceLength(name, i);
                ASSERT_NE(n, 0u) << "not UTF-8 at " << i;
                i += n;
            }
        }
    }
}

} // namespace
