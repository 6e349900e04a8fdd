/*
 * Serves the set-element dialogs with an integer range check, the display text of a pointer
 * candidate and the decimal form of an element name. The three functions keep no state and do not
 * call one another. An empty optional from the check means the value is accepted.
 */
#include "ladrion/monitor/setelementvalues.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/elementtypes.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"

#include <algorithm>
#include <limits>

std::optional<tagValueRefusal> CheckIntegerRange(const QString& element, double value, int dataType,
                                                 IHardwareDobrin* hardware) {
    const bool narrow = dataType == ZQM_DATA_INT || dataType == ZQM_DATA_WORD;
    const qint64 typeLow = narrow ? -32768 : std::numeric_limits<qint32>::min();
    const qint64 typeHigh = narrow ? 32767 : std::numeric_limits<qint32>::max();
    qint64 lower = 0;
    qint64 upper = 0;
    if (hardware && hardware->GetElemInfo(element, lower, upper)) {
        // The model's range can reach past 16 bits, so it is cut to the type's: 0 to 65535 becomes
        // 0 to 32767, and the refusal text names these narrowed bounds.
        if (narrow) {
            lower = std::max(lower, typeLow);
            upper = std::min(upper, typeHigh);
        }
        if (value >= double(lower) && value <= double(upper))
            return std::nullopt;
        const QString key = QStringLiteral("210398");
        return tagValueRefusal{key, platform::FormatText(platform::LookupText(key), lower, upper)};
    }
    if (value >= double(typeLow) && value <= double(typeHigh))
        return std::nullopt;
    const QString key = QLatin1String(narrow ? "210429" : "210430");
    return tagValueRefusal{key, platform::LookupText(key)};
}

QString PointerDisplayText(const QString& value) {
    constexpr QChar kRealBitsMark(0x1E);
    constexpr QChar kIntegerMark(0x1F);
    if (value == u"ON")
        return QStringLiteral("1");
    if (value == u"OFF")
        return QStringLiteral("0");
    // The mark is followed by a decimal integer holding the bits: 1065353216 is 0x3F800000, the
    // REAL 1.0.
    if (value.startsWith(kRealBitsMark))
        return TransFloatToString(g_IntToFloat(value.mid(1).toInt()), -1);
    if (value.startsWith(kIntegerMark))
        return value.mid(1);
    return value;
}

QString DecimalName(const QString& name) {
    // The conversion rewrites its argument, hence the copy: X10, octal, becomes X8.
    QString decimal = name;
    g_fChangeAddrBase(decimal, 8, 10);
    return decimal;
}
