// A test's interface language: installed for the scope, Chinese (the tests' own) again after it.
#pragma once

#include "Language.h"

#include <string>

class CLanguageScope {
public:
    explicit CLanguageScope(UiLanguage language) { InstallLanguage(language); }
    ~CLanguageScope() { InstallLanguage(UiLanguage::Chinese); }
    CLanguageScope(const CLanguageScope&) = delete;
    CLanguageScope& operator=(const CLanguageScope&) = delete;
};

inline std::string LanguageName(UiLanguage language) {
    return language == UiLanguage::English ? "English" : "Chinese";
}
