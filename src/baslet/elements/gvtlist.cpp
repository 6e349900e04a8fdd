/*
 * Keeps the rows of a symbol table in a vector of owning pointers and finds them through two
 * hashes, keyed by trimmed, upper-cased name and address. The hashes hold plain pointers to the
 * rows, which stay valid through insertions and swaps because the vector shifts only its owning
 * pointers. A row is filed when it is inserted and unfiled when it is taken out; a changed name or
 * address must be refiled under its new key. Lookups go through RowsOf, which puts duplicates back
 * in table order, and some then skip rows by their check bits.
 */
#include "baslet/elements/gvtlist.h"

#include "platform/archive.h"
#include "platform/exceptions.h"

#include <QSet>

#include <algorithm>

namespace {

// Erases the key along with its last row, so a key that is present has at least one row and the
// size of its list is the number of duplicates.
void RemoveFrom(QHash<QString, QList<CGVTItem*>>& map, const QString& key, CGVTItem* row) {
    const auto it = map.find(key);
    if (it == map.end())
        return;
    it->removeOne(row);
    if (it->isEmpty())
        map.erase(it);
}

} // namespace

CGVTItem* CGVTList::GetAt(int index) const {
    if (index < 0 || index >= GetSize())
        throw CInvalidArgException(QStringLiteral("global variable row %1 of %2").arg(index).arg(GetSize()));
    return m_rows[index].get();
}

// A linear search by identity, not by content; -1 for a row of another table.
int CGVTList::IndexOf(const CGVTItem* row) const {
    for (int i = 0; i < GetSize(); ++i)
        if (m_rows[i].get() == row)
            return i;
    return -1;
}

// Blank names and addresses are not filed, so rows without them are not duplicates of each other.
void CGVTList::Index(CGVTItem* row) {
    if (!Key(row->GetName()).isEmpty())
        m_nameMap[Key(row->GetName())].append(row);
    if (!Key(row->GetAddress()).isEmpty())
        m_addrMap[Key(row->GetAddress())].append(row);
}

void CGVTList::Unindex(CGVTItem* row, const QString& name, const QString& address) {
    RemoveFrom(m_nameMap, Key(name), row);
    RemoveFrom(m_addrMap, Key(address), row);
}

// The hash lists are in filing order: a row renamed later goes to the end even if it is row 0.
// Duplicates are therefore sorted by their table index. The result is a copy, so callers may
// refile rows while they walk it.
QList<CGVTItem*> CGVTList::RowsOf(const QHash<QString, QList<CGVTItem*>>& map, const QString& key) const {
    QList<CGVTItem*> rows = map.value(Key(key));
    if (rows.size() > 1) {
        std::vector<std::pair<int, CGVTItem*>> ordered;
        for (CGVTItem* row : rows)
            ordered.emplace_back(IndexOf(row), row);
        std::sort(ordered.begin(), ordered.end());
        rows.clear();
        for (const auto& [index, row] : ordered)
            rows.append(row);
    }
    return rows;
}

int CGVTList::Add(std::unique_ptr<CGVTItem> row) {
    InsertAt(GetSize(), std::move(row));
    return GetSize() - 1;
}

void CGVTList::AddElemToEnd(int count) {
    for (int i = 0; i < count; ++i)
        Add(std::make_unique<CGVTItem>());
}

void CGVTList::InsertElemAt(int index) {
    InsertAt(index, std::make_unique<CGVTItem>());
}

// Each insertion at the same index pushes the earlier ones down, so the row itself, inserted last,
// ends up at index with its copies behind it. With index 2 and count 3 the row becomes row 2 and
// the copies rows 3 and 4.
void CGVTList::InsertAt(int index, std::unique_ptr<CGVTItem> row, int count) {
    if (!row || count < 1)
        return;
    index = std::clamp(index, 0, GetSize());
    for (int i = 1; i < count; ++i) {
        auto copy = std::make_unique<CGVTItem>(*row);
        Index(copy.get());
        m_rows.insert(m_rows.begin() + index, std::move(copy));
    }
    // Filed before the move, which leaves the pointer null.
    Index(row.get());
    m_rows.insert(m_rows.begin() + index, std::move(row));
}

