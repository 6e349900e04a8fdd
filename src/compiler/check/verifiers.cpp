/*
 * Puts the line checkers behind the executer interface of the IDE. The IL verifier fetches the
 * model interfaces from the data hub at each check, builds its two checkers on first use or when
 * an interface has changed, gives them the current symbol tables and sends the text to the ST or
 * the IL checker. The DB verifier keeps just two register limits and passes each line on. Both are
 * created with new and end through Release.
 */
#include "compiler/check/verifiers.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/poutable.h"
#include "baslet/elements/varstructdata.h"
#include "compiler/check/checkmessages.h"
#include "compiler/check/dblinechecker.h"

namespace compiler {

namespace {

// A unit of the project's POU table, or a function block, function or subroutine with a structure.
bool IsProgramUnit(CDataManageCenter& hub, const QString& name) {
    // POU names are compared without regard to case; the structure tables are asked only when no
    // POU matches.
    for (const tagPOUInfo& pou : hub.GetPOUTable()->GetPOUInfoList()) {
        if (pou.strName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
    }
    const CVarStructData* structures = hub.GetStructData();
    const CVarStructData* subroutines = hub.GetSbrStruct();
    return (structures && structures->FindStructByName(name)) ||
           (subroutines && subroutines->FindStructByName(name));
}

} // namespace

CILVerifier::CILVerifier(CDataManageCenter* hub) : m_pHub(hub) {}

CILVerifier::~CILVerifier() = default;

int CILVerifier::Run() {
    return 0; // a checker has nothing to run
}

int CILVerifier::Check(const QString& text, tagCheckResult* result, int, int, int) {
    if (!result)
        return 0;
    IHardwareDobrin* hardware = m_pHub ? m_pHub->GetHardwareDobrin() : nullptr;
    IInstructionDobrin* instruction = m_pHub ? m_pHub->GetInstructionDobrin() : nullptr;
    // Only the instruction interface is required here; a null hub ends in this branch too, which
    // is why m_pHub is used unchecked below.
    if (!instruction) {
        ResetCheckedFields(*result);
        AddCheckMessage(*result, CheckMessage::NoModel, 0, -1);
        return 0;
    }
    // Both checkers hold the interfaces they were built on, so they are replaced together as soon
    // as either pointer differs.
    if (!m_pChecker || hardware != m_pHardware || instruction != m_pInstruction) {
        m_pChecker = std::make_unique<CILLineChecker>(hardware, instruction);
        m_pStChecker = std::make_unique<CStChecker>(hardware, instruction);
        // The lookup asks the hub when it is called, so units added after the checker was built
        // are found.
        m_pStChecker->SetUnitLookup(
            [hub = m_pHub](const QString& name) { return IsProgramUnit(*hub, name); });
        m_pHardware = hardware;
        m_pInstruction = instruction;
    }
    if (IsStructuredText(text)) {
        m_pStChecker->SetSymbols(m_pHub->GetGVTList(), m_pHub->GetAllVarData(), m_pHub->GetLVTList());
        return m_pStChecker->Check(text, *result) ? 1 : 0;
    }
    m_pChecker->SetSymbols(m_pHub->GetGVTList(), m_pHub->GetAllVarData(), m_pHub->GetLVTList());
    return m_pChecker->Check(text, *result) ? 1 : 0;
}

void CILVerifier::Release() {
    // Requires an object made with new; the pointer is dead for the caller afterwards.
    delete this;
}

CDBVerifier::CDBVerifier(int lastD, int lastR) : m_nLastD(lastD), m_nLastR(lastR) {}

int CDBVerifier::Run() {
    return 0;
}

int CDBVerifier::Check(const QString& text, tagCheckResult* result, int, int, int) {
    return result && CheckDBLine(text, m_nLastD, m_nLastR, *result) ? 1 : 0;
}

void CDBVerifier::Release() {
    delete this;
}

} // namespace compiler
