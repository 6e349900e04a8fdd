/*
 * Finds the operands of an instruction line that name no variable yet and has them declared
 * through a dialog that can be replaced. DefineLineOperands collects the global names and runs
 * ValidateOperand, which pairs the words of the line with the operand types of the instruction or
 * of the called unit. What remains undefined goes to DefineVariables, which sorts the confirmed
 * variables by their leading # into the unit's local table or a variable file of the project. An
 * FB instance named in a call is declared on the way by AddStructVariable, before any dialog
 * appears. Result codes are compared by order: those above STRUCT_VAR_ADDED are errors and stop
 * the work.
 */
#include "ladrion/shell/operandcheck.h"

#include "ladrion/shell/lvtpane.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/unitservices.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/elements/symbolnameparser.h"
#include "baslet/elements/varstructdata.h"
#include "platform/messagebox.h"

#include <algorithm>

namespace {

// Created on first use and empty until SetDefineVariableDialog fills it. DefineVariables treats an
// empty dialog like a refused one.
DefineVariableDialog& Dialog() {
    static DefineVariableDialog dialog;
    return dialog;
}

// FB and FC tables keep their locals in a variable set, other units as table rows. This test
// decides between the two here and in ValidateOperand.
bool IsFbOrFcTable(const CLVTList* table) {
    return table && table->HasVarSet();
}

// The operands the instruction expects, from the model.
QList<tagPdoObject> InstructionOperands(const QString& mnemonic, int mode) {
    // Without the model, or for a mnemonic it doesn't know, the list stays empty and
    // ValidateOperand has nothing to compare. Mode 1 reads from the ST instruction path, any other
    // mode from the general one.
    QList<tagPdoObject> expected;
    IInstructionDobrin* instructions = theApp.GetInstructionDobrin();
    if (!instructions)
        return expected;
    const QString path = QString::fromUtf16(mode == 1 ? kStInstructionPath : kInstructionPath) +
                         g_fConvertString(mnemonic, 0) + QStringLiteral("/operand");
    QList<quint32> types, directions;
    if (!instructions->GetOperandTypes(path, types, directions))
        return expected;
    for (quint32 type : types)
        expected.append(tagPdoObject{type, 1, 0, {}, {}});
    return expected;
}

// The parameters of an FB or FC call: the structure's members that are not TEMP.
QList<tagPdoObject> CallOperands(const QString& unitName) {
    QList<tagPdoObject> expected;
    const CVarStructData* structs = GetStructData();
    const CVarItem* def = structs ? structs->FindStructByName(unitName) : nullptr;
    for (int i = 0; def && i < def->GetMemberCount(); ++i) {
        const CVarItem& member = *def->GetMember(i);
        // A caller passes no TEMP members, so leaving them out keeps the parameters in step with
        // the words of the call. With members IN, TEMP and OUT, the second word is paired with
        // OUT.
        if (member.m_nIoType != PARAM_IO_TEMP)
            expected.append(tagPdoObject{quint32(member.GetZQMDataType()),
                                         member.m_nElemCount,
                                         quint8(member.m_nIoType),
                                         {},
                                         member.m_strTypeName});
    }
    return expected;
}

// Ignores case, so that a name used twice in one line is offered once.
bool Listed(const QList<tagPdoObject>& list, const QString& text) {
    return std::any_of(list.begin(), list.end(), [&text](const tagPdoObject& o) {
        return o.strText.compare(text, Qt::CaseInsensitive) == 0;
    });
}

// Adds the confirmed locals to the unit's table; false when a row did not fit.
bool AddLocals(CLVTList& table, const CCustomVarData& locals) {
    bool allFit = true;
    for (int i = 0; i < locals.GetCount(); ++i) {
        const CVarItem& var = *locals.GetAt(i);
        if (table.HasVarSet()) {
            // The variable set may not exist yet and is made when the first local arrives.
            if (!table.GetVarData())
                table.SetVarData(std::make_unique<CCustomVarData>());
            table.GetVarData()->InsertVar(var.Copy(1));
            continue;
        }
        // A full table does not end the loop; each further local is tried and the caller learns
        // from the result that something was left out.
        if (!table.CanAddLine(1)) {
            allFit = false;
            continue;
        }
        table.AddElemToEnd(1);
        // The row just added is fetched as the last one in order to be filled.
        CLVTItem* row = table.GetAt(table.GetSize() - 1);
        row->SetValueName(var.m_strName);
        row->SetDataTypeStr(var.GetDataTypeName());
        row->SetComment(var.GetRemark());
    }
    return allFit;
}

// Puts the globals into the variable file of that name, made when the project has none of it.
void AddGlobals(const QString& varFile, const CCustomVarData& globals) {
    tagFileProp target;
    bool found = false;
    for (const tagFileProp& entry : ProjectEntries()) {
        // The first variable file with exactly this name is used.
        if (entry.dwType == FILE_TYPE_USER_VARS && entry.strName == varFile) {
            target = entry;
            found = true;
            break;
        }
    }
    if (!found) {
        const std::uint32_t fileId =
            theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, false, 0, QString());
        // The new entry is read back by its id, since the table access below needs the whole
        // entry.
        if (!fileId || !theApp.GetFileProp(fileId, target))
            return;
    }
    CVarTableAccess table = CVarTableAccess::VariableFile(target);
    if (!table.Set())
        return;
    for (int i = 0; i < globals.GetCount(); ++i)
        table.Set()->InsertVar(globals.GetAt(i)->Copy(1));
    // Committed once, after all inserts, so that the file takes up the whole group together.
    table.Commit(true);
    theApp.SetVarsChanged();
}

} // namespace

