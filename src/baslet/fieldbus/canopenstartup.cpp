/*
 * Builds a CANopen slave's start-up list, slave.arrSdo, anew from the slave's settings and its EDS
 * file. BuildStartupSdos sets aside the entries to keep, then CommunicationEntries collects the
 * configuration writes in an EntryList, which looks up data types in the EDS. For an enabled axis,
 * AxisEntries supplies the axis values and UpdateDriveEntries brings kept drive entries up to
 * date. The PDO helpers run in phases whose order matters: disable and clear, set parameters and
 * mapping, then set the count and enable.
 */
#include "baslet/fieldbus/canopenstartup.h"

#include "baslet/core/edshelpers.h"
#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/canopeneds.h"
#include "baslet/fieldbus/esilibrary.h"

#include <bit>
#include <vector>

namespace {
constexpr quint16 kUnsigned32 = 7;
constexpr quint32 kInvalidBit = 0x80000000u;
constexpr quint32 kRtrBit = 0x40000000u;
// Drops the top four bits of a stored COB-ID, so that the invalid and RTR bits can be added
// afterwards without a carry from bits already set.
constexpr quint32 kCobIdMask = 0x0FFFFFFFu;
constexpr quint32 kRestoreSignature = 0x6C6F6164; // "load" as the controller sends it
constexpr quint16 kAxisObjectBase = 0x2000;

// An empty result also serves as the test that the file does not describe the object, which is how
// optional entries are left out.
QString Name(const CEdsProfile& eds, const QString& section) {
    return eds.Text(section, QStringLiteral("ParameterName"));
}

bool Writable(const CEdsProfile& eds, const QString& section) {
    // Bit value 2 of the g_CheckRW result is what counts as write access here.
    return (g_CheckRW(eds.Text(section, QStringLiteral("AccessType"))) & 2) != 0;
}

// The communication list as it grows: each entry takes its data type and bits from its own section unless
// it names them; an entry without a section of its own keeps the comment and data type of the one before.
class EntryList {
public:
    explicit EntryList(const CEdsProfile& eds) : m_eds(eds) {}

    // The section supplies only the data type and, through it, the bits: type 7 gives 32. Without
    // the section both become 0, while index, value and comment still come from the caller.
    void Add(quint16 index, quint8 sub, const QString& section, const QString& comment, quint32 value,
             qint32 enabled = 1) {
        tagCanSdo entry;
        entry.wDataType = quint16(m_eds.Number(section, QStringLiteral("DataType")));
        entry.wBits = quint16(GetDataTypeBits(entry.wDataType));
        Push(entry, index, sub, comment, value, enabled);
    }
    // Data type 7 with 32 bits.
    void AddWord(quint16 index, quint8 sub, const QString& comment, quint32 value, qint32 enabled = 1) {
        tagCanSdo entry;
        entry.wDataType = kUnsigned32;
        entry.wBits = 32;
        Push(entry, index, sub, comment, value, enabled);
    }
    // Like the entry before, with what the caller sets.
    tagCanSdo& AddLikeLast() {
        // An empty list yields a default entry instead. The returned reference holds only until
        // the next entry is added, because the vector may then move its storage.
        m_entries.push_back(m_entries.empty() ? tagCanSdo{} : m_entries.back());
        return m_entries.back();
    }
    std::vector<tagCanSdo>& Entries() { return m_entries; }

private:
    void Push(tagCanSdo& entry, quint16 index, quint8 sub, const QString& comment, quint32 value,
              qint32 enabled) {
        entry.wIndex = index;
        entry.bySubIndex = sub;
        entry.strComment = comment;
        entry.dwValue = value;
        entry.bFlag = enabled;
        entry.byKind = tagCanSdo::KIND_PLAIN;
        m_entries.push_back(entry);
    }

