#pragma once
// The user-interface language a program starts in, chosen among the language files "<number>.lang" of the
// Config folder's "lang", and made the process's own: the default locale, the legacy code page and Qt's own
// texts (the standard buttons and dialogs), so that nothing shows in another language.

#include <QList>
#include <QString>

// The numbers of the language files of the folder, in name order: names of digits only, within 32 bits.
QList<quint32> LanguageFileNumbers(const QString& folder);

// The index among the installed language numbers of the one handed on the command line (0: none), else of
// the stored choice (0: none), else of the user's UI language; each matched by its language id (the low 16
// bits), in its own country first and else in another; then English; then the first. -1 when none is
// installed.
int ChooseUiLanguage(const QList<quint32>& installed, quint32 handed, quint32 stored);

// The language number that a tool's command text hands on: its first line when that is digits only; 0 for
// any other text (a path among them).
quint32 HandedLanguage(const QString& commandText);

// Makes the language the process's: the default locale, the legacy code page and Qt's own translations of
// it from Qt's translations folder (none where Qt has none, as for English), in place of those loaded before.
void ApplyUiLanguage(quint16 languageId);

// A tool's start: chooses as ChooseUiLanguage among the Config folder's language files, loads the language
// table from that file and applies the language. Returns its number; 0 after showing "Failed to load
// language configuration data!" when no language file loads.
quint32 LoadUiLanguage(quint32 handed, quint32 stored);
