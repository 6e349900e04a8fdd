#pragma once
// What every sampling view makes of a channel's raw 32-bit sample: its value by the channel's type, and
// the text that value is shown and exported as.

#include <QString>
#include <QtGlobal>

// The raw 32 bits as the type holds them: WORD, DWORD and BYTE unsigned, INT the low 16 bits signed, REAL
// the bits of a float, BOOL, DINT and any other type 32 bits signed.
double OscilloRawToValue(quint32 raw, int dataType);
// "ON"/"OFF" for BOOL (unless boolAsNumber), "%f" for REAL, whole numbers otherwise (INT as 16 bits).
QString FormatOscilloValue(double value, int dataType, bool boolAsNumber = false);
