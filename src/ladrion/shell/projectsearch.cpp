/*
 * Searches and replaces text over the whole project and fills gaps in the cross-reference. A
 * closed unit is read from its file and CountInUnit hands it to the search that fits its class,
 * while replacements go through the unit's open document. Two process-wide slots, the ladder
 * search and the cross-reference builders, are filled through setters; without the first a
 * ladder's own search runs, without the second the rebuild does nothing. Hits come back as counts
 * and, where reporting is on, also as lines of the find page.
 */
#include "ladrion/shell/projectsearch.h"

#include "ladrion/shell/crossrefbuilders.h"
#include "ladrion/shell/mdidocbase.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/ildata.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/crossrefdata.h"
#include "baslet/elements/customvardata.h"
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcdata.h"
#include "platform/formatter.h"
#include "platform/messagebox.h"
#include "platform/widgets/docmanager.h"
#include "platform/widgets/mdichildframe.h"

#include <QFileInfo>
#include <QPointer>

namespace {

// "<unit>: protected, not searched", "<unit>: a chart, left unchanged".
const QString kSkippedUnitKey = QStringLiteral("219460");
const QString kUnchangedChartKey = QStringLiteral("219461");

// A function-local static can be used even from static initialisers in other source files; the
// returned reference lets one accessor both read and write the slot.
LadderFindFunction& LadderFind() {
    static LadderFindFunction find = nullptr;
    return find;
}

// The same kind of slot for the builders. It holds a plain pointer and owns nothing, so a
// registered object has to outlive its registration.
ICrossRefBuilders*& Builders() {
    static ICrossRefBuilders* builders = nullptr;
    return builders;
}

// The file type of a unit's data path by its extension; -1 for none or another.
int TypeOfPath(const QString& path) {
    // Only the text after the last dot counts, in any case: "Main.st" gives "ST" and FILE_TYPE_ST,
    // while a dot in a folder name, as in "a.ld/Main", gives "LD/MAIN" and so -1.
    const qsizetype dot = path.lastIndexOf(u'.');
    if (dot < 0)
        return -1;
    const QString extension = path.mid(dot + 1).toUpper();
    if (extension == u"LD")
        return FILE_TYPE_LD;
    if (extension == u"IL")
        return FILE_TYPE_IL;
    if (extension == u"ST")
        return FILE_TYPE_ST;
    if (extension == u"SFC")
        return FILE_TYPE_SFC;
    return -1;
}

int CountInUnit(const CBaseData& unit, int type, const QString& path, const QString& text, bool matchCase,
                bool wholeWord, bool report) {
    // The object's class picks the search, not the type argument. The type matters only for
    // CILData, which serves both IL and ST and is told by a flag which of the two it holds.
    if (const auto* ladder = dynamic_cast<const CLDData*>(&unit)) {
        if (LadderFind())
            return LadderFind()(*ladder, path, text, matchCase, wholeWord, report);
        return ladder->FindInProg(path, text, matchCase, wholeWord, nullptr, report);
    }
    if (const auto* chart = dynamic_cast<const CSFCData*>(&unit))
        return chart->FindInProg(path, text, matchCase, wholeWord, report);
    if (const auto* lines = dynamic_cast<const CILData*>(&unit))
        return lines->FindInProg(path, text, matchCase, wholeWord, type == FILE_TYPE_ST, report);
    return 0;
}

void SearchVarSet(const CCustomVarData& set, const QString& file, const QString& text, bool wholeWord,
                  bool matchCase, bool elements, int& hits) {
    // A variable adds at most one hit: its name is compared first, and the element is looked up
    // only when the name does not match. The wholeWord and matchCase flags reach the name
    // comparison alone.
    for (int i = 0; i < set.GetCount(); ++i) {
        const CVarItem& var = *set.GetAt(i);
        if (g_CompareString(var.m_strName, text, wholeWord, matchCase)) {
            CILData::AddMessageToFindPage(file, i, var.m_strName);
            ++hits;
        } else if (elements && var.FindElem(text)) {
            CILData::AddMessageToFindPage(file, i, var.m_strName + QStringLiteral(" - ") + text);
            ++hits;
        }
    }
}

// A line of the find page that opens the unit at its start.
void AddFindLine(const QString& path, int type, const QString& text) {
    auto record = std::make_unique<tagErrorMessage>();
    record->strFilePath = path;
    record->strMessage = text;
    record->nPage = ERROR_PAGE_FIND;
    // IL and ST units both fall to the line kind; no row is set here, only the kind of position.
    record->nPosKind = type == FILE_TYPE_LD    ? ERROR_POS_LADDER
                       : type == FILE_TYPE_SFC ? ERROR_POS_SFC
                                               : ERROR_POS_LINE;
    CErrorCenter::AddMessage(std::move(record));
}

} // namespace

