#pragma once
// The CAN bit rates as each record counts them. The network record counts 0 = 1000 Kbit/s down to
// 8 = 10 Kbit/s; the built-in master offers every rate but 800 Kbit/s (index 1), so its lists skip it.
// The module master counts its eight rates upwards from 10 Kbit/s; the older port record keeps that
// position 1-based.

#include <QStringList>

namespace canbaud {

// The network record's rates, fastest first: "1Mbps" style (megabit) or "1000Kbps" style; with or
// without 800 Kbit/s.
QStringList NetworkRateNames(bool megabit, bool with800);
// The rate in Kbit/s of a network index; 1000 for an index outside the list.
int NetworkRateKbit(int index);
// Whether a network index names a rate, and its "1000Kbps" style name.
bool IsNetworkIndex(int index);
QString NetworkRateName(int index);
// The module master's eight rates, slowest first.
QStringList ModuleRateNames();

// Position of a network index in the list without 800 Kbit/s: -1 for index 1 (no selection), the index
// itself for 0, else index - 1.
int NetworkIndexToPosition(int index);
// The network index of a list position: a list left without selection keeps the stored index.
int PositionToNetworkIndex(int position, int stored);

// The older port record's 1-based code and the module list's position.
inline int ModuleCodeToPosition(int code) {
    return code - 1;
}
inline int PositionToModuleCode(int position, int stored) {
    return position < 0 ? stored : position + 1;
}

} // namespace canbaud