std::unique_ptr<CGVTItem> CGVTList::RemoveAt(int index) {
    if (index < 0 || index >= GetSize())
        return nullptr;
    std::unique_ptr<CGVTItem> row = std::move(m_rows[index]);
    m_rows.erase(m_rows.begin() + index);
    // The row is unfiled by its current texts, so these must be the ones it was last filed under;
    // otherwise a hash would keep pointing to a row the caller now owns.
    Unindex(row.get(), row->GetName(), row->GetAddress());
    return row;
}

void CGVTList::ReleaseAll() {
    m_nameMap.clear();
    m_addrMap.clear();
    m_rows.clear();
}

void CGVTList::Swap(CGVTList& other) noexcept {
    m_rows.swap(other.m_rows);
    m_nameMap.swap(other.m_nameMap);
    m_addrMap.swap(other.m_addrMap);
}

// Call it after the row has its new address, with the address it was filed under before. A change
// of letter case alone removes the row and appends it again under the same key.
void CGVTList::UpdateAddrMap(const QString& oldAddress, CGVTItem* row) {
    RemoveFrom(m_addrMap, Key(oldAddress), row);
    if (!Key(row->GetAddress()).isEmpty())
        m_addrMap[Key(row->GetAddress())].append(row);
}

void CGVTList::UpdateNameMap(const QString& oldName, CGVTItem* row) {
    RemoveFrom(m_nameMap, Key(oldName), row);
    if (!Key(row->GetName()).isEmpty())
        m_nameMap[Key(row->GetName())].append(row);
}

void CGVTList::SetRowName(int index, const QString& name) {
    CGVTItem* row = GetAt(index);
    // The old name is copied before it is overwritten, since it is the only way to the row's
    // present place in the hash.
    const QString old = row->GetName();
    row->SetName(name);
    UpdateNameMap(old, row);
}

void CGVTList::SetRowAddress(int index, const QString& address) {
    CGVTItem* row = GetAt(index);
    const QString old = row->GetAddress();
    row->SetAddress(address);
    UpdateAddrMap(old, row);
}

// Reserved names get the same key form as the rows, so letter case and outer blanks do not matter.
// Only bit 0x01 changes: check bits 0x10 become 0x11 on a duplicate name.
void CGVTList::CheckNameUnique(const QStringList& reserved) {
    QSet<QString> reservedKeys;
    for (const QString& name : reserved)
        reservedKeys.insert(Key(name));
    for (const auto& row : m_rows) {
        const QString key = Key(row->GetName());
        const bool bad = !key.isEmpty() && (m_nameMap.value(key).size() > 1 || reservedKeys.contains(key));
        row->SetCheckResult(bad ? row->GetCheckResult() | kGvtNameDuplicate
                                : row->GetCheckResult() & ~kGvtNameDuplicate);
    }
}

// "d100" and " D100 " share a key, so both rows are marked and HasValidAddress turns false for
// both. Edits do not refresh the marks; they hold as of the last run.
void CGVTList::CheckAddressUnique() {
    for (const auto& row : m_rows) {
        const QString key = Key(row->GetAddress());
        const bool bad = !key.isEmpty() && m_addrMap.value(key).size() > 1;
        row->SetCheckResult(bad ? row->GetCheckResult() | kGvtAddressDuplicate
                                : row->GetCheckResult() & ~kGvtAddressDuplicate);
    }
}

int CGVTList::SetNameByAddress(const QString& address, const QString& name, int nameBits) {
    const QString key = Key(address);
    if (key.isEmpty())
        return 0;
    const QList<CGVTItem*> rows = RowsOf(m_addrMap, key);
    if (rows.isEmpty()) {
        // The new row stores the trimmed, upper-cased address, not the text as passed, and takes
        // only the low four of the bits.
        Add(std::make_unique<CGVTItem>(name, key, QString(), nameBits & kGvtNameBits));
        return 1;
    }
    for (CGVTItem* row : rows) {
        if (!row->HasValidAddress())
            continue;
        const QString old = row->GetName();
        row->SetName(name);
        UpdateNameMap(old, row);
        row->SetCheckResult((row->GetCheckResult() & ~kGvtNameBits) | (nameBits & kGvtNameBits));
        return 1;
    }
    return 0;
}

