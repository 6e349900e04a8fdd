/*
 * Reads settings from CResourceCenter into a variable that already holds the fallback, so the
 * result of GetData need not be checked.
 */
#include "baslet/ladder/drawsettings.h"

#include "baslet/core/resourcecenter.h"

// Red is the low byte: 0x00FF8000 gives red 0, green 128 and blue 255.
QColor g_ColorRefToColour(unsigned long colorRef) {
    return QColor(int(colorRef & 0xFF), int((colorRef >> 8) & 0xFF), int((colorRef >> 16) & 0xFF));
}

unsigned long g_SettingColorRef(const QString& key, unsigned long fallback) {
    unsigned long value = fallback;
    CResourceCenter::GetData(key, value);
    return value;
}

QColor g_SettingColour(const QString& key, unsigned long fallback) {
    return g_ColorRefToColour(g_SettingColorRef(key, fallback));
}

int g_SettingInt(const QString& key, int fallback) {
    int value = fallback;
    CResourceCenter::GetData(key, value);
    return value;
}

long g_SettingLong(const QString& key, long fallback) {
    long value = fallback;
    CResourceCenter::GetData(key, value);
    return value;
}
