#include "compiler/check/stmessages.h"

namespace compiler {

QString StMessageCode(StError error) {
    // The codes follow the enumeration from E0140; the language tables hold their texts.
    return QStringLiteral("E%1").arg(140 + int(error), 4, 10, QLatin1Char('0'));
}

StMessage MakeStMessage(StError error, const StPos& pos, int argument) {
    return StMessage{StMessageCode(error), argument, pos};
}

StMessage MakeStMessage(CheckMessage message, const StPos& pos, int argument) {
    return StMessage{MessageCode(message), argument, pos};
}

} // namespace compiler
