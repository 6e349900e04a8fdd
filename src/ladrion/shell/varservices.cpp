/*
 * Turns the project's program units, variable files, FB variable table and system data into the
 * structure table and the verifier list, and answers name, comment and navigation queries on the
 * same sources. Two change flags on theApp steer the rebuilds: RebuildVarVerifierData returns at
 * once while both are down, and GetStructData renews the unit structures only while the FB flag is
 * up. The tables come from the data center, so without one the functions that need it do nothing
 * or return null or false. Searches walk ProjectEntries() in order. The symbol and instruction
 * lists sit in one static object and are handed out by reference.
 */
#include "ladrion/shell/varservices.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/positionview.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"

#include "baslet/core/basedata.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/view.h"

#include <QStringBuilder>

namespace {

// The symbols are refilled by RebuildVarVerifierData, the two instruction lists by
// LoadInstructionLists, so the lists can be of different age.
struct VarServiceLists {
    // Each pair holds a VERIFIER_SYMBOL_ kind and the name it applies to.
    QList<QPair<int, QString>> symbols;
    QStringList ilOperands;
    QStringList stNames;
};

VarServiceLists& Lists() {
    // Created on first use and kept until the program ends, which is why the getters at the end
    // can return references into it.
    static VarServiceLists lists;
    return lists;
}

bool IsUnit(const tagFileProp& entry, std::uint32_t category) {
    // The category alone does not decide: an entry whose type is not a program type is turned down
    // even when its category matches.
    return entry.dwCategory == category && IsProgramType(entry.dwType);
}

// The structure of an FB or FC: the unit's variables as members, named and typed after the unit.
std::unique_ptr<CVarItem> MakeUnitStruct(const tagFileProp& entry, const CCustomVarData& set) {
    auto def = std::make_unique<CVarItem>();
    def->m_strName = entry.strName;
    def->m_strTypeName = entry.strName;
    def->m_nDataType = VAR_TYPE_STRUCT;
    def->m_nElemType = VAR_TYPE_STRUCT;
    // Any category other than FB is given the function kind, so callers must pass only FB or FC
    // entries. A library FB, for example, gets kVarKindFbInstance | kVarKindLibrary.
    def->m_dwKind = (entry.dwCategory == FILE_CATEGORY_FB ? kVarKindFbInstance : kVarKindFunction) |
                    (entry.dwLibrary ? kVarKindLibrary : 0);
    // Members are copies because the set stays with the caller, which drops it right after the
    // structure is built.
    for (int i = 0; i < set.GetCount(); ++i)
        def->InsertMember(-1, set.GetAt(i)->Copy(1));
    return def;
}

// The set is copied out because the table it comes from is a local that ends with this call. Null
// means that the unit could not be read or has no variable set.
std::unique_ptr<CCustomVarData> UnitVarData(const tagFileProp& entry) {
    CLVTList table;
    if (!GetUnitLVTList(entry, table) || !table.GetVarData())
        return nullptr;
    return table.GetVarData()->Copy(1);
}

// A variable that does not fit its type ends the rebuild.
bool Fits(const CVarItem& var, const CVarStructData* structs, bool show) {
    if (var.CheckVarSize(structs))
        return true;
    // The background callers, GetILVerifier and CollectSymbolCompletions, rebuild with show off,
    // so no message box interrupts typing.
    if (show)
        platform::MessageBoxByKey(QStringLiteral("211056"), platform::MB_OK | platform::MB_ICONWARNING,
                                  var.m_strName);
    return false;
}

// Appends a copy of the variable with its members and layout rebuilt from the structures.
CVarItem* AppendVerifierCopy(CCustomVarData& verifier, const CVarItem& var, const CVarStructData* structs) {
    // The updates below work on the copy, so the table that the variable comes from keeps its own
    // values and layout.
    std::unique_ptr<CVarItem> copy = var.Copy(1);
    copy->UpdateInitValue(structs);
    copy->UpdateSizeAndOffsetNew();
    return verifier.InsertVar(std::move(copy));
}

// True also proves that there is a data center; AfterCompile relies on this and uses its hub
// pointer without a further check.
bool SupportsCustomVars() {
    const CDataManageCenter* hub = theApp.GetDataCenter();
    return hub && hub->IsSupportCustomVar() != 0;
}

} // namespace

