/*
 * Holds the rows of a monitor table as one flat, ordered list in which structs and arrays are
 * unfolded: the level of a row tells its depth, and the members of a variable lie directly below
 * it at level 2 and more. Unfolding inserts such a run and folding erases it, so both depend on
 * that order. A new member row carries just the name its variable item had; UpdateVarName then
 * builds the full path from the rows above and has to run after members were inserted.
 */
#include "baslet/elements/elemmonarray.h"

#include "baslet/elements/elementtypes.h"
#include "baslet/elements/varitem.h"
#include "platform/archive.h"
#include "platform/exceptions.h"

namespace {

int DefaultDisplay(int dataType) {
    if (dataType == ZQM_DATA_BOOL) {
        return DISPLAY_BINARY;
    }
    return dataType == ZQM_DATA_POINTER ? DISPLAY_HEX : DISPLAY_DECIMAL;
}

// Rows a file may hold; a larger count marks a damaged file.
constexpr quint32 kMaxRows = 0x100000;

} // namespace

CElemMonItem* CElemMonArray::GetAt(int index) const {
    return index >= 0 && index < GetSize() ? m_items[size_t(index)].get() : nullptr;
}

void CElemMonArray::RemoveAt(int index) {
    if (index >= 0 && index < GetSize()) {
        m_items.erase(m_items.begin() + index);
    }
}

void CElemMonArray::Initialize() {
    if (GetSize() > kInitialRows - 1) {
        return;
    }
    AddElemtoEnd(kInitialRows - GetSize());
}

void CElemMonArray::AddElemtoEnd(int count) {
    for (int i = 0; i < count; ++i) {
        m_items.push_back(std::make_unique<CElemMonItem>());
    }
}

void CElemMonArray::AddElemAt(int index) {
    const int at = qBound(0, index, GetSize());
    m_items.insert(m_items.begin() + at, std::make_unique<CElemMonItem>());
}

int CElemMonArray::AddElem(const QString& name, int dataType) {
    for (const auto& item : m_items) {
        if (item->GetVarName() == name && item->GetDataType() == dataType) {
            return 0;
        }
    }
    auto item = std::make_unique<CElemMonItem>();
    item->SetElemName(name);
    item->SetDataType(dataType);
    item->SetDisplayType(DefaultDisplay(dataType));
    m_items.push_back(std::move(item));
    return 1;
}

void CElemMonArray::DeleteStructOrArray(int index) {
    if (index < 0) {
        return;
    }
    // Index is the first member row, not the variable itself: with levels 1, 2, 3, 2, 1 and index
    // 1 the rows 1 to 3 go. Past the end the range is empty and nothing is erased.
    auto end = m_items.begin() + qMin(index, GetSize());
    while (end != m_items.end() && (*end)->GetLevel() >= 2) {
        ++end;
    }
    m_items.erase(m_items.begin() + qMin(index, GetSize()), end);
}

void CElemMonArray::AddStructOrArray(int& index, const CVarItem* var, int depth) {
    if (var == nullptr) {
        return;
    }
    for (int m = 0; m < var->GetMemberCount(); ++m) {
        const CVarItem* member = var->GetMember(m);
        // The members of a hidden member are passed over too, since the descent comes later.
        if (member == nullptr || member->m_bHidden) {
            continue;
        }
        auto item = std::make_unique<CElemMonItem>();
        item->SetMemberName(member->m_strName);
        item->SetDataType(member->GetZQMDataType());
        item->SetDisplayType(DefaultDisplay(item->GetDataType()));
        item->SetLevel(depth);
        index = qBound(0, index, GetSize());
        m_items.insert(m_items.begin() + index, std::move(item));
        // Step past the row before descending, so members of members land right below it: a member
        // at 3 with two members of its own puts them at 4 and 5, and the next one at 6.
        ++index;
        AddStructOrArray(index, member, depth + 1);
    }
}

void CElemMonArray::UpdateVarName() {
    // The nearest row above of each level: the parent of a row of level n is the last row of level n - 1.
    std::vector<const CElemMonItem*> parents;
    for (const auto& item : m_items) {
        const int level = item->GetLevel();
        if (level >= 2 && level - 1 < int(parents.size()) && parents[size_t(level - 1)] != nullptr) {
            const CElemMonItem* parent = parents[size_t(level - 1)];
            const QString own = item->GetMemberName();
            const qsizetype dot = own.lastIndexOf(QLatin1Char('.'));
            // Without a dot lastIndexOf gives -1 and the whole name stays. Taking just the last
            // part lets the method run again on finished names: under "S", both "a" and "S.a" give
            // "S.a".
            QString part = own.mid(dot + 1);
            // Under the array "S.Tab" the name "Tab[2]" becomes "S.Tab[2]".
            if (parent->GetDataType() == ZQM_DATA_ARRAY && part.contains(QLatin1Char('['))) {
                item->SetMemberName(parent->GetVarName() + part.mid(part.lastIndexOf(QLatin1Char('['))));
            } else {
                item->SetMemberName(parent->GetVarName() + QLatin1Char('.') + part);
            }
        }
        if (int(parents.size()) <= level) {
            parents.resize(size_t(level) + 1, nullptr);
        }
        parents[size_t(level)] = item.get();
        // Drop deeper levels, so a row can't take a parent from a variable further up: after
        // levels 1, 2, 3 a new level 1 leaves entries 0 and 1 only.
        parents.resize(size_t(level) + 1);
    }
}

int CElemMonArray::CompareData(const CElemMonArray& other) const {
    if (GetSize() != other.GetSize()) {
        return 0;
    }
    for (int i = 0; i < GetSize(); ++i) {
        if (!(*m_items[size_t(i)] == *other.m_items[size_t(i)])) {
            return 0;
        }
    }
    return 1;
}

void CElemMonArray::Serialize(CArchive& ar) {
    if (ar.IsStoring()) {
        ar.WriteCount(quint32(m_items.size()));
        for (const auto& item : m_items) {
            item->Serialize(ar);
        }
        return;
    }
    m_items.clear();
    const quint32 count = ar.ReadCount();
    // Checked before any row is made; the table is already empty when this throws.
    if (count > kMaxRows) {
        throw CArchiveException(CArchiveException::badIndex, ar.m_strFileName);
    }
    for (quint32 i = 0; i < count; ++i) {
        auto item = std::make_unique<CElemMonItem>();
        item->Serialize(ar);
        m_items.push_back(std::move(item));
    }
}
