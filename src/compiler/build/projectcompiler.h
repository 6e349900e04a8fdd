#pragma once
// Compiles program units into the controller images of the project's Release folder. Every line is
// checked against the model first; any error leaves the Release folder as it was.

#include "compiler/compilerinterfaces.h"

#include "baslet/core/errorcenter.h"
#include "baslet/core/projectrecords.h"

#include <memory>
#include <vector>

namespace compiler {

// What a compile leaves: success and the messages for the compile page, in order.
struct CompileOutcome {
    bool bSuccess = false;
    std::vector<std::unique_ptr<tagErrorMessage>> messages;
};

// Options 0 (the data block: PLCAPP.DB and DatBlock.DB), 1 (the units of the list are checked; no image,
// since the user code needs every unit) and 2 (the project: all seven images).
CompileOutcome CompileUnits(const QList<tagFileProp>& files, EnumCmpOption option, CDataManageCenter& hub);

} // namespace compiler
