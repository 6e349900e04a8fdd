#pragma once
// The framework's hash map, emulated where a file or a result depends on its iteration order.
//
// Order: bucket index ascending; within a bucket the most recently added key first. Storing a value
// under a key that is already present keeps the key's place. Buckets: 17 unless InitHashTable says
// otherwise.
//
// The buckets keep only that order: a key finds its entry through an index of its own, so that finding,
// adding and removing cost the same however long the chains grow (a diagram of 100,000 elements in 17
// buckets). Computing the order only when it is walked would cost a sort on every walk, and the maps
// are walked often.
//
// Bucket of an integral key (any integer or enumeration, taken as a signed 32-bit value k):
//   q = k / 127773, r = k % 127773 (truncating), h = 16807 r - 2836 q, plus 2147483647 when negative;
//   bucket = h mod bucket count.
// Bucket of a QString key (UTF-16 units u): h = 0, then h = h * 33 + u for each unit, modulo 2^32;
//   bucket = h mod bucket count.

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>
#include <list>
#include <type_traits>
#include <unordered_map>
#include <vector>

namespace platform {

inline quint32 HashKey(const QString& key) {
    quint32 h = 0;
    for (QChar unit : key)
        h = (h << 5) + h + unit.unicode();
    return h;
}

template <typename Key>
requires std::is_integral_v<Key> || std::is_enum_v<Key> quint32 HashKey(Key key) {
    const auto k = static_cast<std::int32_t>(static_cast<std::uint32_t>(key));
    const std::int64_t q = k / 127773;
    const std::int64_t r = k % 127773;
    std::int64_t h = 16807 * r - 2836 * q;
    if (h < 0)
        h += 2147483647;
    return static_cast<quint32>(h);
}

} // namespace platform

