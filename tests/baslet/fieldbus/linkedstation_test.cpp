// Linked stations: uniqueness bits, lookups through both maps, the project and controller forms.
#include "baslet/fieldbus/linkedstation.h"

#include "../sysblock/sysblockfixture.h"

#include <gtest/gtest.h>

namespace {
// A check result of 0 marks a valid entry. The caller owns the item until it is moved into a list.
std::unique_ptr<CLinkedItem> Item(const QString& alias, const QString& station, quint32 check = 0) {
    auto item = std::make_unique<CLinkedItem>();
    item->SetAlias(alias);
    item->SetStationNo(station);
    item->SetCheckResult(check);
    return item;
}
} // namespace

TEST(CLinkedData, NewListHasFiveInvalidEntriesAndAnEmptyControllerForm) {
    CLinkedData list;
    ASSERT_EQ(list.GetSize(), 5);
    EXPECT_EQ(list.GetAt(4)->GetCheckResult(), 0x162u);
    // This size counts valid entries only, so five fresh entries with 0x162 give 0, and the
    // controller form is just a zero count word.
    EXPECT_EQ(list.GetCurectSize(), 0);
    EXPECT_EQ(Written([&](CArchive& ar) { list.SerializetoZQM(ar); }), Hex("0000"));
    EXPECT_THROW(list.GetAt(5), CInvalidArgException);
    EXPECT_THROW(list.GetAt(-1), CInvalidArgException);
    list.AddElemToEnd(2);
    list.Initialize(); // seven entries: left alone
    EXPECT_EQ(list.GetSize(), 7);
}

TEST(CLinkedData, UniquenessBitsFollowAliasCaseAndStationText) {
    CLinkedData list;
    list.ReleaseAll();
    // Bit 0x01 marks an alias clash and 0x10 a station clash. Two entries start with 0x01 already
    // set, to show that the checks clear a stale bit as well as set one: the last entry ends at 0.
    list.Add(Item(QStringLiteral("Pump"), QStringLiteral("1")));
    list.Add(Item(QStringLiteral("PUMP"), QStringLiteral("2"), 0x01));
    list.Add(Item(QString(), QStringLiteral("2")));
    list.Add(Item(QString(), QStringLiteral("3"), 0x01));
    list.CheckAliasUnique();
    list.CheckStationUnique();
    EXPECT_EQ(list.GetAt(0)->GetCheckResult(), 0x01u);
    EXPECT_EQ(list.GetAt(1)->GetCheckResult(), 0x11u);
    EXPECT_EQ(list.GetAt(2)->GetCheckResult(), 0x10u); // empty aliases never clash
    EXPECT_EQ(list.GetAt(3)->GetCheckResult(), 0x00u);

    CLinkedItem* found = nullptr;
    // An entry whose only bit is 0x01 can still be found, but 0x10 shuts it out. That is why both
    // entries with station 2 are unreachable.
    EXPECT_EQ(list.GetItemByAlias(QStringLiteral("pump"), found), 1);
    EXPECT_EQ(found, list.GetAt(0)); // the second "PUMP" is not valid
    EXPECT_EQ(list.GetItemByStation(QStringLiteral("2"), found), 0);
    EXPECT_EQ(list.GetItemByAlias(QString(), found), 0);

    QStringList stations;
    list.GetStationList(stations);
    EXPECT_EQ(stations,
              (QStringList{QStringLiteral("1"), QStringLiteral("3")})); // aliases with bits set are left out
}

