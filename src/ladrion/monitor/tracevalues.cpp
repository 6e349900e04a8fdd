/*
 * Answers questions about a single channel: its colour, whether a sample meets the trigger, how
 * its name is shown and which data types it may have. The functions keep no state between calls
 * and need no order. Plotting uses the trigger test, and CSV import uses the palette and the
 * number reader. TraceElementType and TraceTypeChoices sort the areas in the same way and have to
 * change together, or the grid would offer a type that is then replaced.
 */
#include "ladrion/monitor/tracevalues.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/elementtypes.h"
#include "baslet/elements/oscillochannel.h"
#include "baslet/elements/oscilloelem.h"

#include <QLocale>

#include <cmath>
#include <cstring>
#include <limits>

namespace {

constexpr std::array<std::uint32_t, 8> kPalette = {0x0080FF, 0xFF00FF, 0xFFFF00, 0x00FFFF,
                                                   0xC0C0C0, 0xFF0000, 0x0000FF, 0x00FF00};

} // namespace

std::uint32_t TracePaletteColour(int series) {
    return series >= 0 && series < int(kPalette.size()) ? kPalette[std::size_t(series)] : 0;
}

bool TestTraceTrigger(double value, double trigger, int condition, int type) {
    // A REAL channel holds floats: a typed 0.1 is taken as the float 0.1, which the sample 0.1 equals
    // (as a double it lies below it). Beyond the float range it compares as the infinity it would be.
    if (type == ZQM_DATA_REAL && std::fabs(trigger) <= double(std::numeric_limits<float>::max()))
        trigger = double(float(trigger));
    return OscilloTriggerMet(value, trigger, condition);
}

QString ShortestNumberText(double value) {
    return QString::number(value, 'g', QLocale::FloatingPointShortest);
}

double ReadNumberText(const QString& text, bool* ok) {
    // Leading number as strtod reads it: "1e3" is 1000, "12abc" 12, no number 0.
    const QByteArray bytes = text.trimmed().toLatin1();
    char* end = nullptr;
    const double value = std::strtod(bytes.constData(), &end);
    // strtod leaves end at the start when it finds no number, which tells an unreadable text from
    // a real 0.
    const bool read = end && end != bytes.constData();
    if (ok)
        *ok = read;
    return read ? value : 0.0;
}

bool IsAxisChannel(const tagOscilloElem& channel) {
    // A symbol may have AXIS in its own name, so anything with "#" is ruled out first.
    return !channel.strName.contains(u'#') && channel.strName.contains(QLatin1String("AXIS"));
}

QString TraceChannelDisplayName(const tagOscilloElem& channel) {
    const qsizetype hash = channel.strName.indexOf(u'#');
    if (hash >= 0)
        return channel.strName.left(hash);
    if (IsAxisChannel(channel)) {
        const tagAxisParameter* item = FindAxisParameter(channel.wAxisParam);
        // The 4 skips the letters AXIS, so "AXIS3" gives "3". A parameter that is not found leaves
        // the brackets empty.
        const QString axis = channel.strName.mid(channel.strName.indexOf(QLatin1String("AXIS")) + 4);
        return QStringLiteral("Axis%1(%2)").arg(axis, QLatin1String(item ? item->name : ""));
    }
    return channel.strName;
}

int TraceElementType(const QString& area, std::uint32_t number, int previous) {
    // Keeps the previous type if the area allows it and otherwise takes the default: a D element
    // stays REAL, but C200 that was INT becomes DINT.
    const auto keep = [previous](std::initializer_list<int> allowed, int otherwise) {
        for (int type : allowed) {
            if (type == previous)
                return previous;
        }
        return otherwise;
    };
    if (area == u"X" || area == u"Y" || area == u"M" || area == u"S" || area == u"SM")
        return ZQM_DATA_BOOL;
    if (area == u"C")
        return number >= 200 ? keep({ZQM_DATA_BOOL, ZQM_DATA_DINT, ZQM_DATA_REAL}, ZQM_DATA_DINT)
                             : keep({ZQM_DATA_BOOL}, ZQM_DATA_INT);
    if (area == u"T")
        return keep({ZQM_DATA_BOOL}, ZQM_DATA_INT);
    if (area == u"D" || area == u"R" || area == u"W")
        return keep({ZQM_DATA_INT, ZQM_DATA_DINT, ZQM_DATA_REAL}, ZQM_DATA_INT);
    if (area == u"SD")
        return keep({ZQM_DATA_INT, ZQM_DATA_DINT}, ZQM_DATA_INT);
    return 0;
}

QString TraceTypeChoices(const QString& area, std::uint32_t number) {
    if (area == u"C")
        return number >= 200 ? QStringLiteral("BOOL|DINT|REAL") : QStringLiteral("BOOL|INT");
    if (area == u"T")
        return QStringLiteral("BOOL|INT");
    if (area == u"D" || area == u"R" || area == u"W")
        return QStringLiteral("INT|DINT|REAL");
    if (area == u"SD")
        return QStringLiteral("INT|DINT");
    return {};
}
