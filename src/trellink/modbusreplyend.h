#pragma once
// Where a Modbus reply ends, judged from the bytes received so far, so that the master stops waiting as soon
// as the frame is whole.

#include <cstdint>

struct CMbusFrame;

struct ModbusReplyEnd {
    enum Kind {
        More,    // the frame is not whole yet
        Unknown, // the frame does not tell its length
        Whole,   // length bytes are the frame; what follows is not part of it
        Foreign, // the first length bytes are no reply to this request: drop them
    };
    Kind kind = More;
    int length = 0;
};

// An RTU reply knows its length when it carries the request's function (3: slave, function, byte count, data,
// CRC; 16: eight bytes) or is its exception frame (five bytes). The controller's own functions do not carry
// one.
ModbusReplyEnd RtuReplyEnd(const CMbusFrame& request, const std::uint8_t* bytes, int count);

// A Modbus TCP reply ends where its header's length says. A reply to another transaction (a stale one) or of
// another protocol is foreign; a header whose length no frame can have leaves the stream unreadable, and all
// bytes are dropped.
ModbusReplyEnd TcpReplyEnd(std::uint16_t transaction, const std::uint8_t* bytes, int count);

inline constexpr int kMbapLength = 6; // transaction, protocol and length; the unit id stands in the frame
