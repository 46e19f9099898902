/*
 * Turns rows of fields into CSV text and back, and decides the encoding of a file's bytes before
 * they are read. DecodeCsvBytes yields UTF-8 text without a byte order mark, or a translated
 * problem. ReadCsvRecords then walks such text with ReadCsvRecord, which moves a shared position
 * past one record per call. On the way out, JoinSpreadsheetRow guards each field and passes the
 * row to JoinCsvRow for quoting. Readers report failure by returning a message; an empty string
 * means success.
 */
#include "CsvText.h"

#include "Gbk.h"
#include "ModelCheck.h"
#include "ModelFile.h"
#include "Translate.h"

#include <algorithm>
#include <string_view>
#include <utility>

// The offset must not exceed bytes.size(), or compare throws std::out_of_range. Fewer bytes left
// than the mark has simply compare unequal.
bool StartsWithUtf8Bom(const std::string& bytes, std::size_t from) {
    return bytes.compare(from, kUtf8Bom.size(), kUtf8Bom.data(), kUtf8Bom.size()) == 0;
}

std::string QuoteCsvField(const std::string& text) {
    // Only a comma, a quote or a line break forces quotes; blanks at the ends and empty fields go
    // out bare.
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
        // An inner quote is doubled, so a"b becomes "a""b".
        if (c == '"') {
            quoted += '"';
        }
        quoted += c;
    }
    return quoted + '"';
}

std::string JoinCsvRow(const std::vector<std::string>& fields) {
    std::string row;
    for (std::size_t i = 0; i < fields.size(); ++i) {
        if (i > 0) {
            row += ',';
        }
        row += QuoteCsvField(fields[i]);
    }
    return row + "\r\n";
}

// Reads from pos up to and including the line end. The caller sets record.row beforehand, as it is
// used in the messages; the other members are reset here. After a problem, pos stands inside the
// bad record, so reading cannot go on from there.
std::string ReadCsvRecord(const std::string& text, std::size_t& pos, CCsvRecord& record, std::size_t keep) {
    record.fields.clear();
    record.dropped = 0;
    record.droppedText = false;
    const std::size_t row = record.row;
    for (;;) {
        std::string field;
        if (pos < text.size() && text[pos] == '"') {
            ++pos;
            for (;;) {
                if (pos >= text.size()) {
                    return text::Format(
                        text::translate("CsvText", "第 %1 行：引号中的字段没有结束（缺少后引号）。"),
                        {std::to_string(row)});
                }
                if (text[pos] == '"') {
                    // Two quotes in a row are one literal quote; a single one closes the field.
                    // Commas and line breaks met in this loop are plain content.
                    if (pos + 1 < text.size() && text[pos + 1] == '"') {
                        field += '"';
                        pos += 2;
                        continue;
                    }
                    ++pos;
                    break;
                }
                field += text[pos++];
            }
            if (pos < text.size() && text[pos] != ',' && text[pos] != '\r' && text[pos] != '\n') {
                return text::Format(text::translate("CsvText", "第 %1 行：后引号之后应是逗号或行尾。"),
                                    {std::to_string(row)});
            }
        } else {
            // A quote that is not the field's first character is ordinary text here: a"b is read
            // as it stands. At the end of the text the field is empty, so "a," gives two fields.
            const std::size_t end = text.find_first_of(",\r\n", pos);
            const std::size_t stop = end == std::string::npos ? text.size() : end;
            field = text.substr(pos, stop - pos);
            pos = stop;
        }
        // Fields past keep are parsed but only counted. With keep 2, the record 1,2, ,x gives
        // dropped 2, and droppedText becomes true because of the x.
        if (record.fields.size() < keep) {
            record.fields.push_back(std::move(field));
        } else {
            ++record.dropped;
            record.droppedText = record.droppedText || !TrimBlanks(field).empty();
        }
        if (pos < text.size() && text[pos] == ',') {
            ++pos;
            continue;
        }
        break;
    }
    // CR LF, a lone CR and a lone LF each end one record.
    if (pos < text.size() && text[pos] == '\r') {
        ++pos;
    }
    if (pos < text.size() && text[pos] == '\n') {
        ++pos;
    }
    return {};
}

std::string SpreadsheetField(const std::string& text) {
    // Spreadsheet programs may take a cell starting with one of these signs as a formula, so =1+2
    // is written '=1+2. The apostrophe is in the set so that text starting with one gains a
    // second, and TextOfSpreadsheetField, which removes just one, restores it.
    if (!text.empty() && std::string_view("=+-@\t\r'").find(text.front()) != std::string_view::npos) {
        return "'" + text;
    }
    return text;
}

std::string TextOfSpreadsheetField(const std::string& field) {
    return !field.empty() && field.front() == '\'' ? field.substr(1) : field;
}

std::string JoinSpreadsheetRow(const std::vector<std::string>& fields) {
    std::vector<std::string> guarded;
    guarded.reserve(fields.size());
    for (const std::string& field : fields) {
        guarded.push_back(SpreadsheetField(field));
    }
    // Guarding comes before quoting: once quoted, a field would start with a quote and its first
    // real character would go unnoticed.
    return JoinCsvRow(guarded);
}

