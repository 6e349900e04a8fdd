/*
 * Checks dial numbers against a list of permitted characters and looks for keywords in modem
 * answers.
 */
#include "trellink/modemdialog.h"

bool IsModemDialNumber(const QString& number) {
    if (number.isEmpty() || number.size() > 40)
        return false;
    for (const QChar c : number)
        if (!c.isDigit() && !QStringLiteral("*#,+PpTtWw!@ ").contains(c))
            return false;
    return true;
}

// Mixed case such as "Ok" matches neither spelling.
bool ModemAnswerHas(const QByteArray& answer, const char* upper, const char* lower) {
    return answer.contains(upper) || answer.contains(lower);
}
