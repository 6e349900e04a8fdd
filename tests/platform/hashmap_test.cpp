#include "platform/hashmap.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <deque>
#include <random>
#include <vector>

namespace {

template <typename Key> QList<Key> Fill(CMap<Key, int>& map, const QList<Key>& keys) {
    for (const Key& key : keys)
        map.SetAt(key, 0);
    return map.Keys();
}

TEST(HashMap, IntegerKeysIterateInTheFrameworkOrder) {
    // Buckets with 17: 0->0, 1->11, 2->5, 3->16, 4->10, 5->4, 17->0, 18->11, 100->12, 65536->11, -1->14,
    // 0x7FFFFFFF->0.
    CMap<qint32, int> map;
    EXPECT_EQ(Fill<qint32>(map, {0, 1, 2, 3, 4, 5, 17, 18, 100, 65536, -1, 0x7FFFFFFF}),
              (QList<qint32>{0x7FFFFFFF, 17, 0, 5, 2, 4, 65536, 18, 1, 100, -1, 3}));
}

TEST(HashMap, UnsignedKeysHashAsSigned) {
    CMap<quint32, int> map;
    map.SetAt(0xFFFFFFFFu, 1);
    map.SetAt(3u, 2);
    map.SetAt(1u, 3);
    // 0xFFFFFFFF is -1: bucket 14; 3 -> 16; 1 -> 11.
    EXPECT_EQ(map.Keys(), (QList<quint32>{1u, 0xFFFFFFFFu, 3u}));
}

TEST(HashMap, InitHashTableChangesTheBuckets) {
    CMap<qint32, int> map;
    map.InitHashTable(3000);
    // Buckets with 3000: 1->1807, 2->614, 3->2421, 1000->1000, 70000->1000, 3001->1807.
    EXPECT_EQ(Fill<qint32>(map, {1, 2, 3, 1000, 70000, 3001}), (QList<qint32>{2, 70000, 1000, 3001, 1, 3}));

    // Rebuilding a filled map keeps keys that share a bucket in their previous order: with 17 buckets
    // 2->5, 1->11, 3001->14, so 1 stays before 3001 in their common bucket 1807.
    CMap<qint32, int> filled;
    EXPECT_EQ(Fill<qint32>(filled, {3001, 1, 2}), (QList<qint32>{2, 1, 3001}));
    filled.InitHashTable(3000);
    EXPECT_EQ(filled.Keys(), (QList<qint32>{2, 1, 3001}));
}

TEST(HashMap, StoreReplaceRemove) {
    CMap<qint32, QString> map;
    map.SetAt(1, QStringLiteral("a"));
    map.SetAt(18, QStringLiteral("b"));
    map.SetAt(1, QStringLiteral("c")); // replacing keeps the place behind 18
    EXPECT_EQ(map.Keys(), (QList<qint32>{18, 1}));
    EXPECT_EQ(map.GetCount(), 2);
    QString value;
    ASSERT_TRUE(map.Lookup(1, value));
    EXPECT_EQ(value, QStringLiteral("c"));
    EXPECT_TRUE(map.RemoveKey(18));
    EXPECT_FALSE(map.RemoveKey(18));
    EXPECT_FALSE(map.Lookup(18, value));
    map.SetAt(18, QStringLiteral("d")); // a re-added key goes in front again
    EXPECT_EQ(map.Keys(), (QList<qint32>{18, 1}));
    map.RemoveAll();
    EXPECT_TRUE(map.IsEmpty());
    EXPECT_EQ(map.begin(), map.end());
    EXPECT_EQ(map.Find(1), nullptr);
}

TEST(HashMap, StringKeysHaveAFixedOrder) {
    // h = h * 33 + unit: X0 2952 -> 11, Y0 2985 -> 10, M100 -> 6, D7800 -> 1, Main -> 8, Sub_1 -> 1, A 65
    // -> 14.
    CMap<QString, int> map;
    EXPECT_EQ(Fill<QString>(map, {"X0", "Y0", "M100", "D7800", "Main", "Sub_1", "A"}),
              (QList<QString>{"Sub_1", "D7800", "M100", "Main", "Y0", "X0", "A"}));
}

// Many adds, replacements, removals and re-keyings over few keys, so that the index's runs collide and
// close up again: the map agrees with a plain model of the buckets after every step, and so do its copy,
// what it was moved into, the values taken out, and the map rebuilt with other buckets.
TEST(HashMap, AgreesWithAPlainModelThroughManyChanges) {
    constexpr unsigned kBuckets = 17;
    std::vector<std::deque<std::pair<qint32, int>>> model(kBuckets);
    const auto modelKeys = [&model] {
        QList<qint32> keys;
        for (const auto& bucket : model)
            for (const auto& [key, value] : bucket)
                keys.append(key);
        return keys;
    };
    const auto modelSet = [&model](qint32 key, int value) {
        auto& bucket = model[platform::HashKey(key) % kBuckets];
        const auto held =
            std::find_if(bucket.begin(), bucket.end(), [key](const auto& e) { return e.first == key; });
        if (held != bucket.end())
            held->second = value;
        else
            bucket.emplace_front(key, value);
    };
    // Keys 64 apart, and neighbouring keys, which share runs of the index.
    const auto randomKey = [](std::mt19937& random) {
        return random() % 2 ? static_cast<qint32>(random() % 300) * 64 - 4000
                            : static_cast<qint32>(random() % 600) - 300;
    };
    CMap<qint32, int> map;
    std::mt19937 random(7);
    for (int step = 0; step < 20000; ++step) {
        const qint32 key = randomKey(random);
        auto& bucket = model[platform::HashKey(key) % kBuckets];
        const auto held =
            std::find_if(bucket.begin(), bucket.end(), [key](const auto& e) { return e.first == key; });
        const auto operation = random() % 6;
        if (operation < 2) {
            EXPECT_EQ(map.RemoveKey(key), held != bucket.end());
            if (held != bucket.end())
                bucket.erase(held);
        } else if (operation == 2) {
            const auto ticket = map.Detach(key);
            ASSERT_EQ((ticket != CMap<qint32, int>::kNoTicket), held != bucket.end());
            if (held != bucket.end()) {
                const int value = held->second;
                bucket.erase(held);
                const qint32 newKey = randomKey(random);
                EXPECT_EQ(map.Attach(ticket, newKey), value);
                modelSet(newKey, value);
            }
        } else {
            map.SetAt(key, step);
            modelSet(key, step);
        }
        if (step % 997 == 0) {
            ASSERT_EQ(map.Keys(), modelKeys()) << "step " << step;
            for (const auto& b : model)
                for (const auto& [k, value] : b)
                    ASSERT_NE(map.Find(k), nullptr);
            const CMap<qint32, int> copy(map);
            EXPECT_EQ(copy.Keys(), map.Keys());
            CMap<qint32, int> moved(std::move(map));
            EXPECT_TRUE(map.IsEmpty());
            map = std::move(moved);
        }
        ASSERT_EQ(map.GetCount(), modelKeys().size());
        const int* found = map.Find(key);
        ASSERT_EQ(found != nullptr,
                  std::any_of(bucket.begin(), bucket.end(), [key](const auto& e) { return e.first == key; }));
    }
    std::vector<int> values;
    for (const auto& bucket : model)
        for (const auto& [key, value] : bucket) {
            EXPECT_EQ(*map.Find(key), value);
            values.push_back(value);
        }
    // A walk in memory order meets every entry once, with its value.
    std::vector<std::pair<qint32, int>> stored, held;
    map.ForEachStored([&stored](const CMap<qint32, int>::Entry& e) { stored.emplace_back(e.key, e.value); });
    for (const auto& bucket : model)
        held.insert(held.end(), bucket.begin(), bucket.end());
    std::sort(stored.begin(), stored.end());
    std::sort(held.begin(), held.end());
    EXPECT_EQ(stored, held);
    CMap<qint32, int> taken(map);
    std::vector<qint32> takenKeys;
    EXPECT_EQ(taken.TakeAll(&takenKeys), values);
    EXPECT_EQ(QList<qint32>(takenKeys.begin(), takenKeys.end()), modelKeys());
    EXPECT_TRUE(taken.IsEmpty());
    EXPECT_EQ(taken.Find(values.empty() ? 0 : map.Keys().front()), nullptr);
    taken.SetAt(5, 1);
    EXPECT_EQ(taken.Keys(), QList<qint32>{5});
    // Rebuilt with other buckets: keys that meet in a bucket keep their order.
    model.assign(3000, {});
    const QList<qint32> before = map.Keys();
    for (auto key = before.rbegin(); key != before.rend(); ++key)
        model[platform::HashKey(*key) % 3000].emplace_front(*key, 0);
    map.InitHashTable(3000);
    EXPECT_EQ(map.Keys(), modelKeys());
}

// Re-keying every entry in place leaves the map as taking all out and adding each again in the map's
// order does: the same order, the same lookups, and room that later changes reuse.
TEST(HashMap, RekeyAllOrdersAsARefillInTheMapsOrder) {
    // Rows of 100 keys from row 7 on, with holes among the entries.
    CMap<qint32, int> rekeyed;
    std::mt19937 random(11);
    for (int step = 0; step < 3000; ++step) {
        const auto key = static_cast<qint32>(700 + random() % 2000);
        if (random() % 4 == 0)
            rekeyed.RemoveKey(key);
        else
            rekeyed.SetAt(key, step);
    }
    // Every row moves up by 7, as closed empty rows make it; the keys change buckets.
    const auto newKey = [](qint32 key) { return key - 700; };
    CMap<qint32, int> refilled(rekeyed);
    std::vector<qint32> keys;
    const std::vector<int> values = refilled.TakeAll(&keys);
    for (size_t i = 0; i < keys.size(); ++i)
        refilled.SetAt(newKey(keys[i]), values[i]);

    rekeyed.RekeyAll(newKey);
    EXPECT_EQ(rekeyed.Keys(), refilled.Keys());
    for (const qint32 key : refilled.Keys())
        ASSERT_EQ(rekeyed.Find(key) ? *rekeyed.Find(key) : -1, *refilled.Find(key)) << key;
    EXPECT_EQ(rekeyed.Find(2650), nullptr) << "an old key";
    // Later changes find the index and the free room intact.
    for (qint32 key = 0; key < 50; ++key) {
        rekeyed.SetAt(key * 3, key);
        refilled.SetAt(key * 3, key);
        rekeyed.RemoveKey(key * 7);
        refilled.RemoveKey(key * 7);
    }
    EXPECT_EQ(rekeyed.Keys(), refilled.Keys());
    EXPECT_EQ(rekeyed.GetCount(), refilled.GetCount());
}

} // namespace
