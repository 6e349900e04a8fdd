#pragma once
// Ordered set of 32-bit keys (ascending), the start set of an SFC element map.

#include <cstddef>
#include <cstdint>
#include <set>
#include <utility>

class CKeySet {
public:
    using iterator = std::set<std::uint32_t>::const_iterator;

    std::pair<iterator, bool> insert(std::uint32_t key) { return m_keys.insert(key); }
    std::size_t erase(std::uint32_t key) { return m_keys.erase(key); }
    iterator find(std::uint32_t key) const { return m_keys.find(key); }
    void clear() { m_keys.clear(); }
    std::size_t size() const { return m_keys.size(); }
    iterator begin() const { return m_keys.begin(); }
    iterator end() const { return m_keys.end(); }

private:
    std::set<std::uint32_t> m_keys;
};
