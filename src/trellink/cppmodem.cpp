// Modem routines of the own protocol on a dialled serial link.
#include "trellink/cppprotocol.h"
#include "trellink/linkclock.h"
#include "trellink/serial.h"

namespace {

constexpr int kModemKeep = 40; // characters of the modem's answer kept
constexpr int kModemRead = 20; // characters read per poll

// A telephone number may hold digits and dial modifiers only, so that it cannot carry AT commands.
bool IsDialNumber(const QString& number) {
    if (number.isEmpty() || number.size() > 40)
        return false;
    for (const QChar c : number)
        if (!c.isDigit() && !QStringLiteral("*#,+PpTtWw!@ ").contains(c))
            return false;
    return true;
}

bool Contains(const QByteArray& answer, const char* upper, const char* lower) {
    return answer.contains(upper) || answer.contains(lower);
}

int Scaled(int ms) {
    return ms * CCPPProtocol::TimeoutScale() / 100;
}

} // namespace

int CCPPProtocol::ModemWrite(const QByteArray& text) {
    const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.constData());
    return m_pPort->Write(bytes, int(text.size())) == int(text.size()) ? 1 : 0;
}

QByteArray CCPPProtocol::ModemRead(int waitMs) {
    LinkPauseMs(waitMs);
    std::uint8_t chunk[kModemRead];
    const int got = m_pPort->Read(chunk, kModemRead);
    return QByteArray(reinterpret_cast<const char*>(chunk), std::max(got, 0));
}

int CCPPProtocol::ModemIsConnected() {
    if (!IsPortOpen())
        return -1;
    return m_pPort->CarrierState() == 0 ? 0 : -2;
}

int CCPPProtocol::ModemDial(const QString& number, int attempts) {
    if (!IsPortOpen())
        return -1;
    if (!IsDialNumber(number))
        return -2;
    m_pPort->SetDtr(true);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (attempt > 0)
            LinkPauseMs(Scaled(10000));
        if (!ModemWrite("ATD" + number.toLatin1() + "\r\n"))
            return -2;
        QByteArray answer;
        for (int second = 0; second < 30; ++second) {
            answer = (answer + ModemRead(Scaled(1000))).right(kModemKeep);
            if (m_pPort->CarrierState() == 0 || Contains(answer, "CONNECT", "connect"))
                return 0;
            if (Contains(answer, "NO DIALTONE", "no dialtone"))
                return -3;
        }
    }
    return -2;
}

int CCPPProtocol::ModemSendAT(const QString& line, int attempts) {
    if (line.size() > kModemKeep)
        return -2;
    if (!IsPortOpen())
        return -1;
    m_pPort->SetDtr(true);
    for (int attempt = 0; attempt < attempts; ++attempt) {
        if (!ModemWrite(line.toLatin1() + "\r\n"))
            return -2;
        QByteArray answer;
        for (int poll = 0; poll < 3; ++poll) {
            answer = (answer + ModemRead(Scaled(500))).right(kModemKeep);
            if (Contains(answer, "OK", "ok"))
                return 0;
        }
    }
    return -2;
}

// Drops DTR first; a modem that keeps the carrier gets the escape sequence and ATH0. The escape tries and the
// hang-up tries share one budget of attempts; the hang-up gets at least one try after an "OK".
int CCPPProtocol::ModemHangUp(int attempts) {
    if (!IsPortOpen())
        return -1;
    m_pPort->SetDtr(true);
    LinkPauseMs(Scaled(1000));
    m_pPort->SetDtr(false);
    for (int check = 0; check < 4; ++check) {
        LinkPauseMs(Scaled(1000));
        if (m_pPort->CarrierState() == -2)
            return 0;
    }
    int budget = attempts;
    bool escaped = false;
    while (!escaped && budget > 0) {
        --budget;
        if (!ModemWrite("+++"))
            return -2;
        QByteArray answer;
        for (int poll = 0; poll < 10 && !escaped; ++poll) {
            answer = (answer + ModemRead(Scaled(500))).right(kModemKeep);
            escaped = Contains(answer, "OK", "ok");
        }
    }
    if (!escaped)
        return -2;
    for (int attempt = 0; attempt < std::max(budget, 1); ++attempt) {
        if (!ModemWrite("+++ATH0\r\n"))
            return -2;
        for (int check = 0; check < 3; ++check) {
            LinkPauseMs(Scaled(500));
            if (m_pPort->CarrierState() == -2)
                return 0;
        }
    }
    return -2;
}
