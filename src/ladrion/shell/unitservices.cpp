/*
 * Applies changes to the program units, variable files and tables of the open project, and answers
 * questions about names, local tables and controller words. The renaming functions walk the
 * project entries and send each unit down one of two paths: a unit with an open document is
 * changed there, a closed one is read, changed and written back to its path. Variable files and
 * the FB variable table go through CVarTableAccess, where a change needs a Commit to be kept.
 * Nothing is remembered here between calls; the state lives in theApp and the objects it hands
 * out.
 */
#include "ladrion/shell/unitservices.h"

#include "ladrion/shell/childframe.h"
#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/lvtlist.h"
#include "baslet/core/projcenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/gvtlist.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "platform/messagebox.h"

namespace {

// Renames the calls in the unit's data; true when something changed.
bool RenameCalls(CBaseData& unit, std::uint32_t type, const QString& oldName, const QString& newName) {
    // Only the text class is given the entry's type besides the names. The ladder and chart
    // results are compared with 0, so the caller gets one answer from all three classes.
    if (auto* text = dynamic_cast<CILData*>(&unit))
        return text->UpdateCallName(oldName, newName, int(type));
    if (auto* ladder = dynamic_cast<CLDData*>(&unit))
        return ladder->UpdateCallName(oldName, newName) != 0;
    if (auto* chart = dynamic_cast<CSFCData*>(&unit))
        return chart->UpdateCallName(oldName, newName) != 0;
    // A unit of any other class counts as unchanged, so the caller does not write its file.
    return false;
}

// Applies the change to the set of an FB or FC unit, open or closed; an open unit's pane shows it and
// the document is marked modified (not saved), a closed file is written when the change took.
void ChangeUnitVarSet(const tagFileProp& entry, const std::function<bool(CCustomVarData&)>& change) {
    // The open document comes first: its data may be newer than the file, and a later save of it
    // would overwrite a change made only on disk.
    if (CMDIDocBase* doc = FindOpenDocument(entry.dwFileId)) {
        CLVTList* table = doc->GetLVTList();
        if (table && table->GetVarData() && change(*table->GetVarData())) {
            doc->SetModifiedFlag(true);
            doc->RefreshLVTView();
        }
        // Leaves even when nothing changed, so the file behind an open window is not written here.
        return;
    }
    std::unique_ptr<CBaseData> unit = ReadProgramUnit(entry, 0);
    // The set lies inside unit, so this pointer is good only while unit lives. A unit that does
    // not read gives null and is skipped.
    CCustomVarData* set = unit ? unit->m_LVTList.GetVarData() : nullptr;
    if (set && change(*set))
        unit->SaveFile(entry.strPath);
}

bool StartsWithNoCase(const QString& text, const QString& prefix) {
    return text.startsWith(prefix, Qt::CaseInsensitive);
}

} // namespace

// Works in two stages: the calls in the other units first, then, for an FB only, the variables
// that use it as their type. The record must already carry the new name, because strName is what
// gets written into the calls.
void UpdateCallNames(const QString& oldName, const tagFileProp& renamed) {
    for (const tagFileProp& entry : ProjectEntries()) {
        // The renamed unit is recognised by its file id, since its name is already the new one.
        if (entry.dwCategory == FILE_CATEGORY_NO_POU || entry.dwFileId == renamed.dwFileId ||
            entry.dwLibrary || !IsProgramType(entry.dwType))
            continue;
        // Open documents are served before the protection test below, so protection holds back
        // only closed units.
        if (CMDIDocBase* doc = FindOpenDocument(entry.dwFileId)) {
            doc->UpdateCallName(oldName, renamed.strName);
            continue;
        }
        if (entry.dwProtect != FILE_PROTECT_NONE)
            continue;
        std::unique_ptr<CBaseData> unit = ReadProgramUnit(entry, 0);
        // The file is written only when a call was really renamed; other units keep their files
        // untouched.
        if (unit && RenameCalls(*unit, entry.dwType, oldName, renamed.strName))
            unit->SaveFile(entry.strPath);
    }
    if (renamed.dwCategory != FILE_CATEGORY_FB)
        return;
    CVarTableAccess fbTable = CVarTableAccess::FbVarTable();
    if (fbTable.Set() && fbTable.Set()->ChangeVarStruct(oldName, renamed.strName)) {
        fbTable.Commit();
        theApp.SetVarsChanged();
    }
}

