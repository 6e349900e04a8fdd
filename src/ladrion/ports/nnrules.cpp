/*
 * Converts between a mode number from 1 to 18 and a choice of layer plus list position, and gives
 * the station limit of each mode. Modes 6 to 9 and 10 to 13 form the two layer groups; the rest
 * share one list.
 */
#include "ladrion/ports/nnrules.h"

#include <array>

namespace nnrules {

namespace {
constexpr std::array<int, 18> kLimits{32, 16, 8, 4, 2, 16, 8, 4, 2, 16, 8, 4, 2, 32, 16, 8, 4, 2};
constexpr int kSingleEntries = 10;
} // namespace

RefreshChoice ChoiceOfMode(int mode) {
    RefreshChoice choice;
    if (mode >= 6 && mode <= 9)
        return {kLayer0, mode - 6};
    if (mode >= 10 && mode <= 13)
        return {kLayer1, mode - 10};
    // The single list joins 1 to 5 and 14 to 18: mode 5 has index 4, mode 14 index 5. Modes 0 and
    // 19 fall outside and give -1.
    const int index = mode < 6 ? mode - 1 : mode - 9;
    choice.index = index >= 0 && index < kSingleEntries ? index : -1;
    return choice;
}

// The index is not checked, so a -1 from ChoiceOfMode must be handled before calling.
int ModeOfChoice(int layer, int index) {
    switch (layer) {
    case kLayer0:
        return index + 6;
    case kLayer1:
        return index + 10;
    default:
        return index <= 4 ? index + 1 : index + 9;
    }
}

QStringList ModeTexts(int layer) {
    QStringList texts;
    const auto add = [&texts](int from, int to) {
        for (int mode = from; mode <= to; ++mode)
            texts << QString::number(mode);
    };
    if (layer == kLayer0) {
        add(6, 9);
    } else if (layer == kLayer1) {
        add(10, 13);
    } else {
        add(1, 5);
        add(14, 18);
    }
    return texts;
}

int StationLimit(int mode) {
    return mode >= 1 && mode <= 18 ? kLimits[size_t(mode - 1)] : 0;
}

// The order of the two does not matter: 7 with 12 holds, 7 with 8 does not.
bool PairHolds(quint16 first, quint16 second) {
    const auto layer0 = [](quint16 mode) { return mode >= 6 && mode <= 9; };
    return (layer0(first) && second >= 10) || (layer0(second) && first >= 10);
}

} // namespace nnrules
