// The interface's words for the plain C++ cores: a core writes its messages in Chinese, the source text,
// and asks translate() for them, which the Qt layer points at the program's translation when it starts.
// Without that (the cores alone, their tests) every text is its source text. Qt's lupdate finds the
// texts by their calls: translate("Context", "…") and QT_TRANSLATE_NOOP("Context", "…").
#pragma once

#include <initializer_list>
#include <string>
#include <string_view>

// Marks a text for lupdate where it is kept (a table, a constant) and translated later; it is the text.
// The same definition as Qt's, so the two may meet in one file.
#ifndef QT_TRANSLATE_NOOP
#define QT_TRANSLATE_NOOP(scope, x) x
#endif

namespace text {

// Gives the text of source (UTF-8) in the interface's language, or source itself. The returned text lives
// as long as the program.
using TranslateHook = const char* (*)(const char* context, const char* source);

// Installs the translation every later translate() uses; nullptr goes back to the source texts.
void SetTranslateHook(TranslateHook hook);

const char* translate(const char* context, const char* source);

// The pattern with %1 … %9 replaced by the arguments in their order ("%%" is one "%"); a placeholder
// without an argument stays as it is. One pattern per message, so that a translation may move its parts.
std::string Format(std::string_view pattern, std::initializer_list<std::string_view> args);

} // namespace text
