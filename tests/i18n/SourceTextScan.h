// Finds the string literals of C++ sources that hold Chinese text outside a translation marker: what
// would reach the user untranslated. Comments are skipped; a literal counts as marked when it is an
// argument of translate(…), tr(…), QT_TRANSLATE_NOOP(…) or QT_TR_NOOP(…), or a piece of a literal
// joined to one that is.
#pragma once

#include <string>
#include <vector>

struct CUnmarkedText {
    int line;            // 1-based
    std::string literal; // as written, quotes included
};

std::vector<CUnmarkedText> FindUnmarkedChinese(const std::string& source);

// True when the UTF-8 text holds a CJK ideograph or CJK or full-width punctuation.
bool HoldsChinese(const std::string& text);
