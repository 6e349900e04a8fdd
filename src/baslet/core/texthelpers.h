#pragma once
// Text helpers shared by the editors, tables and tools.

#include <QDateTime>
#include <QHash>
#include <QString>
#include <QStringList>
#include <QStringView>

// A menu text as a label or title: the text before its first "(" (the whole text when there is none),
// without a closing "..." and without the "&" that marks a mnemonic ("Trace(&T)" and "&Trace..." give
// "Trace").
QString g_StrTrimBracket(const QString& text);
// The name an export proposes for a local time: "%4d%02d%02d%02d%02d%02d" (year to second).
QString g_TimeStampName(const QDateTime& localTime);
// Empties the array and splits the text at every separator: consecutive separators give empty parts, a
// trailing separator no empty last part, an empty text no part.
void g_SpliceText(QStringList& parts, const QString& text, const QString& separator);
// The n-th field (from 0) of a "|"-separated list, "" when there is none.
QString g_GetStrFromHeadText(const QString& list, int n);
// Position of the name in a "|"-separated list, compared without regard to case; -1 when absent.
int g_GetIndexFromHeadText(const QString& list, const QString& name);
// Index of part in text ignoring case; -1 when absent.
int g_StrFindNoCase(const QString& text, const QString& part);
// Index of part in text at or after from, compared as Qt::CaseInsensitive compares (simple case folding);
// -1 when absent. A search text of ASCII characters is matched without folding copies or tables.
qsizetype g_FindCaseBlind(QStringView text, QStringView part, qsizetype from = 0);
// 1 when the pattern matches: whole set means equal texts, else the text contains the pattern; without
// matchCase both are upper-cased first.
int g_CompareString(const QString& text, const QString& pattern, int whole, int matchCase);
// Sorts in place, ascending by ordinal comparison.
void g_SortStrArr(QStringList& array);
// Appends count blanks.
void g_fAddSpaceChar(QString& text, int count);
// True when the text holds only white space or nothing.
bool g_fIsBlankString(const QString& text);
// True when the text is exactly the one character c.
bool IsSingleChar(const QString& text, QChar c);
// Cuts a text longer than length at or before length, never between the halves of a surrogate pair or of
// CR LF; true when cut.
bool g_fSafeBreakLine(QString& text, int length);
// Each string's 0-based position (the first when repeated); returns the number of entries of the map.
int g_fStringList2Map(const QStringList& list, QHash<QString, int>& map);

// direction 1: backslash -> "\\" and CR LF TAB BEL BS FF VT -> \r \n \t \a \b \f \v; direction 0 the reverse.
QString g_StrEscapeChar(const QString& text, int direction);
// Inserts line feeds so that no line is wider than width columns: half-width characters take one column,
// full-width ones two, the dotless i (U+0131) a third.
QString g_StrToMultirow(const QString& text, int width);
// Splits a structure member path at "." (kept at the front of the next part), "[" and "]" (parts of their
// own) and returns the offset of the first part equal to part, or -1.
int g_CompareStruct(const QString& path, const QString& part);

// True for the mnemonics that hold digits ("CRC16", "DIV2", ...), compared without regard to case.
bool g_IsNumIns(QStringView mnemonic);
// Unless the text is such a mnemonic: direction 1 turns "0", "1", "2" into "=", "<", ">"; otherwise back.
QString g_fConvertString(const QString& text, int direction);
// Lines starting "//" stay; otherwise the first word is padded with blanks to 8 characters and followed by
// the rest of the line from its next non-blank character (one blank when the word fills the column).
void g_fFormatRAMDBLine(QString& line);

// 0 for an empty name or one holding a blank, a double quote or any of * , . / : < > ? \ |; else 1.
int g_fIsValidName(const QString& name);
// TRUE when the name may name a program unit, folder or variable: not empty, no leading digit, letters,
// digits and "_" only, not an ST reserved word (any case), not an element address.
int g_fIsValidSBRName(const QString& name);
