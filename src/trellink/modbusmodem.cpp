// Modem routines of the Modbus master on a dialled serial link.
#include "trellink/cppprotocol.h"
#include "trellink/modbusprotocol.h"
#include "trellink/modbusserial.h"
#include "trellink/modemdialog.h"

namespace {

// Over a modem the Modbus port is always the serial one.
bool SerialOpen(CModbusSerial& port) {
    return port.IsOpen() == 1;
}

} // namespace

int CModbusProtocol::McIsConnected() {
    if (!SerialOpen(*m_pRtu))
        return -1;
    return CModemDialog(*m_pRtu, CCPPProtocol::TimeoutScale()).IsConnected();
}

int CModbusProtocol::McDial(const QString& number, int attempts) {
    if (!SerialOpen(*m_pRtu))
        return -1;
    if (!IsModemDialNumber(number))
        return -2;
    CModemDialog modem(*m_pRtu, CCPPProtocol::TimeoutScale());
    m_pRtu->SetDtr(true);
    for (int attempt = 1; attempt <= attempts; ++attempt) {
        if (!modem.Write("ATDT" + number.toLatin1() + "\r\n"))
            return -2;
        if (modem.AwaitConnect(30, false) == 0)
            return 0;
        // Leave the failed call before the next one, and after the last.
        m_pRtu->SetDtr(false);
        modem.Write("+++ATH\r\n");
        if (attempt == attempts)
            break;
        m_pRtu->SetDtr(true);
        modem.Pause(10000);
    }
    return -2;
}

int CModbusProtocol::McAtCmdSend(const QString& line, int attempts) {
    if (line.size() > CModemDialog<CModbusSerial>::kKeep)
        return -2;
    if (!SerialOpen(*m_pRtu))
        return -1;
    return CModemDialog(*m_pRtu, CCPPProtocol::TimeoutScale()).SendAT(line, attempts);
}

int CModbusProtocol::McHangUp(int attempts) {
    if (!SerialOpen(*m_pRtu))
        return -1;
    return CModemDialog(*m_pRtu, CCPPProtocol::TimeoutScale()).HangUp(attempts);
}
