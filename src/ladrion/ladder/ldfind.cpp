// Find and replace in a ladder: cells in row order, element texts and the elements instruction boxes name;
// a replacement is checked like a typed line and recorded as one undo step.
#include "ladrion/ladder/ldfind.h"

#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/projectsearch.h"
#include "ladrion/shell/projecttables.h"
#include "ladrion/shell/tamberlinapp.h"
#include "ladrion/shell/varservices.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/texthelpers.h"
#include "baslet/elements/customvardata.h"
#include "baslet/ladder/drawsettings.h"
#include "compiler/compilerinterfaces.h"

#include <QHash>

#include <algorithm>
#include <memory>

namespace {

// Key of the last column in the ladder's end row. FindInLadder and a forward FindFrom use it as an
// inclusive upper bound, so elements with a larger key are not searched.
uint32_t LastKey(const CLDData& ladder) {
    return CLDData::KeyOf(int32_t(ladder.GetEndRow()), CLDData::nMaxCol);
}

// Splits a map key into its two parts: the quotient is the row, the remainder the column. With a
// factor f, the key 3 * f + 2 gives row 3 and column 2.
tagCoordinate CellOf(uint32_t key) {
    return tagCoordinate(int(key / CLDElement::m_nMapFactor), int(key % CLDElement::m_nMapFactor));
}

// Whole word compares the full operand name, so "D5" finds D5 but not D50; without it, any name
// that contains the text is a match.
bool OperandMatches(const QString& name, const QString& text, bool matchCase, bool wholeWord) {
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    return wholeWord ? name.compare(text, cs) == 0 : name.contains(text, cs);
}

// Replaces in a token: whole word the token or the first part of its structure path that equals the find
// text; otherwise every occurrence, searching on behind each replacement.
QString ReplaceInToken(const QString& token, const QString& find, const QString& replacement, bool matchCase,
                       bool wholeWord) {
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    if (wholeWord) {
        if (token.compare(find, cs) == 0)
            return replacement;
        // g_CompareStruct takes no case flag, so a search that ignores case upper-cases both sides
        // before the call. A negative result means that no part of the path matches.
        const QString path = matchCase ? token : token.toUpper();
        const int at = g_CompareStruct(path, matchCase ? find : find.toUpper());
        // Upper-casing that changes a length would move the offsets: such a token is left alone.
        if (at < 0 || path.size() != token.size())
            return token;
        // Only the matched part is exchanged and the rest of the path stays: with a match at 0,
        // "AB.X" with "AB" replaced by "CD" becomes "CD.X".
        return token.left(at) + replacement + token.mid(at + find.size());
    }
    QString out = token;
    // Going on behind the inserted text keeps a replacement that contains the find text from being
    // replaced again without end. "D11" with "1" replaced by "12" becomes "D121", the search
    // resumes at index 3, and the result is "D1212".
    for (qsizetype at = out.indexOf(find, 0, cs); at >= 0;
         at = out.indexOf(find, at + replacement.size(), cs))
        out.replace(at, find.size(), replacement);
    return out;
}

// Turns the first entry of the check result's parallel lists into one message box error with the
// line as its object. The lists may be empty: value() then supplies an empty code, position -1 and
// argument 0.
void ReportFirstError(const tagCheckResult& result, const QString& line) {
    auto record = std::make_unique<tagErrorMessage>();
    record->strCode = result.lstMsgCodes.value(0);
    record->strObject = line;
    record->nLine = result.lstPositions.value(0, -1);
    record->nType = ERROR_TYPE_ERROR;
    record->nDisplayMode = ERROR_DISPLAY_MESSAGEBOX;
    const int argument = result.lstMsgArgs.value(0, 0);
    const int second = result.lstMsgArgs2.value(0, -1);
    // -1 stands for "no second argument", also when the list is empty, and selects the call with a
    // single argument.
    if (second == -1)
        CErrorCenter::AddMessage(std::move(record), argument);
    else
        CErrorCenter::AddMessage(std::move(record), argument, second);
}

// Gives FindInLadder the parameter order that SetLadderFind expects. The direction is fixed to
// forward, so the hits are reported from the top down.
int FindClosedLadder(const CLDData& ladder, const QString& path, const QString& text, bool matchCase,
                     bool wholeWord, bool report) {
    return FindInLadder(ladder, text, true, matchCase, wholeWord, path, report);
}

} // namespace

