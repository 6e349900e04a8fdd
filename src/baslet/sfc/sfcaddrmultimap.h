#pragma once
// Index of a chart's steps and LAD blocks by soft address text (upper case); either the address or
// the symbol that stands for it finds an element.

#include "baslet/sfc/sfcelembase.h"

#include <QString>

#include <map>

class CSFCAddrMultiMap {
public:
    CSFCAddrMultiMap() = default;
    CSFCAddrMultiMap(const CSFCAddrMultiMap&) = default;
    CSFCAddrMultiMap& operator=(const CSFCAddrMultiMap&) = default;
    virtual ~CSFCAddrMultiMap() = default;

    // Steps and LAD blocks not yet entered, under the text they hold.
    bool Insert(const CSFCElementPtr& elem);
    // The first entry of the element under the address form, then the first under the symbol form.
    bool Remove(const CSFCElementPtr& elem);
    bool IsExist(const QString& text) const;
    bool IsExist(const CSFCElementPtr& elem) const;
    unsigned Count(const QString& text) const;
    bool FindFirstValue(const QString& text, CSFCElementPtr& out) const;
    void RemoveAll() { m_map.clear(); }
    unsigned Size() const { return static_cast<unsigned>(m_map.size()); }

private:
    using Map = std::multimap<QString, CSFCElementPtr>;
    static QString AddressForm(const QString& text);
    static QString SymbolForm(const QString& text);
    Map::iterator FindEntry(const QString& key, const CSFCElementPtr& elem);
    Map::const_iterator FindEntry(const QString& key, const CSFCElementPtr& elem) const;

    Map m_map;
};
