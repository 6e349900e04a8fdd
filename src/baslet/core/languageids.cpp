/*
 * Translates between numeric language ids and locale names through one fixed table, and finds the
 * language of the user interface. That language comes from a replaceable function when one is set,
 * otherwise from the first of the system's languages that the table can serve.
 */
#include "baslet/core/languageids.h"

#include "platform/formatter.h"

#include <QLocale>

#include <algorithm>
#include <array>

namespace {

struct LanguageLocale {
    quint16 id;
    const char* locale;
};

// The languages a program can be offered in, by id.
constexpr std::array<LanguageLocale, 21> kLanguages = {{
    {1028, "zh_TW"}, {2052, "zh_CN"}, {3076, "zh_HK"}, {4100, "zh_SG"}, {5124, "zh_MO"}, {1033, "en_US"},
    {2057, "en_GB"}, {1031, "de_DE"}, {1036, "fr_FR"}, {1040, "it_IT"}, {3082, "es_ES"}, {1046, "pt_BR"},
    {2070, "pt_PT"}, {1043, "nl_NL"}, {1045, "pl_PL"}, {1049, "ru_RU"}, {1055, "tr_TR"}, {1041, "ja_JP"},
    {1042, "ko_KR"}, {1054, "th_TH"}, {1066, "vi_VN"},
}};

constexpr std::array<quint32, 5> kChineseIds = {1028, 2052, 3076, 4100, 5124};

// Goes through the system's languages in their order of preference; 0 when the table covers none
// of them.
quint16 SystemUiLanguage() {
    for (const QString& name : QLocale::system().uiLanguages()) {
        if (const quint16 id = LanguageIdOfLocale(name))
            return id;
    }
    return 0;
}

UiLanguageFunction& UiFunction() {
    // A static inside the function is built on first use, so the setter also works while other
    // static objects are still being constructed.
    static UiLanguageFunction function;
    return function;
}

} // namespace

bool IsChineseLanguageId(quint32 languageId) {
    return std::find(kChineseIds.begin(), kChineseIds.end(), languageId) != kChineseIds.end();
}

QString LocaleNameOfLanguage(quint16 languageId) {
    for (const LanguageLocale& language : kLanguages) {
        if (language.id == languageId)
            return QString::fromLatin1(language.locale);
    }
    // "C" doubles as the mark for an id outside the table; LanguageDisplayName tests for it.
    return QStringLiteral("C");
}

QString LanguageDisplayName(quint16 languageId) {
    const QString name = LocaleNameOfLanguage(languageId);
    if (name == u"C")
        return QString::number(languageId);
    const QLocale locale(name);
    // 1031 gives "German[de-DE]".
    return platform::FormatText(QStringLiteral("%s[%s-%s]"), QLocale::languageToString(locale.language()),
                                QLocale::languageToCode(locale.language()),
                                QLocale::territoryToCode(locale.territory()));
}

quint16 LanguageIdOfLocale(const QString& localeName) {
    const QLocale wanted(localeName);
    // QLocale turns a name it cannot read into the C locale, so such names end here with 0.
    if (wanted.language() == QLocale::C || wanted.language() == QLocale::AnyLanguage)
        return 0;
    // The exact territory first, then the language's own (a bare "de" is de-DE), then any of the language.
    const QLocale::Territory home = QLocale(wanted.language()).territory();
    // "de_AT" has no entry of its own, so the second round takes the home territory of German and
    // returns 1031.
    for (const QLocale::Territory territory : {wanted.territory(), home}) {
        for (const LanguageLocale& language : kLanguages) {
            const QLocale candidate(QString::fromLatin1(language.locale));
            if (candidate.language() == wanted.language() && candidate.territory() == territory)
                return language.id;
        }
    }
    for (const LanguageLocale& language : kLanguages) {
        if (QLocale(QString::fromLatin1(language.locale)).language() == wanted.language())
            return language.id;
    }
    return 0;
}

UiLanguageFunction SetUiLanguageFunction(UiLanguageFunction function) {
    // The former function is handed back so that a caller can restore it later; setting an empty
    // one brings back the system's language.
    UiLanguageFunction previous = std::move(UiFunction());
    UiFunction() = std::move(function);
    return previous;
}

quint16 UserUiLanguage() {
    const UiLanguageFunction& function = UiFunction();
    return function ? function() : SystemUiLanguage();
}
