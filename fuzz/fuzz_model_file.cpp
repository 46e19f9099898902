// The value lookup and the fill rule on arbitrary bytes.
//
// Input: model text, key, baud rate, parity name, then one code per command in the order of kCommands,
// separated by 0x1F (missing parts are empty). The model text is looked up with every key and with the
// input's key, its
// lines that begin with a key are filled with a marker, and it is filled as a template with the values.
#include "FuzzSupport.h"

#include "ModelFile.h"

#include <cstring>
#include <vector>

namespace {

const std::vector<const char*> kKeys = [] {
    std::vector<const char*> keys = {kKeyBaudRate, kKeyParity};
    for (const CCommandRow& command : kCommands) {
        keys.push_back(command.fileKey);
    }
    return keys;
}();

std::string UpToNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

bool IsBlankByte(char c) {
    return c == ' ' || c == '\t';
}

// The lines of a text, the simple way: split at every CR and LF, after a UTF-8 byte-order mark. Each is
// given with where its text begins behind its blanks.
std::vector<std::pair<std::size_t, std::size_t>> LineTexts(const std::string& text) {
    std::vector<std::pair<std::size_t, std::size_t>> lines; // (text start, line end)
    std::size_t start = text.compare(0, 3, "\xEF\xBB\xBF") == 0 ? 3 : 0;
    for (;;) {
        std::size_t end = start;
        while (end < text.size() && text[end] != '\r' && text[end] != '\n') {
            ++end;
        }
        std::size_t p = start;
        while (p < end && IsBlankByte(text[p])) {
            ++p;
        }
        lines.emplace_back(p, end);
        if (end == text.size()) {
            return lines;
        }
        start = end + 1;
    }
}

// Where the lines that begin with key have the key.
std::vector<std::size_t> KeyLines(const std::string& text, const std::string& key) {
    std::vector<std::size_t> found;
    if (key.empty()) {
        return found;
    }
    for (const auto& line : LineTexts(text)) {
        const std::size_t p = line.first;
        if (text.compare(p, key.size(), key) == 0) {
            found.push_back(p);
        }
    }
    return found;
}

void CheckLookup(const std::string& text, const std::string& key) {
    const std::string body = UpToNul(text);
    const std::vector<std::size_t> places = KeyLines(body, key);

    // A value that the lookup cannot produce, to see that a missing key leaves the output alone.
    const std::string untouched(1, kPartSeparator);
    std::string value = untouched;
    const int result = GetKeyValue(text, key, value);
    FUZZ_CHECK(FindKeyLine(body, key) == (places.empty() ? std::string::npos : places.front()));
    if (places.empty()) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(value == untouched);
        return;
    }
    FUZZ_CHECK(result == 0);
    // The value is the rest of the first line that begins with the key, without its outer blanks: it holds
    // no line end, begins and ends with no blank, and stands in that line.
    const std::size_t start = places.front() + key.size();
    const std::size_t end = body.find_first_of("\r\n", start);
    const std::string rest = body.substr(start, end == std::string::npos ? std::string::npos : end - start);
    FUZZ_CHECK(value.find_first_of("\r\n") == std::string::npos);
    FUZZ_CHECK(value.empty() || (!IsBlankByte(value.front()) && !IsBlankByte(value.back())));
    FUZZ_CHECK(rest.find(value) != std::string::npos);
    FUZZ_CHECK(TrimBlanks(rest) == value);
}

// Filling a key with a marker shows where each value went: right behind the key of each line that begins
// with it, and nowhere else.
void CheckFillKey(const std::string& text, const std::string& key) {
    std::string marked = text;
    const int count = FillKey(marked, key, std::string(1, kPartSeparator));

    std::string unmarked;
    std::vector<std::size_t> places; // where each filled key began, in the original text
    for (const char c : marked) {
        if (c == kPartSeparator) {
            places.push_back(unmarked.size() - key.size());
        } else {
            unmarked += c;
        }
    }
    FUZZ_CHECK(unmarked == text);
    FUZZ_CHECK(places.size() == static_cast<std::size_t>(count));
    if (text.find(kPartSeparator) == std::string::npos) {
        FUZZ_CHECK(places == KeyLines(text, key));
    }
}

// Whether small appears in big in order, not necessarily contiguously.
bool IsSubsequence(const std::string& small, const std::string& big) {
    std::size_t i = 0;
    for (std::size_t j = 0; i < small.size() && j < big.size(); ++j) {
        if (small[i] == big[j]) {
            ++i;
        }
    }
    return i == small.size();
}

// Digits and spaces: no key holds one, so such values cannot make or break an occurrence of a key.
bool IsPlain(const std::string& value) {
    return value.find_first_not_of("0123456789 ") == std::string::npos;
}

void CheckFill(const std::string& templateBytes, const CModelValues& values) {
    const std::string result = FillTemplate(templateBytes, values);

    // Text mode: the text ends at the first NUL or Ctrl-Z and a CR LF is read as LF.
    const std::string text = TextModeDecode(templateBytes);
    const std::size_t stop = templateBytes.find_first_of(std::string("\0\x1A", 2));
    const std::string read = templateBytes.substr(0, stop);
    FUZZ_CHECK(text.find_first_of(std::string("\0\x1A", 2)) == std::string::npos);
    FUZZ_CHECK(text.size() <= read.size());
    FUZZ_CHECK(IsSubsequence(text, read));

    // Every line of the written file ends in CR LF.
    for (std::size_t i = result.find('\n'); i != std::string::npos; i = result.find('\n', i + 1)) {
        FUZZ_CHECK(i > 0 && result[i - 1] == '\r');
    }
    // Filling only inserts: the template's text is all there, in order, and the written file covers all
    // that was read of the old one.
    FUZZ_CHECK(IsSubsequence(TextModeEncode(text), result));
    FUZZ_CHECK(result.size() >= read.size());

    std::vector<const std::string*> written = {&values.baudRate, nullptr};
    for (const std::string& code : values.codes) {
        written.push_back(&code);
    }
    const std::string parity = ParityDigit(values.parityName);
    bool plain = true;
    for (const std::string* value : written) {
        plain = plain && (value == nullptr || IsPlain(*value));
    }
    if (!plain) {
        return;
    }
    // Loading the file back finds each key of the template with its new value in front of whatever the
    // template held behind the key.
    for (std::size_t k = 0; k < kKeys.size(); ++k) {
        const std::string key = kKeys[k];
        const std::string& value = written[k] ? *written[k] : parity;
        if (FindKeyLine(text, key) == std::string::npos) {
            continue;
        }
        std::string loaded;
        FUZZ_CHECK(GetKeyValue(result, key, loaded) == 0);
        const std::string trimmed = TrimBlanks(value);
        if (!value.empty() && !IsBlankByte(value.front())) {
            FUZZ_CHECK(loaded.compare(0, trimmed.size(), trimmed) == 0);
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    constexpr std::size_t kFirstCode = 4;
    const std::vector<std::string> parts = SplitParts(data, size, kFirstCode + kCommandCount);
    const std::string& text = parts[0];
    const std::string& key = parts[1];

    for (const char* fixed : kKeys) {
        CheckLookup(text, fixed);
        CheckFillKey(text, fixed);
    }
    CheckLookup(text, key);
    CheckFillKey(text, key);

    CModelValues values{parts[2], parts[3], {}};
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        values.codes[i] = parts[kFirstCode + i];
    }
    CheckFill(text, values);
    CheckLookup(FillTemplate(text, values), key);
    return 0;
}
