/*
 * Tests the chart document: its stored bytes, what a load accepts, and the map that files elements
 * by cell. The key of a cell is row * 100 + column on a grid of 700 rows and 100 columns, and many
 * expected numbers are such keys. Put creates and files an element, Store and Load take a chart
 * through memory, and the failure tests alter or splice the bytes in between. Where a load or a
 * refiling is refused, the tests look up what the chart held before to see that it is still there.
 */
#include "baslet/sfc/sfcdata.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "baslet/sfc/sfcelemlist.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

QByteArray Store(CSFCData& chart) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    chart.Serialize(ar);
    ar.Close();
    return file.Data();
}

void Load(CSFCData& chart, const QByteArray& bytes) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    chart.Serialize(ar);
}

// A refused element is reported but does not stop the test, and the handle comes back either way.
// Without addr the element is created with a null address pointer.
CSFCElemPtr Put(CSFCData& chart, int kind, int row, int col, const char* addr = nullptr) {
    const tagCoordinate at(row, col);
    const QString text = QString::fromLatin1(addr);
    CSFCElemPtr elem = CSFCElemBase::CreateElem(kind, &at, addr ? &text : nullptr);
    if (kind == CSFCElemBase::SFC_LAD && addr)
        elem->SetSoftAddr(text);
    EXPECT_EQ(chart.GetSFCMap()->AddOneElem(elem), 0);
    return elem;
}

std::vector<uint32_t> Keys(const CSFCElemMap& map) {
    std::vector<uint32_t> keys;
    for (const auto& entry : map)
        keys.push_back(entry.key);
    return keys;
}

TEST(SFCDocument, EmptyBodyAndOneStepBytes) {
    CSFCData empty;
    empty.SetShowSymbol(0);
    const QByteArray header = Store(empty);
    // The body of an empty chart is ten bytes: a two-byte count of 0 and an eight-byte trailer.
    // Its offset, the size less ten, is used for the next chart as well.
    ASSERT_TRUE(header.endsWith(QByteArray::fromHex("0000ffffffff00000000")));
    const qsizetype bodyAt = header.size() - 10;

    CSFCData chart;
    chart.SetShowSymbol(0);
    Put(chart, CSFCElemBase::SFC_INIT_STEP, 2, 3, "S0");
    const QByteArray bytes = Store(chart);
    // A count of 1, then the key 2 * 100 + 3 = 203, which is cb in hex with the low byte first,
    // then the kind, 0 for an initial step.
    EXPECT_EQ(bytes.mid(bodyAt, 10), QByteArray::fromHex("0100"
                                                         "cb000000"
                                                         "00000000"));
    EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("ffffffff00000000")));

    CSFCData read;
    Load(read, bytes);
    EXPECT_TRUE(read.GetSFCMap()->IsExist(QStringLiteral("s0")));
    CKeySet starts;
    EXPECT_EQ(read.GetSFCMap()->GetAllStartElems(starts), 1);
    EXPECT_EQ(*starts.begin(), 203u);
}

TEST(SFCDocument, RoundTripReversesEntriesThatShareABucket) {
    CSFCData chart;
    Put(chart, CSFCElemBase::SFC_STEP, 0, 5, "S20");  // key 5
    Put(chart, CSFCElemBase::SFC_STEP, 30, 5, "S21"); // key 3005, same bucket of 3000
    Put(chart, CSFCElemBase::SFC_TRAN, 1, 5);
    const std::vector<uint32_t> before = Keys(*chart.GetSFCMap());
    // 3005 % 3000 = 5, so both steps share a bucket, with the later one in front. Storing writes
    // 3005 before 5, and loading again puts the later one in front, which leaves 5 first.
    // CompareData has to ignore that order.
    ASSERT_EQ(before, (std::vector<uint32_t>{3005, 5, 105}));

    CSFCData read;
    Load(read, Store(chart));
    EXPECT_EQ(Keys(*read.GetSFCMap()), (std::vector<uint32_t>{5, 3005, 105}));
    EXPECT_EQ(read.CompareData(chart), 1);
}

