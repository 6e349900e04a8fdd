#pragma once
// Text in the legacy code page (the original's system ANSI code page) and in UTF-8.
// The legacy page is named by a setting: GBK when the user-interface language is Chinese, else CP1252.

#include <QByteArray>
#include <QString>

namespace platform {

// The iconv name of the legacy code page in use ("CP1252" until set).
QByteArray LegacyCodePage();
// Chooses the legacy code page by its iconv name (e.g. "GBK", "CP1252"); false when iconv lacks it.
bool SetLegacyCodePage(const QByteArray& iconvName);
// The page that goes with a user-interface language id: GBK for Chinese ids, else CP1252; id 0 stands
// for the system's language.
QByteArray CodePageForLanguage(quint32 languageId);
// Takes the legacy page from the settings: value "CodePage" (an iconv name) under sub-key Settings when
// present, else the page of the language choice (value "Language" there). Returns the page in use.
QByteArray LoadLegacyCodePageSetting();

// True when the page is double-byte: some byte above 0x80 is no character alone but, with the byte that
// follows, one of two bytes, and no character takes more (GBK, Big5, Shift-JIS; not CP1252, not UTF-8).
bool IsDoubleBytePage(const QByteArray& iconvName);
bool IsLegacyDoubleByte();

// Conversions through iconv. Bytes that are not valid in the page become U+FFFD; characters the page
// cannot hold become '?'.
QString FromCodePage(const QByteArray& bytes, const QByteArray& iconvName);
QByteArray ToCodePage(const QString& text, const QByteArray& iconvName);
// The same without replacement: false, out unchanged, when the page cannot hold a character of the text.
bool ToCodePageExact(const QString& text, const QByteArray& iconvName, QByteArray& out);

QString FromLegacy(const QByteArray& bytes);
QByteArray ToLegacy(const QString& text);

QString FromUtf8(const QByteArray& bytes);
QByteArray ToUtf8(const QString& text);

} // namespace platform
