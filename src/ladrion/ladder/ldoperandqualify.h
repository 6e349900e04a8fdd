#pragma once
// Which operand records of a ladder element the online commands offer: what may be written or forced,
// what is forced and may be released, and the names that go to a monitor table.

#include <QList>
#include <QPair>
#include <QString>

#include <memory>
#include <vector>

class CForceTable;
class IHardwareDobrin;
struct tagSoftAddr;

using OperandRecords = std::vector<std::unique_ptr<tagSoftAddr>>;

// True when the record may be written (force false) or forced: X and Y are read in decimal, constants,
// unresolved operands, variables without a fixed element and read-only elements never qualify. The
// force table (may be null) must accept a force.
bool QualifiesForSetting(const tagSoftAddr& record, bool force, const CForceTable* forces,
                         IHardwareDobrin* hardware);
bool AnyQualifiesForSetting(const OperandRecords& records, bool force, const CForceTable* forces,
                            IHardwareDobrin* hardware);
// True when one of the records is forced in the table.
bool AnyForced(const OperandRecords& records, const CForceTable& forces);
// True when a record names an element or a variable (what a monitor table can take).
bool HasMonitorableRecord(const OperandRecords& records);
// The names and types a monitor table takes from the records. In a function block or function
// (instancePrefix "instance.") local names are expanded: "#*" to "*" + prefix, "#" to the prefix.
QList<QPair<QString, int>> MonitorTableEntries(const OperandRecords& records, const QString& instancePrefix);