    // Held by reference, so the profile must outlive the list.
    const CEdsProfile& m_eds;
    std::vector<tagCanSdo> m_entries;
};

// 0x40000000 when a PDO's COB-ID has bit 30 set and bits 29 and 28 clear (no RTR allowed), which every
// disable and enable value of that direction then carries.
quint32 RtrFlag(const std::vector<tagCanPdo>& pdos) {
    for (const tagCanPdo& pdo : pdos) {
        // Bit 31 may be set or clear: 0x40000181 and 0xC0000181 both match, 0x60000181 does not.
        // One matching PDO decides for its whole direction.
        const quint32 high = pdo.dwCobId & 0xF0000000u;
        if (high == kRtrBit || high == (kRtrBit | kInvalidBit))
            return kRtrBit;
    }
    return 0;
}

// A device accepts a new mapping only while the PDO is invalid and its mapping count is 0, so
// these entries come before the mapping. They are enabled even for a PDO that is switched off or
// has no mapping, which therefore stays disabled. With the RTR flag, COB-ID 0x181 is written as
// 0xC0000181.
void AddDisableAndClear(EntryList& list, const std::vector<tagCanPdo>& pdos, quint32 flag) {
    for (const tagCanPdo& pdo : pdos)
        list.AddWord(pdo.wCommIndex, 1, QStringLiteral("Disable PDO"),
                     kInvalidBit + flag + (pdo.dwCobId & kCobIdMask));
    for (const tagCanPdo& pdo : pdos)
        list.Add(pdo.wMapIndex, 0, EdsSubSection(pdo.wMapIndex, 0), QStringLiteral("Clear PDO mapping"), 0);
}

// Adds the communication parameters of the PDOs that map something; the entries of a PDO that is
// not valid are listed but disabled.
void AddCommunication(EntryList& list, const CEdsProfile& eds, const std::vector<tagCanPdo>& pdos,
                      bool receive) {
    const quint16 first = receive ? 0x1400 : 0x1800;
    for (const tagCanPdo& pdo : pdos) {
        if (pdo.arrMapping.empty())
            continue;
        const QString head = EdsSubSection(first, 0);
        // Sub-index 0 is written for the first PDO of the direction only, and only where the file
        // lets it be written.
        if (pdo.wCommIndex == first && Writable(eds, head))
            list.Add(pdo.wCommIndex, 0, head, Name(eds, head),
                     eds.Number(head, QStringLiteral("DefaultValue")), pdo.bValid);
        list.Add(pdo.wCommIndex, 2, EdsSubSection(pdo.wCommIndex, 2), QStringLiteral("Set transmission type"),
                 pdo.byTransType, pdo.bValid);
        // A receive PDO's timers are only cleared, and only where the device maps something by default.
        if (receive && eds.Number(EdsSubSection(pdo.wMapIndex, 0), QStringLiteral("DefaultValue")) == 0)
            continue;
        // A timer is listed only if the file names its sub-object, since devices may lack the
        // inhibit or event timer.
        const QString inhibit = EdsSubSection(pdo.wCommIndex, 3);
        if (!Name(eds, inhibit).isEmpty())
            list.Add(pdo.wCommIndex, 3, inhibit, QStringLiteral("Set inhibit time"),
                     receive ? 0 : pdo.wInhibit, pdo.bValid);
        const QString event = EdsSubSection(pdo.wCommIndex, 5);
        if (!Name(eds, event).isEmpty())
            list.Add(pdo.wCommIndex, 5, event, QStringLiteral("Set event time"), receive ? 0 : pdo.wEvent,
                     pdo.bValid);
    }
}

void AddMapping(EntryList& list, const std::vector<tagCanPdo>& pdos, const QString& comment) {
    for (const tagCanPdo& pdo : pdos)
        for (size_t i = 0; i < pdo.arrMapping.size(); ++i) {
            const tagCanMapping& m = pdo.arrMapping[i];
            // Mapping entries start at sub-index 1 because sub-index 0 holds their count. The
            // value packs index, sub-index and bit length: object 0x6040 sub 0 with 16 bits gives
            // 0x60400010.
            list.AddWord(pdo.wMapIndex, quint8(i + 1), comment,
                         (quint32(m.wIndex) << 16) + (quint32(m.bySubIndex) << 8) + m.dwBits, pdo.bValid);
        }
}

// Runs after the mapping entries: the count makes the mapping effective, and only then may the
// COB-ID be written without bit 31. With flag 0x40000000, COB-ID 0x181 becomes 0x40000181 for a
// valid PDO; otherwise it is 0xC0000181 in a disabled entry.
void AddCountAndEnable(EntryList& list, const std::vector<tagCanPdo>& pdos, quint32 flag) {
    for (const tagCanPdo& pdo : pdos)
        if (!pdo.arrMapping.empty())
            list.Add(pdo.wMapIndex, 0, EdsSubSection(pdo.wMapIndex, 0),
                     QStringLiteral("Set number of mapped application objects"),
                     quint32(pdo.arrMapping.size()), pdo.bValid);
    for (const tagCanPdo& pdo : pdos)
        if (!pdo.arrMapping.empty())
            list.AddWord(pdo.wCommIndex, 1,
                         pdo.bValid ? QStringLiteral("Enable PDO") : QStringLiteral("Invalid PDO"),
                         (pdo.dwCobId & kCobIdMask) + flag + (pdo.bValid ? 0 : kInvalidBit), pdo.bValid);
}

// The order of the calls is the order of the list. The heartbeat producer must stay the last
// entry, because BuildStartupSdos takes it off the end and uses it as the pattern for the axis
// entries.
std::vector<tagCanSdo> CommunicationEntries(const tagCanSlave& slave, const CEdsProfile& eds) {
    EntryList list(eds);
    const auto def = [&eds](const QString& section) {
        return eds.Number(section, QStringLiteral("DefaultValue"));
    };
    list.Add(0x1000, 0, u"1000"_qs, Name(eds, u"1000"_qs), def(u"1000"_qs));
    list.Add(0x1018, 1, u"1018sub1"_qs, Name(eds, u"1018sub1"_qs), def(u"1018sub1"_qs), slave.bCheckVendor);
    // Product code and revision are listed only if the file names them, whereas the vendor entry
    // above is present in any case, enabled or not.
    for (const auto& [sub, check] : {std::pair{2, slave.bCheckProduct}, std::pair{3, slave.bCheckRevision}}) {
        const QString section = EdsSubSection(0x1018, quint32(sub));
        if (!Name(eds, section).isEmpty())
            list.Add(0x1018, quint8(sub), section, Name(eds, section), def(section), check);
    }
    if (slave.bFactorySettings) {
        tagCanSdo& restore = list.AddLikeLast();
        int seen = -1;
        // Counts the named sub-objects from 0 until the chosen one is reached: with sub-indices 1
        // to 4 named, choice 1 takes comment and data type from sub-index 2. If none matches, both
        // remain those of the entry copied.
        for (quint32 sub = 1; sub <= 0xA; ++sub) {
            const QString section = EdsSubSection(0x1011, sub);
            if (Name(eds, section).isEmpty() || ++seen != slave.byRestoreChoice)
                continue;
            restore.strComment = Name(eds, section);
            restore.wDataType = quint16(eds.Number(section, QStringLiteral("DataType")));
            break;
        }
        restore.wIndex = 0x1011;
        restore.bySubIndex = quint8(slave.byRestoreChoice + 1);
        restore.dwValue = kRestoreSignature;
        restore.wBits = 32;
        restore.bFlag = 1;
        restore.byKind = tagCanSdo::KIND_PLAIN;
    }
    // The identifier may be changed only while the object is invalid, hence two writes: 0x85 goes
    // out first as 0x80000085, then as 0x85.
    if (slave.bEmcyEnabled) {
        list.AddWord(0x1014, 0, QStringLiteral("Disable Emcy COB-ID"), slave.dwEmcyCobId + kInvalidBit);
        list.AddWord(0x1014, 0, QStringLiteral("Enable Emcy COB-ID"), slave.dwEmcyCobId);
    }
    const quint32 rxFlag = RtrFlag(slave.lstRxPdo);
    const quint32 txFlag = RtrFlag(slave.lstTxPdo);
    AddDisableAndClear(list, slave.lstRxPdo, rxFlag);
    AddDisableAndClear(list, slave.lstTxPdo, txFlag);
    AddCommunication(list, eds, slave.lstRxPdo, true);
    AddMapping(list, slave.lstRxPdo, QStringLiteral("Receive PDO mapping"));
    AddCommunication(list, eds, slave.lstTxPdo, false);
    AddMapping(list, slave.lstTxPdo, QStringLiteral("Transmit PDO mapping"));
    AddCountAndEnable(list, slave.lstRxPdo, rxFlag);
    AddCountAndEnable(list, slave.lstTxPdo, txFlag);
    // Object 0x1006 counts microseconds, so a stored period of 10 is written as 10000. The entry
    // is enabled only when this slave produces SYNC.
    if (!Name(eds, u"1006"_qs).isEmpty())
        list.Add(0x1006, 0, u"1006"_qs, QStringLiteral("Set Sync Cycle Period"), slave.dwSyncPeriod * 1000,
                 slave.bSyncProducer);
    if (!Name(eds, u"1007"_qs).isEmpty())
        list.Add(0x1007, 0, u"1007"_qs, QStringLiteral("Set Sync Window Length"), quint32(slave.nReserved1),
                 slave.bSyncProducer);
    // Bit 30 makes the device generate SYNC on COB-ID 0x80. It follows the period and window
    // entries, so both are set before production starts.
    list.Add(0x1005, 0, u"1005"_qs,
             slave.bSyncProducer ? QStringLiteral("Set Sync COB-ID") : QStringLiteral("Disable Sync COB-ID"),
             slave.bSyncProducer ? 0x40000080u : 0x80u, Writable(eds, u"1005"_qs));
    if (slave.bNodeGuarding) {
        list.Add(0x100C, 0, u"100C"_qs, QStringLiteral("Set Guard Time"), slave.wGuardTime);
        list.Add(0x100D, 0, u"100D"_qs, QStringLiteral("Set Life Time"), slave.byLifeFactor);
    }
    if (Writable(eds, u"1016sub0"_qs))
        list.Add(0x1016, 0, u"1016sub0"_qs, QStringLiteral("Set Heartbeat Consumer"), def(u"1016sub0"_qs));
    for (size_t i = 0; i < slave.arrConsumers.size(); ++i) {
        const tagCanHeartBeat& consumer = slave.arrConsumers[i];
        // The producer's node id goes into bits 16 and up, the time into the low 16 bits: node 5
        // with 1000 ms gives 0x000503E8. A disabled consumer writes 0, which clears its slot
        // instead of leaving an old value.
        const quint32 value =
            consumer.bEnabled ? (quint32(consumer.nProducerNode) << 16) + quint32(consumer.nTime) : 0;
        list.Add(0x1016, quint8(i + 1), EdsSubSection(0x1016, quint32(i + 1)),
                 QStringLiteral("Set Heartbeat Consumer"), value);
    }
    // Added in any case; a time of 0 switches the heartbeat off.
    list.Add(0x1017, 0, u"1017"_qs, QStringLiteral("Set Heartbeat Producer"),
             slave.bHeartbeat ? slave.wHeartbeatTime : 0);
    // Entries returns a reference, so without the move the whole vector would be copied.
    return std::move(list.Entries());
}

// The drive's parameters of the master's object 0x2000 + node id, disabled, with the comment and data type
// of the entry before them.
std::vector<tagCanSdo> AxisEntries(tagCanSlave& slave, const CEdsProfile& eds, const tagCanSdo& before) {
    tagCanAxis& axis = slave.axis;
    // Stored in the slave as a side effect, which is why the slave is not const here; it decides
    // below whether sub-index 1 is listed.
    axis.bExtraPresent = !Name(eds, u"2005sub24"_qs).isEmpty();
    // The float's bit pattern is sent unchanged, not a rounded number: a factor of 1.0 becomes
    // 0x3F800000.
    const quint32 factor = std::bit_cast<quint32>(CanopenPulseFactor(axis));
    // Each item is sub-index, then value and bit length. Speeds and acceleration stay in axis
    // units here, with the factor sent beside them as sub-index 6.
    std::vector<std::pair<quint8, std::pair<quint32, quint16>>> values = {
        {2, {quint32(axis.nScale1), 32}},
        {3, {quint32(axis.nScale2), 32}},
        {4, {quint32(axis.nScale3), 32}},
        {5, {quint32(axis.nScale4), 32}},
        {6, {factor, 32}},
        {10, {quint32(axis.nTerm5), 16}},
        {11, {quint32(axis.nHomingMethod), 16}},
        {13, {quint32(axis.nHomingSpeed1), 32}},
        {14, {quint32(axis.nHomingSpeed2), 32}},
        {15, {quint32(axis.nHomingAcc), 32}}};
    if (axis.bExtraPresent)
        values.push_back({1, {axis.wExtra, 16}});
    std::vector<tagCanSdo> entries;
    for (const auto& [sub, value] : values) {
        tagCanSdo entry = before;
        entry.wIndex = quint16(kAxisObjectBase + slave.byNodeId);
        entry.bySubIndex = sub;
        entry.dwValue = value.first;
        entry.wBits = value.second;
        entry.bFlag = 0;
        entry.byKind = tagCanSdo::KIND_AXIS;
        entries.push_back(entry);
    }
    return entries;
}

// The homing entries of the drive set-up follow the axis settings.
void UpdateDriveEntries(std::vector<tagCanSdo>& added, const tagCanAxis& axis) {
    // Only entries already in the list are changed, and only in their value. Speeds and
    // acceleration are converted to pulses: with a factor of 1000, a speed of 20 is written as
    // 20000.
    const float factor = CanopenPulseFactor(axis);
    for (tagCanSdo& entry : added) {
        if (entry.wIndex == 0x2005 && entry.bySubIndex == 0x24)
            entry.dwValue = axis.wExtra;
        else if (entry.wIndex == 0x6098 && entry.bySubIndex == 0)
            entry.dwValue = quint32(axis.nHomingMethod + 1);
        else if (entry.wIndex == 0x6099 && entry.bySubIndex == 1)
            entry.dwValue = CanopenScaledValue(axis.nHomingSpeed1, factor);
        else if (entry.wIndex == 0x6099 && entry.bySubIndex == 2)
            entry.dwValue = CanopenScaledValue(axis.nHomingSpeed2, factor);
        else if (entry.wIndex == 0x609A && entry.bySubIndex == 0)
            entry.dwValue = CanopenScaledValue(axis.nHomingAcc, factor);
    }
}
} // namespace

