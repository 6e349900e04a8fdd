/*
 * Fills CANopen slave records from EDS device files, turning the text sections of a file into
 * PDOs, mapped objects, start-up SDOs and drive settings. InitSlaveFromEds sets up a slave and
 * places its PDOs behind the registers the network already uses, while RefreshSlaveFromEds renews
 * texts and file-derived values and leaves the mapping itself alone. Both reach the file through
 * section names built from the object index and sub-index in hexadecimal. When a slave's device
 * file is missing, FindSlaveEdsFile and RelinkEdsFiles search the library folder for one with the
 * same vendor, product and revision.
 */
#include "baslet/fieldbus/canopeneds.h"

#include "baslet/core/edshelpers.h"
#include "baslet/core/edsprofile.h"
#include "baslet/fieldbus/canopendata.h"
#include "baslet/fieldbus/edslibrary.h"
#include "baslet/fieldbus/esilibrary.h"

#include <QDir>
#include <QFileInfo>

#include <algorithm>
#include <cmath>
#include <optional>

namespace {
const QString kDefault = QStringLiteral("DefaultValue");
const QString kName = QStringLiteral("ParameterName");
const QString kDataType = QStringLiteral("DataType");
const QString kAccess = QStringLiteral("AccessType");
const QString kSubNumber = QStringLiteral("SubNumber");
const QString kDeviceInfo = QStringLiteral("DeviceInfo");

constexpr std::uint32_t kMaxSubIndex = 255; // however many sub-indices a file claims
constexpr std::uint16_t kRxCommBase = 0x1400;
constexpr std::uint16_t kTxCommBase = 0x1800;
constexpr std::uint16_t kMapOffset = 0x200;
constexpr int kPdosPerDirection = 4;
constexpr int kNewConsumerTime = 750;
constexpr qint32 kNoPicture = 4;
constexpr std::uint32_t kDriveProfile = 402;

std::uint32_t Default(const CEdsProfile& eds, const QString& section) {
    return eds.Number(section, kDefault);
}

QString Name(const CEdsProfile& eds, const QString& section) {
    return eds.Text(section, kName);
}

bool HasSubIndices(const CEdsProfile& eds, std::uint32_t index) {
    return eds.Number(EdsObjectSection(index), kSubNumber) != 0;
}

QStringList RestoreNames(const CEdsProfile& eds) {
    QStringList names;
    // Sub-indices without a name are skipped, so a position in the list is not a sub-index: names
    // at 1 and 3 land at positions 0 and 1.
    for (std::uint32_t sub = 1; sub <= 0xA; ++sub)
        if (const QString name = Name(eds, EdsSubSection(0x1011, sub)); !name.isEmpty())
            names << name;
    return names;
}

// The mapped object of a mapping value (index << 16 | sub-index << 8 | length), read from its section.
tagCanMapping MappingEntry(const CEdsProfile& eds, std::uint32_t value) {
    // For example, 0x60FF0020 is index 0x60FF, sub-index 0, with a stated length of 32 bits. The
    // data type in the object's own section takes precedence over that length.
    tagCanMapping entry;
    entry.wIndex = quint16(value >> 16);
    entry.bySubIndex = quint8(value >> 8);
    const QString section = EdsEntrySection(eds, entry.wIndex, entry.bySubIndex);
    entry.str1 = Name(eds, section);
    entry.str3 = eds.Text(section, kAccess);
    entry.dw3 = Default(eds, section);
    const std::uint32_t dataType = eds.Number(section, kDataType);
    entry.str2 = QString::number(dataType, 16).toUpper();
    entry.dwBits = quint32(GetDataTypeBits(dataType));
    // A type without a fixed integer width still occupies the length its mapping value states.
    if (entry.dwBits == 0)
        entry.dwBits = value & 0xFF;
    return entry;
}

// 8-bit objects go behind every wider one, each group in the file's order.
void InsertMapping(tagCanPdo& pdo, const tagCanMapping& entry) {
    // Objects arriving with 8, 16, 8 and 32 bits end up as 16, 32, 8, 8: a wider one goes in front
    // of the first 8-bit object, or at the end when there is none.
    auto at = pdo.arrMapping.end();
    if (entry.dwBits != 8)
        at = std::find_if(pdo.arrMapping.begin(), pdo.arrMapping.end(),
                          [](const tagCanMapping& m) { return m.dwBits == 8; });
    pdo.arrMapping.insert(at, entry);
}

// Transmission type, inhibit and event time: the defaults of sub-indices 2, 3 and 5.
void ReadPdoTiming(tagCanPdo& pdo, const CEdsProfile& eds) {
    pdo.byTransType = quint8(Default(eds, EdsSubSection(pdo.wCommIndex, 2)));
    pdo.wInhibit = quint16(Default(eds, EdsSubSection(pdo.wCommIndex, 3)));
    pdo.wEvent = quint16(Default(eds, EdsSubSection(pdo.wCommIndex, 5)));
}

tagCanPdo PdoFromEds(const CEdsProfile& eds, std::uint16_t index, quint8 nodeId, bool receive) {
    tagCanPdo pdo;
    pdo.strName = receive ? QStringLiteral("Rx") : QStringLiteral("Tx");
    pdo.wCommIndex = index;
    pdo.wMapIndex = quint16(index + kMapOffset);
    ReadPdoTiming(pdo, eds);
    pdo.strText1 = Name(eds, EdsObjectSection(index));
    // The node id takes part in the COB-ID, so the slave must have its id before its PDOs are
    // built.
    pdo.dwCobId = g_GetPdoId(nodeId, index, eds);
    pdo.strText2 = Name(eds, EdsObjectSection(pdo.wMapIndex));
    const std::uint32_t count = std::min(Default(eds, EdsSubSection(pdo.wMapIndex, 0)), kMaxSubIndex);
    // A non-zero count is enough to make the PDO valid, even if every mapping value turns out to
    // be zero and the mapping stays empty.
    if (count > 0)
        pdo.bValid = 1;
    for (std::uint32_t sub = 1; sub <= count; ++sub) {
        const std::uint32_t value = Default(eds, EdsSubSection(pdo.wMapIndex, sub));
        // A zero value is an unused mapping slot and takes no space in the PDO.
        if (value == 0)
            continue;
        const tagCanMapping entry = MappingEntry(eds, value);
        pdo.byBits = quint8(pdo.byBits + entry.dwBits);
        InsertMapping(pdo, entry);
    }
    return pdo;
}

// The number key "1" to "n" of an object list section, bounded by the keys it really has.
std::vector<std::uint32_t> ListedObjects(const CEdsProfile& eds, const QString& section) {
    const std::uint32_t count = std::min(eds.Number(section, QStringLiteral("SupportedObjects")),
                                         std::uint32_t(eds.KeyCount(section)));
    std::vector<std::uint32_t> objects;
    objects.reserve(count);
    for (std::uint32_t i = 1; i <= count; ++i)
        objects.push_back(eds.Number(section, QString::number(i)));
    return objects;
}

tagCanSdo EdsEntry(const CEdsProfile& eds, const QString& section, std::uint32_t index, std::uint32_t sub) {
    tagCanSdo entry;
    entry.wIndex = quint16(index);
    entry.bySubIndex = quint8(sub);
    entry.strComment = Name(eds, section);
    entry.wDataType = quint16(eds.Number(section, kDataType));
    entry.wBits = quint16(GetDataTypeBits(entry.wDataType));
    entry.dwValue = Default(eds, section);
    entry.bFlag = 1;
    entry.byKind = tagCanSdo::KIND_EDS_DEFAULT;
    return entry;
}

bool IsDrive(const tagCanSlave& slave) {
    return (slave.dwDeviceType & 0xFFFF) == kDriveProfile;
}

struct Identity {
    std::uint32_t vendor = 0;
    std::uint32_t product = 0;
    std::uint32_t revision = 0;
};

Identity IdentityOf(const CEdsProfile& eds) {
    return {Default(eds, QStringLiteral("1018sub1")), Default(eds, QStringLiteral("1018sub2")),
            Default(eds, QStringLiteral("1018sub3"))};
}

bool Matches(const Identity& identity, const tagCanSlave& slave) {
    // A slave revision of -1 accepts any file revision; vendor and product must always agree.
    return identity.vendor == slave.dwVendorId && identity.product == slave.dwProductCode &&
           (slave.nRevision == -1 || identity.revision == std::uint32_t(slave.nRevision));
}

// The library folder listed once, sorted by name so that every machine finds the same file first; each
// file is read at most once however many slaves are searched.
class EdsLibrary {
public:
    explicit EdsLibrary(const QString& folder) : m_folder(folder) {
        m_names = ListEdsFiles(folder);
        // One empty slot per name: m_files and m_names share their positions, and a slot is filled
        // when its file is first read. The vector is not resized afterwards, so references handed
        // out by File stay valid as long as the library object.
        m_files.resize(size_t(m_names.size()));
    }
    // The position of the first file of the slave's identity, or -1.
    int Find(const tagCanSlave& slave) {
        // Files are read only as far as needed: a hit at position 2 has read positions 0 to 2, and
        // a later search reuses them.
        for (int i = 0; i < m_names.size(); ++i)
            if (Matches(Read(i).identity, slave))
                return i;
        return -1;
    }
    const QString& Name(int i) const { return m_names[i]; }
    QString Path(int i) const { return QDir(m_folder).filePath(m_names[i]); }
    const CEdsProfile& File(int i) { return Read(i).eds; }

private:
    struct ReadFile {
        CEdsProfile eds;
        Identity identity;
    };
    ReadFile& Read(int i) {
        std::optional<ReadFile>& file = m_files[size_t(i)];
        if (!file) {
            CEdsProfile eds(Path(i));
            // The identity has to be taken before the profile is moved into the slot.
            const Identity identity = IdentityOf(eds);
            file.emplace(ReadFile{std::move(eds), identity});
        }
        return *file;
    }

