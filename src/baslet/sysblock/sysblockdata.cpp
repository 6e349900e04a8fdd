/*
 * Sets up, transfers, compares and translates the system settings held in m_info. m_bImage chooses
 * between two forms: the project file, which begins with the CBaseData part, and the image, which
 * has a container head and tail and whose m_wImageVersion steers some of the support checks.
 * Loading and saving therefore set these members before the sections run. Both save methods build
 * the whole file in memory before touching the disk, and CompareData runs the section writers on
 * copies to compare one group of settings.
 */
#include "baslet/sysblock/sysblockdata.h"

#include "baslet/core/csvdatamanager.h"
#include "baslet/core/datamanagecenter.h"
#include "baslet/core/dobrininterfaces.h"
#include "baslet/core/errorcenter.h"
#include "baslet/core/zqmfile.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/operand.h"
#include "baslet/elements/varitem.h"
#include "platform/archive.h"
#include "platform/file.h"
#include "platform/fileutil.h"
#include "platform/formatter.h"

#include <QFileInfo>

IMPLEMENT_RUNTIME_CLASS(CSysBlockData, CBaseData, 1)

namespace {
constexpr quint32 kNoAddress = 0xFFFFFFFF;
constexpr quint32 kTypeDint = 16;
constexpr quint32 kTypeReal = 32;
constexpr quint8 kOperandElemAddress = 33;
constexpr int kMessagePage = 2;
} // namespace

// Goes through the const overload so that the choice of block is written once. Casting const away
// is valid because this object is not const.
tagSerialPortSetting& tagPortBlocks::Block(int protocol) {
    return const_cast<tagSerialPortSetting&>(static_cast<const tagPortBlocks*>(this)->Block(protocol));
}

const tagSerialPortSetting& tagPortBlocks::Block(int protocol) const {
    switch (protocol) {
    case PORT_TYPE_FREE:
        return freePort;
    case PORT_TYPE_MODBUS:
        return modbus;
    case PORT_TYPE_NN:
        return nn;
    // Any other number, -1 included, gets the programming-port block.
    default:
        return program;
    }
}

CommPortSetting::CommPortSetting() {
    // 0x4007 >> 13 is 2, so the block still names Modbus as its protocol.
    port3.modbus.w[0] = 0x4007;
}

CSysBlockData::CSysBlockData() = default;

// Initialize relies on m_pOwner, which the initializer list has already set. The modules and the
// MR list then get a pointer back to this object.
CSysBlockData::CSysBlockData(CDataManageCenter* owner)
    : m_pLeftExtend(std::make_unique<SpecModal>()), m_pOwner(owner) {
    Initialize(1);
    m_info.SpedModals.SetParent(this);
    m_info.ModuleListMR.SetParent(this);
}

// Makes an independent copy: the left module is duplicated, while the owner is only pointed to and
// stays shared. The base part is not copied from the other object, so the version is set by hand.
CSysBlockData::CSysBlockData(const CSysBlockData& other, CloneTag)
    : m_nErrorCount(other.m_nErrorCount), m_bImage(other.m_bImage), m_info(other.m_info),
      m_pLeftExtend(other.m_pLeftExtend ? std::make_unique<SpecModal>(*other.m_pLeftExtend) : nullptr),
      m_pOwner(other.m_pOwner), m_wImageVersion(other.m_wImageVersion) {
    SetProductVersion(other.GetFileVersion());
}

CSysBlockData::~CSysBlockData() = default;

// Returns 1 only if each step succeeded, but a failing step does not stop the later ones. Without
// an owner or its hardware description nothing is changed and the result is 0. With resetSaveArea
// 0 the battery save area keeps its values.
int CSysBlockData::Initialize(int resetSaveArea) {
    if (!m_pOwner || !m_pOwner->GetHardwareDobrin())
        return 0;
    int result = 1;
    if (resetSaveArea && !InitSaveArea(m_pOwner->GetSaveAreaMode()))
        result = 0;
    if (!InitInputFilter(m_pOwner->GetFilterMode()))
        result = 0;
    if (!InitPriority(m_pOwner->GetHardwareDobrin()))
        result = 0;
    // Port 0 cannot default to the programming protocol on such a model. The protocol number and
    // word 0 change together: 0x4000 >> 13 is 2, Modbus.
    if (!m_pOwner->IsCom0SupportCPPP()) {
        m_info.PortSetting.port0.nProtocol = PORT_TYPE_MODBUS;
        m_info.PortSetting.port0.modbus.w[0] = 0x4000;
    }
    ClearCGPTable();
    return result;
}

