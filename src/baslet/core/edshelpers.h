#pragma once
// Reading values of CANopen device description (EDS) files, which are INI files.

#include <QString>

#include <cstdint>

class CEdsProfile;

// The value of the key in the section (both compared without regard to case, first section of that name),
// trimmed and without enclosing quotes, at most 254 characters; "" when the file, section or key is missing.
// The file's text is read as CEdsCfgData reads it (g_EdsLines), through one CEdsProfile.
QString g_GetEdsText(const QString& section, const QString& key, const QString& file);
QString g_GetEdsText(const QString& section, const QString& key, const CEdsProfile& eds);
// The number of a "$NODEID" formula such as "$NODEID+384", "$NODEID + 0x180" or "0x180+$NODEID" (a plain
// number as well): decimal unless it has a "0x" prefix, any letter case, read up to its first character
// that is no digit; 0 when there is none.
std::uint32_t g_EdsFormulaNumber(const QString& text);
// The default COB-ID of a PDO of the node: "DefaultValue" of section "%Xsub1" of the communication index,
// "$NODEID" forms resolved with the node id, bit 31 cleared; the CANopen default when the value's low 28
// bits are 0 (0x200 + 0x100 n + node for index 0x1400 + n, 0x180 + 0x100 n + node for 0x1800 + n, else 4095).
std::uint32_t g_GetPdoId(std::uint8_t nodeId, std::uint16_t index, const QString& file);
std::uint32_t g_GetPdoId(std::uint8_t nodeId, std::uint16_t index, const CEdsProfile& eds);
// Access code of an access type text, compared without regard to case: "RO" and "CONST" 1, "WO" 2, "RW" 3,
// "RWR" 7, "RWW" 11, anything else 0.
std::uint16_t g_CheckRW(const QString& access);