    QString m_folder;
    QStringList m_names;
    std::vector<std::optional<ReadFile>> m_files;
};

bool HasLibraryFile(const tagCanSlave& slave, const QString& libraryFolder) {
    const QString path = EsiLibraryFile(libraryFolder, slave.strEdsFile);
    return !path.isEmpty() && QFileInfo(path).isFile();
}

void AppendDriveEntry(tagCanSlave& slave, const CEdsProfile& eds, const char* section, std::uint16_t index,
                      std::uint8_t sub, std::uint32_t value) {
    // The parameter name serves as the test of whether the device has the object; without one, no
    // SDO is added.
    const QString name = Name(eds, QString::fromLatin1(section));
    if (name.isEmpty())
        return;
    tagCanSdo entry = EdsEntry(eds, QString::fromLatin1(section), index, sub);
    // The axis value replaces the file's default, and the kind marks the entry as added instead of
    // as a device-file default.
    entry.dwValue = value;
    entry.byKind = tagCanSdo::KIND_ADDED;
    slave.arrSdo.push_back(entry);
}
} // namespace

// The codes are the CANopen basic types: 2 to 4 are signed integers and 5 to 7 unsigned ones, of
// 8, 16 and 32 bits. 0 means the type has no width here, and MappingEntry then falls back on the
// length in the mapping value.
int GetDataTypeBits(std::uint32_t dataType) {
    switch (dataType) {
    case 2:
    case 5:
        return 8;
    case 3:
    case 6:
        return 16;
    case 4:
    case 7:
        return 32;
    default:
        return 0;
    }
}