int CSysBlockData::InitSaveArea(quint16 mode) {
    using G = tagBatterySaveElemAddr;
    auto& p = m_info.BatteryInfo.pairs;
    if (mode == 1 || mode == 4) {
        // The entries stand in the order of the group indexes of G, because they are copied over
        // the pairs by position.
        const tagSavePair values[G::GROUPS] = {{1280, 200}, {0, 0}, {256, 100},  {0, 0}, {236, 28}, {0, 0},
                                               {0, 0},      {0, 0}, {5120, 140}, {0, 0}, {0, 0},    {0, 0}};
        std::copy(std::begin(values), std::end(values), p.begin());
    } else if (mode == 2 || mode == 3 || mode == 5) {
        // Clears all groups first, so only C2 differs from the default pair.
        p.fill(tagSavePair{});
        p[G::C2] = {200, 0};
    }
    return 1;
}

// Modes 1 to 4 fill the two flag and constant pairs, while 100, 101, 103 and 105 fill the words of
// NumberFilter3 instead. An unknown mode leaves both as they were and still returns 1.
int CSysBlockData::InitInputFilter(quint16 mode) {
    tagNumberFilter& f = m_info.NumberFilter;
    auto set = [&f](quint8 flags1, quint8 const1, quint8 flags2, quint8 const2) {
        f.byFlags1 = flags1;
        f.byConst1 = const1;
        f.byFlags2 = flags2;
        f.byConst2 = const2;
    };
    switch (mode) {
    case 1:
        set(255, 8, 0, 8);
        break;
    case 2:
        set(255, 10, 0, 0);
        break;
    case 3:
        set(255, 8, 0, 0);
        break;
    case 4:
        set(255, 10, 255, 10);
        break;
    case 100:
    case 101:
        m_info.NumberFilter3.wConst.fill(8);
        break;
    case 103:
    case 105:
        m_info.NumberFilter3.wConst.fill(0);
        break;
    default:
        break;
    }
    return 1;
}

int CSysBlockData::InitPriority(IHardwareDobrin* hardware) {
    if (!hardware)
        return 0;
    return hardware->GetIntPriority(m_info.IntPriority);
}

int CSysBlockData::IsSupportEthetnet() const {
    if (!m_pOwner)
        return 0;
    // For slave-only models the answer is no only in an image of version 0x0100; project files and
    // other image versions get yes.
    if (m_pOwner->IsOnlySupportSlave() && SupportVersion(107))
        return (m_bImage && m_wImageVersion == 0x0100) ? 0 : 1;
    return m_pOwner->IsEthernetSupport() != 0 ? 1 : 0;
}

// An image is judged by its own version, 0x0300 giving 0 and 0x0301 giving 1; a project file is
// judged by SupportVersion.
int CSysBlockData::IsSupportWtNew() const {
    if (m_bImage)
        return m_wImageVersion >= 0x0301 ? 1 : 0;
    return SupportVersion(116);
}

void CSysBlockData::SetPorttypeByCurSetting(int port, const tagSerialPortSetting& block) {
    tagPortBlocks* blocks = port == 0   ? &m_info.PortSetting.port0
                            : port == 1 ? &m_info.PortSetting.port1
                            : port == 2 ? &m_info.PortSetting2.port2
                            : port == 3 ? &m_info.PortSetting.port3
                                        : nullptr;
    const int protocol = block.GetProtocolBits();
    // A port outside 0 to 3 and a block with bit 15 set in word 0 are ignored.
    if (!blocks || protocol < 0)
        return;
    // A programming-port block is taken only by the ports that can run that protocol.
    if (protocol == PORT_TYPE_PROGRAM && (port == 1 || port == 2))
        return;
    // A block whose word 0 is 0x2402 selects protocol 1 and replaces freePort; the blocks of the
    // port's other protocols keep their settings.
    blocks->nProtocol = protocol;
    blocks->Block(protocol) = block;
}

