#pragma once

#include "baslet/elements/gvtitem.h"

#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>

#include <memory>
#include <vector>

class CArchive;

// The global variable table: owned rows in table order, indexed by upper-cased name and by upper-cased
// address. A row whose name or address changes must be moved in the index with UpdateNameMap or
// UpdateAddrMap (SetRowName and SetRowAddress do both steps).
class CGVTList {
public:
    CGVTList() = default;
    CGVTList(const CGVTList&) = delete;
    CGVTList& operator=(const CGVTList&) = delete;
    virtual ~CGVTList() = default;

    int GetSize() const { return static_cast<int>(m_rows.size()); }
    // Raises CInvalidArgException for an index outside 0 .. size - 1.
    CGVTItem* GetAt(int index) const;
    int IndexOf(const CGVTItem* row) const;

    // Appends the row (owned from now on); returns its index.
    int Add(std::unique_ptr<CGVTItem> row);
    void AddElemToEnd(int count);
    void InsertElemAt(int index);
    // Inserts the row and count - 1 copies of it at index (clamped to the table).
    void InsertAt(int index, std::unique_ptr<CGVTItem> row, int count = 1);
    // Takes the row out of the table and its indexes; null for an index outside the table.
    [[nodiscard]] std::unique_ptr<CGVTItem> RemoveAt(int index);
    void ReleaseAll();
    // Exchanges the rows and indexes of two tables.
    void Swap(CGVTList& other) noexcept;

    void UpdateAddrMap(const QString& oldAddress, CGVTItem* row);
    void UpdateNameMap(const QString& oldName, CGVTItem* row);
    void SetRowName(int index, const QString& name);
    void SetRowAddress(int index, const QString& address);

    // Bit 0x01 on every row whose upper-cased name occurs twice or more or is reserved, cleared on the
    // others; empty names are left unmarked.
    void CheckNameUnique(const QStringList& reserved);
    // Bit 0x10 on every row whose non-empty upper-cased address occurs twice or more, cleared on the others.
    void CheckAddressUnique();

    // Names the first row of the address that has a valid address and replaces its low four check bits;
    // a new row when the address has none. 0 for an empty address or when none of its rows is valid.
    int SetNameByAddress(const QString& address, const QString& name, int nameBits);
    // The same for the comment; a new row gets an empty name and check bits 0. False for an empty address.
    bool SetCommByAddr(const QString& address, const QString& comment);
    // The name of the first row of the address and that row's check bits; 0 and name unchanged when none.
    int GetNameByAddress(const QString& address, QString& name) const;
    // 1 and the name of the first row with a valid name and that address; 0, name unchanged, otherwise.
    int FindNameByAddress(const QString& address, QString& name) const;
    // 1 and the address of the first row with a valid name and address of that name; 0, unchanged, else.
    int FindAddressByName(const QString& symbol, QString& address) const;
    bool GetCommFromAddr(const QString& address, QString& comment) const;
    void GetAddrAndSymbolList(QStringList* addresses, QStringList* symbols, QStringList* comments) const;
    int CompareData(const CGVTList& other) const;

    // Row count, then per row name, address, comment and check bits (32-bit). Loading replaces the rows
    // only once the whole table was read.
    void Serialize(CArchive& ar);

private:
    static QString Key(const QString& text) { return text.trimmed().toUpper(); }
    void Index(CGVTItem* row);
    void Unindex(CGVTItem* row, const QString& name, const QString& address);
    // Rows filed under the key, in table order.
    QList<CGVTItem*> RowsOf(const QHash<QString, QList<CGVTItem*>>& map, const QString& key) const;

    std::vector<std::unique_ptr<CGVTItem>> m_rows;
    QHash<QString, QList<CGVTItem*>> m_nameMap;
    QHash<QString, QList<CGVTItem*>> m_addrMap;
};
