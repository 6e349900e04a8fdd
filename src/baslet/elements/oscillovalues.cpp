/*
 * Turns a raw 32-bit sample into a number by its data type, and such a number into display text;
 * whole-number text goes through Truncate32, which brings a double of any size into 32 bits.
 */
#include "baslet/elements/oscillovalues.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elementtypes.h"

#include <cmath>
#include <cstdint>

namespace {
// Truncation toward 0 into 32 bits, as a C cast of a value in range does; out of range wraps.
std::int32_t Truncate32(double value) {
    if (!std::isfinite(value))
        return 0;
    const double whole = std::trunc(value);
    if (whole >= -2147483648.0 && whole <= 2147483647.0)
        return std::int32_t(whole);
    // Casting an out-of-range double straight to an integer is undefined, so fmod first brings it
    // within 2^32, keeping its sign; 3000000000 then wraps to -1294967296.
    return std::int32_t(std::uint32_t(std::int64_t(std::fmod(whole, 4294967296.0))));
}
} // namespace

double OscilloRawToValue(quint32 raw, int dataType) {
    switch (dataType) {
    case ZQM_DATA_WORD:
    case ZQM_DATA_DWORD:
    case ZQM_DATA_BYTE:
        return double(raw);
    case ZQM_DATA_INT:
        // A raw 0xFFFF gives -1 here but 65535 as a WORD.
        return double(std::int16_t(raw & 0xFFFF));
    case ZQM_DATA_REAL:
        return double(g_IntToFloat(std::int32_t(raw)));
    default:
        return double(std::int32_t(raw));
    }
}

QString FormatOscilloValue(double value, int dataType, bool boolAsNumber) {
    if (dataType == ZQM_DATA_BOOL && !boolAsNumber)
        return value > 0 ? QStringLiteral("ON") : QStringLiteral("OFF");
    if (dataType == ZQM_DATA_REAL)
        return QString::asprintf("%f", value);
    // Only the low 16 bits count, so 40000 is shown as -25536.
    if (dataType == ZQM_DATA_INT)
        return QString::number(std::int16_t(Truncate32(value) & 0xFFFF));
    return QString::number(Truncate32(value));
}
