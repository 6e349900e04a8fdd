/*
 * Builds the flat starting table of the shear dialogs, turns a refused input into its message box
 * and converts reals into stored hundredths.
 */
#include "ladrion/cam/sheartable.h"

#include "ladrion/cam/camlaws.h"

#include "platform/messagebox.h"

ShearTable ShearPlaceholder(double range) {
    ShearTable table;
    table.slaveMin = -range;
    table.slaveMax = range;
    return table;
}

void ShowRefusal(const ShearRefusal& refusal) {
    const QString key = QString::fromLatin1(refusal.key);
    const unsigned type = platform::MB_OK | platform::MB_ICONWARNING;
    switch (refusal.args) {
    case ShearRefusal::Args::None:
        platform::MessageBoxByKey(key, type);
        break;
    case ShearRefusal::Args::TwoReals:
        platform::MessageBoxByKey(key, type, refusal.first, refusal.second);
        break;
    case ShearRefusal::Args::TwoIntegers:
        // The refusal carries its arguments as doubles; for whole-number messages the cast drops
        // any fraction.
        platform::MessageBoxByKey(key, type, qint64(refusal.first), qint64(refusal.second));
        break;
    case ShearRefusal::Args::OneInteger:
        platform::MessageBoxByKey(key, type, qint64(refusal.first));
        break;
    case ShearRefusal::Args::OneReal:
        platform::MessageBoxByKey(key, type, refusal.first);
        break;
    }
}

quint32 ShearHundredths(double value) {
    // The test comes before the cast because a negative number cast to unsigned would wrap to a
    // huge one: -3 gives 0, 12.34 gives 1234.
    return value <= 0 ? 0u : quint32(CamRoundToInt(value * 100.0));
}
