// The hex code reader and the configuration image on arbitrary code texts.
//
// Input: one code per command in the order of kCommands, baud text, parity text, delay text, separated by
// 0x1F (missing parts are empty). The codes go into the image as they are (a code set that did not pass
// the check) and, when the texts pass the library's check, as the check gives them. The numbers of the
// unchecked set are the texts' first bytes; the delay's also places a lone record in a small buffer, and the
// delay text's length chooses the protocol version of a whole download over a line that accepts everything.
#include "FuzzSupport.h"

#include "CodeText.h"
#include "ConfigImage.h"
#include "Download.h"
#include "ModelCheck.h"
#include "Wire.h"

#include <algorithm>

namespace {

constexpr std::size_t kMaxImageBytes = kImageHeaderSize + kCommandCount * kMaxRecordBytes; // 528
// The tag a lone record is placed with.
constexpr std::uint8_t kRecordTag = RowOf(Command::Hdmi).wireTag;

std::vector<const std::string*> CodesOf(const CCheckedModel& model) {
    std::vector<const std::string*> codes;
    for (const std::string& code : model.codes) {
        codes.push_back(&code);
    }
    return codes;
}

// Up to the first four bytes of a text, least significant first.
std::uint32_t NumberOf(const std::string& text) {
    std::uint32_t value = 0;
    for (std::size_t i = 0; i < text.size() && i < 4; ++i) {
        value |= static_cast<std::uint32_t>(static_cast<unsigned char>(text[i])) << (8 * i);
    }
    return value;
}

// The pieces between single spaces; none for an empty text.
std::vector<std::string> Pieces(const std::string& text) {
    std::vector<std::string> pieces;
    if (text.empty()) {
        return pieces;
    }
    std::size_t start = 0;
    for (;;) {
        const std::size_t space = text.find(' ', start);
        pieces.push_back(text.substr(start, space == std::string::npos ? std::string::npos : space - start));
        if (space == std::string::npos) {
            return pieces;
        }
        start = space + 1;
    }
}

// The byte a piece becomes: its last two digits, 0x00 when empty, 0xFF when any byte is not a digit.
std::uint8_t ExpectedByte(const std::string& piece) {
    int value = 0;
    for (const char c : piece) {
        const int digit = HexDigitValue(c);
        if (digit < 0) {
            return 0xFF;
        }
        value = (value * 16 + digit) & 0xFF;
    }
    return static_cast<std::uint8_t>(value);
}

void CheckPieces(const std::string& text) {
    const std::vector<std::string> pieces = Pieces(text);
    FUZZ_CHECK(CodeByteCount(text) == pieces.size());
    for (const std::string& piece : pieces) {
        const std::int32_t value = HexTokenValue(piece);
        const bool malformed =
            std::any_of(piece.begin(), piece.end(), [](char c) { return HexDigitValue(c) < 0; });
        if (malformed) {
            FUZZ_CHECK(value == -1);
        } else {
            FUZZ_CHECK(static_cast<std::uint8_t>(value & 0xFF) == ExpectedByte(piece));
        }
    }
}

// Whether every code fits its record.
bool AllFit(const CCheckedModel& model) {
    for (const std::string* text : CodesOf(model)) {
        if (Pieces(*text).size() > kMaxCodeBytes) {
            return false;
        }
    }
    return true;
}

std::uint32_t ReadUint32(const std::vector<std::uint8_t>& image, std::size_t at) {
    return image[at] | image[at + 1] << 8 | image[at + 2] << 16 |
           static_cast<std::uint32_t>(image[at + 3]) << 24;
}

void CheckImage(const std::vector<std::uint8_t>& image, const CCheckedModel& model, std::uint32_t delay) {
    FUZZ_CHECK(image.size() >= kImageHeaderSize + kCommandCount * 2 && image.size() <= kMaxImageBytes);
    FUZZ_CHECK(ReadUint32(image, 0) == kImageMarker);
    FUZZ_CHECK(ReadUint32(image, 4) == model.baudRate);
    FUZZ_CHECK(ReadUint32(image, 8) == model.parity);
    FUZZ_CHECK(ReadUint32(image, 12) == delay);
    FUZZ_CHECK(ReadUint32(image, 16) == image.size());

    std::size_t position = kImageHeaderSize;
    const std::vector<const std::string*> texts = CodesOf(model);
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        const std::vector<std::string> pieces = Pieces(*texts[i]);
        FUZZ_CHECK(image.size() - position >= 2);
        FUZZ_CHECK(image[position] == kCommands[i].wireTag);
        const std::size_t length = image[position + 1];
        FUZZ_CHECK(length == 2 + pieces.size() && length <= kMaxRecordBytes);
        FUZZ_CHECK(image.size() - position >= length);
        for (std::size_t k = 0; k < pieces.size(); ++k) {
            FUZZ_CHECK(image[position + 2 + k] == ExpectedByte(pieces[k]));
        }
        position += length;
    }
    FUZZ_CHECK(position == image.size());
}

// A lone record in a buffer of exactly its size (so ASan sees any byte past it), at any position.
void CheckRecordPlacement(const std::string& text, std::uint32_t where) {
    const std::size_t size = where % 200;
    const std::size_t position = (where >> 8) % (size + 3);
    const std::uint8_t filler = 0xA5;
    std::vector<std::uint8_t> buffer(size, filler);
    const std::size_t length = 2 + Pieces(text).size();
    const bool fits = length <= kMaxRecordBytes && position <= size && size - position >= length;
    try {
        const std::int8_t written = ParseCodeRecord(kRecordTag, text, buffer, position);
        FUZZ_CHECK(fits);
        FUZZ_CHECK(static_cast<std::size_t>(written) == length);
        for (std::size_t i = 0; i < size; ++i) {
            FUZZ_CHECK((i >= position && i < position + length) || buffer[i] == filler);
        }
        FUZZ_CHECK(buffer[position] == kRecordTag && buffer[position + 1] == length);
    } catch (const std::length_error&) {
        FUZZ_CHECK(!fits);
        FUZZ_CHECK(std::all_of(buffer.begin(), buffer.end(), [](std::uint8_t b) { return b == filler; }));
    }
}

