#pragma once
// Settings the ladder and SFC shapes read from the settings store each time they are built.

#include <QColor>
#include <QString>

// A stored colour (0x00BBGGRR) as a colour.
QColor g_ColorRefToColour(unsigned long colorRef);
// The raw colour setting of the key, or the fallback when the key is missing.
unsigned long g_SettingColorRef(const QString& key, unsigned long fallback);
// The colour setting of the key, or the fallback (same form) when the key is missing.
QColor g_SettingColour(const QString& key, unsigned long fallback);
// The int setting of the key, or the fallback when the key is missing.
int g_SettingInt(const QString& key, int fallback);
// The long setting of the key, or the fallback when the key is missing.
long g_SettingLong(const QString& key, long fallback);