// Comments are not indexed, so no refiling is needed. Also false when the address has rows but
// each has an address mark.
bool CGVTList::SetCommByAddr(const QString& address, const QString& comment) {
    const QString key = Key(address);
    if (key.isEmpty())
        return false;
    const QList<CGVTItem*> rows = RowsOf(m_addrMap, key);
    if (rows.isEmpty()) {
        Add(std::make_unique<CGVTItem>(QString(), key, comment));
        return true;
    }
    for (CGVTItem* row : rows) {
        if (row->HasValidAddress()) {
            row->SetComment(comment);
            return true;
        }
    }
    return false;
}

// Takes the first row whatever its marks, so 0 can also mean a row that was found without marks.
int CGVTList::GetNameByAddress(const QString& address, QString& name) const {
    const QList<CGVTItem*> rows = RowsOf(m_addrMap, address);
    if (rows.isEmpty())
        return 0;
    name = rows.first()->GetName();
    return rows.first()->GetCheckResult();
}

// Stricter than GetNameByAddress: rows with an empty or marked name, or a marked address, are
// passed over.
int CGVTList::FindNameByAddress(const QString& address, QString& name) const {
    for (CGVTItem* row : RowsOf(m_addrMap, address)) {
        if (row->HasValidName() && row->HasValidAddress()) {
            name = row->GetName();
            return 1;
        }
    }
    return 0;
}

int CGVTList::FindAddressByName(const QString& symbol, QString& address) const {
    for (CGVTItem* row : RowsOf(m_nameMap, symbol)) {
        if (row->HasValidName() && row->HasValidAddress()) {
            address = row->GetAddress();
            return 1;
        }
    }
    return 0;
}

bool CGVTList::GetCommFromAddr(const QString& address, QString& comment) const {
    const QList<CGVTItem*> rows = RowsOf(m_addrMap, address);
    if (rows.isEmpty())
        return false;
    comment = rows.first()->GetComment();
    return true;
}

// A null list is skipped. The lists are appended to, not cleared, and get one entry each per valid
// row, so equal positions belong together when they start out empty.
void CGVTList::GetAddrAndSymbolList(QStringList* addresses, QStringList* symbols,
                                    QStringList* comments) const {
    for (const auto& row : m_rows) {
        if (!row->HasValidName() || !row->HasValidAddress())
            continue;
        if (addresses)
            addresses->append(row->GetAddress());
        if (symbols)
            symbols->append(row->GetName());
        if (comments)
            comments->append(row->GetComment());
    }
}

// Texts are compared exactly, letter case and row order included; check bits are ignored.
int CGVTList::CompareData(const CGVTList& other) const {
    if (GetSize() != other.GetSize())
        return 0;
    for (int i = 0; i < GetSize(); ++i) {
        const CGVTItem& a = *m_rows[i];
        const CGVTItem& b = *other.m_rows[i];
        if (a.GetName() != b.GetName() || a.GetAddress() != b.GetAddress() ||
            a.GetComment() != b.GetComment())
            return 0;
    }
    return 1;
}

void CGVTList::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(quint32(m_rows.size()));
        for (const auto& row : m_rows)
            ar << row->GetName() << row->GetAddress() << row->GetComment() << qint32(row->GetCheckResult());
        return;
    }
    const quint32 count = ar.ReadCount();
    // Rows are collected in locals first, so an exception while reading leaves the present table
    // as it was. After the swap the old rows are deleted with the local table.
    std::vector<std::unique_ptr<CGVTItem>> rows;
    for (quint32 i = 0; i < count; ++i) {
        QString name, address, comment;
        qint32 bits = 0;
        ar >> name >> address >> comment >> bits;
        rows.push_back(std::make_unique<CGVTItem>(name, address, comment, bits));
    }
    CGVTList loaded;
    for (auto& row : rows)
        loaded.Add(std::move(row));
    Swap(loaded);
}