void BuildStartupSdos(tagCanSlave& slave, const QString& libraryFolder, bool rebuild) {
    BuildStartupSdos(slave, CEdsProfile(EsiLibraryFile(libraryFolder, slave.strEdsFile)), rebuild);
}

// Plain and axis entries are not kept, so changes made to them by hand are lost on each call.
// Added entries survive. Default entries are kept without rebuild, read from the file again with
// it, and dropped when bCreateAllSdos is off.
void BuildStartupSdos(tagCanSlave& slave, const CEdsProfile& eds, bool rebuild) {
    std::vector<tagCanSdo> defaults;
    std::vector<tagCanSdo> added;
    for (const tagCanSdo& entry : slave.arrSdo) {
        if (entry.byKind == tagCanSdo::KIND_EDS_DEFAULT && slave.bCreateAllSdos && !rebuild)
            defaults.push_back(entry);
        else if (entry.byKind == tagCanSdo::KIND_ADDED)
            added.push_back(entry);
    }
    if (slave.bCreateAllSdos && rebuild)
        for (const char* section : {"MandatoryObjects", "ManufacturerObjects", "OptionalObjects"})
            AddEdsObjectSdos(eds, QString::fromLatin1(section), defaults);

    std::vector<tagCanSdo> communication = CommunicationEntries(slave, eds);
    // Copied before it is removed, as the axis entries go in front of it. The list is never empty
    // here, because the producer is added unconditionally.
    const tagCanSdo producer = communication.back();
    communication.pop_back();
    std::vector<tagCanSdo> axis;
    if (slave.axis.bEnabled) {
        axis = AxisEntries(slave, eds, producer);
        // Works on the copies set aside, so it must run before they are put back into the list.
        UpdateDriveEntries(added, slave.axis);
    }

    // Refers to the slave's own list, so overwriting it is possible only now that the entries to
    // keep have been copied out. The final order is communication, axis, heartbeat producer, added
    // entries, defaults.
    std::vector<tagCanSdo>& list = slave.arrSdo;
    list = std::move(communication);
    list.insert(list.end(), axis.begin(), axis.end());
    list.push_back(producer);
    list.insert(list.end(), added.begin(), added.end());
    list.insert(list.end(), defaults.begin(), defaults.end());
}
