#pragma once
// The AT dialogue with a modem on a serial port, shared by the ports of both protocols. Port offers
// Write(bytes, count), Read(buffer, maximum) without waiting, SetDtr(on) and CarrierState() (0 carrier
// present, -2 none). Every wait is scaled by the link's time-out scale in percent.

#include "trellink/linkclock.h"

#include <QByteArray>
#include <QString>

#include <algorithm>
#include <cstdint>

// A telephone number may hold digits and dial modifiers only, so that it cannot carry AT commands.
bool IsModemDialNumber(const QString& number);
bool ModemAnswerHas(const QByteArray& answer, const char* upper, const char* lower);

template <typename Port> class CModemDialog {
public:
    static constexpr int kKeep = 40; // characters of the modem's answer kept

    CModemDialog(Port& port, int scalePercent) : m_port(port), m_scale(scalePercent) {}

    int Scaled(int ms) const { return ms * m_scale / 100; }
    void Pause(int ms) const { LinkPauseMs(Scaled(ms)); }

    bool Write(const QByteArray& text) {
        const auto* bytes = reinterpret_cast<const std::uint8_t*>(text.constData());
        return m_port.Write(bytes, int(text.size())) == int(text.size());
    }

    // What the modem answered within waitMs, added to answer; the last kKeep characters are kept.
    void Read(QByteArray& answer, int waitMs) {
        Pause(waitMs);
        std::uint8_t chunk[20];
        const int got = m_port.Read(chunk, int(sizeof chunk));
        answer = (answer + QByteArray(reinterpret_cast<const char*>(chunk), std::max(got, 0))).right(kKeep);
    }

    int IsConnected() { return m_port.CarrierState() == 0 ? 0 : -2; }

    // Once a second for seconds: 0 on the carrier or "CONNECT", -3 on "NO DIALTONE" when asked, else -2.
    int AwaitConnect(int seconds, bool stopWithoutDialTone) {
        QByteArray answer;
        for (int second = 0; second < seconds; ++second) {
            Read(answer, 1000);
            if (m_port.CarrierState() == 0 || ModemAnswerHas(answer, "CONNECT", "connect"))
                return 0;
            if (stopWithoutDialTone && ModemAnswerHas(answer, "NO DIALTONE", "no dialtone"))
                return -3;
        }
        return -2;
    }

    // The line with CR LF until the modem answers "OK": 0, else -2.
    int SendAT(const QString& line, int attempts) {
        if (line.size() > kKeep)
            return -2;
        m_port.SetDtr(true);
        for (int attempt = 0; attempt < attempts; ++attempt) {
            if (!Write(line.toLatin1() + "\r\n"))
                return -2;
            QByteArray answer;
            for (int poll = 0; poll < 3; ++poll) {
                Read(answer, 500);
                if (ModemAnswerHas(answer, "OK", "ok"))
                    return 0;
            }
        }
        return -2;
    }

    // Drops DTR first; a modem that keeps the carrier gets the escape sequence and ATH0. The escape tries and
    // the hang-up tries share one budget of attempts; the hang-up gets at least one try after an "OK".
    int HangUp(int attempts) {
        m_port.SetDtr(true);
        Pause(1000);
        m_port.SetDtr(false);
        for (int check = 0; check < 4; ++check) {
            Pause(1000);
            if (m_port.CarrierState() == -2)
                return 0;
        }
        int budget = attempts;
        bool escaped = false;
        while (!escaped && budget > 0) {
            --budget;
            if (!Write("+++"))
                return -2;
            QByteArray answer;
            for (int poll = 0; poll < 10 && !escaped; ++poll) {
                Read(answer, 500);
                escaped = ModemAnswerHas(answer, "OK", "ok");
            }
        }
        if (!escaped)
            return -2;
        for (int attempt = 0; attempt < std::max(budget, 1); ++attempt) {
            if (!Write("+++ATH0\r\n"))
                return -2;
            for (int check = 0; check < 3; ++check) {
                Pause(500);
                if (m_port.CarrierState() == -2)
                    return 0;
            }
        }
        return -2;
    }

private:
    Port& m_port;
    int m_scale;
};
