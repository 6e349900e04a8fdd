#include "compiler/check/sttime.h"

#include <algorithm>
#include <array>
#include <limits>

namespace compiler {

namespace {

constexpr qint64 kMost = std::numeric_limits<qint32>::max();
// Milliseconds of each unit, in the order the units must come.
constexpr std::array<qint64, 5> kUnitMs = {86400000, 3600000, 60000, 1000, 1};
constexpr int kFractionDigits = 9; // well below a millisecond of a day; further digits are dropped

// The rank of the unit at `at` in kUnitMs and its length; -1 for no unit.
std::pair<int, qsizetype> UnitAt(QStringView text, qsizetype at) {
    if (text.mid(at).startsWith(u"ms", Qt::CaseInsensitive))
        return {4, 2};
    if (at >= text.size())
        return {-1, 0};
    switch (text[at].toLower().unicode()) {
    case u'd':
        return {0, 1};
    case u'h':
        return {1, 1};
    case u'm':
        return {2, 1};
    case u's':
        return {3, 1};
    default:
        return {-1, 0};
    }
}

} // namespace

StTimeValue ParseStTime(QStringView text) {
    qint64 total = 0;
    int nextRank = 0;
    bool fraction = false;
    qsizetype at = 0;
    if (text.isEmpty())
        return {};
    while (at < text.size()) {
        if (fraction) // only the last unit may carry a fraction
            return {};
        if (at > 0 && text[at] == u'_')
            ++at;
        const qsizetype digits = at;
        qint64 whole = 0;
        for (; at < text.size() && text[at].isDigit(); ++at)
            whole = std::min(whole * 10 + text[at].digitValue(),
                             kMost + 1); // saturated: long digit runs stay bounded
        if (at == digits)
            return {};
        qint64 numerator = 0, denominator = 1;
        if (at < text.size() && text[at] == u'.') {
            const qsizetype first = ++at;
            for (; at < text.size() && text[at].isDigit(); ++at) {
                if (at - first < kFractionDigits) {
                    numerator = numerator * 10 + text[at].digitValue();
                    denominator *= 10;
                }
            }
            if (at == first)
                return {};
            fraction = true;
        }
        const auto [rank, length] = UnitAt(text, at);
        if (rank < nextRank)
            return {};
        nextRank = rank + 1;
        at += length;
        const qint64 unit = kUnitMs[std::size_t(rank)];
        total += whole * unit + (2 * numerator * unit + denominator) / (2 * denominator); // fraction rounded
    }
    if (total > kMost)
        return {StTimeStatus::TooLong, 0};
    return {StTimeStatus::Ok, qint32(total)};
}

} // namespace compiler
