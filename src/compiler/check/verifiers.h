#pragma once
// The IL and DB checkers the IDE keeps for a project (ICompileExecuter with only Check and Release).

#include "compiler/check/illinechecker.h"
#include "compiler/check/stchecker.h"
#include "compiler/compilerinterfaces.h"

#include <memory>

namespace compiler {

// Checks IL lines and ST calls against the model and symbols the data hub holds at each call, so that a
// model or table handed to the hub later is used by the next check.
class CILVerifier final : public ICompileExecuter {
public:
    explicit CILVerifier(CDataManageCenter* hub);

    int Run() override;
    int Check(const QString& text, tagCheckResult* result, int, int, int) override;
    void Release() override;

private:
    ~CILVerifier() override;

    CDataManageCenter* m_pHub;
    std::unique_ptr<CILLineChecker> m_pChecker;
    std::unique_ptr<CStChecker> m_pStChecker;
    IHardwareDobrin* m_pHardware = nullptr; // the interfaces the checker was built on
    IInstructionDobrin* m_pInstruction = nullptr;
};

class CDBVerifier final : public ICompileExecuter {
public:
    CDBVerifier(int lastD, int lastR);

    int Run() override;
    int Check(const QString& text, tagCheckResult* result, int, int, int) override;
    void Release() override;

private:
    ~CDBVerifier() override = default;

    int m_nLastD;
    int m_nLastR;
};

} // namespace compiler
