#pragma once

#include "simcanopen.h"
#include "simethercat.h"
#include "simhighspeed.h"
#include "simplant.h"

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <array>
#include <cstdint>
#include <map>
#include <optional>
#include <set>
#include <string>
#include <utility>
#include <vector>

namespace Sim {

// Faults the simulator injects, each counted down as it is used; a code filter limits them to the
// requests (and the exchanges) of one command.
struct Faults {
    int filterCode = -1;            // -1: every command
    int dropAcks = 0;               // frames of the PC left unanswered
    int naks = 0;                   // frames of the PC answered with NAK
    int corruptCrc = 0;             // reply frames sent with a wrong CRC
    int cans = 0;                   // requests answered with CAN
    std::set<int> refuse;           // codes refused with 0x34
    std::map<int, int> refuseFirst; // code -> how many of its next requests are refused with 0x34
    int repeatFrames = 0;           // reply data frames sent a second time after their ACK
    int splitBytes = 0;             // write every frame in pieces of this many bytes
    bool coalesce = false;          // the request's ACK and the first reply frame in one write
    int delayMs = 0;                // pause before every reply frame
    int ackDelayMs = 0;   // pause before acknowledging a data frame of the PC (the controller's write)
    int leftoverAcks = 0; // stray ACK frames sent in front of the first reply frame
    int oversize = 0;     // replies announcing more than the PC's receive buffer
    bool mute = false;    // never answer
};

// The serial format a controller listens with: the state request (120) on a serial link is answered only
// while the PC's end of the line is set to it.
struct LineFormat {
    int baud = 0;
    char parity = 'N'; // N, O or E
    int dataBits = 8;
    int stopBits = 1;
};

struct Options {
    bool tcp = false;
    QString tcpHost = QStringLiteral("127.0.0.1");
    int tcpPort = 0;
    QString serialPath;   // a device (a pty end)
    bool openPty = false; // make a pty and print its path
    QString transcript;
    bool modem = false;      // answer AT commands on the serial link
    bool noDialTone = false; // the modem answers a dial with NO DIALTONE
    // Answers the modem gives in place of its own: (command prefix in upper case, answer), first match wins.
    std::vector<std::pair<std::string, std::string>> modemAnswers;
    QString carrierFile; // "1" while the modem's carrier stands, "0" otherwise
    int carrierMs = -1;  // the carrier drops this long after CONNECT; -1: it stands until hung up
    std::uint16_t model = 0x0203;
    std::uint16_t programCheck = 0x5A3C;
    bool modbus = false;      // serve Modbus RTU / Modbus TCP in place of the framed protocol
    int station = 1;          // Modbus station address
    int modbusException = 0;  // answer every 0x6A request with this exception code
    QString gprsTerminal;     // device of the GPRS terminal that the tunnel commands reach
    QString programFolder;    // a Release folder whose program files are taken at start
    int scanPeriodMs = -1;    // the scan cycle's period while running; -1: the system block's, else 10
    int scopePeriod = 0;      // the sampling period 146 accepts, in 0.125 ms; 0: the one asked for
    int scopeBadLength = 0;   // sampling replies (147) that announce one sample more than they carry
    int scopeSamples = 0;     // samples one sampling reply carries at most; 0: as many as fit
    bool stepClock = false;   // the controller clock advances by one period per scan, not by real time
    int watchdogMs = -1;      // a scan running longer ends with a watchdog error; -1: the system block's
    int restartSilenceMs = 0; // silent this long after a firmware transfer, as a restarting controller
    // What the information reply tells besides the model and the stored parts' sizes.
    std::uint16_t firmware = 0;
    std::uint16_t flags = 0;
    std::array<std::uint8_t, 4> ip{127, 0, 0, 1};
    std::array<std::uint8_t, 6> mac{0x02, 0x00, 0x00, 0x00, 0x00, 0x01};
    // Shorthands of the state record's extension, left-module and name-modules fields.
    std::array<std::uint16_t, 16> extModules{};
    std::uint16_t leftModule = 0;
    std::array<std::uint16_t, 16> nameModules{};
    QString extModulesText, nameModulesText;
    std::map<int, QByteArray> passwords; // by check command (88, 90, 92, 156): set at start
    QString ideChannel;                  // local socket the IDE that started the simulator talks to
    bool nameProbe = false;              // answer the UDP name request on port 21948 of the TCP address
    int udpPort = 0;   // the name request on this port of every address (broadcasts too), answered from ours
    QString stateFile; // the controller's information, name, inverter and faults (simstate.h)
    std::optional<LineFormat> lineFormat;
    QString lineFormatText;
    QString canopenFile;     // the CANopen master's scenario (simcanopen.h)
    CanopenScenario canopen; // read from it at start
    QString ethercatFile;    // the EtherCAT master's bus (simethercat.h)
    QString systemVarsFile;  // SystemVar.data with the master's variables; empty: Config/ beside the program
    std::optional<EthercatBus> ethercat; // read at start
    EthercatLayout ethercatLayout;
    QString ipText, macText; // as given, checked after the command line was read
    QStringList passwordTexts;
    QStringList refuseFirstTexts;
    QStringList modemAnswerTexts;
    QStringList refusedElementTexts;
    // Elements (area code, number) a write or force refuses: the whole request is refused with 0x34.
    std::vector<std::pair<int, std::uint32_t>> refusedElements;
    QStringList plantTexts;
    std::vector<PlantSpec> plants; // --plant, read from plantTexts
    QStringList wireTexts, encoderTexts;
    std::vector<WireSpec> wires;
    std::vector<EncoderSpec> encoders;
    Faults faults;
    // The controller's serial ports COM0 to COM3: a device path, "pty" for a pty of their own, or empty.
    std::array<QString, 4> ports;
    QStringList portTexts;     // NAME=PATH as given
    bool allowNetwork = false; // the program's connections may leave the loopback range
};

enum class ParseResult { Run, Help, Instructions, Error };

// Parses the command line: the IDE's "model;language" argument sets the model; Help for --help, Instructions
// for --instructions, Error with a
// message on stderr for an unknown option, a missing value, a number outside its field's range or no link to
// serve.
ParseResult ParseOptions(const QStringList& args, Options& options);
// What --help prints: every option with its value and range.
QString UsageText();

} // namespace Sim
