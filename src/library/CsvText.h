// CSV text as spreadsheets write and read it (RFC 4180), and the encodings a shared library comes in.
// Plain C++17; text inside the program is UTF-8.
#pragma once

#include "TextBytes.h"
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

// The UTF-8 byte-order mark. A CSV file a spreadsheet is to open as UTF-8 begins with it; a model file or
// template that begins with it is read from behind it.
constexpr std::string_view kUtf8Bom = "\xEF\xBB\xBF";
// True when bytes begin with kUtf8Bom.
bool StartsWithUtf8Bom(const std::string& bytes, std::size_t from = 0);

// One field: in double quotes, its quotes doubled, when it holds a comma, a quote, a CR or an LF; as it
// is otherwise.
std::string QuoteCsvField(const std::string& text);
// The fields, each quoted as needed, joined by commas and ended by CR LF.
std::string JoinCsvRow(const std::vector<std::string>& fields);

// A text field as a spreadsheet is to show it: one that begins with =, +, -, @, a tab or a CR would be
// taken for a formula there, and gets a leading ' (the spreadsheets' mark for text); one that begins with
// ' gets another, so that TextOfSpreadsheetField gives every text back as it was.
std::string SpreadsheetField(const std::string& text);
// The text of a field SpreadsheetField wrote: one leading ' taken off.
std::string TextOfSpreadsheetField(const std::string& field);
// JoinCsvRow of the fields, each made a SpreadsheetField first.
std::string JoinSpreadsheetRow(const std::vector<std::string>& fields);

// One record of a CSV text and the row it is (1 for the first record; a line break inside a quoted field
// does not start a new row, as a spreadsheet counts them).
struct CCsvRecord {
    std::size_t row = 0;
    std::vector<std::string> fields;
    // ReadCsvRecord with a limit: how many fields there were behind the kept ones, and whether one of them
    // held more than blanks (spaces and tabs).
    std::size_t dropped = 0;
    bool droppedText = false;
};

// Reads the records of text. Records end at CR LF, LF or CR; a quoted field may hold commas, doubled quotes
// and line breaks; a quote inside an unquoted field is a plain character. An empty line is a record of
// one empty field. Returns an empty string, or why the text is no CSV (a quoted field that never ends, or
// something other than a comma or the line's end behind a closing quote), naming the row; records then
// holds the rows before it.
std::string ReadCsvRecords(const std::string& text, std::vector<CCsvRecord>& records);
// The same, one record at a time, for a text too large to hold all its records at once: reads the record
// of row record.row that begins at pos (pos < text.size()) into record.fields and moves pos behind its line
// end. Fields behind the first keep are read but only counted (a row of a million commas costs no million
// strings). Returns an empty string, or why the text is no CSV there.
std::string ReadCsvRecord(const std::string& text, std::size_t& pos, CCsvRecord& record,
                          std::size_t keep = static_cast<std::size_t>(-1));

// How a CSV file's bytes are read.
enum class CsvEncoding {
    Detect, // valid UTF-8 (a leading byte-order mark allowed) as UTF-8, anything else as GBK
    Utf8,
    Gbk,
};

// A CSV file's text in UTF-8.
struct CDecodedCsv {
    std::string text;    // without a byte-order mark
    bool gbk = false;    // read as GBK
    std::string problem; // empty when the bytes could be read, else why not
};

// Reads bytes as encoding says. UTF-8 (detected or asked for) loses its byte-order mark; UTF-8 asked for
// that is not valid, or GBK that holds bytes no GBK character has, is a problem. Detected, a file of rows
// that read as UTF-8 and rows that read only as GBK is a problem too, naming the rows of each.
CDecodedCsv DecodeCsvBytes(const std::string& bytes, CsvEncoding encoding, GbkDecoder gbkToUtf8);
// The same, taking the bytes: UTF-8 becomes the text in place (a large file is not held twice).
CDecodedCsv DecodeCsvBytes(std::string&& bytes, CsvEncoding encoding, GbkDecoder gbkToUtf8);
