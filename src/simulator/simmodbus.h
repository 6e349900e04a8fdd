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
// - A Modbus TCP reply repeats the request's transaction id, protocol id and unit id; a header whose length
//   cannot hold a request ends the connection, as the stream cannot be read on behind it.
// - A refused file upload or download (0x69, 0x68) gets exception 3.

#include "simcontroller.h"
#include "simtranscript.h"

#include <map>
#include <mutex>
#include <optional>
#include <set>

namespace Sim {

class ModbusSlave {
public:
    ModbusSlave(Controller& controller, std::mutex& controllerMutex, Transcript& transcript,
                const Options& options);

    // Serves the link until it closes (TCP) or for ever (serial). Several TCP connections may be served at
    // once: each has its own transfers in progress, the watch lists and forced sets are the controller's.
    void ServeRtu(int fd);
    void ServeTcp(int fd);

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

public:
    // The multi-packet transfers of one link, by sub-code.
    struct Transfers {
        std::map<std::uint8_t, Download> downloads;
        std::map<std::uint8_t, Upload> uploads;
    };

    // The reply PDU (function code and data) to one request PDU of a link; public so that requests can be
    // replayed without a socket.
    Bytes Handle(const Bytes& pdu, Transfers& transfers);

private:
    static Element CoilElement(std::uint16_t address);
    static Element RegisterElement(std::uint16_t address);

    Bytes ReadRegisters(const Bytes& pdu);
    Bytes WriteRegisters(const Bytes& pdu);
    Bytes WriteList(const Bytes& pdu, std::size_t offset, bool coils, bool withValues, int forceMode);
    Bytes DownloadPacket(const Bytes& pdu, Transfers& transfers);
    Bytes UploadPacket(const Bytes& pdu, Transfers& transfers);
    Bytes Control(const Bytes& pdu);
    // The whole answer of an upload; nullopt when the controller refuses it.
    std::optional<Bytes> UploadData(std::uint8_t subCode, const Bytes& request);
    Bytes CommandAnswer(std::uint8_t command, const Bytes& payload, std::uint8_t echo);
    Bytes ValueList(const std::vector<std::uint16_t>& addresses, bool coils) const;

    Controller& m_controller;
    std::mutex& m_controllerMutex;
    Transcript& m_transcript;
    const Options& m_options;
    std::mutex m_mutex; // the slave's own state below, shared by the links
    std::vector<std::uint16_t> m_watchCoils;
    std::vector<std::uint16_t> m_watchRegisters;
    std::set<std::uint16_t> m_forcedCoils;
    std::set<std::uint16_t> m_forcedRegisters;
};

// The GPRS terminal behind the controller's serial port: the tunnel payload after its two leading bytes goes
// to the device, and what the terminal answers comes back (empty when it stays silent).
Bytes ForwardToTerminal(const QString& device, const Bytes& payload);

} // namespace Sim
