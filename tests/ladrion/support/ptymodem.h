#pragma once
// The simulator's modem on one end of a pty and the IDE's serial link on the other. A pty has no carrier
// line, so the modem lines read the carrier the simulator keeps in a file; what the modem was sent goes to
// the simulator's transcript.

#include "simulatorprocess.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"

#include "platform/serialpath.h"
#include "trellink/communicater.h"
#include "trellink/modemlines.h"
#include "trellink/serial.h"

#include <QFile>

#include <memory>

class CarrierFileLines : public CModemLines {
public:
    explicit CarrierFileLines(QString path) : m_path(std::move(path)) {}
    int SetDtr(int, bool) override { return 1; }
    int CarrierState(int) override {
        QFile file(m_path);
        return file.open(QIODevice::ReadOnly) && file.readAll() == "1" ? 0 : -2;
    }

private:
    QString m_path;
};

// Starts the modem with the extra options in the folder and points the frame's serial link, as COM `port`,
// at it; the caller clears the modem lines (CSerial::SetModemLines(nullptr)) when done.
inline std::unique_ptr<SimulatorProcess> StartPtyModem(const QString& folder, int port, CMainFrame* frame,
                                                       const QStringList& extra, QString& transcript) {
    transcript = folder + u"/t.log"_qs;
    const QString carrier = folder + u"/carrier"_qs;
    CSerial::SetModemLines(std::make_shared<CarrierFileLines>(carrier));
    auto simulator =
        std::make_unique<SimulatorProcess>(QStringList{u"--pty"_qs, u"--modem"_qs, u"--transcript"_qs,
                                                       transcript, u"--carrier-file"_qs, carrier} +
                                           extra);
    if (!simulator->Ready())
        return simulator;
    platform::SetSerialDevicePath(port, simulator->PtyPath());
    tagSerialInfo serial = frame->GetLinkSettings().serial;
    serial.nPort = port;
    CommLink().CloseCPPSerialPort();
    CommLink().SetInterface(INTERFACE_COM);
    CommLink().SetCommunicatCPPCfg(serial, frame);
    return simulator;
}