TEST(SFCDocument, UnknownKindAndEarlyEndFailTheLoad) {
    CSFCData chart;
    Put(chart, CSFCElemBase::SFC_JUMP, 0, 0, "S20");
    QByteArray bytes = Store(chart);
    CSFCData empty;
    const qsizetype kindAt = Store(empty).size() - 10 + 2 + 4;
    QByteArray badKind = bytes;
    badKind[kindAt] = 9;
    CSFCData read;
    EXPECT_THROW(Load(read, badKind), CArchiveException);
    EXPECT_EQ(read.IsEmpty(), true);
    // Five bytes less cuts into the eight-byte trailer, so the entry itself is still complete when
    // the data ends.
    EXPECT_THROW(Load(read, bytes.left(bytes.size() - 5)), CArchiveException);
}

TEST(SFCDocument, EntriesOffTheirOwnCellAreRefusedAndLoseNothing) {
    CSFCData empty;
    const qsizetype bodyAt = Store(empty).size() - 10;
    CSFCData chart;
    Put(chart, CSFCElemBase::SFC_STEP, 2, 3, "S20");
    const QByteArray bytes = Store(chart);
    // Cuts out the entry between the two-byte count and the eight-byte trailer, so that the lambda
    // can put files together with changed or repeated entries.
    const QByteArray entry = bytes.mid(bodyAt + 2, bytes.size() - 8 - bodyAt - 2);
    const QByteArray trailer = bytes.right(8);
    const auto body = [&](const char* count, const QByteArray& entries) {
        return bytes.left(bodyAt) + QByteArray::fromHex(count) + entries + trailer;
    };
    QByteArray otherKey = entry;
    otherKey.replace(0, 4, QByteArray::fromHex("cc000000")); // (2, 4)

    // A step at (1, 100) filed under 200, the key of (2, 0).
    CSFCData aliased;
    // 1 * 100 + 100 = 200, so key and cell agree by arithmetic although column 100 is off the
    // grid, and a check of the key alone would pass it. SetAt files the element where AddOneElem
    // would refuse it.
    const tagCoordinate at(1, 100);
    const QString s21 = QStringLiteral("S21");
    aliased.GetSFCMap()->SetAt(200, CSFCElemBase::CreateElem(CSFCElemBase::SFC_STEP, &at, &s21));

    const std::pair<const char*, QByteArray> cases[] = {
        {"key of another cell", body("0100", otherKey)},
        {"two entries for one cell", body("0200", entry + entry)},
        {"column beyond the grid", Store(aliased)},
    };
    for (const auto& [why, file] : cases) {
        CSFCData read;
        // The chart holds something beforehand, so the checks after the catch can tell whether a
        // failed load threw it away.
        Put(read, CSFCElemBase::SFC_INIT_STEP, 0, 0, "S0");
        try {
            Load(read, file);
            ADD_FAILURE() << why << ": loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex) << why;
        }
        EXPECT_EQ(read.GetSFCMap()->GetCount(), 1) << why;
        EXPECT_TRUE(read.GetSFCMap()->IsExist(QStringLiteral("S0"))) << why;
    }
    CSFCData sound;
    // The unchanged entry goes through the same splicing and loads, so the refusals above are due
    // to the altered entries.
    Load(sound, body("0100", entry));
    EXPECT_TRUE(sound.GetElemByCoor(tagCoordinate(2, 3)));
}

// A record whose body names another kind than its head would be saved under that kind and never read
// again: the load refuses it and the chart keeps what it held.
TEST(SFCDocument, BodyOfAnotherKindFailsTheLoad) {
    CSFCData chart;
    Put(chart, CSFCElemBase::SFC_JUMP, 0, 0, "S20");
    QByteArray bytes = Store(chart);
    CSFCData empty;
    const qsizetype kindAt = Store(empty).size() - 10 + 2 + 4;
    // Both offsets must hold the jump kind before a byte is changed. If the layout shifts, the
    // test stops here instead of altering some other field.
    ASSERT_EQ(bytes[kindAt], char(CSFCElemBase::SFC_JUMP));
    const qsizetype bodyKindAt = kindAt + 4 + 4 + 4 + 4; // after the head's kind: reserved, column, row
    ASSERT_EQ(bytes[bodyKindAt], char(CSFCElemBase::SFC_JUMP));
    bytes[bodyKindAt] = char(CSFCElemBase::SFC_RESET);
    CSFCData read;
    Put(read, CSFCElemBase::SFC_STEP, 3, 1, "S21");
    EXPECT_THROW(Load(read, bytes), CArchiveException);
    EXPECT_TRUE(read.GetSFCMap()->IsExist(QStringLiteral("S21")));
}

