/*
 * Translates between stored rate codes, list positions and display texts by means of two fixed
 * tables. NetworkIndexToPosition and PositionToNetworkIndex undo each other for the list without
 * 800 Kbit/s.
 */
#include "ladrion/canopen/canbaudrates.h"

namespace canbaud {

namespace {
// The order is the record's own numbering, so moving an entry would change the meaning of stored
// indexes; k800Index depends on it too.
constexpr int kNetworkKbits[] = {1000, 800, 500, 250, 125, 100, 50, 20, 10};
constexpr int kModuleKbits[] = {10, 20, 50, 125, 250, 500, 800, 1000};
constexpr int k800Index = 1;
} // namespace

QStringList NetworkRateNames(bool megabit, bool with800) {
    QStringList names;
    for (int i = 0; i < int(std::size(kNetworkKbits)); ++i) {
        if (i == k800Index && !with800)
            continue;
        const int kbits = kNetworkKbits[i];
        names.append(megabit && kbits == 1000 ? u"1Mbps"_qs : QString::number(kbits) + u"Kbps"_qs);
    }
    return names;
}

int NetworkRateKbit(int index) {
    return index >= 0 && index < int(std::size(kNetworkKbits)) ? kNetworkKbits[index] : 1000;
}

bool IsNetworkIndex(int index) {
    return index >= 0 && index < int(std::size(kNetworkKbits));
}

QString NetworkRateName(int index) {
    return IsNetworkIndex(index) ? QString::number(kNetworkKbits[index]) + u"Kbps"_qs : QString();
}

QStringList ModuleRateNames() {
    QStringList names;
    for (int kbits : kModuleKbits)
        names.append(QString::number(kbits) + u"Kbps"_qs);
    return names;
}

int NetworkIndexToPosition(int index) {
    if (index == k800Index || index < 0 || index >= int(std::size(kNetworkKbits)))
        return -1;
    // Entries after the skipped one move up by one: index 3 (250 Kbit/s) stands at position 2, and
    // position 2 leads back to index 3.
    return index == 0 ? 0 : index - 1;
}

int PositionToNetworkIndex(int position, int stored) {
    if (position < 0)
        return stored;
    return position == 0 ? 0 : position + 1;
}

} // namespace canbaud
