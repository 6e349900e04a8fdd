#pragma once
// The registers the open project uses, from its cross-reference, each run named by its user: a program
// unit by its name, a configuration entry by its table and place as the cross-reference lists them.

#include "baslet/core/usedranges.h"

#include <QStringList>

// The cross-reference is completed first. The entries of the cross-reference files named in skipFiles
// (such as "ExtensionModules") are left out. Empty without an open project.
UsedRanges CollectProjectUses(const QStringList& skipFiles = {});