TEST(SFCDocument, ShowSymbolFlagComesFromTheFile) {
    CSFCData chart;
    chart.SetShowSymbol(1);
    CSFCData read;
    read.SetShowSymbol(0);
    Load(read, Store(chart));
    EXPECT_EQ(read.IsShowSymbol(), 1);
}

TEST(SFCChart, NewChartNumbersAndRegion) {
    CSFCData chart;
    EXPECT_EQ(chart.IsEmpty(), true);
    EXPECT_EQ(chart.GetSFCMap()->GetLastRow(), -1);
    // The first argument picks the numbering: 0 starts at 0, 1 at 20, 2 numbers the LAD blocks
    // from 0, and 3 gives -1. Once S0 to S19 are taken, numbering 0 is used up and gives -1 too.
    EXPECT_EQ(chart.GetFirstUnuseID(0, nullptr), 0);
    EXPECT_EQ(chart.GetFirstUnuseID(1, nullptr), 20);
    EXPECT_EQ(chart.GetFirstUnuseID(2, nullptr), 0);
    EXPECT_EQ(chart.GetFirstUnuseID(3, nullptr), -1);
    for (int n = 0; n < 20; ++n)
        Put(chart, CSFCElemBase::SFC_INIT_STEP, n, 0, qPrintable(QStringLiteral("S%1").arg(n)));
    EXPECT_EQ(chart.GetFirstUnuseID(0, nullptr), -1);
    Put(chart, CSFCElemBase::SFC_LAD, 0, 1, "LAD0");
    EXPECT_EQ(chart.GetFirstUnuseID(2, nullptr), 1);
}

TEST(SFCChart, AddOneElemSetAtAndRemoveKey) {
    CSFCData chart;
    CSFCElemMap& map = *chart.GetSFCMap();
    // Row 700 and column 100 are the first ones off the grid and give -1. An occupied cell gives 1
    // and the count stays as it was.
    const tagCoordinate outside(700, 0), outsideCol(0, 100);
    EXPECT_EQ(map.AddOneElem(CSFCElemBase::CreateElem(1, &outside)), -1);
    EXPECT_EQ(map.AddOneElem(CSFCElemBase::CreateElem(1, &outsideCol)), -1);
    Put(chart, CSFCElemBase::SFC_INIT_STEP, 0, 0, "S0");
    const tagCoordinate origin(0, 0);
    EXPECT_EQ(map.AddOneElem(CSFCElemBase::CreateElem(1, &origin)), 1);
    EXPECT_EQ(map.GetCount(), 1);

    const QString s20 = QStringLiteral("S20");
    // SetAt replaces the element in an occupied cell, and the address lookup follows: S0 is gone
    // and S20 is found in either case. An ordinary step is no start element, so the search for the
    // first one fails.
    map.SetAt(0, CSFCElemBase::CreateElem(CSFCElemBase::SFC_STEP, &origin, &s20));
    EXPECT_FALSE(map.IsExist(QStringLiteral("S0")));
    EXPECT_TRUE(map.IsExist(QStringLiteral("s20")));
    uint32_t next = 0;
    EXPECT_FALSE(map.GetNextStartElem(0, next, CSFCElemMap::DIRECTION_FIRST));

    Put(chart, CSFCElemBase::SFC_INIT_STEP, 1, 0, "S1");
    Put(chart, CSFCElemBase::SFC_INIT_STEP, 2, 0, "S2");
    Put(chart, CSFCElemBase::SFC_LAD, 3, 0, "LAD0");
    EXPECT_TRUE(map.GetNextStartElem(0, next, CSFCElemMap::DIRECTION_FIRST));
    EXPECT_EQ(next, 100u);
    EXPECT_FALSE(map.GetNextStartElem(100, next, CSFCElemMap::DIRECTION_PREV));
    // With S2 gone from 200, the next start after 100 is the LAD block at 300, which counts as a
    // start just as an initial step does.
    EXPECT_EQ(map.RemoveKey(200), 1);
    EXPECT_TRUE(map.GetNextStartElem(100, next, CSFCElemMap::DIRECTION_NEXT));
    EXPECT_EQ(next, 300u);
    EXPECT_EQ(map.CountRejectRepeatItems(QStringLiteral("LAD0")), 1u);
    EXPECT_EQ(chart.GetFirstBlockbyName(QStringLiteral("lad0"))->GetRow(), 3);
}