QString CSysBlockData::GetElemByAddr(quint32 address) const {
    if (address == kNoAddress)
        return {};
    if (m_pOwner) {
        // A variable name found for the address takes precedence over the plain element name.
        if (CCustomVarData* vars = m_pOwner->GetAllVarData()) {
            tagOperand op;
            op.m_dwAddr = address;
            op.m_wType = 0x2104;
            vars->DisGenOperandData(op);
            if (!op.m_strName.isEmpty())
                return op.m_strName;
        }
    }
    return CVarItem::GetElemByAddr(address);
}

// Turns an element address or a variable name into an address. Empty text gives kNoAddress without
// an error. Other failures also give kNoAddress, but they are counted and shown only when a module
// is passed; without one the caller sees just the return value.
quint32 CSysBlockData::GetAddrByElem(const QString& text, quint32 dataType, const SpecModal* module) {
    if (text.isEmpty())
        return kNoAddress;
    quint32 address = kNoAddress;
    QString errorKey;
    QString letters;
    int number = 0;
    const int kind = g_GetElemAddress(text, letters, number, int(dataType));
    if (kind == ELEM_ADDR_VALID) {
        // A 32-bit value also occupies the next register, so the range check uses that one: D100
        // as a DINT is checked at 101. The address returned is still that of the first register.
        const int last = number + ((dataType == kTypeDint || dataType == kTypeReal) ? 1 : 0);
        IHardwareDobrin* hardware = m_pOwner ? m_pOwner->GetHardwareDobrin() : nullptr;
        if (hardware && hardware->CheckSpecRegister(letters, last))
            address = CVarItem::GetAddrByElem(letters, number, 0);
        else
            errorKey = QStringLiteral("190000");
    } else if (kind == ELEM_ADDR_NOT_ELEMENT) {
        tagOperand op;
        op.m_strText = text;
        CCustomVarData* vars = m_pOwner ? m_pOwner->GetAllVarData() : nullptr;
        // The variable must resolve, have exactly the requested data type and stand for an element
        // address; otherwise it is refused.
        if (vars && CCustomVarData::GetOperandData(op, vars, nullptr) == OPERAND_RESOLVED &&
            op.m_dwDataType == dataType && op.GetKind() == kOperandElemAddress)
            address = op.m_dwAddr;
        else
            errorKey = QStringLiteral("190002");
    } else {
        errorKey = QStringLiteral("190001");
    }
    if (module && errorKey.isEmpty()) {
        const bool yArea = address >= 0x1000000 && address <= 0x1FFFFFF;
        // Kind 51 refuses addresses in the Y range and kind 52 refuses those below it: 0x1000005
        // fails for 51 and passes for 52.
        if ((module->nKind == 51 && yArea) || (module->nKind == 52 && address < 0x1000000))
            errorKey = QStringLiteral("190001");
    }
    if (errorKey.isEmpty())
        return address;
    if (module) {
        const QString format = g_language.GetString(errorKey);
        if (!format.isEmpty()) {
            // Counted only when the language table has a text for the error, so the count matches
            // the messages shown.
            ++m_nErrorCount;
            const QString label = platform::FormatText(QStringLiteral("%d-%s"), int(module->wSlot),
                                                       g_language.GetString(module->strName, 1));
            ShowDefaultMessage(platform::FormatText(format, label, text), kMessagePage, 1);
        }
    }
    return kNoAddress;
}

