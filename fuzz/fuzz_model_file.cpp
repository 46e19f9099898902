// The value lookup and the fill rule on arbitrary bytes.
//
// Input: model text, key, baud rate, parity name, power on, power off, VGA, HDMI, separated by 0x1F
// (missing parts are empty). The model text is looked up with the six keys and with the input's key, its
// occurrences are replaced, and it is filled as a template with the values.
#include "FuzzSupport.h"

#include "ModelFile.h"

#include <cstring>

namespace {

const char* const kKeys[] = {kKeyBaudRate, kKeyParity, kKeyOpen, kKeyClose, kKeyRgb, kKeyDefine};

// Searching every occurrence walks the text once per occurrence; a few are enough to check the walk.
constexpr std::size_t kOccurrencesChecked = 16;

// For each byte, whether a character starts there: a GBK lead byte takes the next byte along with it.
std::vector<bool> CharacterStarts(const std::string& text) {
    std::vector<bool> starts(text.size(), false);
    for (std::size_t i = 0; i < text.size();
         i += IsGbkLeadByte(static_cast<unsigned char>(text[i])) ? 2 : 1) {
        starts[i] = true;
    }
    return starts;
}

// The occurrences of key that begin a character, in order, overlapping ones included.
std::vector<std::size_t> Occurrences(const std::string& text, const std::string& key) {
    std::vector<std::size_t> found;
    if (key.empty()) {
        return found;
    }
    const std::vector<bool> starts = CharacterStarts(text);
    for (std::size_t at = text.find(key); at != std::string::npos; at = text.find(key, at + 1)) {
        if (starts[at]) {
            found.push_back(at);
        }
    }
    return found;
}

std::string UpToNul(const std::string& text) {
    return text.substr(0, text.find('\0'));
}

void CheckLookup(const std::string& text, const std::string& key) {
    const std::string body = UpToNul(text);
    const std::vector<std::size_t> occurrences = Occurrences(body, key);

    // A value that the lookup cannot produce, to see that a missing key leaves the output alone.
    const std::string untouched(1, kPartSeparator);
    std::string value = untouched;
    const int result = GetKeyValue(text, key, value);
    if (key.empty()) {
        FUZZ_CHECK(result == 0);
        return;
    }
    if (occurrences.empty()) {
        FUZZ_CHECK(result == -1);
        FUZZ_CHECK(value == untouched);
        return;
    }
    FUZZ_CHECK(result == 0);
    // The value stands right behind the first occurrence and runs to the next CR or the end of the text,
    // so it holds neither a CR nor anything behind the first NUL.
    const std::size_t start = occurrences.front() + key.size();
    FUZZ_CHECK(value.size() <= body.size() - start);
    FUZZ_CHECK(body.compare(start, value.size(), value) == 0);
    FUZZ_CHECK(value.find('\r') == std::string::npos);
    const std::size_t end = start + value.size();
    FUZZ_CHECK(end == body.size() || body[end] == '\r');

    // Searching on from behind each occurrence finds the next one and never one inside a character.
    std::size_t from = 0;
    const std::size_t checked = std::min(occurrences.size(), kOccurrencesChecked);
    for (std::size_t i = 0; i < checked; ++i) {
        FUZZ_CHECK(FindMultibyte(body, key, from) == occurrences[i]);
        from = occurrences[i] + 1;
    }
    if (checked == occurrences.size()) {
        FUZZ_CHECK(FindMultibyte(body, key, from) == std::string::npos);
    }
    FUZZ_CHECK(FindMultibyte(body, key, body.size() + 1) == std::string::npos);
}

bool IsAscii(const std::string& text) {
    for (const char c : text) {
        if (static_cast<unsigned char>(c) >= 0x80) {
            return false;
        }
    }
    return true;
}

// Replacing the key by itself and a marker shows where each replacement went.
void CheckReplace(const std::string& text, const std::string& key) {
    if (key.empty()) {
        std::string same = text;
        FUZZ_CHECK(ReplaceAllMultibyte(same, key, "x") == 0);
        FUZZ_CHECK(same == text);
        return;
    }
    std::string marked = text;
    const int count = ReplaceAllMultibyte(marked, key, key + kPartSeparator);

    std::string unmarked;
    std::vector<std::size_t> places; // where each replaced occurrence began, in the original text
    for (const char c : marked) {
        if (c == kPartSeparator) {
            places.push_back(unmarked.size() - key.size());
        } else {
            unmarked += c;
        }
    }
    FUZZ_CHECK(unmarked == text);
    FUZZ_CHECK(places.size() == static_cast<std::size_t>(count));

    const std::size_t first = FindMultibyte(text, key);
    FUZZ_CHECK((count == 0) == (first == std::string::npos));
    if (count > 0) {
        FUZZ_CHECK(places.front() == first);
    }
    // With an ASCII key every match ends on a character boundary, so the replacements are exactly the
    // occurrences taken left to right without overlap.
    if (IsAscii(key)) {
        std::vector<std::size_t> expected;
        for (const std::size_t at : Occurrences(text, key)) {
            if (expected.empty() || at >= expected.back() + key.size()) {
                expected.push_back(at);
            }
        }
        FUZZ_CHECK(places == expected);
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

    const std::string* const written[] = {&values.baudRate,  nullptr,         &values.openCode,
                                          &values.closeCode, &values.vgaCode, &values.hdmiCode};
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
    for (std::size_t k = 0; k < 6; ++k) {
        const std::string key = kKeys[k];
        const std::string& value = written[k] ? *written[k] : parity;
        if (FindMultibyte(text, key) == std::string::npos) {
            continue;
        }
        std::string loaded;
        FUZZ_CHECK(GetKeyValue(result, key, loaded) == 0);
        FUZZ_CHECK(loaded.compare(0, value.size(), value) == 0);
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitParts(data, size, 8);
    const std::string& text = parts[0];
    const std::string& key = parts[1];

    for (const char* fixed : kKeys) {
        CheckLookup(text, fixed);
        CheckReplace(text, fixed);
    }
    CheckLookup(text, key);
    CheckReplace(text, key);

    const CModelValues values{parts[2], parts[3], parts[4], parts[5], parts[6], parts[7]};
    CheckFill(text, values);
    CheckLookup(FillTemplate(text, values), key);
    return 0;
}
