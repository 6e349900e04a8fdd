#pragma once
// The N:N link's refresh modes: which layer and list entry shows a mode, how many stations a master may
// poll in it, and the rule two N:N ports of one controller must keep (one on layer 0, the other above).

#include <QStringList>
#include <QtGlobal>

namespace nnrules {

enum Layer { kSingleLayer = 0, kLayer0 = 1, kLayer1 = 2 };

struct RefreshChoice {
    int layer = kSingleLayer;
    int index = -1; // -1: no entry of the layer's list
    bool operator==(const RefreshChoice&) const = default;
};
// Single layer 1-5 and 14-18, layer 0 6-9, layer 1 10-13; a mode no list holds has index -1.
RefreshChoice ChoiceOfMode(int mode);
int ModeOfChoice(int layer, int index);
// The entries of each layer's list.
QStringList ModeTexts(int layer);
// How many stations a master may poll in the mode; 0 for a mode outside 1-18.
int StationLimit(int mode);
// Two N:N ports: one refresh mode in 6-9, the other 10 or above (16-bit words).
bool PairHolds(quint16 first, quint16 second);

} // namespace nnrules
