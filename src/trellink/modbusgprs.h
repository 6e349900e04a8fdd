#pragma once

#include "trellink/modbusprotocol.h"

#include <cstdint>
#include <vector>

// Modbus RTU requests (functions 3 and 16) to a GPRS terminal behind the controller's serial port, carried by
// the tunnel commands of the own protocol. Keeps no connection of its own; runs on the caller's thread and
// blocks until each tunnel command is done.
class CModbusGPRS {
public:
    static constexpr int kAnswerCapacity = 256;

    // The CRC over the RTU layout (frame length without CRC), stored in the frame.
    static void SetCrcForModbusFrame(CMbusFrame& frame);
    // The RTU layout with its CRC (low byte first): frame length + 2, or 0 for a frame that cannot be laid
    // out (not function 3 or 16, no registers, or register bytes that do not match the quantity).
    static int FrameToChar(const CMbusFrame& frame, std::uint8_t* bytes);
    // An answer of 4 to 255 bytes into the frame: 1, else 0.
    static int CharToFrame(const std::uint8_t* bytes, int length, CMbusFrame& frame);
    static std::uint16_t CrcCheck(const std::uint8_t* bytes, int length) {
        return CModbusProtocol::CrcCheck(bytes, length);
    }

    // Sends the request through the tunnel and parses the terminal's answer: 0 done, 34 no usable answer,
    // and as the master checks an RTU reply: 35 a wrong CRC, 2 another slave, 1 another function, an
    // exception reply; 38 a request that cannot be laid out.
    int SendGprsPack(EnumModbusType kind, EnumNeedReturn keep, const CMbusFrame& request, CMbusFrame& answer);
    // The tunnel steps: the payload 00 01 + frame with command 139; the answer with command 140 (its length,
    // 0 when none came).
    void PackModBusWrt(const std::uint8_t* frame, int length);
    int PackModBusRd(std::uint8_t* answer);
};
