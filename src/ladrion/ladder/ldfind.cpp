// Find and replace in a ladder: hits are elements other than block comments, in row-major order; a
// replacement rewrites an element's line, has it checked like a typed line and records one undo step.
#include "ladrion/ladder/ldcommands.h"
#include "ladrion/ladder/lddoc.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/errorcenter.h"
#include "baslet/ladder/drawsettings.h"
#include "compiler/compilerinterfaces.h"

namespace {

int64_t KeyOf(int row, int col) {
    return static_cast<int64_t>(row) * CLDElement::m_nMapFactor + col;
}

// Blank-separated tokens with every occurrence (or whole-token match) of find replaced.
QString ReplaceInTokens(const QString& text, const QString& find, const QString& replacement, bool matchCase,
                        bool wholeWord) {
    if (find.isEmpty() || replacement.isEmpty() || !text.contains(u' '))
        return text;
    const Qt::CaseSensitivity cs = matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive;
    QStringList tokens = text.split(u' ', Qt::SkipEmptyParts);
    for (QString& token : tokens) {
        if (wholeWord) {
            if (token.compare(find, cs) == 0)
                token = replacement;
        } else {
            token.replace(find, replacement, cs);
        }
    }
    return tokens.join(u' ');
}

} // namespace

bool CLDDoc::FindFrom(int row, int col, tagCoordinate& hit, const QString& text, bool forward, bool matchCase,
                      bool wholeWord) {
    const int64_t start = KeyOf(row, col);
    int64_t best = forward ? KeyOf(static_cast<int>(GetEndRow()), CLDData::nMaxCol) + 1 : -1;
    for (const CLDElementPtr& elem : m_pLDData->GetElems()) {
        if (elem->GetType() == CLDElement::BlockComm)
            continue;
        const int64_t key = KeyOf(elem->m_nRow, elem->m_nCol);
        if (forward ? (key < start || key >= best) : (key > start || key <= best))
            continue;
        if (elem->DoFind(text, matchCase, wholeWord)) {
            best = key;
            hit = tagCoordinate(elem->m_nRow, elem->m_nCol);
        }
    }
    return forward ? best <= KeyOf(static_cast<int>(GetEndRow()), CLDData::nMaxCol) : best >= 0;
}

int CLDDoc::FindInProgram(const QString& text, bool forward, bool matchCase, bool wholeWord,
                          const QString& fileName, bool report) {
    const int endRow = static_cast<int>(GetEndRow());
    tagCoordinate at = forward ? tagCoordinate(0, 0) : tagCoordinate(endRow, CLDData::nMaxCol);
    tagCoordinate hit;
    int count = 0;
    while (FindFrom(at.nRow, at.nCol, hit, text, forward, matchCase, wholeWord)) {
        if (report)
            m_pLDData->AddMessageToFindPage(fileName, GetElemByCoor(hit.nRow, hit.nCol).get(), nullptr);
        ++count;
        at = hit;
        if (forward) {
            if (++at.nCol > CLDData::nMaxCol && (at.nCol = 0, ++at.nRow > endRow))
                break;
        } else if (--at.nCol < 0 && (at.nCol = CLDData::nMaxCol, --at.nRow < 0)) {
            break;
        }
    }
    return count;
}

int CLDDoc::ReplaceAt(int row, int col, const QString& find, const QString& replacement, bool matchCase,
                      bool wholeWord, bool report, UNDO::MultiCommand* composite) {
    const CLDElementPtr elem = GetElemByCoor(row, col);
    if (!elem || elem->GetType() == CLDElement::BlockComm)
        return 0;
    const QString line = elem->GetWholeInstruction();
    const QString changed = ReplaceInTokens(line, find, replacement, matchCase, wholeWord);
    if (changed == line)
        return 0;
    ICompileExecuter* verifier = theApp.GetILVerifier();
    tagCheckResult result;
    if (!verifier || verifier->Check(changed, &result, 0, 0, 0) == 0) {
        if (report) {
            auto record = std::make_unique<tagErrorMessage>();
            record->strCode = result.lstMsgCodes.value(0);
            record->nDisplayMode = ERROR_DISPLAY_MESSAGEBOX;
            CErrorCenter::AddMessage(std::move(record), result.lstMsgArgs.value(0, -1));
        }
        return 1;
    }
    QString refusal;
    if (!ReportCheckResult(&result, report, m_nMode, refusal))
        return 1;
    const QString text = CLDElement::GetInsByCheckRet(result, g_SettingInt(QStringLiteral("bShowSymbol"), 0));
    auto command = std::make_unique<CLDModifyCommand>(this, elem, elem->m_strText, text, elem->m_nRowSpan,
                                                      elem->m_nRowSpan);
    if (composite) {
        composite->AddCommand(std::move(command));
        return 2;
    }
    if (!ExecuteStep(std::move(command)))
        return 1;
    UpdateTitle();
    return 2;
}

int CLDDoc::ReplaceAll(const QString& find, const QString& replacement, bool matchCase, bool wholeWord) {
    auto step = std::make_unique<UNDO::MultiCommand>();
    int count = 0;
    const std::vector<CLDElementPtr> elems = m_pLDData->GetElems();
    for (const CLDElementPtr& elem : elems) {
        if (ReplaceAt(elem->m_nRow, elem->m_nCol, find, replacement, matchCase, wholeWord, false,
                      step.get()) == 2)
            ++count;
    }
    if (count > 0)
        RunStep(std::move(step));
    return count;
}