qint32 GetEdsBmpType(const CEdsProfile& eds) {
    const QString key = QStringLiteral("BmpType");
    return eds.Contains(kDeviceInfo, key) ? qint32(eds.Number(kDeviceInfo, key)) : kNoPicture;
}

qint32 GetEdsBmpType(const QString& path) {
    return GetEdsBmpType(CEdsProfile(path));
}

QString EdsObjectSection(std::uint32_t index) {
    return QString::number(index, 16).toUpper();
}

QString EdsSubSection(std::uint32_t index, std::uint32_t sub) {
    // Both numbers are upper-case hexadecimal: index 0x1A00 with sub-index 10 gives "1A00subA".
    return EdsObjectSection(index) + u"sub"_qs + QString::number(sub, 16).toUpper();
}

QString EdsEntrySection(const CEdsProfile& eds, std::uint32_t index, std::uint32_t sub) {
    // An object without sub-indices is described in its main section; asking for its "sub0"
    // section would miss it.
    return HasSubIndices(eds, index) ? EdsSubSection(index, sub) : EdsObjectSection(index);
}

float CanopenPulseFactor(const tagCanAxis& axis) {
    // The scales are read as unsigned. The numerator is multiplied as double, the denominator in
    // 32 bits, where it wraps. The defaults give 1048576 * 1 / (1 * 1) = 1048576. A zero
    // denominator yields infinity or NaN, which CanopenScaledValue turns into 0.
    const double numerator = double(std::uint32_t(axis.nScale1)) * double(std::uint32_t(axis.nScale2));
    const std::uint32_t denominator = std::uint32_t(axis.nScale3) * std::uint32_t(axis.nScale4);
    return float(numerator / double(denominator));
}