// A unit that starts at once and acknowledges everything.
class CAcceptingLine : public CSenderLine {
public:
    void Write(const std::vector<std::uint8_t>& bytes) override { m_writes.push_back(bytes); }
    std::uint8_t WaitForReply(std::uint32_t, std::uint8_t& timedOut) override {
        timedOut = 0;
        return m_bStarted ? kAck : (m_bStarted = true, kNak);
    }
    void ShowMessage(const std::string& text) override { m_messages.push_back(text); }
    void Pause(std::uint32_t ms) override { m_pauses.push_back({m_writes.size(), ms}); }

    std::vector<std::vector<std::uint8_t>> m_writes;
    std::vector<std::string> m_messages;
    std::vector<std::pair<std::size_t, std::uint32_t>> m_pauses; // writes before the pause, its length

private:
    bool m_bStarted = false;
};

// The whole download: nothing is sent for a code that does not fit, otherwise the frames, the pause and
// exactly the image of the code set in the blocks.
void CheckDownload(const CCheckedModel& model, const CDownloadSettings& settings) {
    const bool fits = AllFit(model);
    CAcceptingLine line;
    try {
        const CTransferResult result = RunDownload(line, settings, model);
        FUZZ_CHECK(fits);
        FUZZ_CHECK(result.m_outcome == CTransferOutcome::Completed);
        FUZZ_CHECK(line.m_messages.size() == 1 && line.m_messages[0] == kMsgCompleted);
    } catch (const std::length_error&) {
        FUZZ_CHECK(!fits);
        FUZZ_CHECK(line.m_writes.empty());
        return;
    }
    FUZZ_CHECK(line.m_writes.size() >= 4);
    FUZZ_CHECK(line.m_writes[0] == PrepareFrame(settings.m_nProtocol));
    FUZZ_CHECK(line.m_writes[1] == std::vector<std::uint8_t>(kFrameStart.begin(), kFrameStart.end()));
    FUZZ_CHECK(line.m_pauses.size() == 1 && line.m_pauses[0].first == 1 &&
               line.m_pauses[0].second >= kPreparePauseMs);

    const std::vector<std::uint8_t> image = BuildConfigImage(model, settings.m_nDelaySeconds);
    CheckImage(image, model, settings.m_nDelaySeconds);
    std::vector<std::uint8_t> sent;
    for (std::size_t i = 2; i + 1 < line.m_writes.size(); ++i) {
        const std::vector<std::uint8_t>& block = line.m_writes[i];
        FUZZ_CHECK(block.size() == kBlockSize);
        sent.insert(sent.end(), block.begin() + 3, block.begin() + 3 + kBlockDataSize);
    }
    FUZZ_CHECK(line.m_writes.back() == std::vector<std::uint8_t>{kEot});
    FUZZ_CHECK(sent.size() == (image.size() / kBlockDataSize + 1) * kBlockDataSize);
    FUZZ_CHECK(std::equal(image.begin(), image.end(), sent.begin()));
    FUZZ_CHECK(sent[image.size()] == kSub);
    FUZZ_CHECK(std::all_of(sent.begin() + static_cast<std::ptrdiff_t>(image.size()) + 1, sent.end(),
                           [](std::uint8_t b) { return b == 0; }));
}

// An image of the code set, byte for byte, or std::length_error exactly when a code does not fit.
void CheckBuild(const CCheckedModel& model, std::uint32_t delay) {
    try {
        CheckImage(BuildConfigImage(model, delay), model, delay);
        FUZZ_CHECK(AllFit(model));
    } catch (const std::length_error&) {
        FUZZ_CHECK(!AllFit(model));
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::vector<std::string> parts = SplitParts(data, size, kCommandCount + 3);
    const std::string& baudText = parts[kCommandCount];
    const std::string& parityText = parts[kCommandCount + 1];
    const std::string& delayText = parts[kCommandCount + 2];
    CodeSet codes;
    std::copy(parts.begin(), parts.begin() + kCommandCount, codes.begin());
    const std::uint32_t delay = NumberOf(delayText);
    const CDownloadSettings settings{static_cast<int>(delayText.size() % 3), delay};

    // The codes as they came, with the texts' first bytes as numbers.
    const CCheckedModel raw{NumberOf(baudText), NumberOf(parityText), codes};
    for (const std::string* text : CodesOf(raw)) {
        CheckPieces(*text);
    }
    CheckBuild(raw, delay);
    CheckRecordPlacement(raw.codes[Command::PowerOn], delay);
    CheckDownload(raw, settings);

    // The code set the check gives: every code fits, and each piece is one or two hex digits.
    const CModelText text{baudText, parityText, codes};
    CCheckedModel checked;
    if (CheckModel("fuzz", text, checked).empty()) {
        FUZZ_CHECK(AllFit(checked));
        for (const std::string* code : CodesOf(checked)) {
            for (const std::string& piece : Pieces(*code)) {
                FUZZ_CHECK(piece.size() >= 1 && piece.size() <= 2 && HexTokenValue(piece) >= 0);
            }
        }
        CheckBuild(checked, delay);
        CheckDownload(checked, settings);
    }
    return 0;
}
