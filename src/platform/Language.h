// The interface's language, chosen once when the program starts: Chinese, the source text of every
// message, or English from our translation (qarvex_en.qm, built into the program). The same words reach
// the windows, the command line and the plain C++ cores (through their translation hook).
#pragma once

#include <QString>
#include <optional>

class QLocale;

enum class UiLanguage { Chinese, English };

// English for a locale in English, Chinese for every other, the C and POSIX locales included.
UiLanguage LanguageOfLocale(const QLocale& locale);

// The language a --lang value names: "en" or "zh" (any case); nothing for another value.
std::optional<UiLanguage> LanguageNamed(const QString& name);

// Installs the language for the running application (a QCoreApplication must exist): our English
// translation, or Qt's own Chinese one (确定, 是, 否 on Qt's standard buttons), and the cores' hook. Called
// again, it replaces the earlier choice (the tests switch).
void InstallLanguage(UiLanguage language);

// The language installed last (Chinese before any).
UiLanguage InstalledLanguage();
