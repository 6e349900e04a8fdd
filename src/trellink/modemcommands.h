#pragma once
// Commands of a dialled serial link: they run the bound protocol's modem routine and give its own value
// (0 success, -1 port not open or no protocol bound, -2 failed, -3 no dial tone), not a command result.

#include "trellink/commandbase.h"

#include <QString>

class CModemCommand : public CCommandBase {
public:
    enum class Kind { Dial, HangUp, Send, IsConnected };
    // text: the number to dial or the line to send.
    CModemCommand(EnumExecuteMode mode, EnumCommandLevel level, Kind kind, const QString& text = QString())
        : CCommandBase(mode, level), m_eKind(kind), m_strText(text) {}
    int Execute() override;
    // Not used: the routine's value is the result.
    EnumCommExecuteResult ExecuteCPP() override { return COMM_RESULT_FAILED; }

protected:
    // Dial and hang-up report with 1231 (133 or 134, the routine's value).
    void PostCompletion(int result) override;

private:
    int RunCPP();
    int RunModbus();

    Kind m_eKind;
    QString m_strText;
};
using CATCmdDial = CModemCommand;
using CATCmdHangUp = CModemCommand;
using CATCmdSend = CModemCommand;
using CATCmdIsConnected = CModemCommand;
