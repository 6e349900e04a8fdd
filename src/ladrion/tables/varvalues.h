#pragma once
// The values of user variables in the controller: each variable or member that names one value becomes an
// element record keyed by its data type and operand descriptor, and the records travel to the link in
// batches, synchronously on the user-interface thread, while the main frame's polling is paused
// (ScopedPollingPause).

#include "baslet/elements/softaddr.h"

#include <QString>

#include <memory>
#include <vector>

class CCustomVarData;
class CMonitElemBuffer;
class CSoftAddrMap;
class CVarItem;

// A batch goes to the link as soon as more than this many records wait.
inline constexpr int kValueBatchLimit = 200;

// The record of the item, resolved by its full name through the project's merged variable set, then the
// item's own table (the merged set is empty until it is built): the element (X and Y decimal) when the
// item lies at an element address, else its operand descriptor; null for a name that does not resolve and
// for arrays and structures as a whole. For writing also null for a
// POINTER and for an empty new value (unless a STRING); the record then carries the new value.
std::unique_ptr<tagSoftAddr> MakeVarValueRecord(const CVarItem& item, const CCustomVarData* table,
                                                bool forWrite);
// The record's key of the item; empty when the item has no record.
QString VarValueKey(const CVarItem& item, const CCustomVarData* table);

// Writes the new values of the items; false at the first batch the link does not complete (the batches
// before it stay written).
bool WriteVarValues(const std::vector<const CVarItem*>& items, const CCustomVarData* table);
// Reads the values of the items into values (the watch list of each batch written, then read); false at
// the first batch that fails, values holding the batches read before it.
bool ReadVarValues(const std::vector<const CVarItem*>& items, const CCustomVarData* table,
                   CSoftAddrMap& values);
// Adds the read records of the items to the monitor buffer (mode 0); false when nothing was added.
bool CollectVarValues(const std::vector<const CVarItem*>& items, const CCustomVarData* table,
                      CMonitElemBuffer& buffer);
// The value read for the item, when the map holds an updated one; null otherwise.
const tagSoftAddr* FindVarValue(const CVarItem& item, const CCustomVarData* table,
                                const CSoftAddrMap& values);
