/*
 * Turns the simulator's command line into an Options object and builds the help text. One table
 * serves both: ParseOptions looks each argument up there, checks its value against the row and
 * calls the row's apply function, while UsageText prints the same rows. Options with a structured
 * value are stored as text at first; TakeTextOptions parses them after the last argument.
 * ParseOptions then loads the CANopen and EtherCAT files and checks that there is something to
 * serve. On Error a message has gone to stderr and the options may be half filled.
 */
#include "simoptions.h"

#include "simstate.h"

#include "instructions/instructiontable.h"
#include "simlayout.h"
#include "simoperand.h"

#include "platform/fileutil.h"

#include <QStringList>
#include <QTextStream>

#include <algorithm>
#include <climits>
#include <tuple>

namespace Sim {

namespace {

// One option of the command line. A switch has no value; a number is taken in decimal or with 0x in hex
// and must lie in [min, max], the range of the field it sets (a port, a station address, a code byte).
struct OptionDef {
    // Compared whole and with its case, so "--tcp=5000" does not match; name and value are two
    // arguments.
    const char* name;
    // Also decides whether ParseOptions consumes the next argument; with nullptr that argument is
    // read as an option of its own.
    const char* value; // the value's name in the usage, nullptr for a switch
    // Goes only with a row that has a value: a switch would hand an empty text to the number check
    // and be refused.
    bool numeric;
    // Both limits are inclusive and are read for numeric rows alone; the text rows carry 0, 0.
    long long min;
    long long max;
    const char* help;
    // Called once for each occurrence, in the order of the command line. An option that assigns
    // therefore keeps its last value, while one that appends or inserts gathers them. A switch
    // gets an empty text, and a row that is not numeric gets the number 0.
    void (*apply)(Options& o, const QString& text, int number);
};

// The limit for counts and times that have no narrower one. It may not exceed INT_MAX, because
// ParseOptions narrows the checked number to int for apply. UsageText recognises this value and
// prints "0 or more" in place of a range, so a row that uses it needs a minimum of 0.
constexpr long long kCount = INT_MAX;

// The order here is the order in the help. The lambdas capture nothing, as they must to convert to
// a plain function pointer. Where one casts to uint16_t, the row's maximum has to stay at 0xFFFF
// or below, or the cast would silently drop the high bits.
const OptionDef kOptions[] = {
    {"--tcp", "PORT", true, 0, 65535, "serve 127.0.0.1:PORT, 0 for a free port, printed as \"TCP <port>\"",
     [](Options& o, const QString&, int n) {
         // Port 0 is a valid request, so a flag of its own records that TCP was asked for.
         o.tcp = true;
         o.tcpPort = n;
     }},
    {"--serial", "PATH", false, 0, 0, "serve the serial device PATH (a pty end)",
     [](Options& o, const QString& t, int) { o.serialPath = t; }},
    {"--pty", nullptr, false, 0, 0, "make a pty and serve it; its path is printed as \"PTY <path>\"",
     [](Options& o, const QString&, int) { o.openPty = true; }},
    {"--transcript", "FILE", false, 0, 0, "write every frame to FILE, one line each (passwords hidden)",
     [](Options& o, const QString& t, int) { o.transcript = t; }},
    {"--modem", nullptr, false, 0, 0, "answer AT commands on the serial link, as a modem does",
     [](Options& o, const QString&, int) { o.modem = true; }},
    {"--no-dial-tone", nullptr, false, 0, 0, "with --modem: answer a dial with NO DIALTONE",
     [](Options& o, const QString&, int) { o.noDialTone = true; }},
    {"--modem-answer", "CMD:ANSWER", false, 0, 0,
     "with --modem: answer an AT command that begins with CMD (ATD for dials) with ANSWER, one of ERROR, "
     "NO ANSWER, NO DIALTONE, BUSY; may be given again",
     [](Options& o, const QString& t, int) { o.modemAnswerTexts.append(t); }},
    {"--carrier-file", "FILE", false, 0, 0,
     "with --modem: keep \"1\" in FILE while the carrier stands and \"0\" otherwise (a pty has no "
     "carrier line)",
     [](Options& o, const QString& t, int) { o.carrierFile = t; }},
    {"--carrier-ms", "MS", true, 0, 3600000,
     "with --modem: drop the carrier MS milliseconds after CONNECT, answering NO CARRIER",
     [](Options& o, const QString&, int n) { o.carrierMs = n; }},
    {"--model", "CODE", true, 0, 0xFFFF, "the model code the controller reports, 0x0203 by default",
     [](Options& o, const QString&, int n) { o.model = std::uint16_t(n); }},
    {"--program-check", "VALUE", true, 0, 0xFFFF, "the program check value before a program is downloaded",
     [](Options& o, const QString&, int n) { o.programCheck = std::uint16_t(n); }},
    {"--modbus", nullptr, false, 0, 0,
     "speak Modbus RTU (serial) and Modbus TCP in place of the framed protocol",
     [](Options& o, const QString&, int) { o.modbus = true; }},
    {"--station", "ADDRESS", true, 1, 247, "the Modbus station address, 1 by default",
     [](Options& o, const QString&, int n) { o.station = n; }},
    {"--modbus-exception", "CODE", true, 1, 255, "answer every 0x6A request with this exception code",
     [](Options& o, const QString&, int n) { o.modbusException = n; }},
    {"--gprs-terminal", "PATH", false, 0, 0, "the device of the GPRS terminal that the tunnel commands reach",
     [](Options& o, const QString& t, int) { o.gprsTerminal = t; }},
    {"--program", "FOLDER", false, 0, 0,
     "take the program files of FOLDER (PLCAPP.UCD and, where present, PLCAPP.SSC, .DB, .POU, .GVT, .VAR, "
     "as the compiler writes them) at start, as if downloaded",
     [](Options& o, const QString& t, int) { o.programFolder = t; }},
    {"--scan-period", "MS", true, 0, 10000,
     "scan the running program every MS milliseconds; by default the system block's constant scan time, "
     "else 10; 0 scans without pause",
     [](Options& o, const QString&, int n) { o.scanPeriodMs = n; }},
    {"--scope-period", "N", true, 1, 65535,
     "accept every sampling request (146) with the period N x 0.125 ms in place of the one asked for",
     [](Options& o, const QString&, int n) { o.scopePeriod = n; }},
    {"--scope-bad-length", "COUNT", true, 0, kCount,
     "let the next COUNT sampling replies (147) announce one sample more than they carry",
     [](Options& o, const QString&, int n) { o.scopeBadLength = n; }},
    {"--scope-samples", "N", true, 1, 0xFFFF, "carry at most N samples in one sampling reply (147)",
     [](Options& o, const QString&, int n) { o.scopeSamples = n; }},
    {"--step-clock", nullptr, false, 0, 0,
     "advance the controller clock by one scan period per scan, whatever the real time taken: timers "
     "run as fast as the scans",
     [](Options& o, const QString&, int) { o.stepClock = true; }},
    {"--watchdog", "MS", true, 1, 10000,
     "end a scan that runs longer with a watchdog error; by default the system block's "
     "watchdog time, else 200",
     [](Options& o, const QString&, int n) { o.watchdogMs = n; }},
    {"--fault-code", "CODE", true, 0, 255, "the faults below touch only the exchanges of this command",
     [](Options& o, const QString&, int n) { o.faults.filterCode = n; }},
    {"--drop-ack", "COUNT", true, 0, kCount, "leave COUNT frames of the PC unanswered",
     [](Options& o, const QString&, int n) { o.faults.dropAcks = n; }},
    {"--nak", "COUNT", true, 0, kCount, "answer COUNT frames of the PC with NAK",
     [](Options& o, const QString&, int n) { o.faults.naks = n; }},
    {"--corrupt-crc", "COUNT", true, 0, kCount, "send COUNT reply frames with a wrong CRC",
     [](Options& o, const QString&, int n) { o.faults.corruptCrc = n; }},
    {"--can", "COUNT", true, 0, kCount, "answer COUNT requests with CAN",
     [](Options& o, const QString&, int n) { o.faults.cans = n; }},
    {"--refuse", "CODE", true, 0, 255, "refuse every request of this command; may be given again",
     [](Options& o, const QString&, int n) { o.faults.refuse.insert(n); }},
    {"--refuse-first", "CODE=COUNT", false, 0, 0,
     "refuse the first COUNT requests of command CODE, then answer it normally; may be given again",
     [](Options& o, const QString& t, int) { o.refuseFirstTexts.append(t); }},
    {"--restart-silence", "MS", true, 0, kCount,
     "after a firmware transfer (157 with data) answer nothing for MS milliseconds, as a restart",
     [](Options& o, const QString&, int n) { o.restartSilenceMs = n; }},
    {"--refuse-element", "ELEMENT", false, 0, 0,
     "refuse a write, force or unforce request that names ELEMENT (M10, D100); may be given again",
     [](Options& o, const QString& t, int) { o.refusedElementTexts.append(t); }},
    {"--repeat-frame", "COUNT", true, 0, kCount, "send COUNT reply data frames a second time after their ACK",
     [](Options& o, const QString&, int n) { o.faults.repeatFrames = n; }},
    {"--split", "BYTES", true, 0, kCount, "write every frame in pieces of BYTES bytes",
     [](Options& o, const QString&, int n) { o.faults.splitBytes = n; }},
    {"--coalesce", nullptr, false, 0, 0, "send a request's ACK and the first reply frame in one write",
     [](Options& o, const QString&, int) { o.faults.coalesce = true; }},
    {"--delay", "MS", true, 0, kCount, "pause MS milliseconds before every reply frame",
     [](Options& o, const QString&, int n) { o.faults.delayMs = n; }},
    {"--ack-delay", "MS", true, 0, kCount,
     "pause MS milliseconds before acknowledging each data frame the PC sends, as a controller storing it",
     [](Options& o, const QString&, int n) { o.faults.ackDelayMs = n; }},
    {"--leftover-ack", "COUNT", true, 0, kCount, "send COUNT stray ACK frames before the first reply frame",
     [](Options& o, const QString&, int n) { o.faults.leftoverAcks = n; }},
    {"--oversize", "COUNT", true, 0, kCount,
     "send COUNT replies announcing more than the PC's receive buffer",
     [](Options& o, const QString&, int n) { o.faults.oversize = n; }},
    {"--mute", nullptr, false, 0, 0, "never answer",
     [](Options& o, const QString&, int) { o.faults.mute = true; }},
    {"--firmware", "VERSION", true, 0, 0xFFFF,
     "the firmware version the information reply tells, in hundredths",
     [](Options& o, const QString&, int n) { o.firmware = std::uint16_t(n); }},
    {"--flags", "WORD", true, 0, 0xFFFF, "the flags word of the information reply (0x200 long frames, ...)",
     [](Options& o, const QString&, int n) { o.flags = std::uint16_t(n); }},
    {"--ext-modules", "ID,ID,...", false, 0, 0,
     "the extension module identifiers of the information reply in position order (the state record's "
     "extension field), at most 16",
     [](Options& o, const QString& t, int) { o.extModulesText = t; }},
    {"--left-module", "ID", true, 0, 0xFFFF, "the left module word of the information reply (left-module)",
     [](Options& o, const QString&, int n) { o.leftModule = std::uint16_t(n); }},
    {"--name-modules", "ID,ID,...", false, 0, 0,
     "the name record's module words (name-modules), at most 16; without it the record carries none",
     [](Options& o, const QString& t, int) { o.nameModulesText = t; }},
    {"--ip", "A.B.C.D", false, 0, 0, "serve TCP at this IPv4 address and tell it in the information reply",
     [](Options& o, const QString& t, int) { o.ipText = t; }},
    {"--mac", "XX:XX:XX:XX:XX:XX", false, 0, 0, "the station address of the information reply",
     [](Options& o, const QString& t, int) { o.macText = t; }},
    {"--password", "CMD=TEXT", false, 0, 0,
     "a password the check command CMD (88, 90, 92, 156) wants from the start; may be given again",
     [](Options& o, const QString& t, int) { o.passwordTexts.append(t); }},
    {"--ide-channel", "NAME", false, 0, 0,
     "listen on the local socket NAME for the IDE that started the simulator (hold, address, CLOSE)",
     [](Options& o, const QString& t, int) { o.ideChannel = t; }},
    {"--name-probe", nullptr, false, 0, 0,
     "answer the UDP name request (command 111) on port 21948 of the TCP address",
     [](Options& o, const QString&, int) { o.nameProbe = true; }},
    {"--udp-port", "PORT", true, 1, 65535,
     "answer the UDP name request on PORT of any address, broadcasts included, from the TCP address",
     [](Options& o, const QString&, int n) {
         // The minimum of 1 matters: the name probe takes a udpPort of 0 to mean that no port was
         // given, and then binds to the TCP address instead.
         o.udpPort = n;
         // The port implies --name-probe, so the two need not be given together.
         o.nameProbe = true;
     }},
    {"--state", "FILE", false, 0, 0,
     "the controller's information, name, inverter words and faults, read again when it changes (below)",
     [](Options& o, const QString& t, int) { o.stateFile = t; }},
    {"--plant", "SPEC", false, 0, 0,
     "connect an output element to an input register through a simulated process (Plants below); may be "
     "given again",
     [](Options& o, const QString& t, int) { o.plantTexts << t; }},
    {"--wire", "OUTPUT:TARGET", false, 0, 0,
     "feed a pulse output to a high-speed counter, or an input from an output's position (High-speed I/O "
     "below); may be given again",
     [](Options& o, const QString& t, int) { o.wireTexts << t; }},
    {"--encoder", "COUNTER=HZ", false, 0, 0,
     "count on a high-speed counter at a steady rate (High-speed I/O below); may be given again",
     [](Options& o, const QString& t, int) { o.encoderTexts << t; }},
    {"--line-format", "BAUD,PARITY,DATA,STOP", false, 0, 0,
     "with --pty or --serial: answer the state request (120) only while the PC's end of the line is set to "
     "BAUD, parity N, O or E, DATA bits (7 or 8) and STOP bits (1 or 2), as a controller at that format "
     "does; e.g. 9600,E,8,1 (a pty always runs eight data bits)",
     [](Options& o, const QString& t, int) { o.lineFormatText = t; }},
    {"--canopen", "FILE", false, 0, 0, "the devices the CANopen master has on its bus, read at start (below)",
     [](Options& o, const QString& t, int) { o.canopenFile = t; }},
    {"--port", "NAME=PATH", false, 0, 0,
     "put the controller's port NAME (COM0 to COM3) on the serial device PATH, or with PATH pty on a pty "
     "of its own, printed as \"PORT NAME <path>\"; it speaks what the downloaded system block sets for it "
     "(free port, Modbus master); may be given again",
     [](Options& o, const QString& t, int) { o.portTexts.append(t); }},
    {"--allow-network", nullptr, false, 0, 0,
     "let the program's connections (the Modbus TCP connections, the network blocks) reach addresses "
     "outside 127.0.0.0/8, and its listeners take connections from them",
     [](Options& o, const QString&, int) { o.allowNetwork = true; }},
    {"--ethercat", "FILE", false, 0, 0,
     "the slaves the EtherCAT master found on its bus, read at start (below)",
     [](Options& o, const QString& t, int) { o.ethercatFile = t; }},
    {"--system-vars", "PATH", false, 0, 0,
     "with --ethercat: the SystemVar.data whose _ECATMaster and _ECATSlave give the addresses the bus is "
     "read at; by default Config/SystemVar.data beside the program",
     [](Options& o, const QString& t, int) { o.systemVarsFile = t; }},
};

// A comma-separated list of at most 16 words, decimal or 0x hex.
bool TakeWordList(const QString& text, std::array<std::uint16_t, 16>& words) {
    // Empty parts are kept, so "1,,2" has three parts and fails on the middle one, which is no
    // number.
    const QStringList parts = text.split(QLatin1Char(','));
    // Checked before the loop, which would otherwise write past the end of the array.
    if (parts.size() > int(words.size()))
        return false;
    for (int i = 0; i < parts.size(); ++i) {
        bool ok = false;
        // Base 0 follows the C prefixes: 0x10 gives 16, and a leading zero means octal, so 010
        // gives 8.
        const uint value = parts[i].trimmed().toUInt(&ok, 0);
        if (!ok || value > 0xFFFF)
            return false;
        // A shorter list leaves the remaining words as they were: "5,6" sets words 0 and 1 only.
        words[size_t(i)] = std::uint16_t(value);
    }
    return true;
}

// The texts of --ip, --mac and --password, checked once every option was read.
bool TakeTextOptions(Options& o, QTextStream& err) {
    // Each tuple holds a copy of the text but a pointer to the array, so that TakeWordList writes
    // into the options themselves. As with every check in this function, the first failure writes
    // its message and returns, so one run reports one bad option.
    for (const auto& [text, words, name] :
         {std::tuple{o.extModulesText, &o.extModules, "--ext-modules"},
          std::tuple{o.nameModulesText, &o.nameModules, "--name-modules"}}) {
        // An empty text counts as an option that was not given, so an explicitly empty value
        // passes without a message.
        if (!text.isEmpty() && !TakeWordList(text, *words)) {
            err << "simulator: " << name << ' ' << text << ": give at most 16 words separated by commas\n";
            return false;
        }
    }
    if (!o.ipText.isEmpty()) {
        const QStringList parts = o.ipText.split(QLatin1Char('.'));
        bool ok = parts.size() == 4;
        for (int i = 0; ok && i < 4; ++i) {
            const uint value = parts[i].toUInt(&ok);
            ok = ok && value <= 255;
            o.ip[size_t(i)] = std::uint8_t(value);
        }
        if (!ok) {
            err << "simulator: --ip " << o.ipText << ": not an IPv4 address\n";
            return false;
        }
        o.tcpHost = o.ipText; // TCP is served where the reply says the controller is
    }
    if (!o.macText.isEmpty()) {
        const QStringList parts = o.macText.split(QLatin1Char(':'));
        bool ok = parts.size() == 6;
        for (int i = 0; ok && i < 6; ++i) {
            // Read in hex without a prefix: "1A" gives 26, and the single digit "A" gives 10.
            const uint value = parts[i].toUInt(&ok, 16);
            // The length test refuses longer spellings such as 001, whose value would still fit a
            // byte.
            ok = ok && value <= 255 && parts[i].size() <= 2;
            o.mac[size_t(i)] = std::uint8_t(value);
        }
        if (!ok) {
            err << "simulator: --mac " << o.macText << ": not six hex bytes\n";
            return false;
        }
    }
    for (const QString& text : o.wireTexts) {
        // Parsed into a local first, so that a wire that fails never reaches o.wires. The same
        // holds for the encoders and plants below.
        WireSpec wire;
        // The text in what lives only as long as this if, which is where the parser's reason is
        // printed.
        if (std::string what; !ParseWire(text.toStdString(), wire, what)) {
            err << "simulator: --wire " << text << ": " << QString::fromStdString(what) << '\n';
            return false;
        }
        o.wires.push_back(std::move(wire));
    }
    for (const QString& text : o.encoderTexts) {
        EncoderSpec encoder;
        if (std::string what; !ParseEncoder(text.toStdString(), encoder, what)) {
            // The message quotes the text as given, which tells the bad one apart when the option
            // is used several times.
            err << "simulator: --encoder " << text << ": " << QString::fromStdString(what) << '\n';
            return false;
        }
        o.encoders.push_back(std::move(encoder));
    }
    for (const QString& text : o.plantTexts) {
        PlantSpec plant;
        if (std::string what; !ParsePlant(text.toStdString(), plant, what)) {
            err << "simulator: --plant " << text << ": " << QString::fromStdString(what) << '\n';
            return false;
        }
        // Appended in the order given, so the list follows the command line.
        o.plants.push_back(std::move(plant));
    }
    if (!o.lineFormatText.isEmpty()) {
        const QStringList parts = o.lineFormatText.split(QLatin1Char(','));
        LineFormat format;
        bool ok = parts.size() == 4;
        if (ok) {
            // One flag for each conversion: a shared one would be overwritten by the next, and a
            // bad baud rate would be hidden by a good stop bit count.
            bool baudOk = false, dataOk = false, stopOk = false;
            format.baud = parts[0].toInt(&baudOk);
            // A parity that is not exactly one character becomes '?', which the NOE test below
            // refuses; the length test also keeps [0] away from an empty string. Lower case is
            // accepted, so "e" counts as E.
            format.parity = parts[1].size() == 1 ? parts[1].toUpper()[0].toLatin1() : '?';
            format.dataBits = parts[2].toInt(&dataOk);
            format.stopBits = parts[3].toInt(&stopOk);
            // 9600,e,8,1 passes as 9600 baud, parity E, 8 data bits and 1 stop bit; 9600,E,9,1
            // fails on the data bits.
            ok = baudOk && dataOk && stopOk && format.baud > 0 &&
                 QByteArrayView("NOE").contains(format.parity) &&
                 (format.dataBits == 7 || format.dataBits == 8) &&
                 (format.stopBits == 1 || format.stopBits == 2);
        }
        if (!ok) {
            err << "simulator: --line-format " << o.lineFormatText
                << ": give BAUD,PARITY,DATA,STOP such as 9600,E,8,1 (parity N, O or E; 7 or 8 data bits; 1 "
                   "or 2 "
                   "stop bits)\n";
            return false;
        }
        // Set only once the checks have passed. ParseOptions later tests whether it is set, to
        // insist on a serial link.
        o.lineFormat = format;
    }
    for (const QString& text : o.modemAnswerTexts) {
        // Written in upper case, to match the answer, which is upper-cased before the lookup.
        static const QStringList kAnswers{QStringLiteral("ERROR"), QStringLiteral("NO ANSWER"),
                                          QStringLiteral("NO DIALTONE"), QStringLiteral("BUSY")};
        // The last colon separates, since a command may hold colons of its own while none of the
        // four answers does: ATX:1:BUSY splits into ATX:1 and BUSY.
        const qsizetype colon = text.lastIndexOf(QLatin1Char(':'));
        const QString command = text.left(colon).toUpper();
        const QString answer = text.mid(colon + 1).toUpper();
        // A colon position of -1 means there is none, and 0 means an empty command. Without a
        // colon, left(-1) has returned the whole text, so this test is what refuses it.
        if (colon <= 0 || !command.startsWith(QLatin1String("AT")) || !kAnswers.contains(answer)) {
            err << "simulator: --modem-answer " << text << ": give CMD:ANSWER with CMD an AT command and "
                << "ANSWER one of " << kAnswers.join(QLatin1String(", ")) << '\n';
            return false;
        }
        // Both halves are stored in upper case: "atd:busy" becomes ATD and BUSY.
        o.modemAnswers.emplace_back(command.toStdString(), answer.toStdString());
    }
    for (const QString& text : o.portTexts) {
        // The first equals sign separates, so the path may contain more of them.
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        const QString name = text.left(equals).toUpper();
        // digitValue gives -1 for a character that is no digit, so COMX and a name of the wrong
        // length share one refusal below. COM2 gives 2.
        const int port =
            name.size() == 4 && name.startsWith(QLatin1String("COM")) ? name[3].digitValue() : -1;
        // The upper limit is the size of o.ports, which the port number indexes below. An empty
        // path is refused because an empty entry there means that the port is not in use.
        if (equals < 0 || port < 0 || port >= int(o.ports.size()) || equals + 1 >= text.size()) {
            err << "simulator: --port " << text
                << ": give NAME=PATH with NAME COM0 to COM3 and PATH a device "
                << "or pty\n";
            return false;
        }
        // Unlike a plain option, where the last one wins, a second path for the same port is an
        // error.
        if (!o.ports[size_t(port)].isEmpty()) {
            err << "simulator: --port " << text << ": " << name << " is given twice\n";
            return false;
        }
        o.ports[size_t(port)] = text.mid(equals + 1);
    }
    for (const QString& text : o.refusedElementTexts) {
        // Decoded by the operand parser, so elements are spelled as in a program, and lower case
        // works too.
        const Ref element = DecodeOperandText(text.toStdString());
        // Other operand forms are refused even where they touch an element: D100.5 is a WordBit
        // and K4M0 a Group.
        if (element.kind != Ref::Element) {
            err << "simulator: --refuse-element " << text << ": not an element such as M10 or D100\n";
            return false;
        }
        // Kept as area code and number. For X and Y the number is the digits as written, so X10 is
        // stored as 10, not 8.
        o.refusedElements.emplace_back(element.area, element.number);
    }
    for (const QString& text : o.passwordTexts) {
        const qsizetype equals = text.indexOf(QLatin1Char('='));
        bool ok = false;
        // Without an equals sign left(-1) is the whole text, so a lone "88" converts without
        // error; the equals test below is what refuses it.
        const int command = text.left(equals).toInt(&ok);
        if (!ok || equals < 0 || !(command == 88 || command == 90 || command == 92 || command == 156) ||
            equals + 1 >= text.size()) {
            err << "simulator: --password " << text << ": give CMD=TEXT with CMD 88, 90, 92 or 156\n";
            return false;
        }
        // Everything after the first equals sign belongs to the password, further equals signs
        // included. A second password for the same command replaces the first.
        o.passwords[command] = text.mid(equals + 1).toUtf8();
    }
    for (const QString& text : o.refuseFirstTexts) {
        const QStringList parts = text.split(QLatin1Char('='));
        bool codeOk = false;
        bool countOk = false;
        // value() gives an empty string for a part that is not there, where an index would run out
        // of range; the empty string then fails the conversion.
        const int code = parts.value(0).toInt(&codeOk);
        const int count = parts.value(1).toInt(&countOk);
        // Exactly two parts are wanted, so "147=2=3" is refused although its first two numbers are
        // good.
        if (parts.size() != 2 || !codeOk || !countOk || code < 0 || code > 255 || count < 0) {
            err << "simulator: --refuse-first " << text << ": give CODE=COUNT with CODE 0 to 255\n";
            return false;
        }
        // Stored by code, so 147=2 puts 2 under 147, and a later --refuse-first for the same code
        // replaces that count.
        o.faults.refuseFirst[code] = count;
    }
    return true;
}

} // namespace

// Returns the whole help as one string and prints nothing itself. It runs from the option table
// through the two options that have no row, the description of what a scan does and the operation
// errors, to the syntax of plants, wires, encoders and files.
QString UsageText() {
    QString text = QStringLiteral("usage: simulator [--tcp PORT] [--serial PATH | --pty] [options]\n"
                                  "The controller's side of the framed protocol, or of Modbus, on at least "
                                  "one of --tcp, --serial, --pty.\n"
                                  "TCP connections are served at once, each with its own exchange in "
                                  "progress, all on one controller.\n\n");
    // The stream appends to text, after the opening lines it already holds, and text is what the
    // function returns.
    QTextStream out(&text);
    const auto line = [&](const QString& head, const QString& help) {
        // Heads are padded to 26 columns but not cut: "--line-format BAUD,PARITY,DATA,STOP" is
        // longer and pushes its help to the right, where the fixed space still keeps the two
        // apart.
        out << "  " << head.leftJustified(26) << ' ' << help << '\n';
    };
    for (const OptionDef& option : kOptions) {
        QString help = QLatin1String(option.help);
        // The range comes from the same limits that ParseOptions checks, so help and check cannot
        // drift apart: --station ends in "; 1 to 247" and --nak in "; 0 or more". The help strings
        // in the table therefore need not state it.
        if (option.numeric)
            help += option.max == kCount ? QStringLiteral("; 0 or more")
                                         : QStringLiteral("; %1 to %2").arg(option.min).arg(option.max);
        line(option.value ? QLatin1String(option.name) + QLatin1Char(' ') + QLatin1String(option.value)
                          : QLatin1String(option.name),
             help);
    }
    // Added by hand, as this option and --help have no row: ParseOptions handles both before it
    // searches the table.
    line(QStringLiteral("--instructions"),
         QStringLiteral("print every instruction the simulator runs, one a line, with its group"));
    line(QStringLiteral("--help"), QStringLiteral("print this text"));
    // The instruction list comes from InstructionSummary(), but the text around it is a literal. A
    // change to the operands, timers, special elements or ports has to be carried over here by
    // hand.
    out << "\nIn RUN the downloaded program is scanned cyclically; forced elements keep their values; STOP "
           "turns Y off and keeps the data.\n"
        << QString::fromStdString(InstructionSummary())
        << "Operands: elements with Z/V index, K1-K8 groups, word bits (D100.5), K, H, real and radix "
           "constants (2#101, 8#17, 16#FF), text constants (\"ABC\"), POINTER variables (each holds the "
           "element PTMOV gave it; each RUN starts them unset); strings are kept two characters a word, the "
           "first in the low "
           "byte, up to a NUL.\n"
           "Structured-text units: assignments, IF, CASE, FOR, WHILE, REPEAT, EXIT, CONTINUE, RETURN, GOTO "
           "to a LABEL of the same or an enclosing block, calls of units with arguments by place or by name "
           "(their IN and IN_OUT variables set before the unit runs, OUT and IN_OUT read back after) and of "
           "the "
           "instructions above (not contacts, coils or flow) with elements and constants as positional "
           "arguments, the functions of structured text inside expressions and as statements (their OUT "
           "written), with positional or named arguments: TO_BOOL, TO_INT, TO_DINT, TO_REAL and the typed "
           "conversions (INT_TO_REAL ...; cut toward zero, the _AUTO forms rounded, wrapped to the target's "
           "width, NaN or infinity error 6508), ABS, SQT, SHL, SHR, MAX, MIN, SEL in their I, D and R forms, "
           "LN, LOG, EXP, POWER, SIN, COS, TAN, ASIN, ACOS, ATAN (on reals, outside their domain error "
           "6508), "
           "NEG, NOT, ADD, SUB, MUL, DIV, MOD (by zero error 6503), AND, OR, XOR and the comparisons EQUAL "
           "... LESS_E in their word, BOOL, double-word and real forms (wrapped to the form's width); and "
           "the "
           "tree's operators on bits, 16-bit words, declared variables at their elements (DINT in two "
           "words, REAL) and names without an element.\n"
           "Interrupts: at the start of a scan, while EI is in force (DI, and every RUN, turns them off), "
           "the interrupt routines of the events that came since the last scan run once each, by event "
           "number: an X0-X7 rising edge (events 0-7), falling edge (8-15), a high-speed counter's "
           "comparison (33-40); then those of the timed interrupts (events 22-24), as often as their period "
           "passed (SD170-SD172 in ms, 0 stops one); WDT starts the watchdog time again.\n"
           "Timers: T0-T199 100 ms, T200-T245 10 ms, T246-T249 1 ms retentive, T250-T255 100 ms retentive, "
           "from T256 100 ms. Counters: C0-C199 16-bit up, C200-C255 32-bit, counting down while SM<n> is "
           "on.\n"
           "Special elements: SM0 on and SM1 off in RUN, SM2 on and SM3 off in the first scan, SM11-SM14 "
           "clocks "
           "of 10 ms, 100 ms, 1 s, 1 min; SD1 the firmware version; SD10-SD12 scan time last, minimum, "
           "maximum in 0.1 ms; SM67 "
           "operation "
           "error, SD67 its code, SD68-SD69 its step, SD70 the register a parameter error names (65535 for "
           "none); SD3 the code of the fault that stands until the faults "
           "are reset; SM182 the carry of the rotations and shifts, on for a full or empty table of PUSH, "
           "FIFO, "
           "LIFO.\n"
           "Ports (--port): each speaks what the downloaded system block sets for it: the free port (XMT, "
           "RCV), Modbus master in RTU or ASCII (MODBUS, MODRW and the port's link table, cyclically), the "
           "N:N "
           "link (the stations' blocks in D7500-D7755 and M1400-M1911, a double layer's second layer in "
           "D7756-D8011 and M1912-M2423, cut into as many blocks as the refresh mode allows stations); the "
           "programming protocol and Modbus slave stay on --tcp, --serial and --pty. Of port p: SM410+10p an "
           "exchange running, SM411+10p one ended, SM412+10p with an error, SD410+10p its result, SD411+10p "
           "the bytes received. The Modbus TCP connections of the system block run their link tables on "
           "127.0.0.0/8 (any address with --allow-network), and so do the network blocks' sockets.\n"
           "Operation errors (recorded with the step, then STOP):\n";
    // Uses the OPERROR constants, so the printed codes follow their definitions. A new error code
    // needs a row here to appear in the help.
    static const std::pair<int, const char*> kErrors[] = {
        {OPERROR_UNSUPPORTED, "an instruction the simulator does not run"},
        {OPERROR_OPERAND, "an operand outside its area, or of a form the instruction cannot take"},
        {OPERROR_DIVIDE_BY_ZERO, "division by zero"},
        {OPERROR_FOR_NESTING, "FOR nested deeper than 5, or NEXT without FOR"},
        {OPERROR_WATCHDOG, "a scan longer than the watchdog time"},
        {OPERROR_CALL, "a jump or call to no label, calls nested deeper than 16, SRET outside a call"},
        {OPERROR_LOGIC_STACK, "MPS nested deeper than 11, or MRD/MPP with nothing pushed"},
        {OPERROR_VALUE,
         "a value the instruction gives no result for (a BCD digit above 9, a root of a negative "
         "number, a result outside the destination's range)"},
    };
    for (const auto& [code, help] : kErrors)
        line(QString::number(code), QLatin1String(help));
    // The help constants are set into sentences whose full stop is added here, so they have to end
    // without one.
    out << "\nPlants (--plant SPEC, plant = SPEC in the state file): " << kPlantHelp << ".\n";
    out << "\nHigh-speed I/O: the pulse outputs Y0-Y7 and the high-speed counters C236-C255. --wire "
        << kWireHelp << ". --encoder " << kEncoderHelp
        << ". Output n keeps its position, frequency and the pulses of its move in SD164, SD166, SD168 + "
           "20n (two words each), its ramp time in SD176 + 20n (ms) and DSZR's home and creep speeds in "
           "SD178 and SD180 + 20n; SM140 + n is on while it is busy, SM148 + n once a move ended at its "
           "count or target, SM156 + n when an instruction was refused, SM164 + n in reverse.\n";
    // The file formats are described by functions of their own and come last; the option texts
    // that say "below" point to them.
    out << '\n' << StateFileHelp() << '\n' << CanopenScenarioHelp() << '\n' << EthercatBusHelp();
    return text;
}

// Fills o in place while it reads, so o is complete only when the result is Run. Help and
// Instructions return as soon as their option is met: later arguments go unread and the checks at
// the end do not run, but an error in an earlier argument comes first.
ParseResult ParseOptions(const QStringList& args, Options& o) {
    QTextStream err(stderr);
    // Starts at 1 because args[0] is the program's own name. The body moves i on as well when an
    // option takes a value.
    for (int i = 1; i < args.size(); ++i) {
        const QString& a = args[i];
        if (a == QLatin1String("--help"))
            return ParseResult::Help;
        if (a == QLatin1String("--instructions"))
            return ParseResult::Instructions;
        const OptionDef* option = nullptr;
        // The loop has no break and would keep the last match; the names in the table differ, so
        // there is at most one.
        for (const OptionDef& s : kOptions)
            if (a == QLatin1String(s.name))
                option = &s;
        // The IDE starts the simulator with "model;language" in front of the options.
        if (!option && i == 1 && !a.startsWith(QLatin1Char('-'))) {
            bool ok = false;
            // Takes the part before the first semicolon, in decimal: "515;1" sets the model 515,
            // which is 0x0203. The language is not read.
            const uint model = a.section(QLatin1Char(';'), 0, 0).toUInt(&ok);
            // A text that is no model number in range falls through to the unknown option message.
            // A --model further on replaces the value set here.
            if (ok && model <= 0xFFFF) {
                o.model = std::uint16_t(model);
                continue;
            }
        }
        if (!option) {
            err << "simulator: unknown option " << a << " (see --help)\n";
            return ParseResult::Error;
        }
        QString text;
        long long number = 0;
        if (option->value) {
            // Catches an option at the very end of the line, before args[++i] would read past the
            // list.
            if (i + 1 >= args.size()) {
                err << "simulator: " << a << " needs a value " << option->value << '\n';
                return ParseResult::Error;
            }
            // The next argument is taken whatever it looks like: "--transcript --help" writes to a
            // file named --help and prints no help.
            text = args[++i];
        }
        if (option->numeric) {
            bool ok = false;
            // Read as 64 bits so that the range test sees the true value: 4294967296 is refused
            // for --nak, where a 32-bit conversion by truncation would give 0. Base 0 accepts
            // 0x0203 as well as 515.
            number = text.toLongLong(&ok, 0);
            if (!ok || number < option->min || number > option->max) {
                err << "simulator: " << a << ' ' << text << ": " << option->value << " must be a number from "
                    << option->min << " to " << option->max << '\n';
                return ParseResult::Error;
            }
        }
        // The cast to int loses nothing, since no row has a maximum above INT_MAX.
        option->apply(o, text, int(number));
    }
    // Runs after the loop, so the order of the options on the command line makes no difference to
    // these checks. With several bad texts, the one reported is the first in the order of
    // TakeTextOptions, not the first one given.
    if (!TakeTextOptions(o, err))
        return ParseResult::Error;
    QString scenarioError;
    // Without --canopen the loader is not called, and o.canopen keeps the value it had.
    if (!o.canopenFile.isEmpty() && !LoadCanopenScenario(o.canopenFile, o.canopen, scenarioError)) {
        err << "simulator: --canopen " << o.canopenFile << ": " << scenarioError << '\n';
        return ParseResult::Error;
    }
    if (!o.ethercatFile.isEmpty()) {
        // A local until the layout has loaded too, so that o.ethercat is never filled without the
        // addresses its bus is read at.
        EthercatBus bus;
        if (!LoadEthercatBus(o.ethercatFile, bus, scenarioError)) {
            err << "simulator: --ethercat " << o.ethercatFile << ": " << scenarioError << '\n';
            return ParseResult::Error;
        }
        // Worked out only in this branch, so --system-vars has no effect without --ethercat. The
        // message below names the path that was tried, also when it is the default one.
        const QString vars = o.systemVarsFile.isEmpty()
                                 ? platform::BesideProgram(QStringLiteral("Config/SystemVar.data"))
                                 : o.systemVarsFile;
        if (!LoadEthercatLayout(vars, o.ethercatLayout, scenarioError)) {
            err << "simulator: --system-vars " << vars << ": " << scenarioError << '\n';
            return ParseResult::Error;
        }
        o.ethercat = std::move(bus);
    }
    // Any one of the four is enough, and a single --port counts. Options such as --name-probe,
    // --state or --ide-channel do not, so giving only those ends here.
    if (!o.tcp && o.serialPath.isEmpty() && !o.openPty &&
        std::all_of(o.ports.begin(), o.ports.end(), [](const QString& p) { return p.isEmpty(); })) {
        err << "simulator: nothing to serve: give --tcp, --serial, --pty or --port (see --help)\n";
        return ParseResult::Error;
    }
    // A --port on a pty does not satisfy this: the format is checked on the line of --serial or
    // --pty, and only those two are looked at.
    if (o.lineFormat && o.serialPath.isEmpty() && !o.openPty) {
        err << "simulator: --line-format needs --pty or --serial\n";
        return ParseResult::Error;
    }
    return ParseResult::Run;
}

} // namespace Sim
