#pragma once
// Containers of shared SFC element handles beside the chart: the ordered element map (grid order, with
// its leftmost element) and the identity set (distinct elements).

#include "baslet/sfc/sfcelembase.h"

#include <map>
#include <set>

class CArchive;
class CSFCElemList;

// Handles ordered by the address of the element they hold.
struct CSFCElemPtrLess {
    bool operator()(const CSFCElemPtr& a, const CSFCElemPtr& b) const { return a < b; }
};

// A position of an ordered container whose dereference gives the held handle.
template <class BaseIt, class Value> class CSFCElemIterator {
public:
    CSFCElemIterator() = default;
    explicit CSFCElemIterator(BaseIt it) : m_it(it) {}
    bool operator==(const CSFCElemIterator& other) const { return m_it == other.m_it; }
    const Value& operator*() const { return Deref(*m_it); }
    CSFCElemIterator& operator++() {
        ++m_it;
        return *this;
    }
    CSFCElemIterator& operator--() {
        --m_it;
        return *this;
    }

private:
    template <class Pair> static const Value& Deref(const Pair& pair) { return pair.second; }
    static const Value& Deref(const Value& value) { return value; }
    BaseIt m_it{};
};

class CSFCElemPtrMap {
public:
    using KeyOrder = std::map<uint32_t, CSFCElemPtr>;
    using Iterator = CSFCElemIterator<KeyOrder::const_iterator, CSFCElemPtr>;

    CSFCElemPtrMap() = default;
    explicit CSFCElemPtrMap(const CSFCElemList& list) { FromList(list); }
    CSFCElemPtrMap(const CSFCElemPtrMap&) = default;
    CSFCElemPtrMap& operator=(const CSFCElemPtrMap&) = default;
    virtual ~CSFCElemPtrMap() = default;

    virtual long ToList(CSFCElemList& list) const;
    virtual long FromList(const CSFCElemList& list);
    virtual unsigned Size() const { return static_cast<unsigned>(m_keyOrder.size()); }
    virtual bool First(CSFCElemPtr& out) const;
    virtual bool Next(const CSFCElemPtr& current, CSFCElemPtr& out) const;
    // False for an empty handle, an occupied cell or an element already present.
    virtual bool Insert(const CSFCElemPtr& elem);
    virtual bool IsExist(const CSFCElemPtr& elem) const { return m_identity.count(elem) != 0; }
    virtual bool Find(uint32_t key, CSFCElemPtr& out) const;
    virtual bool Remove(const CSFCElemPtr& elem);
    virtual void RemoveAll();
    // The records of the elements in key order, without count or kind; loading fills the present ones.
    virtual void Serialize(CArchive& ar);
    virtual bool GetLeftElem(CSFCElemPtr& out) const;

    Iterator Begin() const { return Iterator(m_keyOrder.begin()); }
    Iterator End() const { return Iterator(m_keyOrder.end()); }

private:
    KeyOrder m_keyOrder;
    std::map<CSFCElemPtr, uint32_t, CSFCElemPtrLess> m_identity;
    CSFCElemPtr m_leftmost;
};

class CSFCElemPtrSet {
public:
    using Entries = std::set<CSFCElemPtr, CSFCElemPtrLess>;
    using Iterator = CSFCElemIterator<Entries::const_iterator, CSFCElemPtr>;

    CSFCElemPtrSet() = default;
    explicit CSFCElemPtrSet(const CSFCElemList& list) { FromList(list); }
    CSFCElemPtrSet(const CSFCElemPtrSet&) = default;
    CSFCElemPtrSet& operator=(const CSFCElemPtrSet&) = default;
    virtual ~CSFCElemPtrSet() = default;

    virtual long ToList(CSFCElemList& list) const;
    // Adds to what is there; 0 for an empty list, else the set's size.
    virtual long FromList(const CSFCElemList& list);
    virtual unsigned Size() const { return static_cast<unsigned>(m_entries.size()); }
    virtual bool Insert(const CSFCElemPtr& elem);
    virtual bool Find(const CSFCElemPtr& elem) const { return m_entries.count(elem) != 0; }
    virtual bool Earse(const CSFCElemPtr& elem) { return m_entries.erase(elem) != 0; }
    virtual void Clear() { m_entries.clear(); }

    Iterator Begin() const { return Iterator(m_entries.begin()); }
    Iterator End() const { return Iterator(m_entries.end()); }

private:
    Entries m_entries;
};