// The table belongs to the hub, so callers must not delete it. Ask for it before looking up an FB
// or FC structure, since this call is what brings those up to date.
CVarStructData* GetStructData() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    CVarStructData* structs = hub ? hub->GetStructData() : nullptr;
    if (!structs)
        return nullptr;
    if (theApp.IsFbListChanged()) {
        // The old unit structures go before the units are added again, so that a unit removed from
        // the project leaves none behind.
        structs->DeleteFbStruct(0);
        for (const tagFileProp& entry : ProjectEntries()) {
            if (!IsUnit(entry, FILE_CATEGORY_FB) && !IsUnit(entry, FILE_CATEGORY_FC))
                continue;
            // A unit without a readable variable set gets no structure. RebuildVarVerifierData
            // copes with that by skipping an FC whose structure it cannot find.
            if (std::unique_ptr<CCustomVarData> set = UnitVarData(entry))
                structs->AddFbStruct(*MakeUnitStruct(entry, *set));
        }
        if (const CVarStructData* system = hub->GetSysStructData())
            structs->AddSysStruct(*system);
        // Lowered only after the units and the system structures are back in the table.
        theApp.ClearFbListChanged();
    }
    // Sizes are brought up to date on each call, not only after a rebuild of the unit structures.
    structs->UpdateAllStructSize();
    return structs;
}

// Checks no change flag itself; RebuildVarVerifierData calls it once it knows that something
// changed.
void RebuildSbrStructs() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    CVarStructData* subroutines = hub ? hub->GetSbrStruct() : nullptr;
    if (!subroutines)
        return;
    subroutines->Release();
    for (const tagFileProp& entry : ProjectEntries()) {
        CLVTList table;
        if (!IsUnit(entry, FILE_CATEGORY_SUB) || !GetUnitLVTList(entry, table))
            continue;
        // Unlike MakeUnitStruct, this takes the members from the rows of the local table, so it
        // does not need a custom variable set.
        auto item = std::make_unique<CVarItem>();
        item->m_strName = entry.strName;
        item->m_strTypeName = entry.strName;
        item->m_nDataType = VAR_TYPE_STRUCT;
        // The unit's number serves as the structure id, which ties the structure to its
        // subroutine.
        item->m_nStructId = entry.nNumber;
        item->m_dwKind = kVarKindSubroutine;
        for (int i = 0; i < table.GetSize(); ++i) {
            const CLVTItem* row = table.GetAt(i);
            // Only the interface counts: temporaries, rows with a check error and rows without a
            // name are left out. ExportLVTToVarFile filters its rows the same way.
            if (row->GetCheckResult() || row->GetIOType() == PARAM_IO_TEMP || row->GetValueName().isEmpty())
                continue;
            CVarItem* member = item->AddStructMember();
            member->m_strName = row->GetValueName();
            member->m_nIoType = row->GetIOType();
            member->SetDataTypeByStr(row->GetDataTypeStr());
        }
        subroutines->AddStructDef(std::move(item));
    }
}