TEST(SFCChart, RegionIsTheOccupiedCellsAfterRemovals) {
    CSFCData chart;
    CSFCElemMap& map = *chart.GetSFCMap();
    Put(chart, CSFCElemBase::SFC_INIT_STEP, 2, 3, "S0");
    Put(chart, CSFCElemBase::SFC_STEP, 5, 1, "S20");
    Put(chart, CSFCElemBase::SFC_STEP, 699, 7, "S21");
    EXPECT_EQ(map.GetLastRow(), 699);
    EXPECT_EQ(map.GetLastCol(), 7);

    // Removing the element on the last row frees that row for a row insertion.
    EXPECT_EQ(map.RemoveKey(699u * 100u + 7u), 1);
    EXPECT_EQ(map.GetLastRow(), 5);
    EXPECT_EQ(map.GetLastCol(), 3);
    // Key 501 is the cell (5, 1). Without it S0 alone bounds the region, so the start column moves
    // from 1 to 3.
    EXPECT_EQ(map.RemoveKey(501), 1);
    EXPECT_EQ(map.GetStartRow(), 2);
    EXPECT_EQ(map.GetStartCol(), 3);
    EXPECT_EQ(map.GetLastRow(), 2);
    EXPECT_EQ(map.RemoveKey(203), 1);
    EXPECT_EQ(map.GetLastRow(), -1);
}

TEST(SFCChart, PutRightKeyIsAllOrNothing) {
    CSFCData chart;
    CSFCElemMap& map = *chart.GetSFCMap();
    CSFCElemPtr a = Put(chart, CSFCElemBase::SFC_STEP, 0, 0, "S20");
    CSFCElemPtr b = Put(chart, CSFCElemBase::SFC_STEP, 1, 0, "S21");
    Put(chart, CSFCElemBase::SFC_TRAN, 2, 0);
    // Moving an element leaves its key behind until PutRightKey files it again. The target of a is
    // free, but b has column 100, so neither is moved and a is still found under its old cell.
    a->SetCoordinate(5, 5);
    b->SetCoordinate(0, 100);
    EXPECT_EQ(map.PutRightKey(), -1);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(chart.GetElemByCoor(tagCoordinate(0, 0)), a);

    // Two elements on one cell, a row outside the grid or a negative column: refused, nothing lost.
    for (const tagCoordinate& bAt :
         {tagCoordinate(5, 5), tagCoordinate(700, 0), tagCoordinate(-1, 0), tagCoordinate(3, -1)}) {
        // In the first round b collides with a. In the last, (3, -1) would come out as key 299,
        // which is the cell (2, 99), so a check of the key alone would accept it.
        b->SetCoordinate(bAt);
        EXPECT_EQ(map.PutRightKey(), -1);
        EXPECT_EQ(map.GetCount(), 3);
        EXPECT_EQ(chart.GetElemByCoor(tagCoordinate(1, 0)), b);
    }

    b->SetCoordinate(6, 5);
    EXPECT_EQ(map.PutRightKey(), 0);
    EXPECT_EQ(map.GetCount(), 3);
    EXPECT_EQ(chart.GetElemByCoor(tagCoordinate(5, 5)), a);
    EXPECT_EQ(chart.GetElemByCoor(tagCoordinate(6, 5)), b);
    EXPECT_FALSE(chart.GetElemByCoor(tagCoordinate(0, 0)));
    EXPECT_TRUE(map.IsExist(QStringLiteral("S21")));
}

