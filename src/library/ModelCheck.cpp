#include "ModelCheck.h"

#include "CodeText.h"
#include "ModelFile.h"
#include "Translate.h"

#include <vector>

using text::Format;
using text::translate;

namespace {

bool IsBlank(char c) {
    return c == ' ' || c == '\t';
}

bool IsHexDigit(char c) {
    return HexDigitValue(c) >= 0;
}

bool IsDecimalDigit(char c) {
    return c >= '0' && c <= '9';
}

// Digits only, at least one; value saturates above max so that a long number cannot wrap.
bool DecimalDigits(const std::string& text, std::uint32_t max, std::uint32_t& value) {
    if (text.empty()) {
        return false;
    }
    std::uint64_t v = 0;
    for (const char c : text) {
        if (!IsDecimalDigit(c)) {
            return false;
        }
        v = v * 10 + static_cast<std::uint64_t>(c - '0');
        if (v > max) {
            v = std::uint64_t{max} + 1;
        }
    }
    value = static_cast<std::uint32_t>(v);
    return true;
}

const char kCodeHint[] =
    QT_TRANSLATE_NOOP("ModelCheck", "代码应为以空格分开的十六进制字节，例如：02 50 57 52 03");

std::string Refusal(const std::string& modelName, const char* label, const char* key, const std::string& text,
                    const std::string& reason) {
    const char* shownLabel = translate("ModelCheck", label);
    if (text.empty()) {
        return Format(translate("ModelCheck", "型号“%1”的%2（%3）是空的：%4"),
                      {modelName, shownLabel, key, reason});
    }
    return Format(translate("ModelCheck", "型号“%1”的%2（%3）“%4”无效：%5"),
                  {modelName, shownLabel, key, ShownValue(text), reason});
}

} // namespace

CModelText ReadModelText(const std::string& fileBytes) {
    // Every key in one pass over the lines.
    constexpr std::size_t kKeys = 4 + kCommandCount;
    const char* keys[kKeys] = {kKeyBaudRate, kKeyParity, kKeyModels, kKeySource};
    std::string values[kKeys];
    bool found[kKeys];
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        keys[4 + i] = kCommands[i].fileKey;
    }
    GetKeyValues(fileBytes, keys, kKeys, values, found);
    CModelText model;
    model.baudRate = std::move(values[0]);
    model.parity = std::move(values[1]);
    model.models = std::move(values[2]);
    model.source = std::move(values[3]);
    for (std::size_t i = 0; i < kCommandCount; ++i) {
        model.codes[kCommands[i].command] = std::move(values[4 + i]);
    }
    return model;
}

std::string CheckBaudRateText(const std::string& text, std::uint32_t& rate) {
    std::uint32_t value = 0;
    if (!DecimalDigits(TrimBlanks(text), kMaxModelBaudRate, value) || value < 1 ||
        value > kMaxModelBaudRate) {
        return Format(translate("ModelCheck", "波特率应为 1 到 %1 之间的整数，只能有十进制数字。"),
                      {std::to_string(kMaxModelBaudRate)});
    }
    rate = value;
    return {};
}

std::string CheckParityText(const std::string& text, std::uint32_t& parity) {
    std::uint32_t value = 0;
    if (!DecimalDigits(TrimBlanks(text), kMaxParityCode, value) || value > kMaxParityCode) {
        return translate("ModelCheck", "校验应为 0 到 4 之间的数字：0 无校验（NONE），1 奇校验（ODD），"
                                       "2 偶校验（EVEN），3 MARK，4 SPACE。");
    }
    parity = value;
    return {};
}