tagOperandContext ProjectOperandContext() {
    tagOperandContext context;
    context.pInstruction = theApp.GetInstructionDobrin();
    if (CDataManageCenter* hub = theApp.GetDataCenter())
        context.pGlobals = hub->GetGVTList();
    // The lambda holds the cache through a shared pointer, so copies of the context fill the same
    // cache and it lives as long as the last of them. A new context starts empty and therefore
    // reads the units' current parameters.
    auto known = std::make_shared<QHash<QString, QList<quint32>>>();
    context.callParamTypes = [known](const QString& unit) {
        // Upper-casing the name lets different spellings of one unit share an entry.
        const QString key = unit.toUpper();
        if (const auto found = known->constFind(key); found != known->cend())
            return *found;
        QList<quint32> types;
        CCustomVarData params;
        if (ExportLVTToVarFile(unit, params)) {
            for (int i = 0; i < params.GetCount(); ++i)
                types.append(quint32(params.GetAt(i)->GetZQMDataType()));
        }
        // A unit whose table could not be exported is stored too, with an empty list, so the
        // export is not tried again for each box that calls it.
        known->insert(key, types);
        return types;
    };
    return context;
}

// Tests the element's own text first and parses operands only when that fails, and then only for
// instruction and comparison boxes. The caller passes the context in, so that one cache serves a
// whole search.
bool LDElementMatches(const CLDElement& elem, const QString& text, bool matchCase, bool wholeWord,
                      const tagOperandContext& context) {
    if (elem.m_eType == CLDElement::BlockComm)
        return false;
    if (elem.DoFind(text, matchCase, wholeWord))
        return true;
    if (elem.m_eType != CLDElement::Inst && elem.m_eType != CLDElement::Compare)
        return false;
    QStringList names;
    ParseInstructionOperands(context, elem.GetWholeInstruction(), names);
    return std::any_of(names.cbegin(), names.cend(),
                       [&](const QString& name) { return OperandMatches(name, text, matchCase, wholeWord); });
}

int FindInLadder(const CLDData& ladder, const QString& text, bool forward, bool matchCase, bool wholeWord,
                 const QString& path, bool report) {
    if (text.isEmpty())
        return 0;
    // The list borrows raw pointers from the element map, so the ladder must not change until the
    // loop below has ended.
    std::vector<std::pair<uint32_t, const CLDElement*>> cells;
    cells.reserve(size_t(ladder.GetElemMap().GetCount()));
    const uint32_t last = LastKey(ladder);
    for (const auto& [key, elem] : ladder.GetElemMap()) {
        if (key <= last && elem->m_eType != CLDElement::BlockComm)
            cells.emplace_back(key, elem.get());
    }
    // Sorting by key gives row order, then column order within a row, whatever order the map
    // delivers. The comparison is strict in both directions, as std::sort requires.
    std::sort(cells.begin(), cells.end(), [forward](const auto& a, const auto& b) {
        return forward ? a.first < b.first : a.first > b.first;
    });
    const tagOperandContext context = ProjectOperandContext();
    int hits = 0;
    for (const auto& [key, elem] : cells) {
        if (!LDElementMatches(*elem, text, matchCase, wholeWord, context))
            continue;
        // Hits are counted whether or not they are reported, so a caller can ask for the number
        // alone.
        ++hits;
        if (report)
            ladder.AddMessageToFindPage(path, elem, nullptr);
    }
    return hits;
}

// Passes a plain function pointer, so no object has to stay alive for the project search.
void RegisterLadderFind() {
    SetLadderFind(&FindClosedLadder);
}

// Finds the hit nearest to the start cell in the given direction. The start cell itself counts, so
// a caller looking for the next hit must pass a position beyond the current one. On failure hit is
// left as it was.
bool CLDDoc::FindFrom(int row, int col, tagCoordinate& hit, const QString& text, bool forward, bool matchCase,
                      bool wholeWord) const {
    if (text.isEmpty())
        return false;
    ScopedWaitCursor wait;
    const tagOperandContext context = ProjectOperandContext();
    const uint32_t start = CLDData::KeyOf(row, col);
    // The best key starts at the far end of the range and moves towards the start with each hit,
    // so the map needs no sorting. Forward from key 100, a hit at 180 sets the limit, one at 140
    // lowers it, and an element at 160 is then skipped without a test.
    uint32_t best = forward ? LastKey(*m_pLDData) : CLDData::KeyOf(CLDData::nMinRow, CLDData::nMinCol);
    bool found = false;
    // Only elements between the start and the best hit so far are tested.
    for (const auto& [key, elem] : m_pLDData->GetElemMap()) {
        const bool between = forward ? key >= start && key <= best : key <= start && key >= best;
        if (!between || !LDElementMatches(*elem, text, matchCase, wholeWord, context))
            continue;
        best = key;
        found = true;
    }
    if (found)
        hit = CellOf(best);
    return found;
}