TEST(SFCChart, ElementsInAreaAndNeighbours) {
    CSFCData chart;
    for (int row = 0; row < 2; ++row) {
        for (int col = 0; col < 2; ++col)
            Put(chart, CSFCElemBase::SFC_LINE, row, col);
    }
    CSFCElemMap out;
    EXPECT_EQ(chart.GetElemInArea(QRect(), out), 0);
    // This rectangle ends at x 104 and y 29 and meets one cell. One pixel more each way takes in x
    // 105 and y 30, and with them the next column and row, so four elements are found.
    EXPECT_EQ(chart.GetElemInArea(QRect(5, 5, 100, 25), out), 1);
    CSFCElemPtr found;
    EXPECT_EQ(out.Lookup(0, found), 1);
    EXPECT_EQ(chart.GetElemInArea(QRect(5, 5, 101, 26), out), 4);
    CSFCElemList list;
    EXPECT_EQ(chart.GetSFCMap()->GetElemInArea(QRect(5, 5, 101, 26), &list), 4);
    EXPECT_EQ(list.back()->GetCoordinate(), tagCoordinate(1, 1));

    CSFCElemPtr corner = chart.GetElemByCoor(tagCoordinate(0, 0));
    EXPECT_FALSE(chart.GetLeftElem(corner));
    EXPECT_FALSE(chart.GetUpElem(corner));
    EXPECT_EQ(chart.GetRightElem(corner)->GetCoordinate(), tagCoordinate(0, 1));
    EXPECT_EQ(chart.GetDownElem(corner)->GetCoordinate(), tagCoordinate(1, 0));
    const tagCoordinate far(699, 99);
    CSFCElemPtr last = CSFCElemBase::CreateElem(CSFCElemBase::SFC_LINE, &far);
    EXPECT_FALSE(chart.GetRightElem(last));
    EXPECT_FALSE(chart.GetDownElem(last));
    EXPECT_FALSE(chart.GetLeftElem(CSFCElemPtr()));
}

TEST(SFCChart, FindCountsWithoutReporting) {
    CSFCData chart;
    Put(chart, CSFCElemBase::SFC_STEP, 0, 0, "S2");
    Put(chart, CSFCElemBase::SFC_STEP, 2, 0, "S20");
    Put(chart, CSFCElemBase::SFC_LINE, 1, 0);
    // The first search ignores case and takes S2 alone. The second also finds S2 inside S20, which
    // makes two.
    EXPECT_EQ(chart.FindInProg(QStringLiteral("a.sfc"), QStringLiteral("s2"), 0, 1, 0), 1);
    EXPECT_EQ(chart.FindInProg(QStringLiteral("a.sfc"), QStringLiteral("S2"), 1, 0, 0), 2);
}

TEST(SFCChart, CompareSeesMovesAddressesAndExtraElementsButNotComments) {
    CSFCData chart;
    CSFCElemPtr step = Put(chart, CSFCElemBase::SFC_STEP, 0, 0, "S20");
    CSFCData copy;
    Load(copy, Store(chart));
    EXPECT_EQ(chart.CompareData(copy), 1);

    copy.GetElemByCoor(tagCoordinate(0, 0))->SetComment(QStringLiteral("note"));
    EXPECT_EQ(chart.CompareData(copy), 1);
    copy.GetElemByCoor(tagCoordinate(0, 0))->SetSoftAddr(QStringLiteral("S21"));
    EXPECT_EQ(chart.CompareData(copy), 0);

    CSFCData extra;
    Load(extra, Store(chart));
    // The step in chart still has its equal in extra, so the difference shows only if surplus
    // elements on the other side are noticed as well.
    Put(extra, CSFCElemBase::SFC_LINE, 3, 3);
    EXPECT_EQ(chart.CompareData(extra), 0);
}

TEST(SFCChart, ClearingALinkedChartReleasesEveryElement) {
    auto chart = std::make_unique<CSFCData>();
    CSFCElemPtr step = Put(*chart, CSFCElemBase::SFC_STEP, 0, 0, "S20");
    CSFCElemPtr tran = Put(*chart, CSFCElemBase::SFC_TRAN, 1, 0);
    // Step and tran now hold counted handles to each other. This ring would keep both alive after
    // the chart is gone unless the links are cleared.
    step->AddTail(CSFCElementPtr::DynamicCast(tran));
    tran->AddHead(CSFCElementPtr::DynamicCast(step));
    EXPECT_EQ(step.GetCount(), 4); // caller, map, address index, tran's head list
    chart.reset();
    // Only the test's own handles remain: the mutual links were cleared.
    EXPECT_EQ(step.GetCount(), 1);
    EXPECT_EQ(tran.GetCount(), 1);
}

} // namespace
