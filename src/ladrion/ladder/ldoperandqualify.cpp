/*
 * Decides which operand records the online commands may act on and which names a monitor table
 * gets. The functions over a whole list pass over null entries. Checks for writing, forcing and
 * releasing use a decimal copy of the name, while monitor entries keep the record's own name apart
 * from the expanded prefix.
 */
#include "ladrion/ladder/ldoperandqualify.h"

#include "baslet/core/dobrininterfaces.h"
#include "baslet/elements/elemaddress.h"
#include "baslet/elements/forcetable.h"
#include "baslet/elements/softaddr.h"

#include <algorithm>

bool QualifiesForSetting(const tagSoftAddr& record, bool force, const CForceTable* forces,
                         IHardwareDobrin* hardware) {
    // The base change rewrites the name in place, so it works on a copy: X10 is checked as X8 and
    // the caller's record stays as it was.
    tagSoftAddr decimal(record);
    if (record.m_bSkip || record.m_bNoFixedAddr || !g_fChangeAddrBase(decimal.m_strName, 8, 10))
        return false;
    if (hardware && hardware->IsReadOnlyElement(decimal.m_strName))
        return false;
    if (!CanForceOrWrite(decimal.m_strName, force ? 1 : 0))
        return false;
    return !force || !forces || forces->CanForce(decimal);
}

bool AnyQualifiesForSetting(const OperandRecords& records, bool force, const CForceTable* forces,
                            IHardwareDobrin* hardware) {
    return std::any_of(records.begin(), records.end(), [&](const std::unique_ptr<tagSoftAddr>& record) {
        return record && QualifiesForSetting(*record, force, forces, hardware);
    });
}

bool AnyForced(const OperandRecords& records, const CForceTable& forces) {
    return std::any_of(records.begin(), records.end(), [&](const std::unique_ptr<tagSoftAddr>& record) {
        if (!record || record->m_bSkip)
            return false;
        tagSoftAddr decimal(*record);
        g_fChangeAddrBase(decimal.m_strName, 8, 10);
        return forces.CanUnforce(decimal);
    });
}

bool HasMonitorableRecord(const OperandRecords& records) {
    return std::any_of(records.begin(), records.end(), [](const std::unique_ptr<tagSoftAddr>& record) {
        // A skipped record still counts when it is a variable; MonitorTableEntries applies the
        // same condition, so the two must change together.
        return record && (!record->m_bSkip || record->IsVariable());
    });
}

QList<QPair<QString, int>> MonitorTableEntries(const OperandRecords& records, const QString& instancePrefix) {
    QList<QPair<QString, int>> entries;
    for (const std::unique_ptr<tagSoftAddr>& record : records) {
        if (!record || (record->m_bSkip && !record->IsVariable()))
            continue;
        QString name = record->m_strName;
        if (!instancePrefix.isEmpty() && record->IsVariable()) {
            // "#*" has to be tested before "#", which it also starts with: with the prefix "fb.",
            // "#*p" becomes "*fb.p" and "#p" becomes "fb.p".
            if (name.startsWith(u"#*"))
                name = u'*' + instancePrefix + name.mid(2);
            else if (name.startsWith(u'#'))
                name = instancePrefix + name.mid(1);
        }
        entries.append({name, record->m_nDataType});
    }
    return entries;
}