// Gives the size in 16-bit words. Timers and counters count twice, once for their bit and once for
// their value; the bits of all groups are added up before the division by 16, and a remainder adds
// nothing.
quint32 CSysBlockData::GetBatterySaveSize() const {
    using G = tagBatterySaveElemAddr;
    const auto& p = m_info.BatteryInfo.pairs;
    auto count = [&p](int group) { return quint32(p[size_t(group)].wCount); };
    const quint32 bits = count(G::M1) + count(G::M2) + count(G::S1) + count(G::S2) + count(G::C1) +
                         count(G::C2) + count(G::T1) + count(G::T2);
    quint32 words = count(G::T1) + count(G::T2) + count(G::D1) + count(G::D2) + count(G::R1) + count(G::R2) +
                    2 * count(G::C2);
    const quint32 start = p[G::C1].wStart;
    // Counters up to 199 hold one word and those from 200 two, so a range across that border is
    // counted one by one. Start 190 with 20 counters gives 10 + 20 = 30 words, and their 20 bits
    // add 1 more.
    for (quint32 i = start; i < start + count(G::C1); ++i)
        words += i <= 199 ? 1 : 2;
    return words + bits / 16;
}

// Null without an owner or a hardware file name; DescribeModule accepts that null and returns null
// in turn.
ISpecModalDobrin* CSysBlockData::CreateSpecModalDobrin() const {
    if (!m_pOwner || m_pOwner->GetHardwareFile().isEmpty())
        return nullptr;
    IDobrinCreater creater;
    return creater.CreateSpecModalDobrin(m_pOwner->GetHardwareFile());
}

// Builds a module from the hardware description of its code. An unknown code or a failed fill
// gives null, and the half-built module is freed with its unique pointer.
std::unique_ptr<SpecModal> CSysBlockData::DescribeModule(ISpecModalDobrin* dobrin, quint16 code, int side,
                                                         bool fill) {
    if (!dobrin)
        return nullptr;
    QString name;
    int kind = 0, first = 0, channels = 0;
    if (!dobrin->GetModalInfo(code, name, kind, first, channels, side))
        return nullptr;
    auto module = std::make_unique<SpecModal>(name, channels);
    // Code, kind and first number are set before FillSpecModal, which receives the module with
    // them in place.
    module->wId = code;
    module->nKind = kind;
    module->nPrivate1 = first;
    if (fill && !dobrin->FillSpecModal(module.get(), side))
        return nullptr;
    return module;
}

// The image form has no CBaseData part, so only the body is transferred.
void CSysBlockData::Serialize(CArchive& ar) {
    if (!m_bImage)
        CBaseData::Serialize(ar);
    SerializeBody(ar);
}

int CSysBlockData::SaveFile(const QString& path) {
    m_bImage = 0;
    CMemFile memory;
    const int ok = platform::CatchArchiveErrors(
        [&] {
            CArchive ar(&memory, CArchive::store);
            ar.m_strFileName = path;
            Serialize(ar);
            // Closing flushes the archive's buffer; memory.Data() would lack the last bytes
            // without it.
            ar.Close();
        },
        path);
    // The file is replaced only after the whole content was written to memory, so an archive error
    // leaves the old file as it was.
    return ok && platform::SaveFileAtomic(path, memory.Data()) ? 1 : 0;
}

int CSysBlockData::LoadFile(const QString& path) {
    m_bImage = 0;
    return platform::CatchArchiveErrors(
        [&] {
            CFile file(path, CFile::modeRead);
            // An empty file is not treated as an error: nothing is read and the settings stay as
            // they are.
            if (file.GetLength() == 0)
                return;
            CArchive ar(&file, CArchive::load);
            ar.m_strFileName = path;
            Serialize(ar);
        },
        path);
}