// Hands back the previous dialog, so a caller can install its own for a while and restore the old
// one afterwards.
DefineVariableDialog SetDefineVariableDialog(DefineVariableDialog dialog) {
    return std::exchange(Dialog(), std::move(dialog));
}

// Appends to out the operands that are valid new names and returns a STRUCT_VAR code for the
// instance a CALL may declare. Undefined operands are no error: they show only in out. A line
// without a blank has no operands and returns 0.
int ValidateOperand(const QString& line, QList<tagPdoObject>& out, CLVTList* table, const QStringList& names,
                    int mode) {
    const QString trimmed = line.trimmed();
    const qsizetype blank = trimmed.indexOf(u' ');
    if (blank < 0)
        return 0;
    const QString mnemonic = trimmed.left(blank).toUpper();
    QString operands = trimmed.mid(blank + 1).trimmed();
    const bool fbOrFc = IsFbOrFcTable(table);
    int declared = STRUCT_VAR_NONE;
    QList<tagPdoObject> expected;
    if (mnemonic == u"CALL") {
        // "CALL FB_Pump:p1 X0 Y0" splits into the target FB_Pump:p1 and the operands "X0 Y0"; the
        // target is then split at the colon into the type FB_Pump and the instance p1.
        QString target = operands.section(u' ', 0, 0, QString::SectionSkipEmpty);
        operands = operands.section(u' ', 1, -1, QString::SectionSkipEmpty).trimmed();
        if (target.startsWith(QStringLiteral("FB_"), Qt::CaseInsensitive)) {
            if (target.contains(u':')) {
                const QString instance = target.section(u':', 1);
                target = target.section(u':', 0, 0);
                // In an FC the instance is not declared. In an FB it goes into the unit's own
                // variable set; in other units the set is null, which makes AddStructVariable use
                // the project's FB variable table.
                if (!table || table->m_nPOUType != CLVTList::POU_FC) {
                    CCustomVarData* own =
                        table && table->m_nPOUType == CLVTList::POU_FB ? table->GetVarData() : nullptr;
                    declared = AddStructVariable(instance, target, own);
                    // NONE and ADDED let the operand check go on. Any higher code is returned at
                    // once, before out is touched.
                    if (declared > STRUCT_VAR_ADDED)
                        return declared;
                }
            }
        } else if (!target.startsWith(QStringLiteral("FC_"), Qt::CaseInsensitive)) {
            return declared; // a subroutine's operands are not checked here
        }
        if (operands.isEmpty())
            return declared;
        expected = CallOperands(target);
    } else {
        if (operands.isEmpty())
            return declared;
        expected = InstructionOperands(mnemonic, mode);
    }
    QStringList words = operands.split(u' ', Qt::SkipEmptyParts);
    if (mnemonic == u"ASC" && !expected.isEmpty()) {
        // Only the destination is a variable; the first operand is the text to convert.
        expected = {expected.last()};
        // Both lists now begin with the destination, so the loop below can pair them by index: in
        // "ASC text D0" the word D0 meets the last expected type. The removal can't fail, as
        // operands was tested for being empty.
        words.removeFirst();
    }
    // Stops at the shorter list: surplus words and missing operands are not reported here.
    for (int i = 0; i < expected.size() && i < words.size(); ++i) {
        QString text = words[i];
        // Constants such as K5 or H1F pass the name rule but name no variable.
        if (CSymbolNameParser(text).IsConstant())
            continue;
        bool undefined = !Listed(out, text) && IsNewNameValid(text, names, table, {});
        // In mode 1 a local of an FB or FC may be written without its #. A new name "speed" is
        // therefore tried again as "#speed". If that is new as well it is recorded with the #,
        // which later makes DefineVariables store it as a local.
        if (undefined && mode == 1 && fbOrFc && !text.startsWith(u'#')) {
            text.prepend(u'#');
            undefined = !Listed(out, text) && IsNewNameValid(text, names, table, {});
        }
        if (!undefined)
            continue;
        tagPdoObject record = expected[i];
        record.strText = text;
        // In units other than FBs and FCs, a local whose type is above 63 is offered with type 0:
        // 63 stays, 64 becomes 0.
        if (text.startsWith(u'#') && !fbOrFc && record.dwType > 63)
            record.dwType = 0;
        out.append(record);
    }
    return declared;
}