// Rows are numbered from 1 by record, so a line break inside quotes does not advance the number.
// An empty line is a record with one empty field. On a problem, the records read before it stay in
// the vector.
std::string ReadCsvRecords(const std::string& text, std::vector<CCsvRecord>& records) {
    records.clear();
    std::size_t pos = 0;
    std::size_t row = 1;
    while (pos < text.size()) {
        CCsvRecord record;
        record.row = row;
        if (std::string problem = ReadCsvRecord(text, pos, record); !problem.empty()) {
            return problem;
        }
        records.push_back(std::move(record));
        ++row;
    }
    return {};
}

namespace {

// "2、5、9" of the first rows, "等" behind them when there are more.
std::string RowList(const std::vector<std::size_t>& rows) {
    constexpr std::size_t kShown = 8;
    std::string list;
    for (std::size_t i = 0; i < rows.size() && i < kShown; ++i) {
        list += (i > 0 ? text::translate("CsvText", "、") : std::string()) + std::to_string(rows[i]);
    }
    // Nine rows show the first eight and the suffix.
    return rows.size() > kShown ? text::Format(text::translate("CsvText", "%1 等"), {list}) : list;
}

// Why bytes that are no UTF-8 as a whole are no one encoding either: some rows read as UTF-8 (with
// characters beyond ASCII) and others only as GBK. Empty when the rows agree. The separators of CSV are
// ASCII and no byte of a GBK or UTF-8 character is one, so the rows are found in the bytes themselves.
std::string MixedEncodings(const std::string& bytes) {
    std::vector<CCsvRecord> records;
    // Bytes that do not parse as CSV give no verdict here, and the caller goes on to try GBK.
    if (!ReadCsvRecords(StartsWithUtf8Bom(bytes) ? bytes.substr(kUtf8Bom.size()) : bytes, records).empty()) {
        return {};
    }
    std::vector<std::size_t> utf8Rows;
    std::vector<std::size_t> gbkRows;
    for (const CCsvRecord& record : records) {
        std::string row;
        for (const std::string& field : record.fields) {
            row += field;
        }
        // Pure ASCII rows read the same in both encodings, so they count for neither side.
        const bool ascii = std::all_of(row.begin(), row.end(), [](char c) { return (c & 0x80) == 0; });
        if (!ascii) {
            (IsValidUtf8(row) ? utf8Rows : gbkRows).push_back(record.row);
        }
    }
    if (utf8Rows.empty() || gbkRows.empty()) {
        return {};
    }
    return text::Format(text::translate("CsvText",
                                        "文件混用了两种编码：第 %1 行是 UTF-8 文本，第 %2 行只能读作 "
                                        "GBK。请把文件存成一种编码，或用 --encoding utf-8|gbk 指定。"),
                        {RowList(utf8Rows), RowList(gbkRows)});
}

} // namespace

// Detect prefers UTF-8, so plain ASCII comes out with gbk false. An encoding named by the caller
// is held to, with no fallback to the other.
CDecodedCsv DecodeCsvBytes(const std::string& bytes, CsvEncoding encoding, GbkDecoder gbkToUtf8) {
    CDecodedCsv decoded;
    const bool utf8 =
        encoding == CsvEncoding::Utf8 || (encoding == CsvEncoding::Detect && IsValidUtf8(bytes));
    if (utf8) {
        if (!IsValidUtf8(bytes)) {
            decoded.problem = text::translate(
                "CsvText", "文件不是有效的 UTF-8 文本（GBK 文件请用 --encoding gbk，或不给 --encoding）。");
            return decoded;
        }
        decoded.text = StartsWithUtf8Bom(bytes) ? bytes.substr(kUtf8Bom.size()) : bytes;
        return decoded;
    }
    decoded.gbk = true;
    // Asked only when detecting: with GBK named explicitly, the row comparison is skipped.
    if (encoding == CsvEncoding::Detect) {
        decoded.problem = MixedEncodings(bytes);
        if (!decoded.problem.empty()) {
            return decoded;
        }
    }
    decoded.text = gbkToUtf8 ? gbkToUtf8(bytes) : std::string();
    // The converted text is checked against the source bytes before it is accepted. A null decoder
    // ends in the same refusal, and text is cleared so that a problem never comes with partial
    // text.
    if (!gbkToUtf8 || !text::IsValidGbk(bytes, decoded.text)) {
        decoded.problem =
            encoding == CsvEncoding::Gbk
                ? text::translate("CsvText", "文件不是有效的 GBK 文本。")
                : text::translate("CsvText", "文件既不是有效的 UTF-8 文本，也不是有效的 GBK 文本。");
        decoded.text.clear();
    }
    return decoded;
}

// For valid UTF-8 this takes over the caller's buffer instead of copying it, and cuts the mark off
// in place. Otherwise bytes has not been moved from, and the const overload decides and words the
// problem.
CDecodedCsv DecodeCsvBytes(std::string&& bytes, CsvEncoding encoding, GbkDecoder gbkToUtf8) {
    if ((encoding == CsvEncoding::Utf8 || encoding == CsvEncoding::Detect) && IsValidUtf8(bytes)) {
        CDecodedCsv decoded;
        decoded.text = std::move(bytes);
        if (StartsWithUtf8Bom(decoded.text)) {
            decoded.text.erase(0, kUtf8Bom.size());
        }
        return decoded;
    }
    return DecodeCsvBytes(static_cast<const std::string&>(bytes), encoding, gbkToUtf8);
}
