#include "Language.h"

#include "Translate.h"

#include <QCoreApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTranslator>
#include <memory>
#include <mutex>
#include <string>
#include <unordered_set>

namespace {

UiLanguage g_language = UiLanguage::Chinese;

// The translators of the language installed, owned here so that a second choice removes them.
std::unique_ptr<QTranslator> g_ours;
std::unique_ptr<QTranslator> g_qts;

// The cores' hook: Qt's translation, kept as UTF-8 for as long as the program runs (the cores hold on to
// the pointers). Each text is stored once, whatever asks for it.
const char* TranslateForCores(const char* context, const char* source) {
    const QByteArray translated = QCoreApplication::translate(context, source).toUtf8();
    if (translated == source) {
        return source;
    }
    static std::mutex mutex;
    static std::unordered_set<std::string> texts;
    const std::lock_guard<std::mutex> lock(mutex);
    return texts.insert(translated.toStdString()).first->c_str();
}

void Remove(std::unique_ptr<QTranslator>& translator) {
    if (translator) {
        QCoreApplication::removeTranslator(translator.get());
        translator.reset();
    }
}

std::unique_ptr<QTranslator> Loaded(const QString& name, const QString& folder) {
    auto translator = std::make_unique<QTranslator>();
    if (!translator->load(name, folder)) {
        return nullptr;
    }
    QCoreApplication::installTranslator(translator.get());
    return translator;
}

} // namespace

UiLanguage LanguageOfLocale(const QLocale& locale) {
    return locale.language() == QLocale::English ? UiLanguage::English : UiLanguage::Chinese;
}

std::optional<UiLanguage> LanguageNamed(const QString& name) {
    if (name.compare(QLatin1String("en"), Qt::CaseInsensitive) == 0) {
        return UiLanguage::English;
    }
    if (name.compare(QLatin1String("zh"), Qt::CaseInsensitive) == 0) {
        return UiLanguage::Chinese;
    }
    return std::nullopt;
}

void InstallLanguage(UiLanguage language) {
    Remove(g_ours);
    Remove(g_qts);
    if (language == UiLanguage::English) {
        // Built in as a resource (qt_add_lrelease below the program), so no installed path matters. Qt's
        // own texts are English already.
        g_ours = Loaded(QStringLiteral("qarvex_en"), QStringLiteral(":/i18n"));
    } else {
        const QString folder = QLibraryInfo::path(QLibraryInfo::TranslationsPath);
        for (const char* name : {"qtbase_zh_CN", "qt_zh_CN"}) {
            if ((g_qts = Loaded(QString::fromLatin1(name), folder))) {
                break;
            }
        }
    }
    text::SetTranslateHook(TranslateForCores);
    g_language = language;
}

UiLanguage InstalledLanguage() {
    return g_language;
}