// Accepts the text with or without the leading CALL. True needs a subroutine, FB or FC of that
// name and a declaration without error; operands still undefined don't make it false but are left
// in out.
bool CheckCallTarget(const QString& text, const QStringList& names, CLVTList* table,
                     QList<tagPdoObject>& out) {
    QStringList words = text.split(u' ', Qt::SkipEmptyParts);
    if (!words.isEmpty() && words.first().compare(u"CALL", Qt::CaseInsensitive) == 0)
        words.removeFirst();
    if (words.isEmpty())
        return false;
    // An instance is cut off for the lookup, as the project lists FB_Pump and not FB_Pump:p1.
    const QString target = words.first().section(u':', 0, 0);
    const QList<tagFileProp> entries = ProjectEntries();
    const bool exists = std::any_of(entries.cbegin(), entries.cend(), [&](const tagFileProp& entry) {
        return IsProgramType(entry.dwType) &&
               (entry.dwCategory == FILE_CATEGORY_SUB || entry.dwCategory == FILE_CATEGORY_FB ||
                entry.dwCategory == FILE_CATEGORY_FC) &&
               entry.strName.compare(target, Qt::CaseInsensitive) == 0;
    });
    // The existence test has to come first: ValidateOperand can add an instance, which must not
    // happen for a target the project doesn't have.
    return exists && ValidateOperand(QStringLiteral("CALL ") + words.join(u' '), out, table, names, 1) <=
                         STRUCT_VAR_ADDED;
}

// Returns an error code above STRUCT_VAR_ADDED, or else 1 when variables were defined and 0 when
// not.
int DefineLineOperands(const QString& line, CMDIDocBase* doc, int mode) {
    QStringList names;
    CollectGlobalVarNames(names, true);
    QList<tagPdoObject> undefined;
    const int code = ValidateOperand(line, undefined, doc ? doc->GetLVTList() : nullptr, names, mode);
    if (code > STRUCT_VAR_ADDED)
        return code;
    // ADDED is returned only when the instance went into the unit's own set. The document has
    // changed at this point, so it is marked even if the dialog that follows is refused.
    if (code == STRUCT_VAR_ADDED && doc) {
        doc->RefreshLVTView();
        doc->SetModifiedFlag(true);
        doc->UpdateTitle();
    }
    return DefineVariables(undefined, doc) ? 1 : 0;
}

