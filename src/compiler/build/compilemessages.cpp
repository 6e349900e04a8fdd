#include "compiler/build/compilemessages.h"

#include "baslet/core/errorcenter.h"
#include "platform/formatter.h"

namespace compiler {

QString CompileMessageCode(CompileCode code) {
    return QStringLiteral("E05%1").arg(int(code) + 1, 2, 10, QLatin1Char('0'));
}

std::unique_ptr<tagErrorMessage> CompileRecord(const QString& code, const QString& file, int line,
                                               int argument) {
    auto record = std::make_unique<tagErrorMessage>();
    record->strCode = code;
    record->strFilePath = file;
    record->nType = ERROR_TYPE_ERROR;
    record->nPage = ERROR_PAGE_COMPILE;
    record->nPosKind = line >= 0 ? ERROR_POS_LINE : ERROR_POS_NONE;
    record->nLine = line;
    if (!CErrorCenter::GetMessageText(record.get()))
        record->strMessage = code;
    else if (argument >= 0 && record->strMessage.contains(QLatin1String("%d")))
        record->strMessage = platform::FormatText(record->strMessage, argument);
    return record;
}

std::unique_ptr<tagErrorMessage> CompileRecord(CompileCode code, const QString& file, int line) {
    return CompileRecord(CompileMessageCode(code), file, line);
}

} // namespace compiler
