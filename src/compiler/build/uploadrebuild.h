#pragma once
// The rebuild from an upload: the images of the project's UpLoad folder become again the unit files,
// tables and settings in its Temp folder, and the hub's POU table lists the units. It is the inverse of
// the project compile: the unit files come back byte for byte.

#include "compiler/build/projectcompiler.h"

namespace compiler {

// A missing, corrupt or foreign image, or one that names a file outside Temp, fails the whole rebuild:
// then nothing is written to Temp and the POU table is left as it was.
CompileOutcome RebuildFromUpload(CDataManageCenter& hub);

} // namespace compiler
