#include "CsvText.h"

#include "Gbk.h"
#include "ModelFile.h"
#include "Translate.h"

std::string QuoteCsvField(const std::string& text) {
    if (text.find_first_of(",\"\r\n") == std::string::npos) {
        return text;
    }
    std::string quoted = "\"";
    for (const char c : text) {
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
            const std::size_t end = text.find_first_of(",\r\n", pos);
            const std::size_t stop = end == std::string::npos ? text.size() : end;
            field = text.substr(pos, stop - pos);
            pos = stop;
        }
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
    if (pos < text.size() && text[pos] == '\r') {
        ++pos;
    }
    if (pos < text.size() && text[pos] == '\n') {
        ++pos;
    }
    return {};
}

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

bool IsValidUtf8(const std::string& bytes) {
    std::size_t i = 0;
    while (i < bytes.size()) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c < 0x80) {
            ++i;
            continue;
        }
        std::size_t n = 0;
        unsigned char low = 0x80;
        unsigned char high = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            n = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            n = 2;
            low = c == 0xE0 ? 0xA0 : 0x80;  // no overlong form
            high = c == 0xED ? 0x9F : 0xBF; // no surrogate
        } else if (c >= 0xF0 && c <= 0xF4) {
            n = 3;
            low = c == 0xF0 ? 0x90 : 0x80;
            high = c == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (i + n >= bytes.size()) {
            return false;
        }
        for (std::size_t k = 1; k <= n; ++k) {
            const unsigned char t = static_cast<unsigned char>(bytes[i + k]);
            if (k == 1 ? (t < low || t > high) : (t & 0xC0) != 0x80) {
                return false;
            }
        }
        i += n + 1;
    }
    return true;
}

namespace {

bool StartsWithBom(const std::string& bytes) {
    return bytes.compare(0, kUtf8Bom.size(), kUtf8Bom.data(), kUtf8Bom.size()) == 0;
}

} // namespace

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
        decoded.text = StartsWithBom(bytes) ? bytes.substr(kUtf8Bom.size()) : bytes;
        return decoded;
    }
    decoded.gbk = true;
    decoded.text = gbkToUtf8 ? gbkToUtf8(bytes) : std::string();
    if (!gbkToUtf8 || !text::IsValidGbk(bytes, decoded.text)) {
        decoded.problem =
            encoding == CsvEncoding::Gbk
                ? text::translate("CsvText", "文件不是有效的 GBK 文本。")
                : text::translate("CsvText", "文件既不是有效的 UTF-8 文本，也不是有效的 GBK 文本。");
        decoded.text.clear();
    }
    return decoded;
}
