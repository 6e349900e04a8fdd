#pragma once
// Mapping objects into a slave's PDO and out of it, as the PDO page does: the object count the mapping
// object allows, the 64 bits of a PDO, the order (8-bit objects last so that they share words) and the D
// registers the PDO then occupies.

#include <QString>

#include <cstdint>

class CEdsProfile;
struct tagCanMapping;
struct tagCanPdo;

// How the network places the PDO's registers: the module master gives each object a word; with automatic
// assignment the PDOs take the next free registers of their direction, which nextFree holds.
struct PdoRegisterRule {
    bool bModuleMaster = false;
    bool bAutoAssign = false;
    std::uint16_t* pNextFree = nullptr;
};

enum class MappingResult { Added, TooManyObjects, TooManyBits };

// The objects the mapping object takes: "HighLimit" of its sub-index 0, 4 without it, at most 8.
int PdoMappingLimit(const CEdsProfile& eds, std::uint16_t mapIndex);
// position: where the entry went in the PDO's list.
MappingResult AddPdoMapping(tagCanPdo& pdo, const tagCanMapping& entry, int limit,
                            const PdoRegisterRule& rule, int* position = nullptr);
// Removes the object at position; the last one gone frees the registers and switches the PDO off.
void DeletePdoMapping(tagCanPdo& pdo, int position, const PdoRegisterRule& rule);
// A PDO that maps an object is switched on or off: bit 31 of the COB-ID says "not valid". False when it
// maps none.
bool TogglePdoValid(tagCanPdo& pdo);
// The low 28 bits of the COB-ID come from the text read as hexadecimal; the high four stay.
void SetPdoCobIdText(tagCanPdo& pdo, const QString& text);
