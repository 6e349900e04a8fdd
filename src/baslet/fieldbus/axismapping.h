#pragma once
// The CiA 402 mapping of a bus axis: which PDO entries of its slave drive the axis's 9 output and 12
// input words. A word holds index << 16 | sub-index << 8 | (bit length & 0xFF); all bits set: unmapped.

#include <QList>
#include <QString>

struct tagEtherCATAxis;
struct tagEtherCATSlave;
struct tagGroupPDO;
struct tagStartParam;

// The mapping word of a PDO entry.
quint32 AxisMappingWord(const tagStartParam& entry);
// Whether an assigned group (of that module, any group for an empty name) still holds the entry the
// word names; an unmapped word always is.
bool IsMappingWordPresent(const QList<tagGroupPDO>& groups, quint32 word, const QString& module);
// The module instance name of the axis's slot on a modular slave; empty for the device's own PDOs and
// for a slot past the slave's slots.
QString AxisSlotModule(const tagEtherCATSlave& slave, int slot);
// Maps the axis's words to the CiA 402 objects among the assigned PDOs of its slot: for a modular slave
// the objects moved by slot x the object-index offset. A word whose object is not found keeps its value;
// an object found twice maps the later entry.
void AutoMapAxis(const tagEtherCATSlave& slave, tagEtherCATAxis& axis);
