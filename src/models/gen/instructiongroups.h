#pragma once
// The group sections of the instruction descriptions: the tool box groups (INSTRUCTTYPE), the
// function groups of the text models (FUNCTYPE) and the ST groups (STINSTRUCTTYPE).

#include "modeltables.h"
#include "xmlwriter.h"

#include <string>
#include <vector>

namespace modelgen {

void WriteFunctionGroups(XmlWriter& w, Model m, Language lang);
void WriteToolbox(XmlWriter& w, Model m, Language lang);
// The ST groups list the members that the model's ST section holds (stEntries) or executes.
void WriteStGroups(XmlWriter& w, Model m, Language lang, const std::vector<ModelEntry>& stEntries);

// Faults of the group tables: a member that names no instruction or ST entry at all.
std::vector<std::string> CheckGroupTables();

} // namespace modelgen
