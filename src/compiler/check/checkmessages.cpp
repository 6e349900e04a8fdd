/*
 * Builds the message codes of the checks and keeps the message lists of a check result in step.
 */
#include "compiler/check/checkmessages.h"

#include "baslet/core/checkresult.h"

namespace compiler {

// The number is padded to four digits: an enumerator of value 11 gives 112 and so "E0112".
QString MessageCode(CheckMessage message) {
    // The codes follow the enumeration from E0101; the language tables hold their texts.
    return QStringLiteral("E%1").arg(101 + int(message), 4, 10, QLatin1Char('0'));
}

// Everything but these four fields returns to its default; a new field that must outlive a recheck
// has to be copied here.
void ResetCheckedFields(tagCheckResult& result) {
    tagCheckResult fresh;
    fresh.nOperandIndex = result.nOperandIndex;
    fresh.nInsertMode = result.nInsertMode;
    fresh.bKeep = result.bKeep;
    fresh.bHandOverNumber = result.bHandOverNumber;
    result = fresh;
}

// Each call appends one entry to all five lists, so an index means the same message in each; -1
// and the empty text fill the unused places.
void AddCheckMessage(tagCheckResult& result, CheckMessage message, int argument, int position) {
    result.lstMsgCodes << MessageCode(message);
    result.lstMsgArgs << argument;
    result.lstMsgArgs2 << -1;
    result.lstFileTexts << QString();
    result.lstPositions << position;
}

} // namespace compiler