void RenameStructType(const QString& oldType, const QString& newType) {
    // One change serves unit sets, variable files and the FB table alike; its bool tells each user
    // whether there is something to save or commit.
    auto change = [&](CCustomVarData& set) { return set.ChangeVarStruct(oldType, newType) != 0; };
    for (const tagFileProp& entry : ProjectEntries()) {
        if ((entry.dwCategory == FILE_CATEGORY_FB || entry.dwCategory == FILE_CATEGORY_FC) &&
            !entry.dwLibrary && IsProgramType(entry.dwType) && entry.dwType != FILE_TYPE_SFC)
            ChangeUnitVarSet(entry, change);
    }
    theApp.SetFbListChanged();
    // Taking the access object by value lets a temporary be passed in; it ends with the call,
    // after the commit.
    auto changeTable = [&](CVarTableAccess table) {
        if (table.Set() && change(*table.Set()))
            table.Commit();
    };
    for (const tagFileProp& entry : ProjectEntries()) {
        if (entry.dwType == FILE_TYPE_USER_VARS)
            changeTable(CVarTableAccess::VariableFile(entry));
    }
    changeTable(CVarTableAccess::FbVarTable());
    theApp.SetVarsChanged();
}

void UpdateAllVarViews() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    const CCustomVarData* all = hub ? hub->GetAllVarData() : nullptr;
    // The flag on the all-variable set decides whether files are pruned at all. It is cleared
    // first, so a second call without a new change skips the walk; the message below appears
    // either way.
    if (all && all->m_bChanged) {
        hub->GetAllVarData()->m_bChanged = 0;
        for (const tagFileProp& entry : ProjectEntries()) {
            if (entry.dwType != FILE_TYPE_USER_VARS)
                continue;
            CVarTableAccess table = CVarTableAccess::VariableFile(entry);
            if (table.Set() && table.Set()->DeleteNoUseVar(*all))
                table.Commit();
        }
        theApp.SetVarsChanged();
    }
    platform::MessageBoxByKey(QStringLiteral("210988"), platform::MB_OK);
}

// An open document answers with its current table, unsaved edits included, and the file is not
// tried when that document has no table. out is written only on success, so a false result leaves
// the caller's table as it was.
bool GetUnitLVTList(const tagFileProp& entry, CLVTList& out) {
    if (entry.dwCategory == FILE_CATEGORY_NO_POU)
        return false;
    if (CMDIDocBase* doc = FindOpenDocument(entry.dwFileId)) {
        if (!doc->GetLVTList())
            return false;
        out = *doc->GetLVTList();
        return true;
    }
    std::unique_ptr<CBaseData> unit = ReadProgramUnit(entry, entry.dwLibrary ? 1 : 0);
    if (!unit)
        return false;
    out = unit->m_LVTList;
    return true;
}

// The file is created and registered first and filled from the clipboard afterwards. A nonzero
// result therefore says that the file was made, not that variables were pasted.
std::uint32_t NewVarFileForPaste(const QString& name) {
    CProjCenter* centre = theApp.GetProjCenter();
    if (!centre)
        return 0;
    const QString fileName = centre->MakeUniqueFileName(name + u'_', FILE_TYPE_USER_VARS);
    const std::uint32_t fileId =
        theApp.NewProgramFile(FILE_CATEGORY_NO_POU, FILE_TYPE_USER_VARS, false, 0, fileName);
    tagFileProp entry;
    CCustomVarData pasted;
    if (fileId && theApp.GetFileProp(fileId, entry) &&
        pasted.PasteFromClip(CCustomVarData::m_ClipFormatVarTable)) {
        // The table takes its name from the stored record, so the two agree.
        pasted.m_strTableName = entry.strName;
        pasted.SaveFile(entry.strPath);
        theApp.SetVarsChanged();
    }
    return fileId;
}

void DeleteProjectFile(std::uint32_t fileId) {
    CProjCenter* centre = theApp.GetProjCenter();
    if (!centre)
        return;
    // The file goes, so its window closes without asking to save.
    if (CChildFrame* frame = FindFileFrame(int(fileId)))
        frame->DestroyFrame();
    centre->DeleteFile(fileId);
}

void CollectProgramFilePaths(QStringList& paths) {
    paths.clear();
    for (const tagFileProp& entry : ProjectEntries()) {
        if (IsProgramType(entry.dwType) && !entry.dwLibrary)
            paths.append(entry.strPath);
    }
}