// False when there is nothing to define, no dialog is set or the dialog refuses; up to then
// neither the table nor the project is changed.
bool DefineVariables(const QList<tagPdoObject>& operands, CMDIDocBase* doc) {
    if (operands.isEmpty())
        return false;
    tagDefineVarRequest request;
    request.operands = operands;
    CollectVarFileNames(request.varFileNames);
    // The dialog needs at least one file to offer. AddGlobals makes the file if a global is really
    // put there.
    if (request.varFileNames.isEmpty())
        request.varFileNames.append(QStringLiteral("VAR_1"));
    CLVTList* table = doc ? doc->GetLVTList() : nullptr;
    request.localTableKind = table ? table->m_nPOUType : CLVTList::POU_DEFAULT;
    tagFileProp entry;
    request.ladderFbOrFc = IsFbOrFcTable(table) && doc && theApp.GetFileProp(doc->GetFileId(), entry) &&
                           entry.dwType == FILE_TYPE_LD;
    CCustomVarData confirmed;
    QString varFile;
    if (!Dialog() || !Dialog()(request, confirmed, varFile))
        return false;
    CCustomVarData locals, globals;
    for (int i = 0; i < confirmed.GetCount(); ++i) {
        std::unique_ptr<CVarItem> var = confirmed.GetAt(i)->Copy(1);
        // The # only marks the destination and is removed before storing: "#speed" becomes the
        // local "speed", while "speed" goes to the globals.
        const bool local = var->m_strName.startsWith(u'#');
        if (local)
            var->m_strName.remove(0, 1);
        (local ? locals : globals).InsertVar(std::move(var));
    }
    if (globals.GetCount())
        AddGlobals(varFile, globals);
    if (!table || !locals.GetCount())
        return true;
    bool allFit = AddLocals(*table, locals);
    // Only tables kept as rows need addresses. They are assigned after all rows are in and before
    // the map is rebuilt from the table.
    if (!table->HasVarSet()) {
        QString message;
        table->ReAssignAddress(message, 1, theApp.GetHardwareDobrin());
        if (!message.isEmpty()) {
            platform::ShowMessageBox(message, platform::MB_OK | platform::MB_ICONWARNING);
            // The user has just been told of a problem, so the general message about rows that did
            // not fit is held back.
            allFit = true;
        }
        table->RefreshMap();
    }
    // The document can be used without a test from here on, because a table was found only through
    // it. The history was recorded against the table without the new locals.
    if (CLVTPane* pane = doc->FindLVTView())
        pane->ClearHistory();
    doc->RefreshLVTView();
    doc->SetModifiedFlag(true);
    doc->UpdateTitle();
    theApp.SetFbListChanged();
    if (!allFit)
        platform::MessageBoxByKey(QStringLiteral("210254"), platform::MB_OK | platform::MB_ICONWARNING);
    return true;
}

// More than a query: given an fbType and a free name, it declares the instance in the FB variable
// table and still returns false. With FB_Pump, a missing p1 is added and an existing p1 of type
// FB_Pump is accepted, both giving false; a p1 of type FB_Valve gives true. Pass an empty fbType
// to ask without changing anything.
bool IsNameUsed(const QString& name, bool checkSubroutines, const QString& fbType) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    QString address;
    if (hub && hub->GetGVTList() && hub->GetGVTList()->FindAddressByName(name, address))
        return true;
    for (const tagFileProp& entry : ProjectEntries()) {
        if (checkSubroutines && entry.dwCategory == FILE_CATEGORY_SUB && IsProgramType(entry.dwType) &&
            entry.strName.compare(name, Qt::CaseInsensitive) == 0)
            return true;
        if (entry.dwType == FILE_TYPE_USER_VARS) {
            const CVarTableAccess table = CVarTableAccess::VariableFile(entry);
            if (table.Set() && table.Set()->FindVarByName(name))
                return true;
        }
    }
    CVarTableAccess fbTable = CVarTableAccess::FbVarTable();
    CCustomVarData* instances = fbTable.Set();
    if (!instances)
        return false;
    if (const CVarItem* existing = instances->FindVarByName(name))
        return fbType.isEmpty() || existing->m_strTypeName.compare(fbType, Qt::CaseInsensitive) != 0;
    if (fbType.isEmpty())
        return false;
    // Reached only after the global table, the entries and the existing instances have all been
    // searched, so a clash leaves the table unchanged.
    instances->AddFbVar(name, fbType, GetFbLocalVarData(fbType));
    fbTable.Commit(true);
    theApp.SetVarsChanged();
    return false;
}