std::string CheckCodeText(const std::string& text, std::string& normalised) {
    std::string out;
    std::size_t count = 0;
    std::size_t pos = 0;
    for (;;) {
        while (pos < text.size() && IsBlank(text[pos])) {
            ++pos;
        }
        if (pos >= text.size()) {
            break;
        }
        std::size_t end = pos;
        while (end < text.size() && !IsBlank(text[end])) {
            ++end;
        }
        const std::string piece = text.substr(pos, end - pos);
        if (piece.size() > 2 || !IsHexDigit(piece[0]) || (piece.size() == 2 && !IsHexDigit(piece[1]))) {
            return Format(translate("ModelCheck", "其中“%1”不是一或两位的十六进制数。"),
                          {ShownValue(piece)}) +
                   translate("ModelCheck", kCodeHint);
        }
        if (!out.empty()) {
            out += ' ';
        }
        out += piece;
        ++count;
        pos = end;
    }
    if (count > kMaxCodeBytes) {
        return Format(translate("ModelCheck", "代码太长：有 %1 个字节，最多 %2 个。"),
                      {std::to_string(count), std::to_string(kMaxCodeBytes)});
    }
    normalised = out;
    return {};
}

std::string CheckModel(const std::string& modelName, const CModelText& model, CCheckedModel& checked) {
    CCheckedModel result;
    if (std::string reason = CheckBaudRateText(model.baudRate, result.baudRate); !reason.empty()) {
        return Refusal(modelName, QT_TRANSLATE_NOOP("ModelCheck", "波特率"), kKeyBaudRate, model.baudRate,
                       reason);
    }
    if (std::string reason = CheckParityText(model.parity, result.parity); !reason.empty()) {
        return Refusal(modelName, QT_TRANSLATE_NOOP("ModelCheck", "校验"), kKeyParity, model.parity, reason);
    }
    for (const CCommandRow& row : kCommands) {
        const std::string& text = model.codes[row.command];
        if (std::string reason = CheckCodeText(text, result.codes[row.command]); !reason.empty()) {
            return Refusal(modelName, row.codeLabel, row.fileKey, text, reason);
        }
    }
    checked = result;
    return {};
}

std::string ShownValue(const std::string& bytes) {
    constexpr std::size_t kShownBytes = 60;
    std::string out;
    std::size_t i = 0;
    for (; i < bytes.size() && i < kShownBytes;) {
        const unsigned char c = static_cast<unsigned char>(bytes[i]);
        if (c >= 0x20 && c < 0x7F) {
            out += static_cast<char>(c);
            ++i;
        } else if (const std::size_t n = Utf8SequenceLength(bytes, i); n > 0) {
            out.append(bytes, i, n);
            i += n;
        } else if (c == '\t') {
            out += "\\t";
            ++i;
        } else if (c == '\r') {
            out += "\\r";
            ++i;
        } else if (c == '\n') {
            out += "\\n";
            ++i;
        } else {
            static const char kHex[] = "0123456789ABCDEF";
            out += "\\x";
            out += kHex[c >> 4];
            out += kHex[c & 0x0F];
            ++i;
        }
    }
    if (i < bytes.size()) {
        out += "…";
    }
    return out;
}

std::string CheckTemplate(const std::string& templateBytes) {
    const std::string text = TextModeDecode(templateBytes);
    const std::string separator = translate("ModelCheck", "、");
    std::string missing;
    std::string valued;
    std::vector<const char*> keys = {kKeyBaudRate, kKeyParity};
    for (const CCommandRow& row : kCommands) {
        keys.push_back(row.fileKey);
    }
    for (const char* key : keys) {
        std::string value;
        if (GetKeyValue(text, key, value) != 0) {
            missing += missing.empty() ? key : separator + key;
        } else if (!value.empty()) {
            valued += valued.empty() ? key : separator + key;
        }
    }
    if (!missing.empty()) {
        return Format(translate("ModelCheck", "模板中没有以 %1 开头的行。"), {missing});
    }
    if (!valued.empty()) {
        return Format(translate("ModelCheck", "模板中 %1 后面已经有值；模板中这些键后面应是空的。"),
                      {valued});
    }
    return {};
}
