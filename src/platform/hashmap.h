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
// Layout: entries lie in a few blocks that double in size (a handful of allocations; an entry never moves,
// so pointers to values stay valid), linked to their bucket neighbours by number; removed ones are reused.
// The index is one flat table of entry numbers (with the key itself, when of 32 bits) with open addressing;
// runs of 64 neighbouring integral keys (the cells of a diagram row) share a stretch of it.
//
// Bucket of an integral key (any integer or enumeration, taken as a signed 32-bit value k):
//   q = k / 127773, r = k % 127773 (truncating), h = 16807 r - 2836 q, plus 2147483647 when negative;
//   bucket = h mod bucket count.
// Bucket of a QString key (UTF-16 units u): h = 0, then h = h * 33 + u for each unit, modulo 2^32;
//   bucket = h mod bucket count.

#include <QHashFunctions>
#include <QList>
#include <QString>

#include <algorithm>
#include <bit>
#include <cstdint>
#include <memory>
#include <optional>
#include <type_traits>
#include <utility>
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
    using Index = std::uint32_t;
    static constexpr Index kNone = ~Index(0);

public:
    static constexpr unsigned kDefaultHashTableSize = 17;

    struct Entry {
        const Key key;
        Value value;
    };

    explicit CMap(unsigned hashTableSize = kDefaultHashTableSize)
        : m_tableSize(hashTableSize ? hashTableSize : 1) {}
    CMap(const CMap& other)
        : m_tableSize(other.m_tableSize), m_count(other.m_count), m_used(other.m_used), m_free(other.m_free),
          m_heads(other.m_heads), m_cells(other.m_cells) {
        for (Index block = 0; block < other.m_blocks.size(); ++block) {
            m_blocks.push_back(std::make_unique<Slot[]>(BlockSize(block)));
            for (Index i = 0; i < BlockSize(block); ++i) {
                const Slot& from = other.m_blocks[block][i];
                Slot& to = m_blocks[block][i];
                if (from.entry)
                    to.entry.emplace(*from.entry);
                to.next = from.next;
                to.prev = from.prev;
            }
        }
    }
    CMap& operator=(const CMap& other) {
        if (this != &other) {
            CMap copy(other);
            *this = std::move(copy);
        }
        return *this;
    }
    // A map moved from is empty.
    CMap(CMap&& other) noexcept : m_tableSize(other.m_tableSize) { Swap(other); }
    CMap& operator=(CMap&& other) noexcept {
        CMap moved(std::move(other));
        Swap(moved);
        return *this;
    }

    // Sets the bucket count. A map that already holds entries is rebuilt; entries that share a bucket
    // afterwards keep their relative order.
    void InitHashTable(unsigned hashTableSize) {
        std::vector<Index> order;
        order.reserve(static_cast<size_t>(m_count));
        for (Index head : m_heads) {
            for (Index i = head; i != kNone; i = At(i).next)
                order.push_back(i);
        }
        m_tableSize = hashTableSize ? hashTableSize : 1;
        m_heads.clear();
        if (order.empty())
            return;
        m_heads.assign(m_tableSize, kNone);
        // Re-adding from the last entry to the first leaves the earlier entries in front.
        for (auto i = order.rbegin(); i != order.rend(); ++i)
            LinkFront(*i);
    }
    unsigned GetHashTableSize() const { return m_tableSize; }

    qsizetype GetCount() const { return m_count; }
    qsizetype GetSize() const { return m_count; }
    bool IsEmpty() const { return m_count == 0; }

    // The value stored under key, or null.
    Value* Find(const Key& key) {
        const Index slot = SlotOf(key);
        return slot == kNone ? nullptr : &At(slot).entry->value;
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
        const Index hash = IndexHash(key);
        if (m_cells.empty())
            m_cells.assign(kFirstBlock * 2, Cell{});
        size_t cell = FindCell(key, hash);
        if (m_cells[cell].slot != kNone)
            return At(m_cells[cell].slot).entry->value;
        if (m_count + 1 > static_cast<qsizetype>(m_cells.size() / 2)) {
            Grow();
            cell = FindCell(key, hash);
        }
        const Index slot = NewSlot();
        At(slot).entry.emplace(Entry{key, Value{}});
        m_cells[cell] = Cell{Tag(key, hash), slot};
        if (m_heads.empty())
            m_heads.assign(m_tableSize, kNone);
        LinkFront(slot);
        ++m_count;
        return At(slot).entry->value;
    }
    void SetAt(const Key& key, Value value) { (*this)[key] = std::move(value); }

    bool RemoveKey(const Key& key) {
        const Ticket slot = Detach(key);
        if (slot == kNoTicket)
            return false;
        Free(slot);
        return true;
    }

    // Re-keying many entries as removing them all and then adding each again in turn would, without a
    // copy of any value: Detach takes the entry of a key out of the map (neither found nor walked any
    // more) and returns its ticket, kNoTicket when the key is absent; Attach files it again under a key.
    // A ticket not attached again keeps its value until the map is emptied.
    using Ticket = std::uint32_t;
    static constexpr Ticket kNoTicket = ~Ticket(0);
    Ticket Detach(const Key& key) {
        if (m_cells.empty())
            return kNoTicket;
        const size_t cell = FindCell(key, IndexHash(key));
        const Index slot = m_cells[cell].slot;
        if (slot == kNone)
            return kNoTicket;
        EraseCell(cell);
        Unlink(slot);
        if (--m_count == 0)
            m_heads.clear();
        return slot;
    }
    // Under a key that is present, the value replaces the one stored there, which keeps its place.
    Value& Attach(Ticket ticket, const Key& key) {
        Value value = std::move(At(ticket).entry->value);
        Free(ticket); // the slot that the key takes when it is absent
        return (*this)[key] = std::move(value);
    }

    // Every value in the map's order, moved out, and its key in keys when given; the map is left empty
    // with the room of its entries kept, for filling it again.
    std::vector<Value> TakeAll(std::vector<Key>* keys = nullptr) {
        std::vector<Value> values;
        values.reserve(static_cast<size_t>(m_count));
        if (keys != nullptr) {
            keys->clear();
            keys->reserve(static_cast<size_t>(m_count));
        }
        for (Entry& entry : *this) {
            values.push_back(std::move(entry.value));
            if (keys != nullptr)
                keys->push_back(entry.key);
        }
        for (Index slot = 0; slot < m_used; ++slot)
            At(slot).entry.reset();
        std::fill(m_cells.begin(), m_cells.end(), Cell{});
        m_heads.clear();
        m_count = 0;
        m_used = 0;
        m_free = kNone;
        return values;
    }
    // Files every entry under newKeyOf(its key), as TakeAll and then adding each value again in the map's
    // order would, but with every entry kept where it lies: a later walk in memory order still reads the
    // entries, and what they point to, in the order they were made. No two entries may get one key.
    template <class NewKey> void RekeyAll(NewKey newKeyOf) {
        std::vector<Index> order;
        order.reserve(static_cast<size_t>(m_count));
        for (Index head : m_heads) {
            for (Index i = head; i != kNone; i = At(i).next)
                order.push_back(i);
        }
        std::fill(m_cells.begin(), m_cells.end(), Cell{});
        ForEachSlot([this, &newKeyOf](Index slot, std::optional<Entry>& entry) {
            const Key key = newKeyOf(entry->key);
            Value value = std::move(entry->value);
            entry.emplace(Entry{key, std::move(value)});
            m_cells[FindCell(key, IndexHash(key))] = Cell{Tag(key, IndexHash(key)), slot};
        });
        std::fill(m_heads.begin(), m_heads.end(), kNone);
        for (const Index slot : order)
            LinkFront(slot);
    }
    void RemoveAll() {
        m_blocks.clear();
        m_heads.clear();
        m_cells.clear();
        m_count = 0;
        m_used = 0;
        m_free = kNone;
    }

    // Iteration in the framework's order.
    template <bool Const> class Iterator {
    public:
        using Map = std::conditional_t<Const, const CMap, CMap>;
        using value_type = Entry;
        using reference = std::conditional_t<Const, const Entry&, Entry&>;
        using pointer = std::conditional_t<Const, const Entry*, Entry*>;
        using difference_type = std::ptrdiff_t;
        using iterator_category = std::forward_iterator_tag;

        Iterator() = default;
        Iterator(Map* map, size_t bucket) : m_map(map), m_bucket(bucket) {
            if (m_bucket < m_map->m_heads.size())
                m_slot = m_map->m_heads[m_bucket];
            SkipEmpty();
        }
        reference operator*() const { return *m_map->At(m_slot).entry; }
        pointer operator->() const { return &**this; }
        Iterator& operator++() {
            m_slot = m_map->At(m_slot).next;
            SkipEmpty();
            return *this;
        }
        Iterator operator++(int) {
            Iterator old = *this;
            ++*this;
            return old;
        }
        bool operator==(const Iterator& other) const {
            return m_bucket == other.m_bucket && m_slot == other.m_slot;
        }

    private:
        void SkipEmpty() {
            while (m_slot == kNone && m_bucket < m_map->m_heads.size()) {
                if (++m_bucket < m_map->m_heads.size())
                    m_slot = m_map->m_heads[m_bucket];
            }
        }
        Map* m_map = nullptr;
        size_t m_bucket = 0;
        Index m_slot = kNone;
    };
    using iterator = Iterator<false>;
    using const_iterator = Iterator<true>;

    iterator begin() { return iterator(this, 0); }
    iterator end() { return iterator(this, m_heads.size()); }
    const_iterator begin() const { return const_iterator(this, 0); }
    const_iterator end() const { return const_iterator(this, m_heads.size()); }

    // Calls visit(entry) for every entry in the order the entries lie in memory, which is about the
    // order they were added in: a walk whose result does not depend on the map's order reads the entries,
    // and what they point to when they were made in turn, in a stream rather than in bucket order.
    template <class Visit> void ForEachStored(Visit visit) {
        ForEachSlot([&visit](Index, std::optional<Entry>& entry) { visit(*entry); });
    }
    template <class Visit> void ForEachStored(Visit visit) const {
        const_cast<CMap*>(this)->ForEachStored([&visit](const Entry& entry) { visit(entry); });
    }

    QList<Key> Keys() const {
        QList<Key> keys;
        keys.reserve(m_count);
        for (const Entry& entry : *this)
            keys.append(entry.key);
        return keys;
    }

