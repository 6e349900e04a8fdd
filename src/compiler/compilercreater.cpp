// The checkers of the creater; the compile and convert executers are made beside their classes.

#include "compiler/check/verifiers.h"
#include "compiler/compilerinterfaces.h"

ICompileExecuter* ICompilerCreater::CreateILVerifier(QObject*, CDataManageCenter* hub) {
    return new compiler::CILVerifier(hub);
}

ICompileExecuter* ICompilerCreater::CreateDBVerifier(QObject*, int lastD, int lastR) {
    return new compiler::CDBVerifier(lastD, lastR);
}
