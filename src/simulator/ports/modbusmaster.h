#pragma once
// The Modbus master's exchange on a port thread: a request in RTU, ASCII or TCP framing, its reply
// checked, with the port's timeout and retries.

#include "lineio.h"
#include "simports.h"

namespace Sim {

enum class ModbusFraming { Rtu, Ascii, Tcp };

struct ModbusLine {
    int fd = -1;
    ModbusFraming framing = ModbusFraming::Rtu;
    int timeoutMs = 1000;
    int retries = 0;
    std::uint16_t* transaction = nullptr; // TCP: the last transaction number used
};

PortResult ModbusExchange(const ModbusLine& line, const PortJob& job, const std::atomic<bool>& stop);

} // namespace Sim