std::uint32_t CanopenScaledValue(qint32 value, float factor) {
    const float product = float(value) * factor;
    // Outside the 64-bit range the conversion yields the indefinite integer, whose low 32 bits are 0.
    if (!std::isfinite(product) || std::fabs(product) >= 9.2233720368547758e18f)
        return 0;
    // The fraction is cut off and the low 32 bits are kept. With a factor of 1048576, 10 gives
    // 10485760, while 5000 gives 5242880000, which wraps to 947912704.
    return std::uint32_t(std::uint64_t(std::int64_t(product)));
}

void InitSlaveFromEds(tagCanSlave& slave, const QString& libraryFolder, const CanopenData& network) {
    InitSlaveFromEds(slave, CEdsProfile(EsiLibraryFile(libraryFolder, slave.strEdsFile)), network);
}

// The caller sets the node id first, as the emergency and PDO COB-IDs are derived from it. The PDO
// lists are rebuilt from empty, but the SDO list is not cleared: drive entries are appended to
// what it holds.
void InitSlaveFromEds(tagCanSlave& slave, const CEdsProfile& eds, const CanopenData& network) {
    slave.nIconKind = GetEdsBmpType(eds);
    slave.strProductName = eds.Text(kDeviceInfo, QStringLiteral("ProductName"));
    const Identity identity = IdentityOf(eds);
    slave.dwProductCode = identity.product;
    slave.strVendorName = eds.Text(kDeviceInfo, QStringLiteral("VendorName"));
    slave.dwVendorId = identity.vendor;
    slave.dwDeviceType = Default(eds, QStringLiteral("1000"));
    // This needs the device type set just above, which decides whether the slave is a drive at
    // all.
    SetupDriveObjects(slave, eds);
    slave.strOrderCode = eds.Text(kDeviceInfo, QStringLiteral("OrderCode"));
    slave.nRevision = qint32(identity.revision);
    slave.strDescription = eds.Text(QStringLiteral("FileInfo"), QStringLiteral("Description"));

    slave.bNodeGuarding = 0;
    slave.wGuardTime = 200;
    slave.byLifeFactor = 3;
    slave.bHeartbeat = 1;
    slave.wHeartbeatTime = 300;

    // A network taken over from the module gets exactly one consumer, whatever the file says;
    // otherwise the default of 1016sub0 decides, capped at 255.
    const std::uint32_t consumers =
        network.bTakenOver ? 1 : std::min(Default(eds, QStringLiteral("1016sub0")), kMaxSubIndex);
    slave.arrConsumers.assign(consumers, tagCanHeartBeat{0, 0, kNewConsumerTime});

    slave.bHasSyncObject = !Name(eds, QStringLiteral("1006")).isEmpty();
    slave.dwEmcyCobId = 0x80u + slave.byNodeId;
    slave.bSyncProducer = 0;
    slave.dwSyncCobId = 0x80;
    slave.dwSyncPeriod = 200;
    slave.nReserved1 = 0;
    slave.bEmcyEnabled = 0;
    slave.bFactorySettings = 0;
    slave.byRestoreChoice = 0;
    slave.arrRestoreChoices = RestoreNames(eds);

    slave.bContinueOnSdoError = 0;
    slave.bCreateAllSdos = 0;
    slave.bNoInit = 0;
    slave.bCheckVendor = 0;
    slave.bCheckProduct = 0;
    slave.bCheckRevision = 0;
    slave.bPdoMapped = network.master.bAutoAssign;

    // The two counters are read once and then advanced locally, because the PDOs built below are
    // not looked up in the network again.
    quint16 nextRx = network.GetNextPdoAddress(true);
    quint16 nextTx = network.GetNextPdoAddress(false);
    slave.lstRxPdo.clear();
    slave.lstTxPdo.clear();
    for (const std::uint32_t index : ListedObjects(eds, QStringLiteral("OptionalObjects"))) {
        // Comparing the high byte and the upper bound together leaves 0x1400 to 0x1403 for
        // receive; the transmit test works alike with 0x1800 to 0x1803. Other optional objects are
        // skipped.
        const bool receive = index >> 8 == kRxCommBase >> 8 && index < kRxCommBase + kPdosPerDirection;
        const bool transmit = index >> 8 == kTxCommBase >> 8 && index < kTxCommBase + kPdosPerDirection;
        if (!receive && !transmit)
            continue;
        tagCanPdo pdo = PdoFromEds(eds, std::uint16_t(index), slave.byNodeId, receive);
        // A PDO without mapped objects is still listed but takes no registers, so its range stays
        // at 0.
        if (slave.bPdoMapped && !pdo.arrMapping.empty()) {
            quint16& next = receive ? nextRx : nextTx;
            pdo.wFirstReg = next;
            // Starting at 7000, a PDO of 64 bits takes 4 words, ends at 7003 and moves the counter
            // to 7004. In a network taken over from the module each object occupies whole words.
            next = quint16(next + pdo.UpdateRegisterRange(network.bTakenOver));
        }
        (receive ? slave.lstRxPdo : slave.lstTxPdo).push_back(std::move(pdo));
    }
}