TEST(CLinkedData, ControllerFormWritesValidEntriesWithUsableAliases) {
    CLinkedData list;
    list.ReleaseAll();
    // The alias clash alone does not keep this entry out of the controller form, but its alias is
    // written as an empty string.
    auto first = Item(QStringLiteral("A"), QStringLiteral("3"), 0x01);
    first->SetFactoryNo(0x0102);
    first->SetProductNo(-1);
    first->SetProtocolNo(5);
    list.Add(std::move(first));
    list.Add(Item(QStringLiteral("B"), QStringLiteral("4"), 0x20)); // invalid: not written
    list.Add(Item(QStringLiteral("C"), QStringLiteral("5")));
    const QByteArray bytes = Written([&](CArchive& ar) { list.SerializetoZQM(ar); });
    // The leading count is 2, not 3, because it covers only the entries written. Numbers are
    // little-endian words: 0x0102 gives 0201 and -1 gives FFFF.
    EXPECT_EQ(bytes, Hex("0200"
                         "FFFEFF00"
                         "FFFEFF013300"
                         "0201"
                         "FFFF"
                         "0500"
                         "FFFEFF014300"
                         "FFFEFF013500"
                         "0000"
                         "0000"
                         "0000"));

    CLinkedData back;
    ReadFrom(bytes, [&](CArchive& ar) { back.SerializetoZQM(ar); });
    ASSERT_EQ(back.GetSize(), 2);
    // The clash bit is not carried over: the entry comes back valid, with no alias.
    EXPECT_EQ(back.GetAt(0)->GetCheckResult(), 0u);
    EXPECT_EQ(back.GetAt(0)->GetProductNo(), -1);
    CLinkedItem* found = nullptr;
    // Reading fills the lookup maps itself, so no RefreshMap is needed, and the search ignores
    // case.
    EXPECT_EQ(back.GetItemByAlias(QStringLiteral("c"), found), 1);
    EXPECT_EQ(found->GetStationNo(), QStringLiteral("5"));

    // A short form is refused whole: the list keeps its entries.
    EXPECT_THROW(ReadFrom(bytes.left(bytes.size() - 1), [&](CArchive& ar) { back.SerializetoZQM(ar); }),
                 CArchiveException);
    // The cut falls inside the last word, after the first entry could already be read, so the list
    // may be replaced only once everything has been read.
    EXPECT_EQ(back.GetSize(), 2);
}

TEST(CLinkedData, ProjectFormRoundTripAndMapUpkeep) {
    CLinkedData list;
    list.GetAt(0)->SetAlias(QStringLiteral("Feeder"));
    list.GetAt(0)->SetStationNo(QStringLiteral("st1"));
    list.GetAt(0)->SetCheckResult(0);
    // Lookups go through the maps, so after direct changes to entries the maps have to be brought
    // up to date.
    list.RefreshMap();

    // A station text with small letters is found again under its new text only.
    CLinkedItem* item = list.GetAt(0);
    item->SetStationNo(QStringLiteral("st2"));
    // The item already holds its new text, so the old one is passed in to find the key that has to
    // go.
    list.UpdateStationMap(QStringLiteral("st1"), item);
    CLinkedItem* found = nullptr;
    EXPECT_EQ(list.GetItemByStation(QStringLiteral("st1"), found), 0);
    EXPECT_EQ(list.GetItemByStation(QStringLiteral("st2"), found), 1);
    item->SetAlias(QStringLiteral("Loader"));
    // The old alias may be given in any case, as alias keys ignore it.
    list.UpdateAliasMap(QStringLiteral("feeder"), item);
    EXPECT_EQ(list.GetItemByAlias(QStringLiteral("FEEDER"), found), 0);
    EXPECT_EQ(list.GetItemByAlias(QStringLiteral("loader"), found), 1);

    // RemoveAt hands ownership back to the caller and drops the entry from the maps, so no lookup
    // can return an item the list no longer owns.
    std::unique_ptr<CLinkedItem> taken = list.RemoveAt(0);
    EXPECT_EQ(taken.get(), item);
    EXPECT_EQ(list.GetItemByStation(QStringLiteral("st2"), found), 0);
    list.InsertAt(0, std::move(taken));
    // Position 5 equals the current size, which appends and makes six entries; position 8 is then
    // out of range.
    list.AddElemAt(5);
    EXPECT_THROW(list.InsertAt(8, std::make_unique<CLinkedItem>()), CInvalidArgException);

    const QByteArray bytes = Written([&](CArchive& ar) { list.Serialize(ar); });
    CLinkedData back;
    ReadFrom(bytes, [&](CArchive& ar) { back.Serialize(ar); });
    // Unlike the controller form, the project form keeps invalid entries together with their check
    // results.
    ASSERT_EQ(back.GetSize(), 6);
    EXPECT_EQ(back.GetAt(0)->GetAlias(), QStringLiteral("Loader"));
    EXPECT_EQ(back.GetAt(0)->GetCheckResult(), 0u);
    EXPECT_EQ(back.GetAt(5)->GetCheckResult(), 0x162u);
    EXPECT_EQ(back.GetItemByStation(QStringLiteral("st2"), found), 1);
}
