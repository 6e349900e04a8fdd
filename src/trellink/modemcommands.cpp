/*
 * Runs one modem action through whichever protocol the command is bound to, then hands the
 * routine's own value to Complete and returns it. Both switches map the same kinds, so a new kind
 * needs a case in each.
 */
#include "trellink/modemcommands.h"

#include "trellink/cppprotocol.h"
#include "trellink/modbusprotocol.h"

namespace {
constexpr int kAttempts = 1;
}

int CModemCommand::Execute() {
    // The CPP protocol wins if both are bound; with neither the result is -1.
    const int result = GetCPPProtocol() ? RunCPP() : GetModbusProtocol() ? RunModbus() : -1;
    Complete(result);
    return result;
}

int CModemCommand::RunCPP() {
    CCPPProtocol& p = *GetCPPProtocol();
    switch (m_eKind) {
    case Kind::Dial:
        return p.ModemDial(m_strText, kAttempts);
    case Kind::HangUp:
        return p.ModemHangUp(kAttempts);
    case Kind::Send:
        return p.ModemSendAT(m_strText, kAttempts);
    case Kind::IsConnected:
        return p.ModemIsConnected();
    }
    return -1;
}

int CModemCommand::RunModbus() {
    CModbusProtocol& p = *GetModbusProtocol();
    switch (m_eKind) {
    case Kind::Dial:
        return p.McDial(m_strText, kAttempts);
    case Kind::HangUp:
        return p.McHangUp(kAttempts);
    case Kind::Send:
        return p.McAtCmdSend(m_strText, kAttempts);
    case Kind::IsConnected:
        return p.McIsConnected();
    }
    return -1;
}

void CModemCommand::PostCompletion(int result) {
    // Only dialling and hanging up post a message; the other kinds report through Execute's return
    // value alone.
    if (m_eKind == Kind::Dial)
        PostToWindow(WM_COMM_MODEM_DONE, CMD_MODEM_DIAL, result);
    else if (m_eKind == Kind::HangUp)
        PostToWindow(WM_COMM_MODEM_DONE, CMD_MODEM_HANGUP, result);
}