void RefreshSlaveFromEds(tagCanSlave& slave, const QString& libraryFolder) {
    RefreshSlaveFromEds(slave, CEdsProfile(EsiLibraryFile(libraryFolder, slave.strEdsFile)));
}

void RefreshSlaveFromEds(tagCanSlave& slave, const CEdsProfile& eds) {
    slave.strVendorName = eds.Text(kDeviceInfo, QStringLiteral("VendorName"));
    slave.dwDeviceType = Default(eds, QStringLiteral("1000"));
    // The axis is only switched on here; a file that describes no drive does not switch it off.
    if (IsDrive(slave))
        slave.axis.bEnabled = 1;
    slave.strOrderCode = eds.Text(kDeviceInfo, QStringLiteral("OrderCode"));
    slave.strDescription = eds.Text(QStringLiteral("FileInfo"), QStringLiteral("Description"));
    slave.bHasSyncObject = !Name(eds, QStringLiteral("1006")).isEmpty();
    slave.arrRestoreChoices = RestoreNames(eds);
    for (std::vector<tagCanPdo>* list : {&slave.lstRxPdo, &slave.lstTxPdo}) {
        for (tagCanPdo& pdo : *list) {
            // The image has no records for PDOs without mapped objects, so their timing comes from
            // the file. Mapped PDOs keep the timing that was configured.
            if (pdo.arrMapping.empty())
                ReadPdoTiming(pdo, eds);
            pdo.strText1 = Name(eds, EdsObjectSection(pdo.wCommIndex));
            pdo.strText2 = Name(eds, EdsObjectSection(pdo.wMapIndex));
            // Only texts and the default value are renewed. Index, sub-index and length stay, so
            // the register ranges remain valid.
            for (tagCanMapping& entry : pdo.arrMapping) {
                const QString section = EdsEntrySection(eds, entry.wIndex, entry.bySubIndex);
                entry.str1 = Name(eds, section);
                entry.str3 = eds.Text(section, kAccess).toUpper();
                entry.dw3 = Default(eds, section);
                entry.str2 = QString::number(eds.Number(section, kDataType), 16);
            }
        }
    }
    for (tagCanSdo& entry : slave.arrSdo) {
        // Entries of the plain and axis kinds are generated from the settings and keep their
        // comment and data type.
        if (entry.byKind != tagCanSdo::KIND_EDS_DEFAULT && entry.byKind != tagCanSdo::KIND_ADDED)
            continue;
        const QString section = EdsEntrySection(eds, entry.wIndex, entry.bySubIndex);
        entry.strComment = Name(eds, section);
        entry.wDataType = quint16(eds.Number(section, kDataType));
    }
}

