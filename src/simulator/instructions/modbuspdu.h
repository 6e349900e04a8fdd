#pragma once
// Modbus requests and replies as their protocol data units (the function code and its data), which the
// serial and TCP framings carry: the ports' master and the MB_Client block share them.

#include "simports.h"

namespace Sim {

Bytes ModbusRequestPdu(const PortJob& job);
// The values the reply to the request carries, or its exception code in result.code; false for a reply
// that is no answer to it.
bool ModbusReplyValues(const PortJob& job, const Bytes& pdu, PortResult& result);
// A Modbus TCP frame of the request: the MBAP header with the transaction number, then the unit and the
// PDU.
Bytes ModbusTcpFrame(std::uint16_t transaction, std::uint8_t unit, const Bytes& pdu);
// The length of the Modbus TCP frame at the front of the bytes, 0 while its header is not all there.
std::size_t ModbusTcpLength(const Bytes& in);

} // namespace Sim