// True means that no variable failed, not that a rebuild took place: it is also returned without a
// hub and while both flags are down.
bool RebuildVarVerifierData(bool showMessages) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub || (!theApp.IsVarsChanged() && !theApp.IsFbListChanged()))
        return true;
    CCustomVarData& verifier = *hub->GetVarVerifierData();
    verifier.Release();
    // Comes before the test for custom variables, so the subroutine structures are renewed in
    // projects that do not support those as well.
    RebuildSbrStructs();
    theApp.ClearVarsChanged();
    QList<QPair<int, QString>>& symbols = Lists().symbols;
    if (!hub->IsSupportCustomVar()) {
        // GetStructData, which otherwise lowers this flag, is not reached on this path. Left up,
        // the flag would make each later call release and rebuild again.
        theApp.ClearFbListChanged();
        return true;
    }
    // Has to precede the loop, because the FC branch looks up structures that this call may just
    // have rebuilt.
    const CVarStructData* structs = GetStructData();
    symbols.clear();
    for (const tagFileProp& entry : ProjectEntries()) {
        if (entry.dwType == FILE_TYPE_USER_VARS) {
            const CVarTableAccess table = CVarTableAccess::VariableFile(entry);
            const CCustomVarData* set = table.Set();
            for (int i = 0; set && i < set->GetCount(); ++i) {
                if (!Fits(*set->GetAt(i), structs, showMessages))
                    return false;
                CVarItem* copy = AppendVerifierCopy(verifier, *set->GetAt(i), structs);
                // Only the first variable of a file carries the file's name and so marks where its
                // run begins. If a file of three variables is followed by one of two, the first
                // and the fourth copy are labelled.
                if (i == 0)
                    copy->m_strSource = entry.strName;
            }
        } else if (IsUnit(entry, FILE_CATEGORY_FC)) {
            // Listed before the structure is looked up, so an FC without one is still known as a
            // symbol.
            symbols.append({VERIFIER_SYMBOL_FC, entry.strName});
            const CVarItem* def = structs ? structs->FindStructByName(entry.strName) : nullptr;
            if (!def)
                continue;
            if (!Fits(*def, structs, showMessages))
                return false;
            std::unique_ptr<CVarItem> copy = def->Copy(1);
            copy->m_nDataType = VAR_TYPE_STRUCT;
            copy->m_strTypeName = entry.strName;
            // Replaces the whole kind, so the library bit that MakeUnitStruct may have set is not
            // carried into the verifier list.
            copy->m_dwKind = kVarKindFunction;
            copy->UpdateInitValue(structs);
            verifier.InsertVar(std::move(copy));
        } else if (IsUnit(entry, FILE_CATEGORY_SUB)) {
            symbols.append({VERIFIER_SYMBOL_SUBROUTINE, entry.strName});
        }
    }
    // FB instances live in one table of their own rather than in a project entry, so they are
    // added after the loop, each with a symbol.
    const CVarTableAccess fbTable = CVarTableAccess::FbVarTable();
    for (int i = 0; fbTable.Set() && i < fbTable.Set()->GetCount(); ++i) {
        const CVarItem& instance = *fbTable.Set()->GetAt(i);
        if (!Fits(instance, structs, showMessages))
            return false;
        AppendVerifierCopy(verifier, instance, structs);
        symbols.append({VERIFIER_SYMBOL_FB_INSTANCE, instance.m_strName});
    }
    // System variables come last and are copied as they are, without the fit test or a new layout.
    if (const CCustomVarData* system = hub->GetSysVarData()) {
        for (int i = 0; i < system->GetCount(); ++i)
            verifier.InsertVar(system->GetAt(i)->Copy(1));
    }
    return true;
}

ICompileExecuter* GetILVerifier(bool setActiveTable) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub)
        return nullptr;
    // Runs silently, and its result does not decide whether a verifier is returned.
    RebuildVarVerifierData(false);
    if (setActiveTable) {
        auto* frame = qobject_cast<CChildFrame*>(GetDocManager().GetActiveFrame());
        // When the active window is not a program frame this is null, and the hub is then given
        // null in place of the table it held before.
        CLVTList* active = frame ? frame->GetLVTList() : nullptr;
        hub->SetLVTList(active);
        if (active && active->HasVarSet() && active->GetVarData())
            active->GetVarData()->UpdateMemberInitValue(GetStructData());
    }
    return theApp.GetILVerifier();
}

// Appends without clearing the list or removing duplicates. Besides the GVT it gathers subroutine
// names, the variables of the variable files and the FB instances; FB and FC unit names are not
// among them.
void CollectGlobalVarNames(QStringList& names, bool withGVT) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (withGVT && hub && hub->GetGVTList()) {
        const CGVTList& gvt = *hub->GetGVTList();
        for (int i = 0; i < gvt.GetSize(); ++i) {
            // A row needs both a valid name and a valid address; half-filled rows do not reserve
            // their name.
            if (gvt.GetAt(i)->HasValidName() && gvt.GetAt(i)->HasValidAddress())
                names.append(gvt.GetAt(i)->GetName());
        }
    }
    auto appendAll = [&names](const CCustomVarData* set) {
        for (int i = 0; set && i < set->GetCount(); ++i)
            names.append(set->GetAt(i)->m_strName);
    };
    for (const tagFileProp& entry : ProjectEntries()) {
        if (IsUnit(entry, FILE_CATEGORY_SUB))
            names.append(entry.strName);
        else if (entry.dwType == FILE_TYPE_USER_VARS)
            appendAll(CVarTableAccess::VariableFile(entry).Set());
    }
    appendAll(CVarTableAccess::FbVarTable().Set());
}

