#include "simoptions.h"

#include <QStringList>
#include <QTextStream>

namespace Sim {

bool ParseOptions(const QStringList& args, Options& o) {
    QTextStream err(stderr);
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        auto next = [&](int& value) {
            bool ok = false;
            value = i + 1 < args.size() ? args[++i].toInt(&ok, 0) : 0;
            return ok;
        };
        auto nextText = [&](QString& value) {
            if (i + 1 >= args.size())
                return false;
            value = args[++i];
            return true;
        };
        int v = 0;
        bool ok = true;
        if (a == "--tcp") {
            o.tcp = true;
            ok = next(o.tcpPort);
        } else if (a == "--serial") {
            ok = nextText(o.serialPath);
        } else if (a == "--pty") {
            o.openPty = true;
        } else if (a == "--transcript") {
            ok = nextText(o.transcript);
        } else if (a == "--modem") {
            o.modem = true;
        } else if (a == "--no-dial-tone") {
            o.noDialTone = true;
        } else if (a == "--model") {
            ok = next(v);
            o.model = std::uint16_t(v);
        } else if (a == "--program-check") {
            ok = next(v);
            o.programCheck = std::uint16_t(v);
        } else if (a == "--modbus") {
            o.modbus = true;
        } else if (a == "--station") {
            ok = next(o.station);
        } else if (a == "--modbus-exception") {
            ok = next(o.modbusException);
        } else if (a == "--gprs-terminal") {
            ok = nextText(o.gprsTerminal);
        } else if (a == "--fault-code") {
            ok = next(o.faults.filterCode);
        } else if (a == "--drop-ack") {
            ok = next(o.faults.dropAcks);
        } else if (a == "--nak") {
            ok = next(o.faults.naks);
        } else if (a == "--corrupt-crc") {
            ok = next(o.faults.corruptCrc);
        } else if (a == "--can") {
            ok = next(o.faults.cans);
        } else if (a == "--refuse") {
            ok = next(v);
            o.faults.refuse.insert(v);
        } else if (a == "--repeat-frame") {
            ok = next(o.faults.repeatFrames);
        } else if (a == "--split") {
            ok = next(o.faults.splitBytes);
        } else if (a == "--coalesce") {
            o.faults.coalesce = true;
        } else if (a == "--delay") {
            ok = next(o.faults.delayMs);
        } else if (a == "--leftover-ack") {
            ok = next(o.faults.leftoverAcks);
        } else if (a == "--oversize") {
            ok = next(o.faults.oversize);
        } else if (a == "--mute") {
            o.faults.mute = true;
        } else {
            err << "unknown argument: " << a << '\n';
            return false;
        }
        if (!ok) {
            err << "bad value for " << a << '\n';
            return false;
        }
    }
    if (!o.tcp && o.serialPath.isEmpty() && !o.openPty) {
        err << "usage: simulator [--tcp PORT] [--serial PATH | --pty] [--transcript FILE] [faults]\n";
        return false;
    }
    return true;
}

} // namespace Sim
