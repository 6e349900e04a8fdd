#pragma once
// What the pages of the CANopen module sheet share, without widgets: the module's slaves by node id and by
// description file, the description's defaults of a PDO, the slaves' parameter flags and heartbeat
// numbering, and the D registers that carry the PDO data, assigned and checked over the module's two
// register tables.

#include "baslet/fieldbus/edslibrary.h"
#include "baslet/sysblock/commcanopen.h"

#include <QString>

#include <array>
#include <functional>
#include <memory>
#include <optional>

class IHardwareDobrin;

namespace canopenmodule {
inline constexpr int kMaxSlaves = 31;
inline constexpr int kMaxEntries = 8;  // mapped objects of one PDO
inline constexpr int kTableSize = 512; // entries of one register table
inline constexpr quint16 kNoRegister = 0xFFFF;
inline constexpr quint16 kMapBit = 0x200; // mapping object = communication object | 200h
} // namespace canopenmodule

// The group of a mapped object (index << 16 | sub << 8 | bits): "%X" for sub-index 0, else "%Xsub%X".
QString EdsMappedGroup(quint32 entry);
bool EdsHasGroup(CEdsCfgData& eds, const QString& group);
// The key's text in the group; false when either is missing.
bool EdsText(CEdsCfgData& eds, const QString& group, const QString& key, QString& value);
// The key's number in the group ("0x" from three characters hexadecimal); 0 when missing.
quint32 EdsNumber(CEdsCfgData& eds, const QString& group,
                  const QString& key = QStringLiteral("DefaultValue"));
// Whether the group's "AccessType" is "RW" in any letter case.
bool EdsReadWrite(CEdsCfgData& eds, const QString& group);
QString EdsProductName(CEdsCfgData& eds);
// Bits of a basic data type of the "DataType" key: 8, 16 or 32; 0 for a type without a length.
int EdsDataTypeBits(quint32 dataType);

// The PDOs of one direction of a slave (receive: data from the controller to the slave).
struct SlavePdos {
    std::array<tagPdoParam_Cfg, 4>& pdos;
    std::array<quint32, 4>& cobIds;
    quint32& flags;
    quint8& inUse;
    quint8& device;
};
SlavePdos PdosOf(tagSLAVEINFO& slave, bool receive);

tagSLAVEINFO* FindSlave(const CCommCanOpen& module, int nodeId);
// The first file of the library whose identity defaults equal the slave's.
CEdsCfgData* FindSlaveEds(const CEdsLibrary& library, const tagSLAVEINFO& slave);
// Gives the slave the lowest free node id and puts it at its place in the list; null when the list holds
// the most slaves already.
tagSLAVEINFO* InsertSlave(CCommCanOpen& module, std::unique_ptr<tagSLAVEINFO> slave);

// The defaults of a PDO; the index is its communication or its mapping object.
quint8 EdsDefaultTransType(CEdsCfgData& eds, quint16 index);
quint16 EdsDefaultInhibitTime(CEdsCfgData& eds, quint16 index);
quint16 EdsDefaultEventTimer(CEdsCfgData& eds, quint16 index);
// The default COB-ID that the parameter flags compare with: the predefined one for an empty, 0x0 or
// 0x80000000 default, the node plus the number of a "$NODEID" formula, 0 for any other text.
quint32 EdsDefaultCobId(CEdsCfgData& eds, const tagSLAVEINFO& slave, quint16 index);
// The COB-ID a slave's PDO gets from the file: the node plus the number of a "$NODEID" formula, else the
// predefined one; none for an object that is no PDO of the predefined set.
std::optional<quint32> EdsAssignedCobId(CEdsCfgData& eds, quint8 nodeId, quint16 index);

// Bits 4+k to 16+k of both flag words: where PDO k with entries differs from its defaults.
void UpdateParamFlags(tagSLAVEINFO& slave, CEdsCfgData& eds);
void CountPdosInUse(tagSLAVEINFO& slave);
void NumberHeartbeatSlaves(CCommCanOpen& module);

// Rebuilds both register tables over the slaves' PDOs, transmit first; without keep each entry gets the
// next register from the table's start register. From the first register the model refuses on, the entries
// keep theirs: false then. A null model accepts every register.
bool AssignEntryRegisters(CCommCanOpen& module, bool keep, IHardwareDobrin* hardware);
// 0 when every entry has a register of its own, else the entry's number counted from 1 over the transmit
// table and then the receive table.
int CheckEntryRegisters(const CCommCanOpen& module);

// A default mapping entry of a length that is no 8, 16 or 32 bits: its group and its low byte.
using BadEntryReport = std::function<void(const QString& group, quint8 length)>;
// Replaces the PDO's entries with its default mapping in the file (the first eight valid entries).
void LoadDefaultMapping(CEdsCfgData& eds, tagPdoParam_Cfg& pdo, const BadEntryReport& report);
// A new slave's identity, PDOs, default mappings and writable objects from its file.
void InitSlaveFromEds(tagSLAVEINFO& slave, CEdsCfgData& eds, const BadEntryReport& report);
// The PDO records and COB-IDs of the slave after its file; the mapped objects stay.
void RefreshSlavePdos(tagSLAVEINFO& slave, CEdsCfgData& eds);

// The node id that moves the slave to the nearest free id below (up) or above (down, at most 31); none
// when there is no free one.
std::optional<int> FreeNodeIdBeside(const CCommCanOpen& module, int nodeId, bool up);
// Gives the slave the new node id (COB-IDs follow) and its place in the list.
void RenumberSlave(CCommCanOpen& module, tagSLAVEINFO& slave, int nodeId);
