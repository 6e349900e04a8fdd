#pragma once
// The module definition files: Config/qelm/<type number>.module, one CSV row per group and parameter.

#include <QString>

namespace qelm {

// The module type of a definition file: its title when that is a decimal number, else 0.
int DefinitionTypeId(const QString& path);
// The first cell of the file's first row (the module name); empty when the file cannot be read.
QString ReadDefinitionTitle(const QString& path);

} // namespace qelm