// Passing null puts ladders back on the search of CLDData itself.
void SetLadderFind(LadderFindFunction find) {
    LadderFind() = find;
}

ICrossRefBuilders* SetCrossRefBuilders(ICrossRefBuilders* builders) {
    // The previous registration is returned so that a caller can restore it later; null
    // unregisters.
    return std::exchange(Builders(), builders);
}

ICrossRefBuilders* GetCrossRefBuilders() {
    return Builders();
}

void FindInVariableFiles(int& hits, int& files, const QString& text, bool wholeWord, bool matchCase) {
    const CDataManageCenter* hub = theApp.GetDataCenter();
    // An early return leaves hits and files as they were. Both are only ever added to, so the
    // caller sets their start values.
    if (text.isEmpty() || !hub || !hub->IsSupportCustomVar())
        return;
    for (const tagFileProp& entry : ProjectEntries()) {
        if (entry.dwType != FILE_TYPE_USER_VARS)
            continue;
        // A variable file open in a window is searched through its document's set instead of the
        // file on disk. One that cannot be read is skipped and does not count in files.
        const CVarTableAccess table = CVarTableAccess::VariableFile(entry);
        if (!table.Set())
            continue;
        ++files;
        SearchVarSet(*table.Set(), entry.strPath, text, wholeWord, matchCase, true, hits);
    }
    // The FB variable table is matched by name only, does not raise files, and its lines carry a
    // fixed file name instead of a path.
    const CVarTableAccess fbTable = CVarTableAccess::FbVarTable();
    if (fbTable.Set())
        SearchVarSet(*fbTable.Set(), QStringLiteral("FbVarData.data"), text, wholeWord, matchCase, false,
                     hits);
}

int FindInProgramFile(const QString& text, bool fromStart, bool matchCase, bool wholeWord,
                      const QString& path, bool open, bool report, bool allowProtected, bool* searched) {
    // The reference points to the caller's flag or to a local dummy, so the code below sets it
    // without a null test. Starting at false, it marks returns before the search as "not
    // searched", which a count of 0 alone could not tell.
    bool ignored = false;
    bool& done = searched ? *searched : ignored;
    done = false;
    // The editor does the search on this path, the only one where fromStart has an effect. The
    // document is taken from whatever is active after opening, so the open has to leave the unit's
    // window active.
    if (open) {
        if (!theApp.OpenProjectFileByPath(path))
            return 0;
        auto* doc = dynamic_cast<CMDIDocBase*>(GetDocManager().GetActiveDocument());
        done = doc != nullptr;
        return doc ? doc->FindInProgram(text, fromStart, matchCase, wholeWord, report) : 0;
    }
    const int type = TypeOfPath(path);
    if (type < 0)
        return 0;
    // Type and path are enough here, because ReadProgramUnit looks at no other field of the entry.
    tagFileProp entry;
    entry.dwType = std::uint32_t(type);
    entry.strPath = path;
    std::unique_ptr<CBaseData> unit = ReadProgramUnit(entry, 0);
    if (!unit)
        return 0;
    if (!unit->IsCrypted()) {
        done = true;
        return CountInUnit(*unit, type, path, text, matchCase, wholeWord, report);
    }
    // A protected unit shows nothing of its content: until its password was given it is not searched at
    // all, afterwards a listing names only its count.
    std::uint32_t fileId = 0;
    // Both parts must hold: a path that resolves to no file id counts as still locked, just like a
    // unit whose password was not given.
    if (!(theApp.FindFileIdByPath(path, fileId) && theApp.IsUnitUnlocked(fileId))) {
        if (allowProtected && report)
            AddFindLine(
                path, type,
                platform::FormatText(g_language.GetString(kSkippedUnitKey), QFileInfo(path).fileName()));
        return 0;
    }
    done = true;
    // Reporting is switched off for this call so that no single hit with its place or text is
    // listed. Three hits of "Start" give the one line "Start(3)"; no hits give no line.
    const int hits = CountInUnit(*unit, type, path, text, matchCase, wholeWord, false);
    if (hits > 0 && report)
        AddFindLine(path, type, QStringLiteral("%1(%2)").arg(text).arg(hits));
    return hits;
}

