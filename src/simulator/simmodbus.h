#pragma once
// The controller as a Modbus slave: Modbus RTU on the serial link, Modbus TCP on the TCP link, with the
// standard register functions 3 and 16 and the controller's own functions 0x66 to 0x6A.
//
// Answers chosen where the controller's side was ours to define (the communication library expects the same):
// - Element writes (0x66, 0x67) echo the count; every 0x68 packet and every 0x6A request without a record
//   echoes its sub-code (and packet number).
// - Multi-packet reads (0x69) cut the answer into pieces of 240 bytes behind [sub-code, packet]; the last
//   packet is numbered 254, also when the answer is empty. Packet 1 starts the answer anew unless it follows
//   packet 253. The word series answers count (2) and the register address (2) before the words.
// - Control codes without data of their own answer the echo; 23 answers [23, 0, 1, check (2)].
// - A request the controller refuses (a wrong password, bad data) gets exception 3; an address outside the
//   element map exception 2; an unknown function exception 1.
// - A request from another station, or with a wrong CRC, is not answered.

#include "simcontroller.h"
#include "simtranscript.h"

#include <map>
#include <mutex>
#include <set>

namespace Sim {

class ModbusSlave {
public:
    ModbusSlave(Controller& controller, std::mutex& controllerMutex, Transcript& transcript, const Options& options);

    // Serves the link until it closes (TCP) or for ever (serial).
    void ServeRtu(int fd);
    void ServeTcp(int fd);

    // The reply PDU (function code and data) to one request PDU.
    Bytes Handle(const Bytes& pdu);

private:
    struct Element {
        int area = 0;
        int number = 0;
    };
    // One multi-packet answer of 0x69 being read.
    struct Upload {
        Bytes data;
        std::size_t offset = 0;
        std::uint8_t lastPacket = 0;
    };
    // One multi-packet list or file of 0x68 being sent.
    struct Download {
        Bytes data;
        std::uint8_t lastPacket = 0;
    };

    static Element CoilElement(std::uint16_t address);
    static Element RegisterElement(std::uint16_t address);

    Bytes ReadRegisters(const Bytes& pdu);
    Bytes WriteRegisters(const Bytes& pdu);
    Bytes WriteList(const Bytes& pdu, std::size_t offset, bool coils, bool withValues, int forceMode);
    Bytes DownloadPacket(const Bytes& pdu);
    Bytes UploadPacket(const Bytes& pdu);
    Bytes Control(const Bytes& pdu);
    Bytes UploadData(std::uint8_t subCode, const Bytes& request);
    Bytes CommandAnswer(std::uint8_t command, const Bytes& payload, std::uint8_t echo);
    Bytes ValueList(const std::vector<std::uint16_t>& addresses, bool coils) const;

    Controller& m_controller;
    std::mutex& m_controllerMutex;
    Transcript& m_transcript;
    const Options& m_options;
    std::mutex m_mutex; // the slave's own state below, shared by the TCP connections
    std::vector<std::uint16_t> m_watchCoils;
    std::vector<std::uint16_t> m_watchRegisters;
    std::set<std::uint16_t> m_forcedCoils;
    std::set<std::uint16_t> m_forcedRegisters;
    std::map<std::uint8_t, Download> m_downloads;
    std::map<std::uint8_t, Upload> m_uploads;
};

// The GPRS terminal behind the controller's serial port: the tunnel payload after its two leading bytes goes
// to the device, and what the terminal answers comes back (empty when it stays silent).
Bytes ForwardToTerminal(const QString& device, const Bytes& payload);

} // namespace Sim
