/*
 * Lets a chart element be found by its address or its symbol although it is filed once, under the
 * upper-case text it holds when inserted. The work lies in the queries: they build an address form
 * and a symbol form of the text and try both, so an entry under S20 also answers to the symbol the
 * table gives for S20. The table is the one shared through CSFCElemBase; without it both forms are
 * just the upper-case text.
 */
#include "baslet/sfc/sfcaddrmultimap.h"

#include "baslet/sfc/sfcelement.h"

QString CSFCAddrMultiMap::AddressForm(const QString& text) {
    QString form = text;
    CSFCElemBase::TranStepString(form, true);
    return form.toUpper();
}

QString CSFCAddrMultiMap::SymbolForm(const QString& text) {
    QString form = text;
    CSFCElemBase::TranStepString(form, false);
    return form.toUpper();
}

CSFCAddrMultiMap::Map::const_iterator CSFCAddrMultiMap::FindEntry(const QString& key,
                                                                  const CSFCElementPtr& elem) const {
    // Different elements may share a key, so the range is searched for this very element.
    auto [first, last] = m_map.equal_range(key);
    for (auto it = first; it != last; ++it) {
        if (it->second == elem)
            return it;
    }
    return m_map.end();
}

CSFCAddrMultiMap::Map::iterator CSFCAddrMultiMap::FindEntry(const QString& key, const CSFCElementPtr& elem) {
    auto found = std::as_const(*this).FindEntry(key, elem);
    // Erasing an empty range removes nothing but returns a mutable iterator to the same entry.
    return found == m_map.cend() ? m_map.end() : m_map.erase(found, found);
}

bool CSFCAddrMultiMap::Insert(const CSFCElementPtr& elem) {
    if (!elem || !elem->IsUniqueAddress() || IsExist(elem))
        return false;
    m_map.emplace(elem->GetSoftAddr(false, nullptr).toUpper(), elem);
    return true;
}

// The keys come from the text held now, so remove an element before giving it an unrelated
// address; its old entry would not be found afterwards.
bool CSFCAddrMultiMap::Remove(const CSFCElementPtr& elem) {
    if (!elem || !elem->IsUniqueAddress())
        return false;
    const QString text = elem->GetSoftAddr(false, nullptr);
    bool removed = false;
    for (const QString& key : {AddressForm(text), SymbolForm(text)}) {
        auto it = FindEntry(key, elem);
        if (it != m_map.end()) {
            m_map.erase(it);
            removed = true;
        }
    }
    return removed;
}

bool CSFCAddrMultiMap::IsExist(const QString& text) const {
    return m_map.count(AddressForm(text)) != 0 || m_map.count(SymbolForm(text)) != 0;
}

bool CSFCAddrMultiMap::IsExist(const CSFCElementPtr& elem) const {
    if (!elem)
        return false;
    const QString text = elem->GetSoftAddr(false, nullptr);
    return FindEntry(AddressForm(text), elem) != m_map.end() ||
           FindEntry(SymbolForm(text), elem) != m_map.end();
}

unsigned CSFCAddrMultiMap::Count(const QString& text) const {
    const QString address = AddressForm(text);
    const QString symbol = SymbolForm(text);
    // Equal forms name the same entries; adding both would count one step twice.
    auto count = m_map.count(address);
    if (symbol != address)
        count += m_map.count(symbol);
    return static_cast<unsigned>(count);
}

bool CSFCAddrMultiMap::FindFirstValue(const QString& text, CSFCElementPtr& out) const {
    for (const QString& key : {AddressForm(text), SymbolForm(text)}) {
        auto it = m_map.find(key);
        if (it != m_map.end()) {
            out = it->second;
            return true;
        }
    }
    return false;
}
