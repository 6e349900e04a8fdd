#pragma once
// The entries one mapping direction of a bus axis offers, shared by all lists of that direction: none
// first, then each PDO entry as its mapping word with its name, shown as "0x%08X-name". Setting the same
// entries again leaves the lists untouched, so redisplaying a mapping only reselects.

#include <QAbstractListModel>
#include <QList>
#include <QString>

class CAxisMappingModel : public QAbstractListModel {
public:
    struct Entry {
        quint32 word;
        QString name;
        bool operator==(const Entry&) const = default;
    };

    using QAbstractListModel::QAbstractListModel;

    void SetEntries(QList<Entry> entries);
    // The row of the word; 0 (none) when no entry has it.
    int RowOf(quint32 word) const;

    int rowCount(const QModelIndex& parent = {}) const override;
    // The text, and the word as the item data.
    QVariant data(const QModelIndex& index, int role) const override;

private:
    QList<Entry> m_entries;
};