void ReplaceSymbolInPrograms(const QString& text, const QString& replacement, bool fromStart, bool matchCase,
                             bool wholeWord, bool showCount) {
    // QPointer turns null if the frame is destroyed while other units are being opened, and the
    // activation at the end is then skipped.
    const QPointer<CMDIChildFrame> active = GetDocManager().GetActiveFrame();
    int total = 0;
    for (const tagFileProp& entry : ProjectEntries()) {
        if (!IsProgramType(entry.dwType) || entry.dwLibrary)
            continue;
        // Charts keep their inner ladders: the user is told which ones hold the text.
        if (entry.dwType == FILE_TYPE_SFC) {
            // With reporting and allowProtected off, a chart that is still locked yields 0 and is
            // passed over without a line. A chart with hits gets one line, however many there are.
            if (FindInProgramFile(text, fromStart, matchCase, wholeWord, entry.strPath, false, false, false) >
                0)
                AddFindLine(entry.strPath, FILE_TYPE_SFC,
                            platform::FormatText(g_language.GetString(kUnchangedChartKey),
                                                 QFileInfo(entry.strPath).fileName(), text));
            continue;
        }
        // A closed unit is tried in its file first, so units without the text open no window; a
        // protected one not yet unlocked counts 0 and drops out here. An open unit skips this
        // test, since its editor may hold text the file does not have yet.
        if (!FindOpenDocument(entry.dwFileId) &&
            !FindInProgramFile(text, fromStart, matchCase, wholeWord, entry.strPath, false, false, false))
            continue;
        // The open has to come before the lookup, because a unit that was closed gets its document
        // only through it.
        CMDIDocBase* doc =
            theApp.OpenProjectFileByPath(entry.strPath) ? FindOpenDocument(entry.dwFileId) : nullptr;
        if (!doc || doc->IsLocked())
            continue;
        total += doc->ReplaceAll(text, replacement, fromStart, matchCase, wholeWord);
    }
    if (active)
        active->ActivateFrame();
    // The total is shown even when it is 0.
    if (showCount)
        platform::MessageBoxByKey(QStringLiteral("210248"), platform::MB_OK | platform::MB_ICONINFORMATION,
                                  total);
}

void RebuildCrossReference() {
    CDataManageCenter* hub = theApp.GetDataCenter();
    ICrossRefBuilders* builders = GetCrossRefBuilders();
    if (!theApp.IsProjectOpen() || !hub || !hub->GetCrossRefData() || !builders)
        return;
    ScopedWaitCursor wait;
    CCrossRefData& refs = *hub->GetCrossRefData();
    for (const tagFileProp& entry : ProjectEntries()) {
        if (entry.dwLibrary || !IsProgramType(entry.dwType))
            continue;
        // Records are looked up by file name without folder. A file already present is skipped, so
        // this completes the cross-reference but does not refresh it: outdated records have to be
        // removed before the call to be built again.
        const QString fileName = QFileInfo(entry.strPath).fileName();
        if (refs.HasFile(fileName))
            continue;
        std::unique_ptr<CBaseData> unit = ReadProgramUnit(entry, 0);
        if (!unit)
            continue;
        // The casts are unchecked and rely on ReadProgramUnit having created the object from this
        // same entry type. The last branch can only be IL, as IsProgramType lets just four types
        // through.
        if (entry.dwType == FILE_TYPE_LD)
            builders->BuildLDCrossRef(refs, static_cast<CLDData&>(*unit), fileName);
        else if (entry.dwType == FILE_TYPE_SFC)
            builders->BuildSFCCrossRef(refs, static_cast<CSFCData&>(*unit), fileName);
        else if (entry.dwType == FILE_TYPE_ST)
            builders->BuildSTCrossRef(refs, static_cast<CILData&>(*unit), fileName);
        else
            builders->BuildILCrossRef(refs, static_cast<CILData&>(*unit), fileName);
        // Any kind of protection other than FILE_PROTECT_NONE marks the file's records as
        // protected.
        if (entry.dwProtect != FILE_PROTECT_NONE)
            refs.CryptChange(fileName, true);
    }
    // The configuration part runs on each completed pass, even when no unit was missing.
    builders->BuildConfigCrossRef(refs, *hub);
}
