#pragma once
// Reads a ladder diagram into networks through its connector graph: the diagram builds the graph,
// marks one network at a time, and the power paths of each network are factored into blocks (where
// paths part and join again) and power nodes (where paths part towards different outputs).

#include "compiler/convert/ladnetwork.h"

#include <QList>

#include <vector>

class CLDData;

namespace compiler {

// The networks top to bottom. False, with the issue filled, when a network has no form of blocks
// and stack instructions (a bridge, a loop, contacts off the rail or leading to no output). firstRows,
// when given, takes the first row of every network, top to bottom, even when reading fails.
bool ReadLadderNetworks(CLDData& diagram, std::vector<LadderNetwork>& out, ConvertIssue& issue,
                        QList<int>* firstRows = nullptr);

} // namespace compiler
