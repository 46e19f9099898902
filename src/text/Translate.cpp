/*
 * Gives interface texts through one hook shared by the process, and fills numbered placeholders.
 * While the hook is null, translate() returns the source pointer itself.
 */
#include "Translate.h"

#include <atomic>

namespace text {

namespace {

std::atomic<TranslateHook> g_hook{nullptr};

} // namespace

void SetTranslateHook(TranslateHook hook) {
    g_hook.store(hook);
}

const char* translate(const char* context, const char* source) {
    // Loaded once, so the pointer tested is the one called even if another thread changes the hook
    // meanwhile.
    const TranslateHook hook = g_hook.load();
    return hook ? hook(context, source) : source;
}

std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args) {
    std::string result;
    result.reserve(pattern.size());
    for (std::size_t i = 0; i < pattern.size(); ++i) {
        const char c = pattern[i];
        if (c == '%' && i + 1 < pattern.size()) {
            const char next = pattern[i + 1];
            if (next == '%') {
                result += '%';
                ++i;
                continue;
            }
            // One digit counts: "%12" is argument 1 followed by "2". Inserted text is not searched
            // for placeholders.
            if (next >= '1' && next <= '9' && std::size_t(next - '1') < args.size()) {
                result += args.begin()[next - '1'];
                ++i;
                continue;
            }
        }
        result += c;
    }
    return result;
}

} // namespace text
