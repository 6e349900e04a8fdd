#include "compiler/build/stunitcompiler.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/lvtlist.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/gvtlist.h"
#include "compiler/build/compilemessages.h"
#include "compiler/build/releasefiles.h"
#include "compiler/build/stencoder.h"
#include "compiler/check/stchecker.h"

namespace compiler {

namespace {

// A variable of a user variable table at its element (the one the table gives it or binds it to), as
// the monitor shows it; nothing for a name no table has or a variable without an element.
std::optional<StVariable> TableVariable(const CCustomVarData* tables, const QString& name) {
    const CVarItem* item = tables ? tables->FindVar(name) : nullptr;
    if (!item)
        return std::nullopt;
    quint32 address = item->m_dwAddr;
    if (address == kNoElemAddress && !item->m_strAddress.isEmpty())
        address = item->GetBoundElemAddress();
    StVariable variable{CVarItem::GetElemByAddr(address), item->GetZQMDataType()};
    if (variable.address.isEmpty())
        return std::nullopt;
    // An array reaches its elements by index, each of the width of its element type.
    if (item->IsArray() && item->GetMemberCount() > 0)
        variable.dataType = item->GetMember(0)->GetZQMDataType();
    return variable;
}

} // namespace

bool CompileStUnit(CDataManageCenter& hub, const QList<tagFileProp>& files, const StUnitSource& unit,
                   ucd::UserCode& code, std::vector<std::unique_ptr<tagErrorMessage>>& messages) {
    CStChecker checker(hub.GetHardwareDobrin(), hub.GetInstructionDobrin());
    checker.SetSymbols(hub.GetGVTList(), hub.GetAllVarData(), unit.pLocals);
    checker.SetUnitLookup([&files](const QString& name) {
        for (const tagFileProp& file : files) {
            if (!file.bRemoved && PouName(file).compare(name, Qt::CaseInsensitive) == 0)
                return true;
        }
        return false;
    });
    QList<StMessage> found;
    const std::optional<StBlock> program = checker.CheckProgram(unit.strText, found);
    for (const StMessage& message : found) {
        auto record = CompileRecord(message.code, unit.strPath, message.pos.line, message.argument);
        record->nChartCol = message.pos.column;
        messages.push_back(std::move(record));
    }
    if (!program)
        return false;
    // Locals ("#name"), symbols and the variables of the user variable tables reach the controller as
    // their elements.
    const StVariableLookup variables = [&](const QString& text) -> std::optional<StVariable> {
        StVariable variable;
        if (text.startsWith(QLatin1Char('#'))) {
            if (unit.pLocals && unit.pLocals->FindAddressByName(text, variable.address, &variable.dataType) &&
                !variable.address.isEmpty())
                return variable;
            return std::nullopt;
        }
        if (const CGVTList* symbols = hub.GetGVTList();
            symbols && symbols->FindAddressByName(text, variable.address) && !variable.address.isEmpty())
            return variable;
        return TableVariable(hub.GetAllVarData(), text);
    };
    std::optional<ucd::Bytes> tree = EncodeStProgram(*program, variables, unit.parameters);
    if (!tree) {
        messages.push_back(CompileRecord(CompileCode::TooLarge, unit.strPath));
        return false;
    }
    code.stPrograms.push_back({unit.unitName, std::move(*tree)});
    return true;
}

} // namespace compiler