template <typename Key, typename Value> class CMap {
public:
    static constexpr unsigned kDefaultHashTableSize = 17;

    struct Entry {
        const Key key;
        Value value;
    };

    explicit CMap(unsigned hashTableSize = kDefaultHashTableSize)
        : m_tableSize(hashTableSize ? hashTableSize : 1) {}
    // The index points into the buckets: a copy indexes its own.
    CMap(const CMap& other)
        : m_tableSize(other.m_tableSize), m_count(other.m_count), m_buckets(other.m_buckets) {
        RebuildIndex();
    }
    CMap& operator=(const CMap& other) {
        if (this != &other) {
            CMap copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    CMap(CMap&&) noexcept = default;
    CMap& operator=(CMap&&) noexcept = default;

    // Sets the bucket count. A map that already holds entries is rebuilt; entries that share a bucket
    // afterwards keep their relative order.
    void InitHashTable(unsigned hashTableSize) {
        std::vector<std::list<Entry>> old = std::move(m_buckets);
        m_buckets.clear();
        m_tableSize = hashTableSize ? hashTableSize : 1;
        const qsizetype count = m_count;
        m_count = 0;
        if (count == 0)
            return;
        m_buckets.resize(m_tableSize);
        // Re-adding from the last entry to the first leaves the earlier entries in front.
        for (auto bucket = old.rbegin(); bucket != old.rend(); ++bucket) {
            for (auto entry = bucket->rbegin(); entry != bucket->rend(); ++entry)
                BucketOf(entry->key).push_front(Entry{entry->key, std::move(entry->value)});
        }
        m_count = count;
        RebuildIndex();
    }
    unsigned GetHashTableSize() const { return m_tableSize; }

    qsizetype GetCount() const { return m_count; }
    qsizetype GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The value stored under key, or null.
    Value* Find(const Key& key) {
        Entry* entry = FindEntry(key);
        return entry ? &entry->value : nullptr;
    }
    const Value* Find(const Key& key) const { return const_cast<CMap*>(this)->Find(key); }
    bool Contains(const Key& key) const { return Find(key) != nullptr; }
    bool Lookup(const Key& key, Value& value) const {
        const Value* found = Find(key);
        if (found)
            value = *found;
        return found != nullptr;
    }

    // The value under key, added with a default value first when absent.
    Value& operator[](const Key& key) {
        if (Entry* entry = FindEntry(key))
            return entry->value;
        if (m_buckets.empty())
            m_buckets.resize(m_tableSize);
        std::list<Entry>& bucket = BucketOf(key);
        bucket.emplace_front(Entry{key, Value{}});
        m_index.emplace(key, bucket.begin());
        ++m_count;
        return bucket.front().value;
    }
    void SetAt(const Key& key, Value value) { (*this)[key] = std::move(value); }

    bool RemoveKey(const Key& key) {
        const auto found = m_index.find(key);
        if (found == m_index.end())
            return false;
        BucketOf(key).erase(found->second);
        m_index.erase(found);
        if (--m_count == 0)
            m_buckets.clear();
        return true;
    }
    void RemoveAll() {
        m_buckets.clear();
        m_index.clear();
        m_count = 0;
    }

    // Iteration in the framework's order.
    template <bool Const> class Iterator {
    public:
        using Buckets =
            std::conditional_t<Const, const std::vector<std::list<Entry>>, std::vector<std::list<Entry>>>;
        using ListIt = std::conditional_t<Const, typename std::list<Entry>::const_iterator,
                                          typename std::list<Entry>::iterator>;
        using value_type = Entry;
        using reference = std::conditional_t<Const, const Entry&, Entry&>;
        using pointer = std::conditional_t<Const, const Entry*, Entry*>;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        Iterator() = default;
        Iterator(Buckets* buckets, size_t bucket) : m_buckets(buckets), m_bucket(bucket) {
            if (m_bucket < m_buckets->size())
                m_it = (*m_buckets)[m_bucket].begin();
            SkipEmpty();
        }
        reference operator*() const { return *m_it; }
        pointer operator->() const { return &*m_it; }
        Iterator& operator++() {
            ++m_it;
            SkipEmpty();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const {
            return m_bucket == other.m_bucket && (m_bucket == End() || m_it == other.m_it);
        }

    private:
        size_t End() const { return m_buckets ? m_buckets->size() : 0; }
        void SkipEmpty() {
            while (m_bucket < m_buckets->size() && m_it == (*m_buckets)[m_bucket].end()) {
                if (++m_bucket < m_buckets->size())
                    m_it = (*m_buckets)[m_bucket].begin();
            }
        }
        Buckets* m_buckets = nullptr;
        size_t m_bucket = 0;
        ListIt m_it{};
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    iterator begin() { return iterator(&m_buckets, 0); }
    iterator end() { return iterator(&m_buckets, m_buckets.size()); }
    const_iterator begin() const { return const_iterator(&m_buckets, 0); }
    const_iterator end() const { return const_iterator(&m_buckets, m_buckets.size()); }

    QList<Key> Keys() const {
        QList<Key> keys;
        keys.reserve(m_count);
        for (const Entry& entry : *this)
            keys.append(entry.key);
        return keys;
    }

private:
    using Node = typename std::list<Entry>::iterator;
    struct IndexHash {
        size_t operator()(const Key& key) const {
            if constexpr (std::is_same_v<Key, QString>)
                return qHash(key);
            else
                return std::hash<Key>()(key);
        }
    };

    std::list<Entry>& BucketOf(const Key& key) { return m_buckets[platform::HashKey(key) % m_tableSize]; }
    Entry* FindEntry(const Key& key) {
        const auto found = m_index.find(key);
        return found == m_index.end() ? nullptr : &*found->second;
    }
    void RebuildIndex() {
        m_index.clear();
        m_index.reserve(static_cast<size_t>(m_count));
        for (std::list<Entry>& bucket : m_buckets) {
            for (auto node = bucket.begin(); node != bucket.end(); ++node)
                m_index.emplace(node->key, node);
        }
    }

    unsigned m_tableSize;
    qsizetype m_count = 0;
    std::vector<std::list<Entry>> m_buckets; // empty while the map is empty, like the framework's
    std::unordered_map<Key, Node, IndexHash> m_index;
};
