#pragma once
// The settings of one serial port for one protocol: a port identity and eight setting words whose word 0
// carries the protocol in bits 13 to 15.

#include <QtGlobal>

#include <array>

class CArchive;

enum EnumPortType : int {
    PORT_TYPE_PROGRAM = 0, // the programming-port protocol
    PORT_TYPE_FREE = 1,
    PORT_TYPE_MODBUS = 2,
    PORT_TYPE_NN = 3, // N:N link
};

struct tagSerialPortSetting {
    tagSerialPortSetting(quint16 port = 0, int kind = PORT_TYPE_PROGRAM);

    // The protocol that the top three bits of word 0 name; -1 for bit 15 set.
    int GetProtocolBits() const { return (w[0] & 0x8000) ? -1 : (w[0] >> 13) & 3; }
    // Identity and the eight words, big-endian.
    void Serialize(CArchive& ar);

    bool operator==(const tagSerialPortSetting&) const = default;

    quint16 wPort;
    std::array<quint16, 8> w{};
};
