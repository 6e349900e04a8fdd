/*
 * Answers the PC's numbered commands and runs the program's scans, both on one element memory.
 * Handle picks the action for a command, and Store passes downloaded files on to the program, the
 * ports and the engine. Scan moves the controller's clocks on by the elapsed microseconds, samples
 * the scope, serves CANopen and, in RUN, executes the program between two passes of forced values.
 * Starting and stopping go through SetRun, whether the PC, a fault or the program asks for it. No
 * method here takes a lock, so calls from several threads must be serialized by the caller.
 */
#include "simcontroller.h"

#include "simclock.h"

#include "simmodbus.h"

#include <QDir>
#include <QFile>

#include <algorithm>
#include <cstdio>
#include <ctime>

namespace Sim {

namespace {

constexpr std::uint32_t kVarAreaBase = 0xE00000;
constexpr int kVarAreaWords = 0x10000;

// These readers do not test the length; callers make sure that the bytes at the offset exist.
std::uint16_t Be16(const Bytes& p, std::size_t at) {
    return std::uint16_t(p[at] << 8 | p[at + 1]);
}

std::uint32_t Be32(const Bytes& p, std::size_t at) {
    return std::uint32_t(p[at]) << 24 | std::uint32_t(p[at + 1]) << 16 | std::uint32_t(p[at + 2]) << 8 |
           p[at + 3];
}

void Put16(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
}

void Put32(Bytes& out, std::uint32_t v) {
    out.insert(out.end(),
               {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

Answer DataAnswer(Bytes data, bool longFrames = false) {
    return {Answer::Data, std::move(data), longFrames};
}

const Answer kDone{Answer::End, {}, false};
const Answer kRefuse{Answer::Refuse, {}, false};

} // namespace

Controller::Controller(const Options& options)
    : m_options(options), m_baseState(options), m_state(options),
      m_scopeBadLengthLeft(options.scopeBadLength), m_ports(options.allowNetwork) {
    m_engine.UseClock(&m_clockOffset); // TRD and TWR read and set the clock the PC reads and sets
    m_engine.UsePorts(&m_ports);
    m_engine.AllowNetwork(options.allowNetwork);
    m_passwords.fill(Bytes(8, 0));
    m_canopen.SetScenario(options.canopen);
    if (options.ethercat)
        m_ethercat.Set(*options.ethercat, options.ethercatLayout);
    // The options name a password by the command that checks it: 88, 90 and 92 give slots 0, 1 and
    // 2, as in (92 - 88) / 2 = 2, and 156 gives slot 3.
    for (const auto& [command, password] : options.passwords) {
        const int slot = command == 156 ? 3 : (command - 88) / 2;
        m_passwords[size_t(slot)] = Bytes(password.begin(), password.end());
    }
    m_memory.VarArea().assign(kVarAreaWords, 0);
    m_memory.SetWord(AREA_SD, kSdFirmware, options.firmware);
    // With a state file the faults start empty. RefreshState builds every new state on this base,
    // so nothing from an earlier text of the file lingers.
    if (!options.stateFile.isEmpty()) {
        m_baseState.currentFaults.clear();
        m_baseState.faultHistory.clear();
        m_state = m_baseState;
    }
    m_engine.SetPlants(options.plants);
    m_engine.Io().SetWires(options.wires, options.encoders);
}

bool Controller::RefreshState(QString& error) {
    if (m_options.stateFile.isEmpty())
        return true;
    QFile file(m_options.stateFile);
    if (!file.open(QIODevice::ReadOnly)) {
        error = m_options.stateFile + QStringLiteral(": ") + file.errorString();
        return false;
    }
    const QByteArray text = file.readAll();
    // An unchanged file is not applied again, so what commands and scans have changed in m_state,
    // such as the name or the faults, lasts until the text differs.
    if (text == m_stateText)
        return true;
    // Remembered before it is parsed, so a malformed text is reported once and not at each call.
    m_stateText = text;
    // Parsed into a copy, so a text that fails leaves m_state as it was.
    ControllerState next = m_baseState;
    if (!ApplyStateText(text, next, error)) {
        error = m_options.stateFile + QStringLiteral(": ") + error;
        return false;
    }
    m_state = std::move(next);
    // The set handed to the engine is built anew from the options' plants and the file's, so a
    // plant taken out of the file is gone after the change.
    std::vector<PlantSpec> plants = m_options.plants;
    plants.insert(plants.end(), m_state.plants.begin(), m_state.plants.end());
    m_engine.SetPlants(plants);
    for (const ModuleValues& line : m_state.modules)
        m_engine.Modules().Set(line.slot, line.reg, line.values);
    return true;
}

bool Controller::PcSendsData(std::uint8_t c) {
    return c == 71 || c == 72 || c == 121 || c == 122 || c == 124 || c == 153 || c == 157 || c == 159 ||
           (c >= 93 && c <= 98) || (c >= 166 && c <= 171);
}

bool Controller::CarriesSecret(std::uint8_t c) {
    // 139 and 140 carry the GPRS terminal's frames: its login and configuration hold passwords.
    return (c >= 87 && c <= 92) || c == 139 || c == 140 || c == 154 || c == 156 || c == 172;
}

bool Controller::IsLongReply(std::uint8_t c) {
    // The long codes match short ones in Handle: 158 reads words as 70 does, and 160 to 165 upload
    // the same files as 99 to 104.
    return c == 158 || (c >= 160 && c <= 165);
}

int Controller::FileSlot(std::uint8_t c) {
    // Four ranges of codes meet in slots 0 to 5: 95 and 168 store slot 2, 101 and 162 read it
    // back.
    if (c >= 93 && c <= 98)
        return c - 93;
    if (c >= 99 && c <= 104)
        return c - 99;
    if (c >= 160 && c <= 165)
        return c - 160;
    if (c >= 166 && c <= 171)
        return c - 166;
    // These files are kept under their own command numbers, clear of slots 0 to 5.
    return c; // 153, 157
}

Answer Controller::Handle(std::uint8_t c, const Bytes& p) {
    // A state file being rewritten, or malformed, keeps the state read before.
    if (QString error; !RefreshState(error))
        std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
    switch (c) {
    case 70:
    case 158:
        return ReadWords(c, p);
    case 71:
    case 159:
        return WriteMemoryBlock(p);
    case 72:
        return SetWatchList(p);
    case 73:
        return ReadWatch();
    case 76:
        return ReadForceTable();
    case 77:
        // Ends all forcing. The elements keep their last forced values until something else writes
        // them.
        m_forced.clear();
        m_forcedValues.clear();
        return kDone;
    case 79:
        return kDone;
    case 83:
        m_passwords.fill(Bytes(8, 0));
        return kDone;
    case 84:
        // Command 85 is what sets this flag, so EtherCAT is restarted after a stop by the PC but
        // not after a fault or a stop asked for by the program.
        if (m_ethercatStopped)
            m_ethercat.Restart();
        m_ethercatStopped = false;
        SetRun(true);
        return kDone;
    case 85:
        m_ethercatStopped = true;
        SetRun(false);
        return kDone;
    case 87:
        return SetPassword(0, p);
    case 88:
        return CheckPassword(0, p);
    case 89:
        return SetPassword(1, p);
    case 90:
        return CheckPassword(1, p);
    case 91:
        return SetPassword(2, p);
    case 92:
        return CheckPassword(2, p);
    case 154:
        return SetPassword(3, p);
    case 156:
        return CheckPassword(3, p);
    case 105:
        m_state.name = p;
        // Kept at exactly 48 bytes: a shorter name is filled with zeros, a longer one cut.
        m_state.name.resize(48, 0);
        return kDone;
    case 106:
        return ReadClock();
    case 107:
        return SetClock(p);
    case 111:
        return ReadName();
    case 116:
        return ReadInformation();
    case 117: {
        // A downloaded program that reads as user code answers with its own check value.
        const std::uint16_t check = m_program.Loaded() ? m_program.CheckValue() : m_options.programCheck;
        return DataAnswer({0x00, 0x01, std::uint8_t(check >> 8), std::uint8_t(check)});
    }
    case 120:
        // A state byte of 0 or more from the state file or the options replaces the real RUN
        // state; a negative one lets it through.
        return DataAnswer({std::uint8_t(m_state.stateByte >= 0 ? m_state.stateByte : m_bRun ? 1 : 0)});
    case 121:
    case 125:
        // Forcing: the values follow their descriptors, are written at once and are remembered for
        // ApplyForced.
        return ElementList(p, 0, true, true, false);
    case 122:
    case 126:
        // Releasing: the list carries descriptors without values.
        return ElementList(p, 0, false, false, true);
    case 123:
        return ReadElements(p);
    case 124:
    case 128:
        // A plain write: the values are stored once and the program may overwrite them.
        return ElementList(p, 0, true, false, false);
    case 130:
        if (p.size() != 2)
            return kRefuse;
        m_baud = Be16(p, 0);
        return kDone;
    case 138:
        return DataAnswer(m_state.InverterReply());
    case 139:
        // The answer is kept for command 140 to fetch. Without a terminal configured the frame
        // itself is kept, so 140 returns an echo.
        m_tunnel = m_options.gprsTerminal.isEmpty() ? p : ForwardToTerminal(m_options.gprsTerminal, p);
        return kDone;
    case 140:
        return m_tunnel.empty() ? kDone : DataAnswer(m_tunnel);
    case 141:
    case 142:
    case 143:
        return p.empty() ? kRefuse : kDone;
    case 172:
        // A length byte and exactly that many bytes; a shorter or longer payload is refused.
        if (p.empty() || p.size() != std::size_t(1 + p[0]))
            return kRefuse;
        m_cardPassword.assign(p.begin() + 1, p.end());
        return kDone;
    case 144:
    case 145:
        return p.size() == 8 && (p[0] == 1 || p[0] == 2) ? kDone : kRefuse;
    case 155:
        m_passwords[3] = Bytes(8, 0);
        return kDone;
    case 146:
        return SetScope(p);
    case 147:
        return ReadScope();
    case 148:
        return RunScope(p);
    case 149:
        return DataAnswer(m_state.FaultReply(m_state.currentFaults));
    case 150:
        return DataAnswer(m_state.FaultReply(m_state.faultHistory));
    case 151:
        m_state.faultHistory.clear();
        return {Answer::Silent, {}, false};
    case 132:
        m_state.currentFaults.clear();
        m_memory.SetWord(AREA_SD, kSdFaultCode, 0);
        return kDone;
    case 152: {
        if (p.size() != 4)
            return kRefuse;
        // This number travels low byte first, unlike the words read by Be16, and so does the
        // answer. The last step rotates the 32 bits left by 7, so the top seven bits come back in
        // at the bottom.
        const std::uint32_t challenge = std::uint32_t(p[0]) | std::uint32_t(p[1]) << 8 |
                                        std::uint32_t(p[2]) << 16 | std::uint32_t(p[3]) << 24;
        const std::uint32_t x = challenge ^ 0xA5C3F00Fu;
        const std::uint32_t answer = x << 7 | x >> 25;
        return DataAnswer({std::uint8_t(answer), std::uint8_t(answer >> 8), std::uint8_t(answer >> 16),
                           std::uint8_t(answer >> 24)});
    }
    case 135:
        m_bUploadForbidden = true;
        return kDone;
    case 136:
        m_bUploadForbidden = false;
        return kDone;
    case 78:
    case 80:
    case 81:
    case 82:
    case 86:
    case 110:
    case 129:
    case 131:
        return kDone;
    default:
        break;
    }
    // Has to stand before the download branch, which refuses an empty payload.
    if (c == 157 && p.empty())
        return kDone; // the update mode: the firmware follows
    if ((c >= 93 && c <= 98) || (c >= 166 && c <= 171) || c == 153 || c == 157) {
        if (p.empty())
            return kRefuse; // a download without data keeps the stored file
        Store(FileSlot(c), p);
        // Starts the time during which Restarting returns true. The steady clock is used so that a
        // change of the system time cannot stretch or cut it.
        if (c == 157)
            m_restartEnd =
                std::chrono::steady_clock::now() + std::chrono::milliseconds(m_options.restartSilenceMs);
        return kDone;
    }
    if ((c >= 99 && c <= 104) || (c >= 160 && c <= 165)) {
        if (m_bUploadForbidden)
            return kRefuse;
        const auto found = m_files.find(FileSlot(c));
        // Nothing stored is not an error: the answer ends without data.
        if (found == m_files.end() || found->second.empty())
            return kDone;
        return DataAnswer(found->second, IsLongReply(c));
    }
    return kRefuse; // a code this controller does not know
}

// The program files take effect as they arrive; the user code and the POU table together say what runs.
void Controller::Store(int slot, const Bytes& file) {
    // The file is kept even when it cannot be parsed, so an upload returns the bytes as they came.
    // The engine is reloaded when user code loads, or when a unit table loads while code is
    // present, so the two may arrive in either order. A system block that loads sets up the ports
    // anew.
    m_files[slot] = file;
    bool reload = false;
    if (slot == kSlotUserCode)
        reload = m_program.Load(file);
    else if (slot == kSlotUnitTable)
        reload = m_program.LoadUnitTable(file) && m_program.Loaded();
    else if (slot == kSlotSystemBlock && m_program.LoadSystemBlock(file))
        m_ports.Configure(DecodeSystemPorts(m_program.SystemBody()));
    if (reload)
        m_engine.Load(m_program.Code(), m_program.Units());
}

bool Controller::LoadFolder(const QString& folder, QString& error) {
    // The position of a name is its slot number, so the order must match the slots that FileSlot
    // gives.
    static const char* const kNames[] = {"PLCAPP.UCD", "PLCAPP.SSC", "PLCAPP.DB",
                                         "PLCAPP.POU", "PLCAPP.GVT", "PLCAPP.VAR"};
    for (int slot = 0; slot < int(std::size(kNames)); ++slot) {
        const QString path = QDir(folder).filePath(QLatin1String(kNames[slot]));
        QFile file(path);
        // A missing file is passed over, except the user code: opening that one then fails and
        // reports the error.
        if (!file.exists() && slot != kSlotUserCode)
            continue;
        if (!file.open(QIODevice::ReadOnly)) {
            error = path + QStringLiteral(": ") + file.errorString();
            return false;
        }
        const QByteArray bytes = file.readAll();
        Store(slot, Bytes(bytes.begin(), bytes.end()));
        // Store does not report whether the code was accepted, so the program is asked. Files
        // stored before a failure stay stored.
        if (slot == kSlotUserCode && !m_program.Loaded()) {
            error = path + QStringLiteral(": not a user code image");
            return false;
        }
    }
    return true;
}

bool Controller::Restarting() const {
    return std::chrono::steady_clock::now() < m_restartEnd;
}

int Controller::ScanPeriodMs() const {
    // Zero is a period of its own here, and a negative option means none was given. Next comes the
    // constant scan time of the downloaded program when it is not 0, then the default.
    if (m_options.scanPeriodMs >= 0)
        return m_options.scanPeriodMs;
    const auto& times = m_program.Times();
    return times && times->constantScanMs ? times->constantScanMs : kDefaultScanPeriodMs;
}

int Controller::WatchdogMs() const {
    // Unlike the scan period, an option of 0 does not count here; the program's time or the
    // default is taken.
    if (m_options.watchdogMs > 0)
        return m_options.watchdogMs;
    const auto& times = m_program.Times();
    return times && times->watchdogMs ? times->watchdogMs : kDefaultWatchdogMs;
}

// The long form: members the IDE reads carry the options and the stored parts' sizes; the others a
// counting pattern.
Answer Controller::ReadInformation() const {
    // User code, system block, POU table, data block, global variables, user-defined variables.
    static constexpr int kPartSlots[] = {0, 1, 3, 2, 4, 5};
    std::array<std::uint32_t, 6> sizes{};
    for (std::size_t part = 0; part < std::size(kPartSlots); ++part) {
        // A part that was never stored is reported with size 0.
        const auto found = m_files.find(kPartSlots[part]);
        sizes[part] = found == m_files.end() ? 0 : std::uint32_t(found->second.size());
    }
    return DataAnswer(m_state.InformationReply(sizes));
}

Answer Controller::ReadClock() const {
    // The clock is the system time plus an offset, so it goes on while the controller is stopped
    // and between scans.
    const ClockFields f = ClockAt(std::time(nullptr) + m_clockOffset.count());
    Bytes out;
    // Seven words, 14 bytes, in the order that SetClock expects them.
    for (int v : {f.year, f.month, f.day, f.hour, f.minute, f.second, f.weekday})
        Put16(out, std::uint32_t(v));
    return DataAnswer(out);
}

// Year, month, day, hour, minute, second and weekday. Every field must lie in the range the clock reply
// carries: a field beyond it is refused, never carried into the next minute, day or month. The weekday
// follows from the date; it is only checked.
Answer Controller::SetClock(const Bytes& p) {
    if (p.size() != 14)
        return kRefuse;
    const ClockFields f{Be16(p, 0), Be16(p, 2), Be16(p, 4), Be16(p, 6), Be16(p, 8), Be16(p, 10), Be16(p, 12)};
    if (!ValidClock(f))
        return kRefuse;
    // Only the distance from the system time is kept. The engine holds a pointer to this offset,
    // so the program sees the new time too.
    m_clockOffset = std::chrono::seconds(ClockTime(f) - std::time(nullptr));
    return kDone;
}

Answer Controller::SetPassword(int slot, const Bytes& p) {
    // The payload is the length of the old password, the old password, and the new one in all the
    // bytes left. This test keeps the two ranges below inside the payload.
    if (p.empty() || p.size() < std::size_t(1 + p[0]))
        return kRefuse;
    const Bytes oldPassword(p.begin() + 1, p.begin() + 1 + p[0]);
    const Bytes newPassword(p.begin() + 1 + p[0], p.end());
    if (oldPassword != m_passwords[size_t(slot)] || newPassword.empty())
        return kRefuse;
    m_passwords[size_t(slot)] = newPassword;
    return kDone;
}

Answer Controller::CheckPassword(int slot, const Bytes& p) const {
    // The whole payload is compared, so a different length is refused as well.
    return p == m_passwords[size_t(slot)] ? kDone : kRefuse;
}

Answer Controller::ReadName() const {
    return DataAnswer(m_state.NameReply());
}

// Word series and element memory blocks: count, the address as the PC sent it, then the data. A first
// address byte 0x0E is the variable area ((element + 0xE00000) * 16); bit areas answer packed bits.
Answer Controller::ReadWords(std::uint8_t command, const Bytes& p) {
    if (p.size() != 6 && p.size() != 8)
        return kRefuse;
    const int count = Be16(p, 0);
    // The reply begins with the request's own count and address, and the data is added behind
    // them.
    Bytes out = p;
    if (p[2] == 0x0E && p.size() == 6) {
        // For element 5 the PC sends 0x0E000050; divided by 16 that is 0xE00005, and less the base
        // it is 5. Words beyond the end of the area read as 0.
        const std::uint32_t first = Be32(p, 2) / 16 - kVarAreaBase;
        const auto& area = m_memory.VarArea();
        for (int i = 0; i < count; ++i)
            Put16(out, first + std::uint32_t(i) < area.size() ? area[first + std::uint32_t(i)] : 0);
    } else if (p.size() == 6 && m_ethercat.Serves(Be32(p, 2))) {
        // The EtherCAT master's system variables, by bit address.
        const std::uint32_t first = Be32(p, 2);
        // The address counts bits, so the next word lies 16 further on. An address the master has
        // no value for reads as 0.
        for (int i = 0; i < count; ++i)
            Put16(out, m_ethercat.Word(first + std::uint32_t(i) * 16).value_or(0));
    } else {
        const int area = p[3];
        const int number = Be16(p, 4);
        if (ElementMemory::IsBitArea(area)) {
            // Bits are packed lowest first, and the last byte is filled with zeros. Ten bits take
            // (10 + 7) / 8 = 2 bytes, with element number + 9 in bit 1 of the second.
            Bytes bits(std::size_t((count + 7) / 8), 0);
            for (int i = 0; i < count; ++i)
                if (m_memory.Bit(area, number + i))
                    bits[std::size_t(i / 8)] |= std::uint8_t(1 << (i % 8));
            out.insert(out.end(), bits.begin(), bits.end());
        } else {
            for (int i = 0; i < count; ++i)
                Put16(out, m_memory.Word(area, number + i));
        }
    }
    return DataAnswer(out, IsLongReply(command));
}

Answer Controller::WriteMemoryBlock(const Bytes& p) {
    if (p.size() < 6)
        return kRefuse;
    const int count = Be16(p, 0);
    // These two bytes mark a block for the variable area. Its address starts at byte 4 and its
    // data at byte 8; other blocks have their data from byte 6.
    if (p[2] == 0x63 && p[3] == 0x14) {
        // The length must match the count exactly, and it is tested before the first write, so a
        // refused block changes nothing. The two other forms below keep the same rule.
        if (p.size() != 8 + std::size_t(count) * 2)
            return kRefuse;
        const std::uint32_t first = Be32(p, 4) / 16 - kVarAreaBase;
        auto& area = m_memory.VarArea();
        // Words that fall outside the area are dropped, and the block is still accepted.
        for (int i = 0; i < count; ++i)
            if (first + std::uint32_t(i) < area.size())
                area[first + std::uint32_t(i)] = Be16(p, 8 + std::size_t(i) * 2);
        return kDone;
    }
    const int area = p[3];
    const int number = Be16(p, 4);
    if (ElementMemory::IsBitArea(area)) {
        if (p.size() != 6 + std::size_t((count + 7) / 8))
            return kRefuse;
        for (int i = 0; i < count; ++i)
            m_memory.SetBit(area, number + i, (p[6 + std::size_t(i / 8)] >> (i % 8)) & 1);
        return kDone;
    }
    if (p.size() != 6 + std::size_t(count) * 2)
        return kRefuse;
    for (int i = 0; i < count; ++i)
        m_memory.SetWord(area, number + i, Be16(p, 6 + std::size_t(i) * 2));
    return kDone;
}

bool Controller::NamesRefusedElement(const Bytes& p, std::size_t offset, bool withValues) const {
    // Walks the list without carrying anything out. The offset is a copy, so the caller's position
    // does not move. A malformed list gives false here and is left for ElementList to refuse.
    if (m_options.refusedElements.empty() || offset >= p.size())
        return false;
    const int count = p[offset++];
    for (int i = 0; i < count; ++i) {
        const auto d = ElementMemory::ReadDescriptor(p, offset);
        if (!d)
            return false;
        const std::pair<int, std::uint32_t> element{d->area, std::uint32_t(d->number)};
        if (d->mode <= 5 && std::find(m_options.refusedElements.begin(), m_options.refusedElements.end(),
                                      element) != m_options.refusedElements.end())
            return true;
        // The value has to be stepped over to reach the next descriptor; its size depends on the
        // descriptor.
        if (withValues) {
            const int size = ElementMemory::WriteValueSize(*d, p, offset);
            if (size <= 0)
                return false;
            offset += std::size_t(size);
        }
    }
    return false;
}

Answer Controller::ElementList(const Bytes& p, std::size_t offset, bool withValues, bool force,
                               bool unforce) {
    if (offset >= p.size())
        return kRefuse;
    // Nothing of a request that names a refused element is carried out.
    if (NamesRefusedElement(p, offset, withValues))
        return kRefuse;
    const int count = p[offset++];
    // The list is worked through element by element. When a later entry is malformed, or bytes are
    // left over at the end, the answer is a refusal, but the entries already handled keep their
    // effect.
    for (int i = 0; i < count; ++i) {
        const auto d = ElementMemory::ReadDescriptor(p, offset);
        if (!d || (withValues && !m_memory.WriteValue(*d, p, offset)))
            return kRefuse;
        // Comes after the value is written, since OnRequest reads the code from the memory. It
        // also reads the other request registers now, so a list must name those before this one. A
        // forced write starts no request.
        if (withValues && !force && d->area == AREA_SD && std::uint32_t(d->number) == kSdCanopenRequest)
            m_canopen.OnRequest(m_memory, m_scopeClockUs);
        if (force) {
            // Keyed by the raw descriptor, so forcing the same descriptor again replaces its
            // entry.
            m_forced[d->raw] = *d;
            // The value is read back from the memory, so ApplyForced repeats what was really
            // stored. Elements that fail this test appear in the force table without a value to
            // repeat.
            if (d->mode <= 5 && d->type != 9 && d->type != 10)
                m_forcedValues[d->raw] = m_memory.ReadValue(*d);
        }
        if (unforce) {
            m_forced.erase(d->raw);
            m_forcedValues.erase(d->raw);
        }
    }
    return offset == p.size() ? kDone : kRefuse;
}

Answer Controller::ReadElements(const Bytes& p) {
    if (p.empty())
        return kRefuse;
    std::vector<Descriptor> list;
    // A count byte, then that many descriptors without values.
    std::size_t offset = 1;
    for (int i = 0; i < p[0]; ++i) {
        const auto d = ElementMemory::ReadDescriptor(p, offset);
        if (!d)
            return kRefuse;
        list.push_back(*d);
    }
    return ValuesOf(list);
}

Answer Controller::SetWatchList(const Bytes& p) {
    if (p.size() < 3)
        return kRefuse;
    std::vector<Descriptor> list;
    // The count is the third byte; the two bytes before it are not used.
    std::size_t offset = 3;
    for (int i = 0; i < p[2]; ++i) {
        const auto d = ElementMemory::ReadDescriptor(p, offset);
        if (!d)
            return kRefuse;
        list.push_back(*d);
    }
    // Replaced only after every descriptor has been read, so a refused list leaves the old one in
    // force.
    m_watch = std::move(list);
    return kDone;
}

Answer Controller::ReadWatch() const {
    return ValuesOf(m_watch);
}

Answer Controller::ReadForceTable() const {
    std::vector<Descriptor> list;
    for (const auto& entry : m_forced)
        list.push_back(entry.second);
    return ValuesOf(list);
}

Answer Controller::ValuesOf(const std::vector<Descriptor>& list) const {
    // The reply is a count, then for each element its descriptor as the PC sent it and the value
    // it holds now, in the order of the list.
    Bytes out{std::uint8_t(list.size())};
    for (const Descriptor& d : list) {
        out.insert(out.end(), d.raw.begin(), d.raw.end());
        const Bytes value = m_memory.ReadValue(d);
        out.insert(out.end(), value.begin(), value.end());
    }
    return DataAnswer(out);
}

Answer Controller::SetScope(const Bytes& p) {
    // Two bytes of period, a channel count that may not be 0, then the channels.
    if (p.size() < 3 || p[2] == 0)
        return kRefuse;
    std::vector<ScopeChannel> channels;
    std::size_t offset = 3;
    for (int i = 0; i < p[2]; ++i) {
        // Every entry has at least four bytes; whether it has six is known only after its first
        // byte is read.
        if (offset + 4 > p.size())
            return kRefuse;
        ScopeChannel channel;
        // The low half of the byte is the type, and a high half of 6 marks an encoded address:
        // 0x62 is type 2 in a six-byte entry. The last two bytes of such an entry are stepped
        // over.
        channel.type = p[offset] & 0x0F;
        channel.encodedAddress = (p[offset] & 0xF0) == 0x60;
        const std::size_t size = channel.encodedAddress ? 6 : 4;
        if (offset + size > p.size())
            return kRefuse;
        channel.element.area = p[offset + 1];
        channel.element.number = Be16(p, offset + 2);
        channel.element.type = channel.type;
        offset += size;
        channels.push_back(channel);
    }
    if (offset != p.size())
        return kRefuse;
    // From here on nothing can fail, so a refused request leaves the running channels and samples
    // alone.
    m_scope = std::move(channels);
    // A period set in the options wins over the requested one; the reply tells the PC which is
    // used.
    m_scopePeriod = m_options.scopePeriod > 0 ? std::uint16_t(m_options.scopePeriod) : Be16(p, 0);
    m_nextSample = 0;
    m_scopeSamples.clear();
    // Due at once, so the first sample is taken the next time samples are collected in a running
    // scope.
    m_scopeDue = m_scopeClock;
    return DataAnswer({std::uint8_t(m_scopePeriod >> 8), std::uint8_t(m_scopePeriod)});
}

namespace {
// Samples kept for the PC at most; a controller that is not fetched from drops the oldest.
constexpr std::size_t kMaxScopeBacklog = 1000000;
// Value bytes one 147 reply carries at most.
constexpr std::size_t kMaxScopeReplyBytes = 240 * 64;
} // namespace

Answer Controller::RunScope(const Bytes& p) {
    if (p.size() != 1)
        return kRefuse;
    const bool run = p[0] != 0;
    // Without this, the time spent stopped would be made up with a burst of samples. A start while
    // already running leaves the schedule alone.
    if (run && !m_bScopeRunning)
        m_scopeDue = m_scopeClock;
    if (!run)
        m_scopeSamples.clear();
    m_bScopeRunning = run;
    return kDone;
}

void Controller::TakeScopeSamples() {
    // The scope counts in steps of 125 microseconds: 1000 microseconds are 8 steps, so a period of
    // 8 samples once a millisecond. The count is updated before the return below, since SetScope
    // and RunScope take their starting point from it while nothing is sampled.
    m_scopeClock = m_scopeClockUs / 125;
    // A period of 0 must not reach the loop, which would then never end.
    if (!m_bScopeRunning || m_scope.empty() || m_scopePeriod == 0)
        return;
    // Catches up on every sample due since the last call. Several due at once all take the values
    // the memory holds now.
    for (; m_scopeDue <= m_scopeClock; m_scopeDue += m_scopePeriod) {
        m_scopeSamples.push_back(ScopeSample());
        if (m_scopeSamples.size() > kMaxScopeBacklog) {
            m_scopeSamples.pop_front();
            // m_nextSample is the number of the oldest sample kept, so dropping that one moves it
            // on and the others keep their numbers.
            ++m_nextSample;
        }
    }
}

// Encoded addresses sample their sample number; 32-bit counters come low word first.
Bytes Controller::ScopeSample() const {
    // The number of the sample about to be added: with m_nextSample at 100 and five samples
    // waiting it is 105. It must therefore be worked out before the sample joins the queue.
    const std::uint32_t number = m_nextSample + std::uint32_t(m_scopeSamples.size());
    Bytes out;
    for (const ScopeChannel& ch : m_scope) {
        if (ch.encodedAddress) {
            // Type 1 gives the lowest bit in one byte, types 2 and 3 a word that starts again at 0
            // after 65535, the others the full 32 bits.
            if (ch.type == 1)
                out.push_back(std::uint8_t(number & 1));
            else if (ch.type == 2 || ch.type == 3)
                Put16(out, number);
            else
                Put32(out, number);
            continue;
        }
        // The two halves are swapped below for wide counters: bytes 11 22 33 44 leave as 33 44 11
        // 22.
        Bytes value = m_memory.ReadValue(ch.element);
        if (value.size() == 4 && ch.element.area == AREA_C && ch.element.number >= 0 &&
            IsWideCounter(std::uint32_t(ch.element.number)))
            value = {value[2], value[3], value[0], value[1]};
        out.insert(out.end(), value.begin(), value.end());
    }
    return out;
}

// The samples due since the last fetch, as many as one reply carries, numbered on from the last.
Answer Controller::ReadScope() {
    if (m_scope.empty())
        return kRefuse;
    // Collects what is due at the present scope time, such as the first sample after a start when
    // no scan has come in between.
    TakeScopeSamples();
    std::size_t count = 0;
    std::size_t bytes = 0;
    // The count travels in one word, which sets the limit when the options give none.
    const std::size_t most = m_options.scopeSamples > 0 ? std::size_t(m_options.scopeSamples) : 0xFFFF;
    for (; count < m_scopeSamples.size() && count < most; ++count) {
        bytes += m_scopeSamples[count].size();
        // The first sample goes out whatever its size, so a fetch always makes progress. With
        // samples of 10 bytes, 1536 fit into the 15360 bytes.
        if (count > 0 && bytes > kMaxScopeReplyBytes)
            break;
    }
    Bytes out;
    // For as many replies as the option asks, the count claims one sample more than the reply
    // holds.
    const bool badLength = m_scopeBadLengthLeft > 0;
    if (badLength)
        --m_scopeBadLengthLeft;
    Put16(out, std::uint32_t(count + (badLength ? 1 : 0)));
    // The number of the first sample in this reply, so it must be written before m_nextSample
    // moves on.
    Put32(out, m_nextSample);
    for (std::size_t i = 0; i < count; ++i) {
        out.insert(out.end(), m_scopeSamples.front().begin(), m_scopeSamples.front().end());
        m_scopeSamples.pop_front();
    }
    // Moves on by the samples really sent, not by the count claimed above.
    m_nextSample += std::uint32_t(count);
    return DataAnswer(out);
}

void Controller::SetRun(bool run) {
    // Only the change from stop to RUN restarts the engine and the ports; a RUN command during RUN
    // disturbs nothing.
    if (run && !m_bRun) {
        m_engine.Restart();
        m_ports.Restart();
        m_bFirstScan = true;
        m_memory.SetBit(AREA_SM, kSmOperationError, false);
    }
    if (!run) {
        // A stopped controller turns its outputs off and keeps its data.
        for (std::uint32_t n = 0; n < kAreaElements; ++n)
            m_memory.Bits(AREA_Y)[n] = 0;
        // Forced outputs are put back after the clearing, so they stay on while stopped.
        ApplyForced();
    }
    m_bRun = run;
    m_memory.SetBit(AREA_SM, kSmRunOn, run);
    m_memory.SetBit(AREA_SM, kSmRunOff, !run);
}

void Controller::ApplyForced() {
    // Every entry here has its descriptor in m_forced, because ElementList adds and removes the
    // two together; the lookup therefore never creates an empty one.
    for (const auto& [raw, value] : m_forcedValues) {
        std::size_t offset = 0;
        m_memory.WriteValue(m_forced[raw], value, offset);
    }
}

void Controller::RecordOperationError(const ScanFault& fault) {
    m_memory.SetBit(AREA_SM, kSmOperationError, true);
    m_memory.SetWord(AREA_SD, kSdFaultCode, fault.code);
    m_memory.SetWord(AREA_SD, kSdErrorCode, fault.code);
    // The step is split over two registers, low word first.
    m_memory.SetWord(AREA_SD, kSdErrorStep, std::uint16_t(fault.step));
    m_memory.SetWord(AREA_SD, kSdErrorStep + 1, std::uint16_t(fault.step >> 16));
    // A negative element means that the fault names none, and reads as 0xFFFF.
    m_memory.SetWord(AREA_SD, kSdErrorRegister, fault.element < 0 ? 0xFFFF : std::uint16_t(fault.element));
    // Dated by the controller's own clock, as the PC has set it, not by the system time.
    const std::time_t now = std::time(nullptr) + m_clockOffset.count();
    std::tm t{};
    gmtime_r(&now, &t);
    // The record keeps the year within 2000 to 2099: for 2031, tm_year is 131, and 131 % 100 gives
    // 31 again.
    const Bytes record = DatedFault(fault.code, fault.step, 2000 + t.tm_year % 100, t.tm_mon + 1, t.tm_mday,
                                    t.tm_hour, t.tm_min, t.tm_sec);
    // The fault stands until 132 resets it; the history keeps it. A reply counts its records in one byte.
    for (std::vector<Bytes>* records : {&m_state.currentFaults, &m_state.faultHistory}) {
        // At 255 records the oldest makes room, so the count still fits its byte.
        if (records->size() == 255)
            records->erase(records->begin());
        records->push_back(record);
    }
    SetRun(false);
}

void Controller::Scan(std::uint32_t elapsedUs) {
    // This clock, the scope and the CANopen master go on while the program is stopped, so they
    // stand before the test for RUN.
    m_scopeClockUs += elapsedUs;
    TakeScopeSamples();
    m_canopen.Tick(m_memory, m_scopeClockUs, m_bRun);
    if (!m_bRun)
        return;
    // The plants of the state file follow it while the program runs, not only at the next request.
    if (constexpr std::uint64_t kStateCheckUs = 200000; m_scopeClockUs - m_stateCheckUs >= kStateCheckUs) {
        m_stateCheckUs = m_scopeClockUs;
        if (QString error; !RefreshState(error))
            std::fprintf(stderr, "simulator: %s\n", qPrintable(error));
    }
    // Counts time in RUN only, so the clock bits and the port links hold still during a stop and
    // go on from the same point.
    m_clockUs += elapsedUs;
    const auto started = std::chrono::steady_clock::now();
    const auto clock = [&](std::uint32_t bit, std::uint64_t periodUs) {
        // Off in the first half of the period, on in the second: with 10000 microseconds, off from
        // 0 to 4999 and on from 5000 to 9999.
        m_memory.SetBit(AREA_SM, bit, m_clockUs % periodUs >= periodUs / 2);
    };
    clock(kSmClock10ms, 10000);
    clock(kSmClock100ms, 100000);
    clock(kSmClock1s, 1000000);
    clock(kSmClock1min, 60000000);
    m_memory.SetBit(AREA_SM, kSmFirstScan, m_bFirstScan);
    m_memory.SetBit(AREA_SM, kSmFirstScanOff, !m_bFirstScan);
    // Before the scan, so that the program works with the forced values; the second pass below
    // undoes what the program or the links have written over them.
    ApplyForced();
    const bool first = m_bFirstScan;
    const ScanFault fault =
        m_engine.Scan(m_memory, first ? 0 : elapsedUs, std::chrono::milliseconds(WatchdogMs()));
    m_bFirstScan = false;
    // A fault ends the scan here: the links do not run and the scan times keep the values of the
    // last complete scan.
    if (fault.code != OPERROR_NONE) {
        RecordOperationError(fault);
        return;
    }
    // A stop asked for by the program takes effect after its scan has finished, but before the
    // links run.
    if (m_engine.TakeStopRequest()) {
        SetRun(false);
        return;
    }
    m_ports.RunLinks(m_memory, m_clockUs);
    ApplyForced();
    const auto tenths =
        std::chrono::duration_cast<std::chrono::microseconds>(std::chrono::steady_clock::now() - started)
            .count() /
        100;
    // Scan times are in tenths of a millisecond, 2500 microseconds giving 25. They are capped at
    // 65535 instead of starting again from 0.
    const std::uint16_t last = std::uint16_t(std::min<long long>(tenths, 0xFFFF));
    const std::uint16_t min = m_memory.Word(AREA_SD, kSdScanMin);
    m_memory.SetWord(AREA_SD, kSdScanLast, last);
    // The first scan of a run sets the minimum afresh; otherwise the smallest time of an earlier
    // run would stand.
    m_memory.SetWord(AREA_SD, kSdScanMin, first || last < min ? last : min);
    m_memory.SetWord(AREA_SD, kSdScanMax, std::max(last, m_memory.Word(AREA_SD, kSdScanMax)));
}

} // namespace Sim
