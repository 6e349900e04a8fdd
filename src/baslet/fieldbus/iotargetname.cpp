/*
 * Writes a target as text: the axis bit is tested before the range check, and kind - 1 picks the
 * letter, so kLetters must follow the enum's order.
 */
#include "baslet/fieldbus/iotargetname.h"

QString FormatIoTargetName(quint32 kind, quint32 index) {
    if (kind & IO_TARGET_AXIS)
        return QStringLiteral("Axis[%1]-%2").arg(kind & ~quint32(IO_TARGET_AXIS)).arg(index);
    static const char* const kLetters[] = {"D", "R", "W", "X", "Y", "M", "S"};
    if (kind < IO_TARGET_D || kind > IO_TARGET_S)
        return QStringLiteral("None");
    const bool octal = kind == IO_TARGET_X || kind == IO_TARGET_Y;
    return QLatin1StringView(kLetters[kind - 1]) + QString::number(index, octal ? 8 : 10);
}