void AddEdsObjectSdos(const CEdsProfile& eds, const QString& section, std::vector<tagCanSdo>& entries) {
    for (const std::uint32_t index : ListedObjects(eds, section)) {
        if (index <= 0x1FFF) // the communication area is the generated entries' business
            continue;
        const QString object = EdsObjectSection(index);
        const std::uint32_t subNumber = eds.Number(object, kSubNumber);
        // No sub-indices: the object itself is the only candidate, taken as sub-index 0.
        if (subNumber == 0) {
            if (g_CheckRW(eds.Text(object, kAccess)) & 2)
                entries.push_back(EdsEntry(eds, object, index, 0));
            continue;
        }
        const QString head = EdsSubSection(index, 0);
        // The file may state the highest sub-index in several ways, and the largest usable one
        // wins. With no HighLimit, a default of 4 and a SubNumber of 5, the loop runs from 0 to 5.
        // Sub-indices may have gaps, so the count alone could end too early.
        std::uint32_t highest = eds.Number(head, QStringLiteral("HighLimit"));
        if (highest == 0)
            highest = Default(eds, head);
        highest = std::min(std::max(highest, subNumber), kMaxSubIndex);
        for (std::uint32_t sub = 0; sub <= highest; ++sub) {
            const QString part = EdsSubSection(index, sub);
            if (g_CheckRW(eds.Text(part, kAccess)) & 2)
                entries.push_back(EdsEntry(eds, part, index, sub));
        }
    }
}

void SetupDriveObjects(tagCanSlave& slave, const CEdsProfile& eds) {
    if (!IsDrive(slave))
        return;
    tagCanAxis& axis = slave.axis;
    axis.bEnabled = 1;
    // The speeds and the acceleration below are scaled with the axis values as they stand now;
    // changing the scales later does not update the SDOs added here.
    const float factor = CanopenPulseFactor(axis);
    if (!Name(eds, QStringLiteral("2005sub24")).isEmpty())
        axis.bExtraPresent = 1;
    AppendDriveEntry(slave, eds, "2005sub24", 0x2005, 0x24, axis.wExtra);
    // The method goes out one higher than the field holds it: the default 34 is sent as 35.
    AppendDriveEntry(slave, eds, "6098", 0x6098, 0, std::uint32_t(axis.nHomingMethod + 1));
    AppendDriveEntry(slave, eds, "6099sub1", 0x6099, 1, CanopenScaledValue(axis.nHomingSpeed1, factor));
    AppendDriveEntry(slave, eds, "6099sub2", 0x6099, 2, CanopenScaledValue(axis.nHomingSpeed2, factor));
    AppendDriveEntry(slave, eds, "609A", 0x609A, 0, CanopenScaledValue(axis.nHomingAcc, factor));
}

// Returns the path of the named file if it exists, otherwise that of the first library file with
// the same identity, whose name is then stored in the slave. When nothing matches, the path is
// empty and the slave is unchanged.
QString FindSlaveEdsFile(tagCanSlave& slave, const QString& libraryFolder) {
    if (HasLibraryFile(slave, libraryFolder))
        return EsiLibraryFile(libraryFolder, slave.strEdsFile);
    EdsLibrary library(libraryFolder);
    const int found = library.Find(slave);
    if (found < 0)
        return {};
    slave.strEdsFile = library.Name(found);
    return library.Path(found);
}

// The result is true only if a slave of a network that was not taken over got a new file; slaves
// left without a match do not count.
bool RelinkEdsFiles(CanopenData& network, const QString& libraryFolder) {
    std::optional<EdsLibrary> library; // listed when the first slave misses its file
    bool repaired = false;
    for (tagCanSlave& slave : network.lstSlaves) {
        if (HasLibraryFile(slave, libraryFolder))
            continue;
        if (!library)
            library.emplace(libraryFolder);
        const int found = library->Find(slave);
        if (found < 0) {
            // Clearing the name marks the slave as having no device file, while its identity stays
            // for a later search.
            slave.strEdsFile.clear();
            slave.strProductName = QStringLiteral("Unknown");
            slave.nIconKind = kNoPicture;
            continue;
        }
        const CEdsProfile& eds = library->File(found);
        // A revision of -1, which matched any file, is replaced here by the revision of the file
        // found.
        slave.nRevision = qint32(IdentityOf(eds).revision);
        slave.strEdsFile = library->Name(found);
        slave.strProductName = eds.Text(kDeviceInfo, QStringLiteral("ProductName"));
        slave.nIconKind = GetEdsBmpType(eds);
        // A taken-over slave without SDOs receives its drive entries now. The test for an empty
        // list keeps them from being appended a second time.
        if (!network.bTakenOver)
            repaired = true;
        else if (slave.arrSdo.empty())
            SetupDriveObjects(slave, eds);
    }
    return repaired;
}
