/*
 * Holds what the simulated controller reports about itself and turns it into the bytes of its
 * replies. The constructor fills the state from the options, and ApplyStateText changes it by
 * lines of KEY = VALUE, each handed to the function that Setters has for its key. These functions
 * may leave a field half changed when they refuse a value, so they work on a copy that replaces
 * the state only when the whole text was good. The reply methods then write the fields in a fixed
 * order, words with the high byte first.
 */
#include "simstate.h"

#include "instructions/modules.h"
#include "simoptions.h"

#include <QRegularExpression>
#include <QStringList>

#include <functional>
#include <map>

namespace Sim {

namespace {

// The high byte goes first, so 0x1234 is sent as 0x12 0x34. Bits above the low 16 are dropped.
void Put16(Bytes& out, std::uint32_t v) {
    out.insert(out.end(), {std::uint8_t(v >> 8), std::uint8_t(v)});
}

void Put32(Bytes& out, std::uint32_t v) {
    out.insert(out.end(),
               {std::uint8_t(v >> 24), std::uint8_t(v >> 16), std::uint8_t(v >> 8), std::uint8_t(v)});
}

// Base 0 lets the prefix choose the base, so 0x10 and 16 are the same number. The value is written
// even on failure, cut to 32 bits, so the result has to be checked before it is used.
bool Number(const QString& text, std::uint32_t max, std::uint32_t& value) {
    bool ok = false;
    const qulonglong n = text.toULongLong(&ok, 0);
    value = std::uint32_t(n);
    return ok && n <= max;
}

// A short list sets the remaining words to 0 and does not keep their old values: "1 2" for four
// words gives 1 2 0 0. The target is written only when every item is good.
template <std::size_t N> bool Words(const QStringList& items, std::array<std::uint16_t, N>& words) {
    if (qsizetype(N) < items.size())
        return false;
    std::array<std::uint16_t, N> read{};
    for (qsizetype i = 0; i < items.size(); ++i) {
        std::uint32_t value = 0;
        if (!Number(items[i], 0xFFFF, value))
            return false;
        read[size_t(i)] = std::uint16_t(value);
    }
    words = read;
    return true;
}

// Needs exactly N parts. The octets are written one by one, so a bad part leaves those before it
// changed; ApplyStateText throws such a state away.
template <std::size_t N>
bool Octets(const QString& text, QChar separator, int base, std::array<std::uint8_t, N>& octets) {
    const QStringList parts = text.split(separator);
    if (parts.size() != qsizetype(N))
        return false;
    for (std::size_t i = 0; i < N; ++i) {
        bool ok = false;
        const uint value = parts[qsizetype(i)].toUInt(&ok, base);
        if (!ok || value > 255)
            return false;
        octets[i] = std::uint8_t(value);
    }
    return true;
}

// "CODE VALUE YYYY-MM-DD HH:MM:SS" or "CODE VALUE +HOURS:MM:SS" (a running time); VALUE -1 is none.
bool Fault(const QStringList& items, Bytes& record) {
    if (items.size() < 3)
        return false;
    std::uint32_t code = 0;
    bool valueOk = false;
    const qlonglong value = items[1].toLongLong(&valueOk, 0);
    // A value of -1 passes here and becomes 0xFFFFFFFF in the cast to 32 bits, which is how the
    // record says that there is none.
    if (!Number(items[0], 0xFFFF, code) || !valueOk || value < -1 || value > 0xFFFFFFFFLL)
        return false;
    static const QRegularExpression kRunning(QStringLiteral("^\\+(\\d+):(\\d\\d):(\\d\\d)$"));
    static const QRegularExpression kDate(QStringLiteral("^(\\d{4})-(\\d\\d)-(\\d\\d)$"));
    static const QRegularExpression kTime(QStringLiteral("^(\\d\\d):(\\d\\d):(\\d\\d)$"));
    if (const auto running = kRunning.match(items[2]); running.hasMatch() && items.size() == 3) {
        // +1:02:03 is 3600 + 120 + 3 = 3723 seconds, or 3723000 ms. The total must fit 32 bits,
        // which makes +1193:02:47 the longest time.
        const qulonglong ms = (running.captured(1).toULongLong() * 3600 +
                               running.captured(2).toULongLong() * 60 + running.captured(3).toULongLong()) *
                              1000;
        if (ms > 0xFFFFFFFFULL)
            return false;
        record = RunningTimeFault(std::uint16_t(code), std::uint32_t(value), std::uint32_t(ms));
        return true;
    }
    if (items.size() != 4)
        return false;
    const auto date = kDate.match(items[2]);
    const auto time = kTime.match(items[3]);
    // The record keeps the year as one byte counted from 2000. With 2127 as the last year that
    // byte is at most 127, so it never reaches the 0x80 that marks a running time.
    if (!date.hasMatch() || !time.hasMatch() || date.captured(1).toInt() < 2000 ||
        date.captured(1).toInt() > 2127)
        return false;
    record = DatedFault(std::uint16_t(code), std::uint32_t(value), date.captured(1).toInt(),
                        date.captured(2).toInt(), date.captured(3).toInt(), time.captured(1).toInt(),
                        time.captured(2).toInt(), time.captured(3).toInt());
    return true;
}

using Setter = std::function<bool(ControllerState&, const QString& value, const QStringList& items)>;

// Builds the setter for one field. It captures a pointer to the member rather than to an object,
// so the one table serves whichever state is passed in.
Setter Word(std::uint16_t ControllerState::*field) {
    return [field](ControllerState& s, const QString& value, const QStringList&) {
        std::uint32_t n = 0;
        if (!Number(value, 0xFFFF, n))
            return false;
        s.*field = std::uint16_t(n);
        return true;
    };
}

Setter Byte(std::uint8_t ControllerState::*field) {
    return [field](ControllerState& s, const QString& value, const QStringList&) {
        std::uint32_t n = 0;
        if (!Number(value, 0xFF, n))
            return false;
        s.*field = std::uint8_t(n);
        return true;
    };
}

template <std::size_t N> Setter WordList(std::array<std::uint16_t, N> ControllerState::*field) {
    return [field](ControllerState& s, const QString&, const QStringList& items) {
        return Words(items, s.*field);
    };
}

// The table is built at the first call and shared from then on. Every setter gets both the whole
// value and its items split at spaces, and uses the one that suits it. A new key needs an entry
// here and a mention in StateFileHelp.
const std::map<QString, Setter>& Setters() {
    static const std::map<QString, Setter> kSetters = {
        {QStringLiteral("model"), Word(&ControllerState::model)},
        {QStringLiteral("version"), Word(&ControllerState::version)},
        {QStringLiteral("format"), Word(&ControllerState::format)},
        {QStringLiteral("fault1"), Word(&ControllerState::fault1)},
        {QStringLiteral("fault2"), Word(&ControllerState::fault2)},
        {QStringLiteral("battery-voltage"), Word(&ControllerState::batteryVoltage)},
        {QStringLiteral("time-a"), Word(&ControllerState::timeA)},
        {QStringLiteral("time-b"), Word(&ControllerState::timeB)},
        {QStringLiteral("time-c"), Word(&ControllerState::timeC)},
        {QStringLiteral("run-state"), Word(&ControllerState::runState)},
        {QStringLiteral("state-byte"),
         [](ControllerState& s, const QString& v, const QStringList&) {
             std::uint32_t n = 0;
             if (!Number(v, 0xFF, n))
                 return false;
             s.stateByte = int(n);
             return true;
         }},
        {QStringLiteral("battery-state"), Word(&ControllerState::batteryState)},
        {QStringLiteral("count1"), Word(&ControllerState::count1)},
        {QStringLiteral("count2"), Word(&ControllerState::count2)},
        {QStringLiteral("count3"), Word(&ControllerState::count3)},
        {QStringLiteral("extension"), WordList(&ControllerState::extension)},
        {QStringLiteral("comm"), WordList(&ControllerState::comm)},
        {QStringLiteral("left-module"), Word(&ControllerState::leftModule)},
        {QStringLiteral("second-version"), Word(&ControllerState::secondVersion)},
        {QStringLiteral("motion"), Word(&ControllerState::motion)},
        {QStringLiteral("flags"), Word(&ControllerState::flags)},
        {QStringLiteral("coupler"), WordList(&ControllerState::coupler)},
        {QStringLiteral("network-tail"),
         [](ControllerState& s, const QString& v, const QStringList&) {
             // Set before the check: a value other than 0 or 1 turns the tail off in the copy, but
             // the false result discards that copy.
             s.networkTail = v == QLatin1String("1");
             return v == QLatin1String("0") || v == QLatin1String("1");
         }},
        {QStringLiteral("can-protocol"), Byte(&ControllerState::canProtocol)},
        {QStringLiteral("can-station"), Byte(&ControllerState::canStation)},
        {QStringLiteral("can-baud"), Byte(&ControllerState::canBaud)},
        {QStringLiteral("ip"),
         [](ControllerState& s, const QString& v, const QStringList&) { return Octets(v, u'.', 10, s.ip); }},
        {QStringLiteral("mac"),
         [](ControllerState& s, const QString& v, const QStringList&) { return Octets(v, u':', 16, s.mac); }},
        {QStringLiteral("name"),
         [](ControllerState& s, const QString& v, const QStringList&) {
             s.SetName(v);
             // SetName has already cut the text to 24 characters; a longer one is still refused
             // here, so it is reported instead of being shortened silently.
             return v.size() <= 24;
         }},
        {QStringLiteral("name-model"),
         [](ControllerState& s, const QString& v, const QStringList& items) {
             // From here on NameReply gives this model instead of the one in the information
             // reply. Without the key the two stay the same when model changes.
             s.nameModelSet = true;
             return Word(&ControllerState::nameModel)(s, v, items);
         }},
        {QStringLiteral("name-modules"), WordList(&ControllerState::nameModules)},
        {QStringLiteral("name-mac"),
         [](ControllerState& s, const QString& v, const QStringList&) {
             s.nameMacSet = true;
             return Octets(v, u':', 16, s.nameMac);
         }},
        {QStringLiteral("name-count1"), Word(&ControllerState::nameCount1)},
        {QStringLiteral("name-count2"), Word(&ControllerState::nameCount2)},
        {QStringLiteral("inverter"), WordList(&ControllerState::inverter)},
        {QStringLiteral("fault"),
         [](ControllerState& s, const QString&, const QStringList& items) {
             Bytes record;
             if (!Fault(items, record))
                 return false;
             // Each line adds one record, in the order of the text, to those the state already
             // has.
             s.currentFaults.push_back(std::move(record));
             return true;
         }},
        {QStringLiteral("module"),
         [](ControllerState& s, const QString&, const QStringList& items) {
             ModuleValues line;
             std::uint32_t slot = 0, reg = 0;
             // Slots count from 1, registers from 0. The last condition keeps the whole run of
             // values inside the module: starting at the last register leaves room for exactly one
             // value.
             if (items.size() < 3 || !Number(items[0], kModuleSlots, slot) || slot == 0 ||
                 !Number(items[1], kModuleRegisters - 1, reg) || reg + (items.size() - 2) > kModuleRegisters)
                 return false;
             line.slot = int(slot);
             line.reg = int(reg);
             for (qsizetype i = 2; i < items.size(); ++i) {
                 bool ok = false;
                 const int value = items[i].toInt(&ok, 0);
                 // The range covers both signed and unsigned words; -1 and 65535 store the same
                 // 0xFFFF.
                 if (!ok || value < -32768 || value > 0xFFFF)
                     return false;
                 line.values.push_back(std::uint16_t(value));
             }
             s.modules.push_back(std::move(line));
             return true;
         }},
        {QStringLiteral("history"),
         [](ControllerState& s, const QString&, const QStringList& items) {
             Bytes record;
             if (!Fault(items, record))
                 return false;
             s.faultHistory.push_back(std::move(record));
             return true;
         }},
        {QStringLiteral("fault-reply"),
         [](ControllerState& s, const QString& v, const QStringList&) {
             s.malformedFaults = v == QLatin1String("malformed");
             return s.malformedFaults || v == QLatin1String("good");
         }},
    };
    return kSetters;
}

} // namespace

// Twelve bytes: code (2), value (4), then year, month, day, hour, minute and second in one byte
// each.
Bytes DatedFault(std::uint16_t code, std::uint32_t value, int year, int month, int day, int hour, int minute,
                 int second) {
    Bytes record;
    Put16(record, code);
    Put32(record, value);
    for (int v : {year - 2000, month, day, hour, minute, second})
        record.push_back(std::uint8_t(v));
    return record;
}

Bytes RunningTimeFault(std::uint16_t code, std::uint32_t value, std::uint32_t milliseconds) {
    Bytes record;
    Put16(record, code);
    Put32(record, value);
    // The 0x80 stands where a dated record has its year and tells the two forms apart. With the 0
    // and the four bytes of milliseconds this record is also 12 bytes long, so the records of a
    // reply can be stepped through at one fixed size.
    record.insert(record.end(), {0x80, 0});
    Put32(record, milliseconds);
    return record;
}

ControllerState::ControllerState(const Options& options)
    : model(options.model), version(options.firmware), extension(options.extModules),
      leftModule(options.leftModule), flags(options.flags), ip(options.ip), mac(options.mac),
      nameModules(options.nameModules) {
    // A new controller has no faults: only what it runs into (or a state file) gives it some.
    SetName(QStringLiteral("SIM-PLC"));
}

void ControllerState::SetName(const QString& text) {
    name.clear();
    // Each character is two bytes with the low one first, unlike the words from Put16: S becomes
    // 0x53 0x00. The name always fills 48 bytes, with zeros after a short one, because NameReply
    // puts the model right behind it.
    for (const QChar c : text.left(24))
        name.insert(name.end(), {std::uint8_t(c.unicode()), std::uint8_t(c.unicode() >> 8)});
    name.resize(48, 0);
}

// The position of a field in the reply is all that identifies it, so the order of the writes below
// is the format. Adding or moving one shifts everything after it.
Bytes ControllerState::InformationReply(const std::array<std::uint32_t, 6>& partSizes) const {
    Bytes out;
    Put16(out, model);
    Put16(out, version);
    const auto putWords = [&out](const auto& words, std::size_t from, std::size_t count) {
        for (std::size_t i = from; i < from + count; ++i)
            Put16(out, words[i]);
    };
    switch (model) {
    case 20:
    case 25:
    case 30:
    case 35:
    case 36:
    case 37:
    case 38:
    case 160:
    case 163:
    case 164:
        // The coupler models end after these words. Part sizes, flags and the network tail have no
        // place in their reply, whatever networkTail says.
        Put16(out, secondVersion);
        putWords(coupler, 0, coupler.size());
        putWords(extension, 0, extension.size());
        return out;
    default:
        break;
    }
    // timeC goes out before timeB, and the 0 holds the place of a word the state has no field for.
    // Neither should be tidied away.
    for (std::uint16_t w : {format, fault1, fault2, batteryVoltage, timeA, timeC, timeB, runState,
                            batteryState, std::uint16_t(0), count1, count2})
        Put16(out, w);
    // The sixteen extension words are split: the first eight stand here, the other eight follow
    // the flags.
    putWords(extension, 0, 8);
    Put16(out, count3);
    Put16(out, 0);
    putWords(comm, 0, comm.size());
    for (std::uint16_t w : {leftModule, secondVersion, motion})
        Put16(out, w);
    for (std::uint32_t size : partSizes)
        Put32(out, size);
    Put16(out, flags);
    putWords(extension, 8, 8);
    if (!networkTail)
        return out;
    // The tail adds 14 bytes: four for the CAN settings with a 0 after the protocol, four for the
    // IP address and six for the MAC address.
    out.insert(out.end(), {canProtocol, 0, canStation, canBaud});
    out.insert(out.end(), ip.begin(), ip.end());
    out.insert(out.end(), mac.begin(), mac.end());
    return out;
}

Bytes ControllerState::NameReply() const {
    Bytes out = name;
    Put16(out, nameModelSet ? nameModel : model);
    for (std::uint16_t w : nameModules)
        Put16(out, w);
    const auto& address = nameMacSet ? nameMac : mac;
    out.insert(out.end(), address.begin(), address.end());
    Put16(out, nameCount1);
    Put16(out, nameCount2);
    return out;
}

Bytes ControllerState::InverterReply() const {
    Bytes out;
    for (std::uint16_t w : inverter)
        Put16(out, w);
    return out;
}

Bytes ControllerState::FaultReply(const std::vector<Bytes>& records) const {
    // The count byte comes first. With malformedFaults it is one too high, so three records are
    // announced as four and a client's handling of a wrong count can be tried.
    Bytes out{std::uint8_t(records.size() + (malformedFaults ? 1 : 0))};
    for (const Bytes& record : records)
        out.insert(out.end(), record.begin(), record.end());
    return out;
}

// Applies the text on top of the given state, so keys it does not name keep their values. The
// first bad line ends the work, and state is then untouched, with error naming the line counted
// from 1.
bool ApplyStateText(const QByteArray& text, ControllerState& state, QString& error) {
    ControllerState changed = state;
    const QStringList lines = QString::fromUtf8(text).split(u'\n');
    for (qsizetype n = 0; n < lines.size(); ++n) {
        // Trimming also takes off the carriage return of a file with Windows line ends.
        const QString line = lines[n].trimmed();
        if (line.isEmpty() || line.startsWith(u'#'))
            continue;
        const qsizetype equals = line.indexOf(u'=');
        const QString key = line.left(equals).trimmed();
        const QString value = line.mid(equals + 1).trimmed();
        // Handled outside the table because ParsePlant explains what is wrong, and that text
        // belongs in the error. A setter can only answer yes or no.
        if (key == QLatin1String("plant")) {
            PlantSpec plant;
            if (std::string what; !ParsePlant(value.toStdString(), plant, what)) {
                // Both strings go into one arg call, which fills them in a single pass. A %3
                // inside the line is therefore not mistaken for a place to fill.
                error = QStringLiteral("line %1: %2: %3").arg(n + 1).arg(line, QString::fromStdString(what));
                return false;
            }
            changed.plants.push_back(std::move(plant));
            continue;
        }
        const auto setter = Setters().find(key);
        // Runs of spaces count as one separator here. The name setter uses the unsplit value, so a
        // name may contain spaces.
        const QStringList items = value.split(u' ', Qt::SkipEmptyParts);
        // The order matters: equals is -1 without an equals sign and 0 with an empty key, and the
        // setter may be called only after the lookup is known to have found one.
        if (equals <= 0 || setter == Setters().end() || !setter->second(changed, value, items)) {
            error = QStringLiteral("line %1: %2").arg(n + 1).arg(line);
            return false;
        }
    }
    state = std::move(changed);
    return true;
}

// The keys, counts and ranges in this text are typed by hand and not taken from Setters or
// constants such as kModuleSlots, so a change there has to be repeated here.
QString StateFileHelp() {
    return QStringLiteral(
        "State file (--state FILE): lines KEY = VALUE, # starts a comment; read at start and again whenever "
        "its "
        "text changes (a malformed file is reported and the state before it kept). Numbers are decimal or 0x "
        "hex.\n"
        "  information: model version format fault1 fault2 battery-voltage time-a time-b time-c run-state "
        "battery-state count1 count2 count3 left-module second-version motion flags (words); extension (up "
        "to "
        "16 words; a coupler's slot words), comm (up to 4), coupler (up to 7); network-tail 0|1 (the long "
        "reply, 1 by default); can-protocol can-station can-baud (bytes); ip A.B.C.D; mac XX:XX:XX:XX:XX:XX. "
        "state-byte (a byte): the first byte of the state reply (120) in place of the run state 1 or 0; a "
        "controller reports its serial format there (bit 3 set; parity bits 4-5, stop bits bit 6, data bits "
        "bit 7). "
        "Coupler models (20 25 30 35 36 37 38 160 163 164) answer in their own layout.\n"
        "  name record: name (24 characters at most), name-model, name-modules (up to 16 words), name-mac, "
        "name-count1, name-count2.\n"
        "  inverter: up to 10 words (command 138).\n"
        "  faults: each \"fault = CODE VALUE YYYY-MM-DD HH:MM:SS\" or \"fault = CODE VALUE +H:MM:SS\" (a "
        "running time; VALUE -1 for none) is a current fault (149; 132 clears them); \"history = ...\" the "
        "same for the history (150; 151 clears it). With a state file the controller has only the faults it "
        "lists (without one, none until it stops on a fault). fault-reply = malformed answers both with a "
        "count that "
        "does not match.\n"
        "  plant = SPEC: a simulated process beside those of --plant (see there); the plants follow the "
        "file when it changes, each unchanged one keeping its state.\n"
        "  module = SLOT REGISTER VALUE ...: the registers from REGISTER (0-4095) of the extension module in "
        "SLOT (1-16) that EXP_READ reads, a value each (-32768 to 65535: an analog input's raw value, a "
        "temperature in 0.1 degrees); set again whenever the file changes, the module's other registers "
        "keeping what the program wrote.\n");
}

} // namespace Sim