QString CollectVarNamesForCopy(const QString& base) {
    QStringList names;
    // GVT names are included, so the new name cannot clash with a global symbol either.
    CollectGlobalVarNames(names, true);
    return MakeUniqueName(base, names, false);
}

void CollectVarFileNames(QStringList& names) {
    for (const tagFileProp& entry : ProjectEntries()) {
        if (entry.dwType == FILE_TYPE_USER_VARS)
            names.append(entry.strName);
    }
}

QString CollectFbNames() {
    QStringList names;
    for (const tagFileProp& entry : ProjectEntries()) {
        if (IsUnit(entry, FILE_CATEGORY_FB))
            names.append(entry.strName);
    }
    // Sorting makes the result independent of the entry order: units B and A give "A|B". Without
    // any FB the result is an empty string.
    g_SortStrArr(names);
    return names.join(u'|');
}

std::unique_ptr<CCustomVarData> GetFbLocalVarData(const QString& fbName) {
    for (const tagFileProp& entry : ProjectEntries()) {
        if (!IsUnit(entry, FILE_CATEGORY_FB) || entry.strName.compare(fbName, Qt::CaseInsensitive) != 0)
            continue;
        // The first FB of that name decides: with an empty path the result is null and no later
        // entry is tried.
        return entry.strPath.isEmpty() ? nullptr : UnitVarData(entry);
    }
    return nullptr;
}

// The set is added to, not cleared first. The walk goes on after a match, and a table that was
// read counts as found even when it yields no variables.
bool ExportLVTToVarFile(const QString& unitName, CCustomVarData& set) {
    bool found = false;
    for (const tagFileProp& entry : ProjectEntries()) {
        CLVTList table;
        if ((!IsUnit(entry, FILE_CATEGORY_SUB) && !IsUnit(entry, FILE_CATEGORY_FB) &&
             !IsUnit(entry, FILE_CATEGORY_FC)) ||
            entry.strName.compare(unitName, Qt::CaseInsensitive) != 0 || !GetUnitLVTList(entry, table))
            continue;
        found = true;
        // A unit with a variable set is exported from that set alone, as whole copies. The
        // continue below keeps its rows from being added a second time.
        if (table.HasVarSet()) {
            const CCustomVarData* unitSet = table.GetVarData();
            for (int i = 0; unitSet && i < unitSet->GetCount(); ++i) {
                if (unitSet->GetAt(i)->m_nIoType != PARAM_IO_TEMP)
                    set.InsertVar(unitSet->GetAt(i)->Copy(1));
            }
            continue;
        }
        for (int i = 0; i < table.GetSize(); ++i) {
            const CLVTItem* row = table.GetAt(i);
            if (row->GetCheckResult() || row->GetIOType() == PARAM_IO_TEMP || row->GetValueName().isEmpty())
                continue;
            // Without a variable set, each variable is put together from the name, direction,
            // comment and type text of its row.
            CVarItem* var = set.AddVar(row->GetValueName());
            var->m_nIoType = row->GetIOType();
            var->SetRemark(row->GetComment());
            var->SetDataTypeByStr(row->GetDataTypeStr());
        }
    }
    return found;
}

bool CopyVarFileToClipboard(const QString& varFileName) {
    // The wait cursor lasts until this object goes out of scope, so each return below ends it.
    ScopedWaitCursor wait;
    for (const tagFileProp& entry : ProjectEntries()) {
        // This comparison respects case, unlike the unit lookups by name above.
        if (entry.dwType != FILE_TYPE_USER_VARS || entry.strName != varFileName)
            continue;
        const CVarTableAccess table = CVarTableAccess::VariableFile(entry);
        if (!table.Set())
            return false;
        // The table name is written to a copy, which leaves the project's own table untouched.
        std::unique_ptr<CCustomVarData> copy = table.Set()->Copy(1);
        copy->m_strTableName = entry.strName;
        return copy->CopyToClip(CCustomVarData::m_ClipFormatVarTable);
    }
    return false;
}

