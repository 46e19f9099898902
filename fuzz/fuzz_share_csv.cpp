// The shared library file's text: its encoding detected, its records read, and fields written and read back.
//
// Input: a CSV text, and fields separated by 0x1F behind a first 0x1F (missing parts are empty). The text is
// decoded and read; whatever it reads is written again and reads back as the same records. The fields are
// written as one row and read back as that one row, also as a spreadsheet's text.
#include "FuzzSupport.h"

#include "CsvText.h"

namespace {

// Stands in for the text layer's GBK table: every byte from 80h becomes a '?'.
std::string QuestionMarks(const std::string& bytes) {
    std::string out = bytes;
    for (char& c : out) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            c = '?';
        }
    }
    return out;
}

bool StartsWith(const std::string& text, const std::string& start) {
    return text.compare(0, start.size(), start) == 0;
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string input(reinterpret_cast<const char*>(data), size);
    const std::size_t split = input.find(kPartSeparator);
    const std::string text = input.substr(0, split);

    const CDecodedCsv decoded = DecodeCsvBytes(text, CsvEncoding::Detect, &QuestionMarks);
    if (IsValidUtf8(text)) {
        FUZZ_CHECK(decoded.problem.empty() && !decoded.gbk);
        FUZZ_CHECK(decoded.text == (StartsWith(text, "\xEF\xBB\xBF") ? text.substr(3) : text));
    } else if (decoded.problem.empty()) {
        FUZZ_CHECK(decoded.gbk && decoded.text == QuestionMarks(text));
    } else if (StartsWith(decoded.problem, "文件混用了两种编码")) {
        // Rows of UTF-8 beside rows of other bytes: refused, naming them.
        FUZZ_CHECK(decoded.text.empty());
    } else {
        // No GBK either: the stand-in table reads every other byte, but FFh is no GBK byte at all.
        FUZZ_CHECK(StartsWith(decoded.problem, "文件既不是有效的 UTF-8 文本") && decoded.text.empty());
        FUZZ_CHECK(text.find('\xFF') != std::string::npos);
    }

    std::vector<CCsvRecord> records;
    const std::string problem = ReadCsvRecords(decoded.text, records);
    if (!problem.empty()) {
        FUZZ_CHECK(StartsWith(problem, "第 "));
    } else {
        std::string again;
        for (std::size_t i = 0; i < records.size(); ++i) {
            FUZZ_CHECK(records[i].row == i + 1);
            FUZZ_CHECK(!records[i].fields.empty());
            again += JoinCsvRow(records[i].fields);
        }
        std::vector<CCsvRecord> reread;
        FUZZ_CHECK(ReadCsvRecords(again, reread).empty());
        FUZZ_CHECK(reread.size() == records.size());
        for (std::size_t i = 0; i < records.size(); ++i) {
            FUZZ_CHECK(reread[i].fields == records[i].fields);
        }
    }

    if (split != std::string::npos) {
        std::vector<std::string> fields(1);
        for (std::size_t i = split + 1; i < input.size(); ++i) {
            if (input[i] == kPartSeparator) {
                fields.emplace_back();
            } else {
                fields.back() += input[i];
            }
        }
        std::vector<CCsvRecord> row;
        FUZZ_CHECK(ReadCsvRecords(JoinCsvRow(fields), row).empty());
        FUZZ_CHECK(row.size() == 1 && row[0].fields == fields);
        // Written for a spreadsheet, every field reads back as it was once its mark is taken off, and none
        // starts as a formula would.
        FUZZ_CHECK(ReadCsvRecords(JoinSpreadsheetRow(fields), row).empty() && row.size() == 1);
        FUZZ_CHECK(row[0].fields.size() == fields.size());
        for (std::size_t i = 0; i < fields.size(); ++i) {
            const std::string& written = row[0].fields[i];
            FUZZ_CHECK(TextOfSpreadsheetField(written) == fields[i]);
            FUZZ_CHECK(written.empty() || std::string("=+-@\t\r").find(written[0]) == std::string::npos);
        }
    }
    return 0;
}