// With name "Motor" and used holding "motor" and "MOTOR_1", the result is "Motor_2". With
// acceptAsIs false and an empty list it is "Motor_1", never the bare name.
QString MakeUniqueName(const QString& name, const QStringList& used, bool acceptAsIs) {
    if (acceptAsIs && !used.contains(name, Qt::CaseInsensitive))
        return name;
    for (int n = 1;; ++n) {
        const QString candidate = QStringLiteral("%1_%2").arg(name).arg(n);
        if (!used.contains(candidate, Qt::CaseInsensitive))
            return candidate;
    }
}

// For an FB, " valve " becomes "FB_valve", while "fb_valve" stays as typed because a prefix in any
// case counts.
QString CheckPOUName(const QString& name, int category) {
    const QString trimmed = name.trimmed();
    const QString prefix = category == FILE_CATEGORY_FB   ? QStringLiteral("FB_")
                           : category == FILE_CATEGORY_FC ? QStringLiteral("FC_")
                                                          : QString();
    if (prefix.isEmpty() || StartsWithNoCase(trimmed, prefix))
        return trimmed;
    return prefix + trimmed;
}

bool IsNewNameValid(const QString& name, const QStringList& used, const CLVTList* local,
                    const QStringList& reserved) {
    if (reserved.contains(name, Qt::CaseInsensitive))
        return false;
    // The "#" only selects the scope and is cut off before the checks, so "#Start" and "Start" can
    // exist side by side.
    const bool localName = name.startsWith(u'#');
    const QString bare = localName ? name.mid(1) : name;
    if (!CVarItem::IsValidName(bare))
        return false;
    if (!localName)
        return !used.contains(bare, Qt::CaseInsensitive);
    // Without a local table there is nothing to prove the name free, so it is refused.
    if (!local)
        return false;
    if (local->HasVarSet())
        return !local->GetVarData() || !local->GetVarData()->FindVarByName(bare);
    QString address;
    return !local->FindAddressByName(bare, address);
}

bool ReadOperandWords(const QString& operand, int count, QVector<std::uint16_t>* words,
                      const CCustomVarData* local) {
    if (!words)
        return false;
    words->clear();
    CDataManageCenter* hub = theApp.GetDataCenter();
    tagOperand op;
    op.m_strText = operand;
    quint16 resolved = OPERAND_NONE;
    // A "#" operand is looked up in the local set alone; a global variable of the same name cannot
    // stand in for it.
    if (operand.startsWith(u'#')) {
        if (!local)
            return false;
        tagOperandOptions options;
        options.bLocalHash = 1;
        resolved = CCustomVarData::GetOperandData(op, nullptr, local, options);
    } else if (hub) {
        resolved = CCustomVarData::GetOperandData(op, hub->GetAllVarData(), nullptr);
    }
    std::uint32_t bitAddress = 0;
    QString letters;
    int offset = 0;
    const bool byAddress = resolved == OPERAND_RESOLVED;
    if (byAddress) {
        // A variable that resolves to anything but a fixed address cannot be read.
        if (op.GetKind() != kOperandFixedAddress)
            return false;
        bitAddress = op.m_dwAddr;
    } else {
        // Only OPERAND_NONE, no variable found, goes on to the symbol and element lookup; other
        // results end the read.
        if (resolved != OPERAND_NONE)
            return false;
        QString element = operand.trimmed();
        QString symbolAddress;
        if (hub && hub->GetGVTList() && hub->GetGVTList()->FindAddressByName(element, symbolAddress))
            element = symbolAddress;
        // Keeps the text before the first colon: "A10:2" becomes "A10".
        element = element.section(u':', 0, 0);
        if (g_GetElemAddress(element, letters, offset, 0) != ELEM_ADDR_VALID)
            return false;
    }
    constexpr int kPieceWords = 1000;
    // A count of 2500 is read as 1000, 1000 and 500 words. A count of 0 skips the loop and
    // succeeds with an empty list.
    for (int done = 0; done < count;) {
        const int piece = std::min(kPieceWords, count - done);
        QVector<std::uint16_t> read(piece); // the link fills the words it is given
        // Both forms move on by the words already done. After 1000 words the bit address has grown
        // by 16000, and the element text "A10" has become "A1010".
        const int result =
            byAddress
                ? CommLink().ReadSeriesWordElem(bitAddress + std::uint32_t(done) * 16, QString(),
                                                std::uint16_t(piece), &read)
                : CommLink().ReadSeriesWordElem(0, QStringLiteral("%1%2").arg(letters).arg(offset + done),
                                                std::uint16_t(piece), &read);
        if (result != 1)
            return false;
        words->append(read);
        done += piece;
    }
    return true;
}