// Searches the ladder of the open document; fileName is the path under which the hits are listed.
int CLDDoc::FindInProgram(const QString& text, bool forward, bool matchCase, bool wholeWord,
                          const QString& fileName, bool report) const {
    ScopedWaitCursor wait;
    return FindInLadder(*m_pLDData, text, forward, matchCase, wholeWord, fileName, report);
}

// Covers the whole ladder from the top down and lists the hits under the document's own path.
int CLDDoc::FindInProgram(const QString& text, bool /*fromStart*/, bool matchCase, bool wholeWord,
                          bool report) {
    return FindInProgram(text, true, matchCase, wholeWord, GetPathName(), report);
}

QString CLDDoc::ReplaceInText(const QString& text, const QString& find, const QString& replacement,
                              bool matchCase, bool wholeWord) {
    // A line of one word (an inverter, an edge) has no operand to replace.
    if (find.isEmpty() || replacement.isEmpty() || text.isEmpty() || !text.contains(u' '))
        return text;
    // Each token is handled by itself, so a match cannot reach across a blank: in "MOV D1 D2",
    // replacing "D1" by "D5" gives "MOV D5 D2".
    QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    for (QString& token : tokens)
        token = ReplaceInToken(token, find, replacement, matchCase, wholeWord);
    return tokens.join(u' ');
}

// Rebuilds the element's line, has it checked and turns it into a modify command. kReplaceNothing
// means that there was nothing to change or that the step did not run, kReplaceRefused that the
// new line did not pass.
int CLDDoc::ReplaceAt(int row, int col, const QString& find, const QString& replacement, bool matchCase,
                      bool wholeWord, bool report, UNDO::MultiCommand* composite) {
    const CLDElementPtr elem = GetElemByCoor(row, col);
    if (!elem || elem->m_eType == CLDElement::BlockComm)
        return kReplaceNothing;
    const QString oldLine = elem->GetWholeInstruction();
    const QString newLine = ReplaceInText(oldLine, find, replacement, matchCase, wholeWord);
    if (newLine == oldLine)
        return kReplaceNothing;
    ICompileExecuter* verifier = theApp.GetILVerifier();
    tagCheckResult result;
    // Without a verifier the replacement is refused, as nothing could confirm the new line. An
    // error is reported only if a verifier ran, because the result is otherwise empty.
    if (!verifier || !verifier->Check(newLine, &result, 0, 0, 0)) {
        if (report && verifier)
            ReportFirstError(result, newLine);
        return kReplaceRefused;
    }
    // A replacement changes an element's operands, never what the element is.
    if (result.wCheckKind != uint16_t(elem->m_eType))
        return kReplaceRefused;
    QString refusal;
    if (!ReportCheckResult(&result, report, m_nMode, refusal))
        return kReplaceRefused;
    // The stored text is made from the check result and not from newLine, and the bShowSymbol
    // setting goes into its making.
    const QString newText =
        CLDElement::GetInsByCheckRet(result, g_SettingInt(QStringLiteral("bShowSymbol"), 0));
    // The same row span is given as old and new value: a replacement leaves the element's height
    // alone.
    auto command = std::make_unique<CLDModifyCommand>(this, elem, elem->m_strText, newText, elem->m_nRowSpan,
                                                      elem->m_nRowSpan);
    // With a composite the command is only collected. The element keeps its old text until the
    // caller runs the whole step.
    if (composite) {
        composite->AddCommand(std::move(command));
        return kReplaced;
    }
    if (!ExecuteStep(std::move(command)))
        return kReplaceNothing;
    UpdateTitle();
    return kReplaced;
}

// Collects one command per changed element and runs them together, so a single undo takes all of
// them back. As ReplaceAt only queues here, the elements are not modified while the loop walks
// over them. Reporting is off, so a refused element is passed over and not counted.
int CLDDoc::ReplaceAll(const QString& find, const QString& replacement, bool matchCase, bool wholeWord) {
    ScopedWaitCursor wait;
    auto step = std::make_unique<UNDO::MultiCommand>();
    int replaced = 0;
    for (const CLDElementPtr& elem : m_pLDData->GetElems()) {
        if (elem->m_eType != CLDElement::BlockComm &&
            ReplaceAt(elem->m_nRow, elem->m_nCol, find, replacement, matchCase, wholeWord, false,
                      step.get()) == kReplaced)
            ++replaced;
    }
    // With no replacement the empty step is dropped and leaves no entry in the undo history.
    if (replaced > 0 && RunStep(std::move(step)))
        RefreshView(false);
    return replaced;
}

int CLDDoc::ReplaceAll(const QString& text, const QString& replacement, bool /*fromStart*/, bool matchCase,
                       bool wholeWord) {
    return ReplaceAll(text, replacement, matchCase, wholeWord);
}
