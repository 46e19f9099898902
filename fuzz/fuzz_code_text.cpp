// The reader of codes as people type them, on arbitrary text.
//
// Input: the text as typed. A text read gives at most kMaxCodeBytes bytes whose model-file hex is what
// today's check takes and reads back as the same bytes; a refusal names a piece that stands in the text
// at its position. Checksum pieces after that hex cover exactly its bytes, and a {crc-hitachi} before it
// leaves them as they are.
#include "FuzzSupport.h"

#include "CodeText.h"
#include "ModelCheck.h"

#include <algorithm>

namespace {

bool OnlyNamedBytes(const std::vector<std::uint8_t>& bytes) {
    for (const std::uint8_t b : bytes) {
        if (b >= 0x20 && b < 0x7F) {
            return false;
        }
    }
    return !bytes.empty();
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string text(reinterpret_cast<const char*>(data), size);
    const CCodeParse parse = ParseCodeText(text);
    if (!parse.ok) {
        const CCodeRefusal& refusal = parse.refusal;
        FUZZ_CHECK(refusal.position >= 1 && refusal.position <= text.size());
        FUZZ_CHECK(!refusal.piece.empty());
        FUZZ_CHECK(text.compare(refusal.position - 1, refusal.piece.size(), refusal.piece) == 0);
        FUZZ_CHECK(!refusal.reason.empty());
        FUZZ_CHECK(!DescribeRefusal(refusal).empty());
        return 0;
    }
    FUZZ_CHECK(parse.bytes.size() <= kMaxCodeBytes);

    // The model file's form reads back as the same bytes, by this reader and by today's check.
    const std::string hex = CodeHex(parse.bytes);
    const CCodeParse again = ParseCodeText(hex);
    FUZZ_CHECK(again.ok);
    FUZZ_CHECK(again.bytes == parse.bytes);
    std::string normalised;
    FUZZ_CHECK(CheckCodeText(hex, normalised).empty());
    FUZZ_CHECK(normalised == hex);

    // Checksums over the hex form: the sum, OR and XOR of its bytes, each over bytes 1 to n alone.
    const std::size_t n = parse.bytes.size();
    if (n >= 1 && n + 3 <= kMaxCodeBytes) {
        unsigned sum = 0;
        unsigned any = 0;
        unsigned odd = 0;
        for (const std::uint8_t b : parse.bytes) {
            sum += b;
            any |= b;
            odd ^= b;
        }
        const std::string range = " 1-" + std::to_string(n) + "}";
        const CCodeParse summed = ParseCodeText(hex + " {sum} {or" + range + " {XOR" + range);
        std::vector<std::uint8_t> expected = parse.bytes;
        expected.insert(expected.end(), {static_cast<std::uint8_t>(sum & 0xFF),
                                         static_cast<std::uint8_t>(any), static_cast<std::uint8_t>(odd)});
        FUZZ_CHECK(summed.ok);
        FUZZ_CHECK(summed.bytes == expected);
    }
    if (n >= 6 && n + 2 <= kMaxCodeBytes) {
        const CCodeParse framed = ParseCodeText("{crc-hitachi} " + hex);
        FUZZ_CHECK(framed.ok);
        FUZZ_CHECK(framed.bytes.size() == n + 2);
        FUZZ_CHECK(std::equal(parse.bytes.begin(), parse.bytes.end(), framed.bytes.begin() + 2));
    }

    // Control and high bytes are shown by names that read back as the same bytes.
    if (OnlyNamedBytes(parse.bytes)) {
        const CCodeParse shown = ParseCodeText(CodeShownText(parse.bytes));
        FUZZ_CHECK(shown.ok);
        FUZZ_CHECK(shown.bytes == parse.bytes);
    }
    return 0;
}
