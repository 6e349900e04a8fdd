/*
 * Serves a flat list model with a fixed none row ahead of the stored entries, so entry i sits at
 * row i + 1.
 */
#include "ladrion/ethercat/axismappingmodel.h"

#include "ladrion/ethercat/axisfields.h"

#include "baslet/fieldbus/ethercatsetting.h"
#include "platform/formatter.h"

void CAxisMappingModel::SetEntries(QList<Entry> entries) {
    // A reset makes attached views lose their selection, so equal entries must not cause one.
    if (entries == m_entries)
        return;
    beginResetModel();
    m_entries = std::move(entries);
    endResetModel();
}

int CAxisMappingModel::RowOf(quint32 word) const {
    for (qsizetype i = 0; i < m_entries.size(); ++i)
        if (m_entries[i].word == word)
            return int(i + 1);
    return 0;
}

int CAxisMappingModel::rowCount(const QModelIndex& parent) const {
    return parent.isValid() ? 0 : int(m_entries.size() + 1);
}

QVariant CAxisMappingModel::data(const QModelIndex& index, int role) const {
    const int row = index.row();
    // Row size() is valid: with two entries the rows are 0 to 2.
    if (!index.isValid() || row < 0 || row > m_entries.size())
        return {};
    if (role == Qt::UserRole)
        return row == 0 ? tagEtherCATAxis::kUnmapped : m_entries[row - 1].word;
    if (role != Qt::DisplayRole && role != Qt::EditRole)
        return {};
    if (row == 0)
        return AxisText("210949");
    const Entry& entry = m_entries[row - 1];
    // Word 0x1A with the name Speed reads 0x0000001A-Speed; without a name the dash goes too.
    const QString text = platform::FormatText(u"0x%08X"_qs, entry.word);
    return entry.name.isEmpty() ? text : text + u'-' + entry.name;
}
