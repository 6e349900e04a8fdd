// Modem routines of the own protocol on a dialled serial link.
#include "trellink/cppprotocol.h"
#include "trellink/modemdialog.h"
#include "trellink/serial.h"

int CCPPProtocol::ModemIsConnected() {
    if (!IsPortOpen())
        return -1;
    return CModemDialog(*m_pPort, TimeoutScale()).IsConnected();
}

// Returns -1 for a closed port and -2 for a bad number, a failed write or no connection after the
// last attempt.
int CCPPProtocol::ModemDial(const QString& number, int attempts) {
    if (!IsPortOpen())
        return -1;
    if (!IsModemDialNumber(number))
        return -2;
    CModemDialog modem(*m_pPort, TimeoutScale());
    m_pPort->SetDtr(true);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        // The pause separates redials, so the first attempt starts at once.
        if (attempt > 0)
            modem.Pause(10000);
        if (!modem.Write("ATD" + number.toLatin1() + "\r\n"))
            return -2;
        // Only -2 leads to another attempt; any other result ends the dialling and goes to the
        // caller.
        const int result = modem.AwaitConnect(30, true);
        if (result != -2)
            return result;
    }
    return -2;
}

int CCPPProtocol::ModemSendAT(const QString& line, int attempts) {
    // The length is checked before the port, so an overlong line gives -2 even when the port is
    // closed.
    if (line.size() > CModemDialog<CSerial>::kKeep)
        return -2;
    if (!IsPortOpen())
        return -1;
    return CModemDialog(*m_pPort, TimeoutScale()).SendAT(line, attempts);
}

int CCPPProtocol::ModemHangUp(int attempts) {
    if (!IsPortOpen())
        return -1;
    return CModemDialog(*m_pPort, TimeoutScale()).HangUp(attempts);
}
