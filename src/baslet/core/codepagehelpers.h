#pragma once
// Wide text to and from the code pages the controller files and CSV tables use.

#include <QByteArray>
#include <QString>

// Code page numbers as the callers pass them.
inline constexpr unsigned kCodePageAnsi = 0; // the legacy ("ANSI") page named by the settings
inline constexpr unsigned kCodePageUtf8 = 65001;

// The first `length` characters of the text (all when negative) in the code page; empty for an unknown page.
QByteArray g_WideToUTF8(const QString& text, int length, unsigned codePage);
// The first `length` bytes (all when negative) read in the code page; empty for an unknown page.
QString g_UTF8ToWide(const QByteArray& bytes, int length, unsigned codePage);
// Length in bytes of the text in the code page; 0 for an empty text.
int g_GetStrCharLen(const QString& text, unsigned codePage);