void CollectSymbolCompletions(const QString& prefix, QStringList& out, QStringList* names) {
    // Built in one allocation each, and only for names that match: a large table is scanned on every
    // keystroke of an operand.
    auto add = [&](const QString& name, const QString& detail, const QString& comment) {
        // A row "Run" at address "M0.1" with the comment "motor on" becomes "Run [M0.1]motor on".
        // For verifier variables the type name stands in the brackets.
        out.append(name % QLatin1String(" [") % detail % u']' % comment);
        if (names)
            names->append(name);
    };
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!hub)
        return;
    if (const CGVTList* gvt = hub->GetGVTList()) {
        for (int i = 0; i < gvt->GetSize(); ++i) {
            const CGVTItem& row = *gvt->GetAt(i);
            const QString name = row.GetName();
            // An empty prefix matches each name, so the whole table is then offered.
            if (name.startsWith(prefix, Qt::CaseInsensitive) && row.HasValidName() && row.HasValidAddress())
                add(name, row.GetAddress(), row.GetComment());
        }
    }
    // Brings the list up to date before it is read; while no change flag is up this costs next to
    // nothing.
    RebuildVarVerifierData(false);
    const CCustomVarData& verifier = *hub->GetVarVerifierData();
    for (int i = 0; i < verifier.GetCount(); ++i) {
        const CVarItem& var = *verifier.GetAt(i);
        if (var.m_strName.startsWith(prefix, Qt::CaseInsensitive))
            add(var.m_strName, var.GetDataTypeName(), var.GetRemark());
    }
}

bool UpdateVarComments(const QString& name, const QString& comment) {
    const CVarStructData* structs = GetStructData();
    // Tries one table and reports whether it held the name. The callers below stop at the first
    // hit, variable files before the FB table.
    auto takeComment = [&](CVarTableAccess table) {
        CCustomVarData* set = table.Set();
        if (!set)
            return false;
        set->UpdateMemberInitValue(structs);
        // A fresh copy for each table, because the call takes the text as a changeable argument.
        QString text = comment;
        if (!set->GetOrSetVarComment(name, text, nullptr, 1))
            return false;
        // An open table is marked modified so that closing it asks to keep the comment.
        table.Commit(true);
        // The verifier list holds copies with their own remarks, so it must be rebuilt before
        // completions can show the new comment.
        theApp.SetVarsChanged();
        return true;
    };
    for (const tagFileProp& entry : ProjectEntries()) {
        if (entry.dwType == FILE_TYPE_USER_VARS && takeComment(CVarTableAccess::VariableFile(entry)))
            return true;
    }
    return takeComment(CVarTableAccess::FbVarTable());
}

bool GotoVariableDefinition(const QString& name) {
    // The position in the set doubles as the row to open; -1 stands for a missing table or an
    // unknown name.
    auto indexIn = [&name](const CCustomVarData* set) {
        const CVarItem* var = set ? set->FindVarByName(name) : nullptr;
        return var ? set->IndexOf(var) : -1;
    };
    for (const tagFileProp& entry : ProjectEntries()) {
        if (entry.dwType != FILE_TYPE_USER_VARS)
            continue;
        const int index = indexIn(CVarTableAccess::VariableFile(entry).Set());
        if (index >= 0)
            return theApp.OpenFileAtPosition(entry.strPath, index, 0, -1, -1, 0);
    }
    // Variable files win over the FB table, and both win over the system variables.
    if (indexIn(CVarTableAccess::FbVarTable().Set()) >= 0)
        return OpenFbVarTable(name);
    CDataManageCenter* hub = theApp.GetDataCenter();
    const int system = indexIn(hub ? hub->GetSysVarData() : nullptr);
    if (system < 0)
        return false;
    CMDIDocBase* doc = theApp.OpenProjectFile(CTamberlinApp::kSysVarTableId, 17);
    if (!doc)
        return false;
    // The table counts as opened even when its view cannot be moved to a row.
    if (auto* view = dynamic_cast<CPositionView*>(doc->FindEditView()))
        view->GotoPosition(system, 0, -1, -1);
    return true;
}

