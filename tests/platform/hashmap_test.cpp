#include "platform/hashmap.h"

#include <gtest/gtest.h>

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

} // namespace
