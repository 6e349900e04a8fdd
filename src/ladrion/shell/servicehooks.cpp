/*
 * Fills three callbacks of the caller's hooks with capture-free lambdas, so the services run when
 * the hooks are called, not here.
 */
#include "ladrion/shell/servicehooks.h"

#include "ladrion/shell/libraryunits.h"
#include "ladrion/shell/projecthooks.h"
#include "ladrion/shell/varservices.h"

void InstallProjectServiceHooks(ProjectHooks& hooks) {
    hooks.loadInstructionLists = [] { return LoadInstructionLists(); };
    hooks.rebuildVarVerifierData = [] { return RebuildVarVerifierData(true); };
    hooks.importLibraryUnits = [] { ImportLibraryUnits(); };
}