bool OpenFbVarTable(const QString& instance) {
    const CVarTableAccess table = CVarTableAccess::FbVarTable();
    const CVarItem* var = table.Set() ? table.Set()->FindVarByName(instance) : nullptr;
    const int row = var ? table.Set()->IndexOf(var) : 0;
    return theApp.OpenFileAtPosition(QStringLiteral("FbVarData.data"), row, 0, -1, -1, 0);
}

bool LoadInstructionLists() {
    IInstructionDobrin* instructions = theApp.GetInstructionDobrin();
    VarServiceLists& lists = Lists();
    // Emptied before the request, so a failed load does not leave old operands; the ST names stay
    // as they were in that case.
    lists.ilOperands.clear();
    if (!instructions || !instructions->GetAllILOperand(lists.ilOperands))
        return false;
    lists.stNames.clear();
    const QString groups = QStringLiteral("//INSTRUCTION_DESC/STINSTRUCTTYPE/instruct");
    QStringList types, captions;
    instructions->GetInstructTypes(groups, types, captions);
    for (const QString& type : types) {
        QStringList names;
        // Filled by the call below but not used here.
        QList<int> images;
        instructions->GetInstructions(groups, type, names, 0, images, 0);
        for (const QString& name : names) {
            // The assignment of group 2 is written as ":=" in ST, never by its name.
            if (type.toInt() == 2 && name.compare(QStringLiteral("FUZHI"), Qt::CaseInsensitive) == 0)
                continue;
            lists.stNames.append(name);
        }
    }
    return true;
}

// Where a document is open it is changed and saved through that document; closed units are read,
// changed and written back to their file.
void AfterCompile() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    if (!SupportsCustomVars())
        return;
    if (CVarStructData* structs = hub->GetStructData()) {
        bool cleared = false;
        for (int i = 0; i < structs->GetCount(); ++i) {
            // The mark is noted before it is cleared. With marks 0, 1, 0 the flag ends up true,
            // and the structures are saved once after the loop.
            cleared = cleared || structs->GetAt(i)->m_bNew;
            structs->GetAt(i)->m_bNew = 0;
        }
        if (cleared)
            hub->SaveStructData();
    }
    auto clearTable = [](CVarTableAccess table) {
        CCustomVarData* set = table.Set();
        if (!set)
            return;
        // ResetNewFlag reports whether a mark was cleared, so an unchanged table is not committed.
        if (set->ResetNewFlag())
            table.Commit();
    };
    clearTable(CVarTableAccess::FbVarTable());
    for (const tagFileProp& entry : ProjectEntries()) {
        // Library entries are left alone, so a compile does not write to them.
        if (entry.dwLibrary)
            continue;
        if (entry.dwType == FILE_TYPE_USER_VARS) {
            clearTable(CVarTableAccess::VariableFile(entry));
            continue;
        }
        if (entry.dwType == FILE_TYPE_SFC ||
            (!IsUnit(entry, FILE_CATEGORY_FB) && !IsUnit(entry, FILE_CATEGORY_FC)))
            continue;
        // Writing the file behind an open document would leave the old marks in the editor, so the
        // document's own table is cleared and saved, and its view refreshed.
        if (CMDIDocBase* doc = FindOpenDocument(entry.dwFileId)) {
            CLVTList* table = doc->GetLVTList();
            if (table && table->GetVarData() && table->GetVarData()->ResetNewFlag()) {
                doc->DoFileSave();
                doc->RefreshLVTView();
            }
            continue;
        }
        std::unique_ptr<CBaseData> unit = ReadProgramUnit(entry, 0);
        // The set is part of the unit that was read, so the unit has to live until it is saved.
        CCustomVarData* set = unit ? unit->m_LVTList.GetVarData() : nullptr;
        if (set && set->ResetNewFlag())
            unit->SaveFile(entry.strPath);
    }
}

// Does not trigger a rebuild; call RebuildVarVerifierData first when the symbols must be current.
// The contents behind the reference change with the next rebuild.
const QList<QPair<int, QString>>& GetVerifierSymbols() {
    return Lists().symbols;
}

// Empty until LoadInstructionLists has filled it, as is the ST list below.
const QStringList& GetILOperandList() {
    return Lists().ilOperands;
}

const QStringList& GetSTInstructionNames() {
    return Lists().stNames;
}
