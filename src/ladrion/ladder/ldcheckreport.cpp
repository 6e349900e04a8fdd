/*
 * Runs an IL line through the verifier and reports why it was refused. CheckInstructionLine passes
 * a refused result to ReportCheckFailure, so on a null return the message has already been raised
 * and the caller adds none.
 */
#include "ladrion/ladder/ldcheckreport.h"

#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/checkresult.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/errorcenter.h"
#include "compiler/compilerinterfaces.h"
#include "platform/messagebox.h"

#include <memory>

void ReportCheckFailure(const tagCheckResult& result) {
    auto record = std::make_unique<tagErrorMessage>();
    // value() returns a default on an empty list, so a result without codes, arguments or
    // positions is still reported, with an empty code and -1.
    record->strCode = result.lstMsgCodes.value(0);
    record->nDisplayMode = ERROR_DISPLAY_MESSAGEBOX;
    const int argument = result.lstMsgArgs.value(0, -1);
    const int position = result.lstPositions.value(0, -1);
    if (position != -1)
        CErrorCenter::AddMessage(std::move(record), argument, position);
    else
        CErrorCenter::AddMessage(std::move(record), argument);
}

std::unique_ptr<tagCheckResult> CheckInstructionLine(ICompileExecuter* verifier, const QString& line) {
    if (!verifier) {
        platform::MessageBoxByKey(QStringLiteral("210176"), platform::MB_OK | platform::MB_ICONWARNING);
        return nullptr;
    }
    auto result = std::make_unique<tagCheckResult>();
    if (verifier->Check(line, result.get(), 0, 0, 0) == 0) {
        ReportCheckFailure(*result);
        return nullptr;
    }
    return result;
}

bool SupportsVariables() {
    // Without a data center the answer is no.
    const CDataManageCenter* hub = theApp.GetDataCenter();
    return hub != nullptr && hub->IsSupportCustomVar() != 0;
}
