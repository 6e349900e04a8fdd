#pragma once
// The converter executer: turns the one unit of its file list into the target language, writes it
// beside the old file with the new extension and posts WM_CONVERT_DONE to the window (wParam 0 on success).
// Whatever cannot be converted is reported on the conversion page; nothing is written then.
// ICompilerCreater::CreateConverter makes it.

#include "compiler/compilerinterfaces.h"

#include <QString>

namespace compiler {

// The path of the converted unit: the old path up to its last dot and the target's extension.
QString ConvertedPath(const QString& path, EnumConvertType type);

} // namespace compiler