int CSysBlockData::SaveZQMFile(const QString& path, quint16 version) {
    // Starts the error count afresh, so that after the call it covers this save only.
    m_nErrorCount = 0;
    m_bImage = 1;
    // Must be set before SerializeBody, because support checks such as IsSupportWtNew read it for
    // images.
    m_wImageVersion = version;
    CMemFile memory;
    const int ok = platform::CatchArchiveErrors(
        [&] {
            CZQMFile container(version);
            if (!container.WriteZQMFileHead(memory, ZQM_FILE_SYSBLOCK))
                throw CArchiveException(CArchiveException::genericException, path);
            {
                // The inner block ends the archive before the tail is written, so the complete
                // body is in memory by then.
                CArchive ar(&memory, CArchive::store);
                ar.m_strFileName = path;
                SerializeBody(ar);
                ar.Close();
            }
            // Writing the body left the position at the end, while the tail step is to begin at
            // the first byte.
            memory.SeekToBegin();
            if (!container.WriteZQMFileTail(memory))
                throw CArchiveException(CArchiveException::genericException, path);
        },
        path);
    return ok && platform::SaveFileAtomic(path, memory.Data()) ? 1 : 0;
}

int CSysBlockData::LoadZQMFile(const QString& path) {
    m_bImage = 1;
    // A rejected head leaves the lambda by a plain return, which raises no archive error, so this
    // flag reports it.
    int headOk = 0;
    const int ok = platform::CatchArchiveErrors(
        [&] {
            CFile file(path, CFile::modeRead);
            CZQMFile container;
            if (!container.ReadZQMFileHead(file, ZQM_FILE_SYSBLOCK))
                return;
            headOk = 1;
            // The version comes from the head and must be known before the body is read.
            m_wImageVersion = container.GetVersion();
            CArchive ar(&file, CArchive::load);
            ar.m_strFileName = path;
            SerializeBody(ar);
        },
        path);
    return ok && headOk ? 1 : 0;
}

// Writes the sections of one settings group to memory and returns the bytes. It is not const
// because the section methods also serve for loading. An unknown group gives an empty array, so
// CompareData finds it equal for any two objects.
QByteArray CSysBlockData::GroupBytes(int group) {
    CMemFile memory;
    CArchive ar(&memory, CArchive::store);
    switch (group) {
    case 1:
        SerializeBatteryInfo(ar);
        break;
    case 2:
        SerializeOutputPoint(ar);
        break;
    case 3:
        SerializeDogTime(ar);
        SerializeScanTime(ar);
        break;
    case 4:
        SerializeInputFilter(ar);
        break;
    case 5:
        SerializeInputPoint(ar);
        break;
    case 6:
        SerializeAdvanceSetting(ar);
        break;
    case 7:
        // The module sections form one group, so a difference in any of them makes the whole group
        // differ.
        SerializeSpedModals(ar);
        SerializeModuleList(ar);
        SerializeModuleListMR(ar);
        SerializeLeftExtend(ar);
        break;
    case 8:
        SerializeCamSetting(ar);
        break;
    case 9:
        SerializePortSetting(ar);
        break;
    case 10:
        SerializePortSetting1(ar);
        break;
    case 11:
        SerializePortSetting2(ar);
        break;
    case 12:
        SerializeCanopenSetting(ar);
        break;
    case 13:
        SerializeEthSetting(ar);
        SerializeModbusTcpSetting(ar);
        break;
    case 14:
        SerializeEtherCATAxis(ar, 0);
        break;
    case 15:
        SerializeEtherCATAxisGroup(ar);
        break;
    case 16:
        SerializeEtherCATSetting(ar, 0);
        break;
    default:
        break;
    }
    ar.Close();
    return memory.Data();
}

int CSysBlockData::CompareData(const CSysBlockData& other, int group) const {
    // Writers adjust the record before writing; they work on copies so that neither object changes.
    CSysBlockData mine(*this, CloneTag{});
    CSysBlockData theirs(other, CloneTag{});
    // Both copies write the project-file form, so an object last used for an image can be compared
    // with one that was not.
    mine.m_bImage = 0;
    theirs.m_bImage = 0;
    // The copying constructor took over the file version; each copy now gets the product version
    // of its source, which decides how version-dependent sections are written.
    mine.SetProductVersion(GetProductVersion());
    theirs.SetProductVersion(other.GetProductVersion());
    QByteArray a, b;
    const int ok = platform::CatchArchiveErrors([&] {
        a = mine.GroupBytes(group);
        b = theirs.GroupBytes(group);
    });
    // A group that could not be written counts as different.
    return ok && a == b ? 1 : 0;
}
