/*
 * Answers Modbus requests from the controller's element memory. ServeRtu and ServeTcp strip their
 * own framing, record the request, pass the bare PDU to Handle and wrap its reply. Handle picks
 * register access, element lists, packet transfers or control codes by function code, and commands
 * the slave does not carry out itself go on to the controller. Transfers in progress belong to one
 * link, while the watch lists and forced sets are shared under m_mutex, which is taken before the
 * controller's mutex. ForwardToTerminal stands apart and exchanges payloads with a serial device.
 */
#include "simmodbus.h"

#include "simio.h"

#include "baslet/core/crc16.h"

#include <QFile>

#include <chrono>
#include <fcntl.h>
#include <map>
#include <termios.h>
#include <thread>
#include <unistd.h>

namespace Sim {

namespace {

// These must stay equal to the Area codes of simlayout.h, since both index the same element
// memory.
constexpr std::uint8_t kAreaX = 1, kAreaY = 2, kAreaM = 3, kAreaSM = 5, kAreaS = 6, kAreaT = 7, kAreaC = 8,
                       kAreaD = 9, kAreaZ = 11, kAreaSD = 12, kAreaR = 15;
constexpr std::uint8_t kLastPacket = 254;
constexpr std::size_t kUploadPiece = 240;
constexpr std::size_t kMaxAdu = 260;
constexpr std::size_t kMaxTcpLength = 254; // MBAP length: the unit byte and a PDU of at most 253 bytes
constexpr int kSilenceMs = 15;             // end of an RTU request

constexpr std::uint8_t kExFunction = 1, kExAddress = 2, kExRefused = 3;

// Address ranges from the controller's side: from this address up to the next entry's, element = address -
// offset.
struct Range {
    int from;
    std::uint8_t area;
    int offset;
};
// An area may have a second range further up: coil 10000 is C256 and 12000 is M2048. Ranges can
// overlap in elements, so 9456 and 10000 both name C256.
constexpr Range kCoils[] = {{0, kAreaY, 0},        {1200, kAreaX, 1200},    {2000, kAreaM, 2000},
                            {4400, kAreaSM, 4400}, {6000, kAreaS, 6000},    {8000, kAreaT, 8000},
                            {9200, kAreaC, 9200},  {10000, kAreaC, 9744},   {11000, kAreaT, 10744},
                            {12000, kAreaM, 9952}, {30000, kAreaSM, 29744}, {31000, kAreaS, 29976}};
constexpr Range kRegisters[] = {{0, kAreaD, 0},         {8000, kAreaSD, 8000},   {8500, kAreaZ, 8500},
                                {9000, kAreaT, 9000},   {9500, kAreaC, 9500},    {10000, kAreaC, 9688},
                                {11000, kAreaT, 10744}, {12000, kAreaSD, 11744}, {13000, kAreaR, 13000}};

// Needs a table that starts at 0 and ascends; then every address finds a range, and the last one
// reaches to 65535. Coil 9300 stops at the entry from 9200, as the next begins at 10000, and
// becomes C100.
template <std::size_t N> const Range& RangeOf(const Range (&ranges)[N], std::uint16_t address) {
    std::size_t i = 0;
    while (i + 1 < N && address >= ranges[i + 1].from)
        ++i;
    return ranges[i];
}

// Big-endian, as Modbus sends its data. The caller has to make sure that both bytes exist.
std::uint16_t Be16(const Bytes& p, std::size_t at) {
    return std::uint16_t(p[at] << 8 | p[at + 1]);
}

void Put16(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
}

// The high bit marks the reply as an exception: 0x6A comes back as 0xEA.
Bytes Exception(std::uint8_t func, std::uint8_t code) {
    return {std::uint8_t(func | 0x80), code};
}

// Control codes of 0x6A that stand for a command of the framed protocol without data.
int CommandOfControl(std::uint8_t code) {
    // Each pair is the control code, then the command: control 3 becomes command 84. A code
    // without a pair gives -1.
    static constexpr std::pair<int, int> kCodes[] = {{9, 77},   {32, 78},  {19, 80},   {20, 81},  {21, 82},
                                                     {22, 83},  {3, 84},   {4, 85},    {24, 86},  {110, 110},
                                                     {23, 117}, {18, 129}, {131, 131}, {25, 132}, {48, 135},
                                                     {49, 136}, {64, 138}, {1, 106},   {16, 116}, {17, 120}};
    for (const auto& [ctl, command] : kCodes)
        if (ctl == code)
            return command;
    return -1;
}

// Bytes that arrive until the line stays silent for silenceMs; false when the link is gone.
bool ReadUntilSilence(int fd, Bytes& into, int firstMs, int silenceMs) {
    // A quiet line is not a lost one: the result is true with nothing appended.
    if (!WaitReadable(fd, firstMs))
        return true;
    // The size limit ends the loop on a line that never pauses.
    do {
        if (!ReadSome(fd, into))
            return false;
    } while (into.size() < kMaxAdu * 4 && WaitReadable(fd, silenceMs));
    return true;
}

// The flag only goes to the transcript; the request is handled the same either way.
bool IsSecret(const Bytes& pdu) {
    return pdu.size() > 1 && pdu[0] == 0x6A && pdu[1] >= 87 && pdu[1] <= 92;
}

} // namespace

ModbusSlave::ModbusSlave(Controller& controller, std::mutex& controllerMutex, Transcript& transcript,
                         const Options& options)
    : m_controller(controller), m_controllerMutex(controllerMutex), m_transcript(transcript),
      m_options(options) {}

ModbusSlave::Element ModbusSlave::CoilElement(std::uint16_t address) {
    const Range& r = RangeOf(kCoils, address);
    return Element{r.area, address - r.offset};
}

ModbusSlave::Element ModbusSlave::RegisterElement(std::uint16_t address) {
    const Range& r = RangeOf(kRegisters, address);
    return Element{r.area, address - r.offset};
}

void ModbusSlave::ServeRtu(int fd) {
    Transfers transfers;
    for (;;) {
        Bytes adu;
        // RTU frames carry no length, so 15 ms of silence marks the end. Two requests sent without
        // that pause are read as one frame.
        if (!ReadUntilSilence(fd, adu, 1000, kSilenceMs)) {
            std::this_thread::sleep_for(std::chrono::milliseconds(50)); // no PC end on the line now
            continue;
        }
        // Station, function code and CRC take four bytes. This also catches the empty result of a
        // quiet second and guarantees that pdu[0] exists below.
        if (adu.size() < 4)
            continue;
        // The CRC travels low byte first, unlike the 16-bit values inside the PDU.
        const std::uint16_t crc = std::uint16_t(adu[adu.size() - 2] | adu[adu.size() - 1] << 8);
        const bool crcOk = g_ModBusCRC16(adu.data(), adu.size() - 2) == crc;
        const Bytes pdu(adu.begin() + 1, adu.end() - 2);
        // Recorded before the checks, so damaged frames and those for other stations appear in the
        // transcript too.
        m_transcript.Frame(true, pdu[0], adu[0], Bytes(pdu.begin() + 1, pdu.end()), IsSecret(pdu), crcOk);
        if (!crcOk || adu[0] != m_options.station)
            continue;
        const Bytes reply = Handle(pdu, transfers);
        m_transcript.Frame(false, reply[0], adu[0], Bytes(reply.begin() + 1, reply.end()), false);
        Bytes out{adu[0]};
        out.insert(out.end(), reply.begin(), reply.end());
        const std::uint16_t replyCrc = g_ModBusCRC16(out.data(), out.size());
        out.insert(out.end(), {std::uint8_t(replyCrc), std::uint8_t(replyCrc >> 8)});
        WriteAll(fd, out); // a PC end gone from the line loses this reply only
    }
}

void ModbusSlave::ServeTcp(int fd) {
    Transfers transfers;
    // Keeps what was read beyond the current request, so requests sent back to back are answered
    // in turn.
    Bytes pending;
    for (;;) {
        // MBAP header: transaction (2), protocol (2), length (2); the length covers the unit byte and the
        // PDU.
        while (pending.size() < 6 || pending.size() < 6 + std::size_t(Be16(pending, 4))) {
            if (pending.size() >= 6 && Be16(pending, 4) > kMaxTcpLength)
                return;
            // An idle connection is kept; only a failed read, a failed write or an impossible
            // length ends it.
            if (!WaitReadable(fd, 1000))
                continue;
            if (!ReadSome(fd, pending))
                return;
        }
        const std::size_t length = Be16(pending, 4);
        const Bytes header(pending.begin(), pending.begin() + 4); // transaction and protocol id
        const Bytes adu(pending.begin() + 6, pending.begin() + 6 + std::ptrdiff_t(length));
        pending.erase(pending.begin(), pending.begin() + 6 + std::ptrdiff_t(length));
        // Without a function code there is nothing to answer. The bytes are already taken from
        // pending, so the stream stays in step.
        if (adu.size() < 2)
            continue;
        const Bytes pdu(adu.begin() + 1, adu.end());
        m_transcript.Frame(true, pdu[0], adu[0], Bytes(pdu.begin() + 1, pdu.end()), IsSecret(pdu));
        // The unit byte is echoed but not compared with the station, unlike on the serial link.
        const Bytes reply = Handle(pdu, transfers);
        m_transcript.Frame(false, reply[0], adu[0], Bytes(reply.begin() + 1, reply.end()), false);
        Bytes out = header;
        // The length counts the unit byte: a reply with two registers has a PDU of 6 bytes and
        // announces 7.
        Put16(out, std::uint32_t(reply.size() + 1));
        out.push_back(adu[0]);
        out.insert(out.end(), reply.begin(), reply.end());
        if (!WriteAll(fd, out))
            return;
    }
}

// The PDU must hold at least the function code; both serving loops see to that.
Bytes ModbusSlave::Handle(const Bytes& pdu, Transfers& transfers) {
    const std::uint8_t func = pdu[0];
    // With this option set, control requests are turned down with the chosen code before they have
    // any effect.
    if (m_options.modbusException > 0 && func == 0x6A)
        return Exception(func, std::uint8_t(m_options.modbusException));
    // Held for the whole request, so no link meets a watch list that another is just rebuilding.
    std::lock_guard lock(m_mutex);
    switch (func) {
    case 3:
        return ReadRegisters(pdu);
    case 16:
        return WriteRegisters(pdu);
    case 0x66:
        return WriteList(pdu, 1, true, true, 0);
    case 0x67:
        return WriteList(pdu, 1, false, true, 0);
    case 0x68:
        return DownloadPacket(pdu, transfers);
    case 0x69:
        return UploadPacket(pdu, transfers);
    case 0x6A:
        return Control(pdu);
    default:
        return Exception(func, kExFunction);
    }
}

Bytes ModbusSlave::ReadRegisters(const Bytes& pdu) {
    // 125 registers make 250 data bytes, which fit the one-byte count and the PDU limit of 253.
    if (pdu.size() != 5 || Be16(pdu, 3) == 0 || Be16(pdu, 3) > 125)
        return Exception(pdu[0], kExRefused);
    const int start = Be16(pdu, 1);
    const int count = Be16(pdu, 3);
    // The sum is an int and cannot wrap: start 65535 with count 1 is accepted, with count 2
    // refused.
    if (start + count > 0x10000)
        return Exception(pdu[0], kExAddress);
    Bytes out{pdu[0], std::uint8_t(2 * count)};
    std::lock_guard lock(m_controllerMutex);
    for (int i = 0; i < count; ++i) {
        const auto e = RegisterElement(std::uint16_t(start + i));
        Put16(out, m_controller.Memory().Word(e.area, e.number));
    }
    return out;
}

Bytes ModbusSlave::WriteRegisters(const Bytes& pdu) {
    // The byte count has to agree with both the PDU's size and the register count. Being one byte,
    // it cannot match more than 127 registers.
    if (pdu.size() < 6 || pdu.size() != 6 + std::size_t(pdu[5]) || pdu[5] != 2 * Be16(pdu, 3))
        return Exception(pdu[0], kExRefused);
    const int start = Be16(pdu, 1);
    const int count = Be16(pdu, 3);
    if (start + count > 0x10000)
        return Exception(pdu[0], kExAddress);
    std::lock_guard lock(m_controllerMutex);
    for (int i = 0; i < count; ++i) {
        const auto e = RegisterElement(std::uint16_t(start + i));
        m_controller.Memory().SetWord(e.area, e.number, Be16(pdu, 6 + 2 * std::size_t(i)));
    }
    return Bytes(pdu.begin(), pdu.begin() + 5);
}

// forceMode: 0 write, 1 force (write and keep), -1 unforce.
Bytes ModbusSlave::WriteList(const Bytes& pdu, std::size_t offset, bool coils, bool withValues,
                             int forceMode) {
    if (pdu.size() <= offset)
        return Exception(pdu[0], kExRefused);
    // The count byte sits at offset: 1 for 0x66 and 0x67, 2 for 0x6A with its sub-code ahead. Each
    // entry is an address and, with values, one byte for a coil or two for a register; 0x66 with
    // two coils is 1 + 1 + 2 * 3 = 8 bytes.
    const std::size_t count = pdu[offset];
    const std::size_t each = 2 + (withValues ? (coils ? 1 : 2) : 0);
    if (pdu.size() != offset + 1 + count * each)
        return Exception(pdu[0], kExRefused);
    std::lock_guard lock(m_controllerMutex);
    // The sets remember wire addresses, not values: uploads 8 and 9 read the current value from
    // memory.
    auto& forced = coils ? m_forcedCoils : m_forcedRegisters;
    for (std::size_t i = 0; i < count; ++i) {
        const std::size_t at = offset + 1 + i * each;
        const std::uint16_t address = Be16(pdu, at);
        const auto e = coils ? CoilElement(address) : RegisterElement(address);
        if (withValues) {
            if (coils)
                m_controller.Memory().SetBit(e.area, e.number, pdu[at + 2] != 0);
            else
                m_controller.Memory().SetWord(e.area, e.number, Be16(pdu, at + 2));
        }
        if (forceMode > 0)
            forced.insert(address);
        else if (forceMode < 0)
            forced.erase(address);
    }
    return Bytes(pdu.begin(), pdu.begin() + std::ptrdiff_t(offset) + 1);
}

// Watch lists: [sub-code 6 or 7, packet, caller's byte, 0, count, addresses]; files: [file type, packet,
// bytes].
Bytes ModbusSlave::DownloadPacket(const Bytes& pdu, Transfers& transfers) {
    if (pdu.size() < 3)
        return Exception(pdu[0], kExRefused);
    const std::uint8_t sub = pdu[1];
    const std::uint8_t packet = pdu[2];
    const bool watch = sub == 6 || sub == 7;
    if (!watch && (sub < 93 || sub > 98))
        return Exception(pdu[0], kExRefused);
    Download& d = transfers.downloads[sub];
    // Packet numbers run from 1 to 253 and then start at 1 again, as 254 marks the last. Packet 1
    // after 253 therefore continues the data, and any other packet 1 discards an abandoned
    // transfer.
    if (packet == 1 && d.lastPacket != 253)
        d.data.clear();
    d.lastPacket = packet;
    if (watch) {
        // Six bytes precede the addresses and the last of them counts them: three addresses make
        // 12 bytes.
        if (pdu.size() < 6 || pdu.size() != 6 + 2 * std::size_t(pdu[5]))
            return Exception(pdu[0], kExRefused);
        d.data.insert(d.data.end(), pdu.begin() + 6, pdu.end());
    } else {
        d.data.insert(d.data.end(), pdu.begin() + 3, pdu.end());
    }
    // Earlier packets are only collected and echoed; the list or file takes effect with packet
    // 254.
    if (packet != kLastPacket)
        return {pdu[0], sub, packet};
    // The entry is removed before the data is used, so the next download starts empty even if this
    // one is refused.
    const Bytes data = std::move(d.data);
    transfers.downloads.erase(sub);
    if (watch) {
        auto& list = sub == 6 ? m_watchCoils : m_watchRegisters;
        list.clear();
        for (std::size_t i = 0; i + 1 < data.size(); i += 2)
            list.push_back(Be16(data, i));
    } else {
        std::lock_guard lock(m_controllerMutex);
        if (m_controller.Handle(sub, data).kind == Answer::Refuse)
            return Exception(pdu[0], kExRefused);
    }
    return {pdu[0], sub, packet};
}

// The reply is a count, then each address with its value, one byte for a coil and two for a
// register. Values are those of this moment, not of when the list was sent.
Bytes ModbusSlave::ValueList(const std::vector<std::uint16_t>& addresses, bool coils) const {
    Bytes out{std::uint8_t(addresses.size())};
    std::lock_guard lock(m_controllerMutex);
    for (std::uint16_t address : addresses) {
        Put16(out, address);
        const auto e = coils ? CoilElement(address) : RegisterElement(address);
        if (coils)
            out.push_back(m_controller.Memory().Bit(e.area, e.number) ? 1 : 0);
        else
            Put16(out, m_controller.Memory().Word(e.area, e.number));
    }
    return out;
}

std::optional<Bytes> ModbusSlave::UploadData(std::uint8_t sub, const Bytes& request) {
    switch (sub) {
    case 6:
        return ValueList(m_watchCoils, true);
    case 7:
        return ValueList(m_watchRegisters, false);
    case 8:
        // The set yields its addresses in ascending order, whatever the order of forcing.
        return ValueList({m_forcedCoils.begin(), m_forcedCoils.end()}, true);
    case 9:
        return ValueList({m_forcedRegisters.begin(), m_forcedRegisters.end()}, false);
    case 70: {
        if (request.size() != 7)
            return {};
        const int count = Be16(request, 3);
        const int start = Be16(request, 5);
        // The answer opens with the request's own count and start address.
        Bytes out(request.begin() + 3, request.end());
        std::lock_guard lock(m_controllerMutex);
        for (int i = 0; i < count && start + i <= 0xFFFF; ++i) {
            const auto e = RegisterElement(std::uint16_t(start + i));
            Put16(out, m_controller.Memory().Word(e.area, e.number));
        }
        return out;
    }
    default: {
        std::lock_guard lock(m_controllerMutex);
        const Answer answer = m_controller.Handle(sub, {});
        if (answer.kind == Answer::Refuse)
            return std::nullopt;
        // Accepted without data is an empty answer, which is still sent; only nullopt turns into
        // an exception.
        return answer.kind == Answer::Data ? answer.data : Bytes{};
    }
    }
}

Bytes ModbusSlave::UploadPacket(const Bytes& pdu, Transfers& transfers) {
    if (pdu.size() < 3)
        return Exception(pdu[0], kExRefused);
    const std::uint8_t sub = pdu[1];
    const std::uint8_t packet = pdu[2];
    const bool known = (sub >= 6 && sub <= 9) || sub == 70 || (sub >= 99 && sub <= 104);
    // The register series needs its count and start in the request for every packet, not just the
    // first.
    if (!known || (sub == 70 && pdu.size() != 7))
        return Exception(pdu[0], kExRefused);
    Upload& u = transfers.uploads[sub];
    // The whole answer is fetched with packet 1 and later packets are cut from that copy, so
    // changes in the controller do not mix into a running transfer.
    if (packet == 1 && u.lastPacket != 253) {
        auto data = UploadData(sub, pdu);
        if (!data) {
            // The lookup above created the entry, so a refusal has to take it out again.
            transfers.uploads.erase(sub);
            return Exception(pdu[0], kExRefused);
        }
        u = Upload{std::move(*data), 0, 0};
    }
    u.lastPacket = packet;
    // 500 bytes leave as 240, 240 and 20, the third numbered 254. Exactly 240 bytes need just one
    // packet, which is then the last.
    const std::size_t piece = std::min(kUploadPiece, u.data.size() - u.offset);
    const bool last = u.offset + piece >= u.data.size();
    Bytes out{pdu[0], sub, last ? kLastPacket : packet};
    out.insert(out.end(), u.data.begin() + std::ptrdiff_t(u.offset),
               u.data.begin() + std::ptrdiff_t(u.offset + piece));
    u.offset += piece;
    // Has to follow the last use of u, which refers into the map.
    if (last)
        transfers.uploads.erase(sub);
    return out;
}

Bytes ModbusSlave::CommandAnswer(std::uint8_t command, const Bytes& payload, std::uint8_t echo) {
    Answer answer;
    {
        std::lock_guard lock(m_controllerMutex);
        answer = m_controller.Handle(command, payload);
    }
    if (answer.kind == Answer::Refuse)
        return Exception(0x6A, kExRefused);
    // The echo is the control code as received, not the command it was translated to: control 3
    // runs command 84 and answers with 3.
    Bytes out{0x6A, echo};
    if (answer.kind == Answer::Data)
        out.insert(out.end(), answer.data.begin(), answer.data.end());
    return out;
}

Bytes ModbusSlave::Control(const Bytes& pdu) {
    if (pdu.size() < 2)
        return Exception(pdu[0], kExRefused);
    const std::uint8_t code = pdu[1];
    switch (code) {
    case 2:
        return CommandAnswer(107, Bytes(pdu.begin() + 2, pdu.end()), code);
    case 5:
        return WriteList(pdu, 2, true, true, 1);
    case 6:
        return WriteList(pdu, 2, false, true, 1);
    case 7:
        return WriteList(pdu, 2, true, false, -1);
    case 8:
        return WriteList(pdu, 2, false, false, -1);
    case 9:
        // Only the remembered addresses go; the elements keep the values they have.
        m_forcedCoils.clear();
        m_forcedRegisters.clear();
        return {pdu[0], code};
    case 87:
    case 88:
    case 89:
    case 90:
    case 91:
    case 92:
        // These codes are passed on under the same number, with the rest of the request as
        // payload.
        return CommandAnswer(code, Bytes(pdu.begin() + 2, pdu.end()), code);
    default:
        break;
    }
    const int command = CommandOfControl(code);
    // The translated codes take no data, so any extra byte is refused.
    if (command < 0 || pdu.size() != 2)
        return Exception(pdu[0], kExRefused);
    return CommandAnswer(std::uint8_t(command), {}, code);
}

Bytes ForwardToTerminal(const QString& device, const Bytes& payload) {
    // The two leading bytes must be 00 01, with at least one byte to send behind them.
    if (payload.size() < 3 || payload[0] != 0x00 || payload[1] != 0x01)
        return {};
    // The device stays open: a pty pair's far end would see it go away between requests.
    static std::mutex mutex;
    static std::map<QString, int> open;
    // Held for the whole exchange, so requests do not mix on a line; those for other devices wait
    // as well.
    std::lock_guard lock(mutex);
    // -1 stands for not open, so a device that failed to open is tried again at the next request.
    int& fd = open.try_emplace(device, -1).first->second;
    if (fd < 0) {
        fd = ::open(QFile::encodeName(device).constData(), O_RDWR | O_NOCTTY | O_CLOEXEC);
        termios tio{};
        if (fd < 0)
            return {};
        if (tcgetattr(fd, &tio) == 0) {
            // Raw mode keeps the line discipline from echoing or translating the bytes.
            cfmakeraw(&tio);
            tcsetattr(fd, TCSANOW, &tio);
        }
    }
    // Drops late bytes of an earlier answer, which would otherwise be taken for the start of this
    // one.
    tcflush(fd, TCIFLUSH);
    Bytes answer;
    // The terminal has a second to begin, and 50 ms of silence end its answer. If the line fails
    // midway, the bytes read so far are returned.
    if (WriteAll(fd, Bytes(payload.begin() + 2, payload.end())))
        ReadUntilSilence(fd, answer, 1000, 50);
    return answer;
}

} // namespace Sim
