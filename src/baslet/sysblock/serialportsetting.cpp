/*
 * Gives a port the default words of the chosen protocol and transfers the block.
 */
#include "baslet/sysblock/serialportsetting.h"

#include "baslet/sysblock/sysblockio.h"

tagSerialPortSetting::tagSerialPortSetting(quint16 port, int kind) : wPort(port) {
    // Each word 0 carries its own kind in the top bits, as GetProtocolBits expects: 0x6020 >> 13
    // is 3, PORT_TYPE_NN.
    switch (kind) {
    case PORT_TYPE_PROGRAM:
        w = {0x0007, 0, 0, 0, 0, 0, 0, 0};
        break;
    case PORT_TYPE_FREE:
        w = {0x2402, 0, 0, 0, 0, 0, 0, 200};
        break;
    case PORT_TYPE_MODBUS:
        w = {0x4021, 1, 1000, 0, 0, 0, 0, 0};
        break;
    case PORT_TYPE_NN:
        w = {0x6020, 0, 1000, 3, 3, 0, 8, 0};
        break;
    // The words stay zero, which reads back as the programming-port protocol.
    default:
        break;
    }
}

void tagSerialPortSetting::Serialize(CArchive& ar) {
    sysblockio::BE(ar, wPort);
    for (quint16& word : w)
        sysblockio::BE(ar, word);
}
