#pragma once
// Plays the controller's side of the Modbus TCP link tables for tests: for each used connection of the
// record it connects to the stored address and port and runs every entry once with the call of its
// function, moving data between the slave and a local register image. Bits travel one per local register
// (0 or 1).

#include <QMap>
#include <QString>

#include <vector>

struct tagModbusTcpCfg;

namespace modbuslink {

// Local registers by name: "D300", "R10".
using RegisterImage = QMap<QString, quint16>;

struct EntryResult {
    enum Kind { Done, Exception, Refused, Failed };
    int connection = 0; // 0 to 15
    int entry = 0;
    Kind kind = Failed;
    int exception = 0; // the slave's exception code
};

std::vector<EntryResult> RunLinks(const tagModbusTcpCfg& record, RegisterImage& image);

} // namespace modbuslink
