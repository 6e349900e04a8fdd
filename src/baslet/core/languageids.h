#pragma once
// The languages a program can be offered in: language ids (the low 16 bits of a language file's number),
// their locales and names, and the user's own UI language.

#include <QString>

#include <functional>

// Language ids and locales.
bool IsChineseLanguageId(quint32 languageId);
// The locale of a language id; the C locale for an id the table does not know.
QString LocaleNameOfLanguage(quint16 languageId);
// "English[en-US]": the language's English name, its ISO 639 and ISO 3166 codes; the number for an id the
// table does not know.
QString LanguageDisplayName(quint16 languageId);
// The id of a locale name ("en-US", "zh_CN", "de"); 0 when the table has none.
quint16 LanguageIdOfLocale(const QString& localeName);

// The user's own UI language as an id (0: none the table knows). Replaceable for tests; returns the
// function it replaces; an empty function restores the system's.
using UiLanguageFunction = std::function<quint16()>;
UiLanguageFunction SetUiLanguageFunction(UiLanguageFunction function);
quint16 UserUiLanguage();
