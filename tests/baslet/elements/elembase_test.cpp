/*
 * Checks that a default CElemBase sits at row -1, column -1 with mark 1, stores three
 * little-endian 32-bit integers, and yields nothing from its runtime class's CreateObject.
 */
#include "baslet/elements/elembase.h"

#include "archivetest.h"

#include <gtest/gtest.h>

namespace {

struct CCell : CElemBase {
    CCell() = default;
    explicit CCell(const tagCoordinate& cell) : CElemBase(cell) {}
};

} // namespace

TEST(CElemBaseTest, ConstructionAndRecord) {
    CCell unset;
    EXPECT_EQ(unset.GetCoordinate(), tagCoordinate(-1, -1));
    EXPECT_EQ(unset.m_dwMark, 1u);

    CCell cell(tagCoordinate(3, 7));
    cell.m_nThird = 9;
    // tagCoordinate(3, 7) means row 3, column 7; the record runs m_nThird, column, row.
    EXPECT_EQ(archivetest::Store(cell).toHex(), "09000000"
                                                "07000000"
                                                "03000000");
    CCell loaded;
    archivetest::Load(loaded, QByteArray::fromHex("0100000002000000ffffffff"));
    EXPECT_EQ(loaded.m_nThird, 1);
    EXPECT_EQ(loaded.m_nCol, 2);
    EXPECT_EQ(loaded.m_nRow, -1);
    EXPECT_FALSE(RUNTIME_CLASS(CElemBase)->CreateObject());
}