// Declares an instance in the given set, or through IsNameUsed in the project's table when set is
// null. In that second case a newly added instance reports NONE, not ADDED.
int AddStructVariable(const QString& name, const QString& typeName, CCustomVarData* set) {
    if (name.trimmed().isEmpty())
        return STRUCT_VAR_EMPTY;
    if (!CVarItem::IsValidName(name))
        return STRUCT_VAR_INVALID;
    if (!set)
        return IsNameUsed(name, true, typeName) ? STRUCT_VAR_USED : STRUCT_VAR_NONE;
    const CVarStructData* structs = GetStructData();
    const CVarItem* def = structs ? structs->FindStructByName(typeName) : nullptr;
    if (!def)
        return STRUCT_VAR_NO_TYPE;
    const QString& own = set->m_strTableName;
    // An FB must not contain itself, directly or through the members of another structure, as its
    // size would have no end. Inside FB_A, an instance of FB_A gives LOOP. A set without a table
    // name can't be compared and skips the test.
    if (!own.isEmpty() &&
        (typeName.compare(own, Qt::CaseInsensitive) == 0 || structs->CheckStructLoop(def, own)))
        return STRUCT_VAR_LOOP;
    // Naming an instance again with the same type is no error, so the same call can be checked
    // repeatedly; only another type makes the name used.
    if (const CVarItem* existing = set->FindVarByName(name))
        return existing->m_strTypeName.compare(typeName, Qt::CaseInsensitive) == 0 ? STRUCT_VAR_NONE
                                                                                   : STRUCT_VAR_USED;
    // The size is tested on a temporary variable, so one that fails never enters the set.
    CVarItem probe;
    probe.m_strName = name;
    probe.m_nDataType = probe.m_nElemType = VAR_TYPE_STRUCT;
    probe.m_strTypeName = def->m_strName;
    if (!probe.CheckVarSize(structs))
        return STRUCT_VAR_NONE;
    CVarItem* added = set->AddVar(name, -1);
    added->m_nDataType = added->m_nElemType = VAR_TYPE_STRUCT;
    added->m_strTypeName = def->m_strName;
    // Only the FB instance bit is taken over from the definition's kind. Type, type name and kind
    // are filled in before the initial value and the sizes are updated.
    added->m_dwKind = def->m_dwKind & kVarKindFbInstance;
    added->UpdateInitValue(structs);
    added->UpdateSizeAndOffsetNew();
    theApp.SetFbListChanged();
    return STRUCT_VAR_ADDED;
}

void AddModuleVariable(const QString& name, quint32 typeBits, QList<tagPdoObject>& out) {
    // A name typed for several channels is offered once.
    const bool collected = std::any_of(out.cbegin(), out.cend(), [&name](const tagPdoObject& operand) {
        return operand.strText.compare(name, Qt::CaseInsensitive) == 0;
    });
    // The empty type keeps IsNameUsed from declaring anything.
    if (!collected && CVarItem::IsValidName(name) && !IsNameUsed(name, true, QString()))
        out.append(tagPdoObject{typeBits, 1, 0, name, {}});
}

// The trimmed name must have 1 to 32 characters, and the prefix rule works both ways: "fb_pump" is
// accepted for an FB and refused for a subroutine. The prefix alone is not enough, as "FB_" is no
// longer than its prefix.
bool CheckProgramUnitName(const QString& name, int category) {
    const QString trimmed = name.trimmed();
    if (trimmed.isEmpty() || trimmed.size() > 32 || !g_fIsValidSBRName(trimmed))
        return false;
    const QString upper = trimmed.toUpper();
    if (category == FILE_CATEGORY_FB || category == FILE_CATEGORY_FC) {
        const QString prefix = category == FILE_CATEGORY_FB ? QStringLiteral("FB_") : QStringLiteral("FC_");
        return upper.startsWith(prefix) && upper.size() > prefix.size();
    }
    if (upper.startsWith(QStringLiteral("FB_")) || upper.startsWith(QStringLiteral("FC_")))
        return false;
    // Only subroutines are checked against names in use. Passing false leaves subroutine entries
    // out of that search, since a unit already in the project would otherwise clash with itself.
    return category != FILE_CATEGORY_SUB || !IsNameUsed(trimmed, false, QString());
}
