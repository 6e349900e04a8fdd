#pragma once
// A configured slave kept in line with its device description, and the bus axes a new axis-capable
// slave gets. Both take the device library folder, as the library lookups do.

#include <QString>

struct tagEtherCATCfg;
struct tagEtherCATSetting;
struct tagEtherCATSlave;

// With reload the description is read again unless it already is the slave's file. Then the slave takes
// the description's identity and its PDO lists follow the description's (and those of its slot modules):
// the description's order, a kept group with its own assignment and entries but the description's entry
// names, a new group unassigned, a vanished group dropped. 0 and the slave unchanged without a file.
int SyncSlaveWithDescription(tagEtherCATCfg& description, tagEtherCATSlave& slave, int reload,
                             const QString& libraryFolder);

// The bus axes of the slave just placed at position in the setting's slave list: one per filled slot of a
// modular slave, else one, each with the smallest free axis number and mapped to the drive's objects.
// Nothing when the setting "NoCreateAxis" is not 0, the slave cannot drive an axis, its description is
// not found or the axis numbers are used up.
void CreateSlaveAxes(tagEtherCATSlave& slave, tagEtherCATSetting& setting, int position,
                     const QString& libraryFolder);

// The vendor id of our own devices: the setting "EtherCATVendorId", else kOwnVendorId.
inline constexpr quint32 kOwnVendorId = 0x00004C44;
quint32 OwnVendorId();
