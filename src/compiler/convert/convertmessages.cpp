/*
 * Builds converter issues from a code and a place, and turns them into error-center records. A
 * place is either a ladder cell or a list line, and the record takes its position kind from
 * whichever is set.
 */
#include "compiler/convert/convertmessages.h"

#include "baslet/core/errorcenter.h"
#include "baslet/ladder/ldelement.h"

namespace compiler {

QString ConvertMessageCode(ConvertCode code) {
    // The number is the enum value plus one, in two digits: ContactPlaceRefused gives E0401,
    // EmptySource E0413. Reordering ConvertCode would therefore change the language keys.
    return QStringLiteral("E04%1").arg(int(code) + 1, 2, 10, QLatin1Char('0'));
}

ConvertIssue LeafIssue(ConvertCode code, const LadderLeaf& leaf) {
    ConvertIssue issue;
    issue.strCode = ConvertMessageCode(code);
    // The key packs the cell as row * m_nMapFactor + column.
    issue.nRow = int(leaf.nKey / CLDElement::m_nMapFactor);
    issue.nCol = int(leaf.nKey % CLDElement::m_nMapFactor);
    return issue;
}

ConvertIssue LineIssue(ConvertCode code, int line) {
    ConvertIssue issue;
    issue.strCode = ConvertMessageCode(code);
    issue.nLine = line;
    return issue;
}

std::unique_ptr<tagErrorMessage> IssueRecord(const ConvertIssue& issue, const QString& file, int page) {
    auto record = std::make_unique<tagErrorMessage>();
    record->strCode = issue.strCode;
    record->strFilePath = file;
    record->nType = ERROR_TYPE_ERROR;
    record->nPage = page;
    if (issue.nLine >= 0) {
        record->nPosKind = ERROR_POS_LINE;
        record->nLine = issue.nLine;
    } else if (issue.nRow >= 0) {
        record->nPosKind = ERROR_POS_LADDER;
        record->nLadderRow = issue.nRow;
        record->nLadderCol = issue.nCol;
    }
    if (!CErrorCenter::GetMessageText(record.get()))
        record->strMessage = issue.strCode;
    return record;
}

} // namespace compiler
