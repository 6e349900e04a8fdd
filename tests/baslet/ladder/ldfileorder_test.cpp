// A diagram built and edited in a known order saves the bytes kept in the fixture: the element order of
// the body follows the map's order, which inserts, removals, re-filing and loading all move.
#include "ldtesthelpers.h"

#include <QDir>
#include <QFile>

#include <gtest/gtest.h>

namespace {

using ldtest::At;
using ldtest::Put;
using K = CLDElement;

QByteArray Save(CLDData& data) {
    return ldtest::Store([&](CArchive& ar) { data.Serialize(ar); });
}

QByteArray Fixture(const QString& name) {
    QFile file(QDir(qEnvironmentVariable("LADRION_TEST_DATA")).filePath(name));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly)) << name.toStdString();
    return file.readAll();
}

// Rungs of contacts, lines, boxes, links and comments, filed in a fixed order that is not the order of
// the keys, so that many keys share each bucket in different orders.
void Build(CLDData& data, int rows, int variant) {
    data.IncreaseMaxElemRow(static_cast<uint32_t>(rows));
    for (int i = 0; i < rows; ++i) {
        const int row = (i * 7) % rows;
        if (row % 23 == 4) {
            Put(data, K::BlockComm, row, 0, QStringLiteral("rung %1").arg(row), 64);
            continue;
        }
        if (row % 11 == 9)
            continue; // an empty row
        const int contacts = 1 + (row + variant) % 5;
        for (int col = contacts - 1; col >= 0; --col) {
            const K::EnumElemType kind =
                col % 3 == 2 ? K::ContactOff : (col % 4 == 3 ? K::HLine : K::ContactOn);
            CLDElementPtr elem =
                Put(data, kind, row, col, QStringLiteral("X%1").arg(row * 3 + col + variant));
            elem->m_bVLine = (row % 6 == 1 && col == 1) ? 1 : 0;
        }
        if (row % 6 == 2 && contacts < 2)
            Put(data, K::VLine, row, 1);
        const bool box = row % 4 == 0;
        Put(data, box ? K::Inst : K::Coil, row, 20,
            box ? QStringLiteral("MOV D%1 D0").arg(row) : QStringLiteral("Y%1").arg(row));
    }
}

// Inserts, removals, swaps and a format, as the editor makes them.
void Edit(CLDData& data) {
    data.InsertLine(5, 2, 0, 0);
    data.InsertLine(0, 1, 0, 1);
    data.InsertLine(40, 3, 0, 0);
    for (int row : {12, 30, 31, 77, 100})
        data.RemoveElem(tagCoordinate(row, 0));
    data.RemoveEmptyLines();
    for (int row : {20, 61, 99}) {
        const CLDElementPtr left = At(data, row, 0);
        const CLDElementPtr right = At(data, row, 1);
        if (left && right)
            data.SwapTwoElems(left, right);
    }
    const CLDElementPtr upper = At(data, 50, 0);
    const CLDElementPtr lower = At(data, 51, 0);
    if (upper && lower)
        data.SwapUpDownElem(upper, lower);
    data.Format(30);
}

TEST(LDFileOrder, KnownOrderSavesTheKeptBytes) {
    CLDData built;
    Build(built, 120, 0);
    QByteArray all = Save(built);
    Edit(built);
    const QByteArray edited = Save(built);
    all += edited;

    // Loading files the entries in file order, which turns each bucket round.
    CLDData loaded;
    ldtest::Load(edited, [&](CArchive& ar) { loaded.Serialize(ar); });
    all += Save(loaded);

    CLDData mine, theirs;
    Build(mine, 90, 0);
    Build(theirs, 90, 1);
    theirs.InsertLine(17, 4, 0, 0);
    ASSERT_EQ(mine.UpdateCompareData(&theirs), 1);
    all += Save(mine);
    all += Save(theirs);

    EXPECT_TRUE(all == Fixture(QStringLiteral("ladder_known_order.bin")));
}

} // namespace
