#pragma once
// Lays ladder networks out on a diagram's grid: series side by side, parallels one under the other
// padded with horizontal lines, the items of a power node stacked in its column, and the joins as
// vertical links (an element's link flag, or a vertical line in an empty cell).

#include "compiler/convert/ladnetwork.h"

#include <vector>

class CLDData;

namespace compiler {

// Fills the (empty) diagram. False, with the issue filled, when a network is wider than the grid.
bool WriteLadderNetworks(const std::vector<LadderNetwork>& networks, CLDData& into, ConvertIssue& issue);

} // namespace compiler