private:
    // An entry and its neighbours in its bucket; a free slot links to the next free one.
    struct Slot {
        std::optional<Entry> entry;
        Index next = kNone;
        Index prev = kNone;
    };
    // Integral keys of 32 bits at most are kept in the index itself: a lookup compares them there and
    // reads no entry but the one it finds.
    static constexpr bool kKeyInCell =
        (std::is_integral_v<Key> || std::is_enum_v<Key>)&&sizeof(Key) <= sizeof(std::uint32_t);
    // A place of the index: the entry's number, kNone when unused, and its tag: the key itself when
    // kKeyInCell, else the hash that placed it.
    struct Cell {
        Index tag = 0;
        Index slot = kNone;
    };
    static Index Tag(const Key& key, Index hash) {
        if constexpr (kKeyInCell)
            return static_cast<Index>(key);
        else
            return hash;
    }
    static Index Home(const Cell& c) {
        if constexpr (kKeyInCell)
            return IndexHash(static_cast<Key>(c.tag));
        else
            return c.tag;
    }
    static constexpr Index kFirstBlock = 8;

    // Calls visit(slot number, entry) for every slot in use, in memory order.
    template <class Visit> void ForEachSlot(Visit visit) {
        for (size_t block = 0; block < m_blocks.size(); ++block) {
            const Index first = kFirstBlock * ((Index(1) << block) - 1);
            const Index count = std::min(BlockSize(block), m_used > first ? m_used - first : 0);
            for (Index i = 0; i < count; ++i) {
                if (std::optional<Entry>& entry = m_blocks[block][i].entry)
                    visit(first + i, entry);
            }
        }
    }

    // Block b holds kFirstBlock * 2^b slots and begins at slot kFirstBlock * (2^b - 1).
    static Index BlockSize(size_t block) { return kFirstBlock << block; }
    Slot& At(Index slot) const {
        const Index block = static_cast<Index>(std::bit_width(slot / kFirstBlock + 1) - 1);
        return m_blocks[block][slot - kFirstBlock * ((Index(1) << block) - 1)];
    }
    void Free(Index slot) {
        At(slot).entry.reset();
        At(slot).next = m_free;
        m_free = slot;
    }
    Index NewSlot() {
        if (m_free != kNone) {
            const Index slot = m_free;
            m_free = At(slot).next;
            return slot;
        }
        if (m_used == kFirstBlock * ((Index(1) << m_blocks.size()) - 1))
            m_blocks.push_back(std::make_unique<Slot[]>(BlockSize(m_blocks.size())));
        return m_used++;
    }

    void LinkFront(Index slot) {
        Index& head = m_heads[platform::HashKey(At(slot).entry->key) % m_tableSize];
        At(slot).prev = kNone;
        At(slot).next = head;
        if (head != kNone)
            At(head).prev = slot;
        head = slot;
    }
    void Unlink(Index slot) {
        const Slot& s = At(slot);
        if (s.prev != kNone)
            At(s.prev).next = s.next;
        else
            m_heads[platform::HashKey(s.entry->key) % m_tableSize] = s.next;
        if (s.next != kNone)
            At(s.next).prev = s.prev;
    }

    static Index IndexHash(const Key& key) {
        if constexpr (std::is_same_v<Key, QString>) {
            return static_cast<Index>((std::uint64_t(qHash(key)) * 0x9E3779B97F4A7C15ull) >> 32);
        } else {
            const auto k = static_cast<std::uint64_t>(key);
            return static_cast<Index>((((k >> 6) * 0x9E3779B97F4A7C15ull) >> 38) << 6 | (k & 63));
        }
    }
    // The cell that holds key, or the free cell where it would go; the index is not empty.
    size_t FindCell(const Key& key, Index hash) const {
        const size_t mask = m_cells.size() - 1;
        for (size_t cell = hash & mask;; cell = (cell + 1) & mask) {
            const Cell& c = m_cells[cell];
            if (c.slot == kNone)
                return cell;
            if constexpr (kKeyInCell) {
                if (c.tag == Tag(key, hash))
                    return cell;
            } else if (c.tag == hash && At(c.slot).entry->key == key) {
                return cell;
            }
        }
    }
    Index SlotOf(const Key& key) const {
        return m_cells.empty() ? kNone : m_cells[FindCell(key, IndexHash(key))].slot;
    }
    void Grow() {
        std::vector<Cell> old = std::move(m_cells);
        m_cells.assign(old.size() * 2, Cell{});
        const size_t mask = m_cells.size() - 1;
        for (const Cell& c : old) {
            if (c.slot == kNone)
                continue;
            size_t cell = Home(c) & mask;
            while (m_cells[cell].slot != kNone)
                cell = (cell + 1) & mask;
            m_cells[cell] = c;
        }
    }
    // Empties a cell and moves later cells of its run back, so that no search stops short of its key.
    void EraseCell(size_t hole) {
        const size_t mask = m_cells.size() - 1;
        for (size_t cell = (hole + 1) & mask; m_cells[cell].slot != kNone; cell = (cell + 1) & mask) {
            const size_t home = Home(m_cells[cell]) & mask;
            if (((cell - home) & mask) >= ((cell - hole) & mask)) {
                m_cells[hole] = m_cells[cell];
                hole = cell;
            }
        }
        m_cells[hole] = Cell{};
    }

    void Swap(CMap& other) noexcept {
        std::swap(m_tableSize, other.m_tableSize);
        std::swap(m_count, other.m_count);
        std::swap(m_used, other.m_used);
        std::swap(m_free, other.m_free);
        m_blocks.swap(other.m_blocks);
        m_heads.swap(other.m_heads);
        m_cells.swap(other.m_cells);
    }

    unsigned m_tableSize;
    qsizetype m_count = 0;
    Index m_used = 0;     // slots handed out, free ones included
    Index m_free = kNone; // first free slot
    std::vector<std::unique_ptr<Slot[]>> m_blocks;
    std::vector<Index> m_heads; // first entry of each bucket; empty while the map is empty
    std::vector<Cell> m_cells;  // the index, a power of two long, at most half full
};
