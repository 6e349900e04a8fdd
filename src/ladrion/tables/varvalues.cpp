/*
 * Moves values between user variables and the controller through records that are built the same
 * way for both directions. MakeVarValueRecord resolves an item to its record, RunBatches groups
 * records and passes them to the write or read call, and FindVarValue finds a value again by
 * rebuilding the item's key. A lookup should therefore be given the table that the read was given,
 * or the name may resolve to a different key.
 */
#include "ladrion/tables/varvalues.h"

#include "ladrion/shell/commlink.h"
#include "ladrion/shell/mainframe.h"
#include "ladrion/shell/tamberlinapp.h"

#include "baslet/core/datamanagecenter.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "baslet/elements/varitem.h"

#include <functional>

namespace {

// The element areas of an address from D on hold words (X 0, Y 1, M 2, S 3, D 4, R 5, W 6).
constexpr quint32 kFirstWordArea = 4;

// Collects the records of the items into batches and hands each full one, and the rest at the end, to
// send; stops at the first batch send refuses.
bool RunBatches(const std::vector<const CVarItem*>& items, const CCustomVarData* table, bool forWrite,
                const std::function<bool(CSoftAddrMap&)>& send) {
    CSoftAddrMap batch;
    for (const CVarItem* item : items) {
        std::unique_ptr<tagSoftAddr> record = item ? MakeVarValueRecord(*item, table, forWrite) : nullptr;
        if (!record)
            continue;
        // The key is taken while record still holds the object, since release() leaves record
        // empty.
        const QString key = record->GetKey();
        batch.SetAt(key, record.release());
        // The test follows the insertion, so a full batch goes out with 201 records when the limit
        // is 200.
        if (batch.GetCount() > kValueBatchLimit) {
            const bool sent = send(batch);
            // Freed before the result is looked at, so a refused batch is cleaned up as well.
            batch.FreeAllElements();
            if (!sent)
                return false;
        }
    }
    // With nothing left over, send is not called and the result is true, also when no item gave a
    // record.
    const bool sent = batch.IsEmpty() || send(batch);
    batch.FreeAllElements();
    return sent;
}

} // namespace

std::unique_ptr<tagSoftAddr> MakeVarValueRecord(const CVarItem& item, const CCustomVarData* table,
                                                bool forWrite) {
    CDataManageCenter* hub = theApp.GetDataCenter();
    const CCustomVarData* all = hub ? hub->GetAllVarData() : nullptr;
    // An empty merged set is handled as a missing one, which makes table the first place to look
    // instead of the second.
    if (all && all->GetCount() == 0)
        all = nullptr;
    if ((!all && !table) || item.m_strFullName.isEmpty())
        return nullptr;
    tagOperand operand;
    operand.m_strText = item.m_strFullName;
    if (CCustomVarData::GetOperandData(operand, all ? all : table, all ? table : nullptr) !=
            OPERAND_RESOLVED ||
        operand.m_dwDataType == ZQM_DATA_ARRAY || operand.m_dwDataType == ZQM_DATA_STRUCT)
        return nullptr;
    // An empty text is a value of its own for a STRING; for other types it means there is nothing
    // to write.
    if (forWrite && (operand.m_dwDataType == ZQM_DATA_POINTER ||
                     (item.m_strNewValue.isEmpty() && operand.m_dwDataType != ZQM_DATA_STRING)))
        return nullptr;
    auto record = std::make_unique<tagSoftAddr>();
    // A variable bound to an element is that element in the controller: it travels as the element.
    if (QString element = CVarItem::GetElemByAddr(operand.m_dwAddr, 1); !element.isEmpty()) {
        // The top byte of the address is its area. A BOOL in a word area needs a bit, so D10 is
        // sent as D10.0, while M5 in area 2 stays M5.
        if (operand.m_dwDataType == ZQM_DATA_BOOL && (operand.m_dwAddr >> 24) >= kFirstWordArea &&
            !element.contains(u'.'))
            element += u".0"_qs;
        record->m_strName = element;
        record->m_strKeyAddr = element;
        record->m_nDataType = int(operand.m_dwDataType);
    } else {
        operand.FillSoftAddr(*record);
    }
    record->m_strSymbol = item.m_strFullName;
    if (forWrite)
        record->m_strValue = item.m_strNewValue;
    return record;
}

QString VarValueKey(const CVarItem& item, const CCustomVarData* table) {
    // Built as for reading, so a POINTER or an item without a new value can have a key too.
    const std::unique_ptr<tagSoftAddr> record = MakeVarValueRecord(item, table, false);
    return record ? record->GetKey() : QString();
}

bool WriteVarValues(const std::vector<const CVarItem*>& items, const CCustomVarData* table) {
    return RunBatches(items, table, true, [](CSoftAddrMap& batch) {
        return CommLink().WriteElemValueWait(batch) == COMM_RESULT_DONE;
    });
}

bool ReadVarValues(const std::vector<const CVarItem*>& items, const CCustomVarData* table,
                   CSoftAddrMap& values) {
    return RunBatches(items, table, false, [&values](CSoftAddrMap& batch) {
        CSoftAddrMap read;
        if (!ReadElemValuesWait(batch, read))
            return false;
        // The entries are copied because read lasts for one batch only, while values collects them
        // from every batch read.
        for (const auto& [key, entry] : read)
            values.SetAt(key, new tagSoftAddr(*entry));
        return true;
    });
}

bool CollectVarValues(const std::vector<const CVarItem*>& items, const CCustomVarData* table,
                      CMonitElemBuffer& buffer) {
    CSoftAddrMap map;
    for (const CVarItem* item : items) {
        if (std::unique_ptr<tagSoftAddr> record = item ? MakeVarValueRecord(*item, table, false) : nullptr) {
            const QString key = record->GetKey();
            map.SetAt(key, record.release());
        }
    }
    // If no item gives a record, the buffer and its status are left untouched.
    if (map.IsEmpty())
        return false;
    buffer.m_nStatus = 0;
    return buffer.WriteMonitBuf(map, 0) != 0;
}

const tagSoftAddr* FindVarValue(const CVarItem& item, const CCustomVarData* table,
                                const CSoftAddrMap& values) {
    if (item.IsArray() || item.IsStructType())
        return nullptr;
    const QString key = VarValueKey(item, table);
    const tagSoftAddr* entry = key.isEmpty() ? nullptr : values.Find(key);
    // An entry may be in the map without having been updated; it then counts as no value.
    return entry && entry->m_bUpdated ? entry : nullptr;
}
