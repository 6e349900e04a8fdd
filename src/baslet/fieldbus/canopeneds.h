#pragma once
// CANopen slaves from their device description (EDS) files in the library folder: a new slave filled from
// its file, an existing one refreshed, the drive set-up of a CiA 402 drive, the writable objects as start-up
// entries, and the search of the library for a slave's file by its identity. Each operation reads a file
// once (CEdsProfile); a missing file, section or key reads as empty text or 0.

#include <QString>

#include <cstdint>
#include <vector>

class CEdsProfile;
class CanopenData;
struct tagCanAxis;
struct tagCanSdo;
struct tagCanSlave;

// Bits of a CANopen data type code: the 8-, 16- and 32-bit integers; 0 for any other type.
int GetDataTypeBits(std::uint32_t dataType);
// The device picture the slave record keeps: "DeviceInfo" "BmpType" as a number, 4 without the key.
qint32 GetEdsBmpType(const CEdsProfile& eds);
qint32 GetEdsBmpType(const QString& path);

// Section names of an object ("%X") and of one of its sub-indices ("%Xsub%X").
QString EdsObjectSection(std::uint32_t index);
QString EdsSubSection(std::uint32_t index, std::uint32_t sub);
// The section that describes sub-index sub: the sub-object when the object has sub-indices, else the object.
QString EdsEntrySection(const CEdsProfile& eds, std::uint32_t index, std::uint32_t sub);

// Pulses per unit of the axis: (pulses per revolution x gear numerator) / (gear denominator x travel per
// revolution), the second product a 32-bit unsigned one, the quotient in single precision.
float CanopenPulseFactor(const tagCanAxis& axis);
// value x factor truncated toward zero to 64 bits, its low 32 bits; 0 when that is no number.
std::uint32_t CanopenScaledValue(qint32 value, float factor);

// Fills a new slave whose node id and file name are set from its file in the library folder: identity,
// texts, picture, SYNC support, restore names, supervision defaults, heartbeat consumers, up to four
// receive and four transmit PDOs of "OptionalObjects" with their default mapping, and, with the network's
// automatic registers on, their D registers after the network's used ones.
void InitSlaveFromEds(tagCanSlave& slave, const QString& libraryFolder, const CanopenData& network);
void InitSlaveFromEds(tagCanSlave& slave, const CEdsProfile& eds, const CanopenData& network);
// Reads an existing slave's texts, defaults and data types from its file again.
void RefreshSlaveFromEds(tagCanSlave& slave, const QString& libraryFolder);
void RefreshSlaveFromEds(tagCanSlave& slave, const CEdsProfile& eds);
// Appends an enabled start-up entry of kind 1 for every writable application object (above 0x1FFF) that
// the object list section names.
void AddEdsObjectSdos(const CEdsProfile& eds, const QString& section, std::vector<tagCanSdo>& entries);
// A CiA 402 drive (device type's low 16 bits 402) gets its drive flag and the homing entries (kind 2) its
// file describes.
void SetupDriveObjects(tagCanSlave& slave, const CEdsProfile& eds);

// The path of the slave's file: its stored name when that is a plain name of a library file, else the first
// library file (by name) of the slave's vendor id, product code and revision (-1: any), whose name the
// slave takes; empty when none matches.
QString FindSlaveEdsFile(tagCanSlave& slave, const QString& libraryFolder);
// Every slave without its file searches the library once listed: found, it takes the file's name,
// revision, product name and picture; not found, it is "Unknown" with picture 4 and no file. True when a
// link was repaired, which a network taken over from the module never reports (its slaves without start-up
// entries get the drive set-up instead).
bool RelinkEdsFiles(CanopenData& network, const QString& libraryFolder);
