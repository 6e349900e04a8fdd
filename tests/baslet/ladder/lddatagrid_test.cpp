/*
 * Checks how a CLDData diagram finds elements by row and column, how far its grid reaches, and how
 * its connectors are numbered, joined and dropped. A cell's key is row * 100 + column, so 264
 * means row 2, column 64. Lookups return a flag and hand the element back through a reference.
 * Where a joint is needed, both of its sides are set by hand: the element's connector pointer and
 * the connector's head or tail list.
 */
#include "ldtesthelpers.h"

#include <gtest/gtest.h>

namespace {

using ldtest::At;
using ldtest::Put;
using K = CLDElement;

TEST(LDDataGridTest, LookupsOutsideTheGridFindNothing) {
    CLDData data;
    CLDElementPtr wide = CLDData::CreateCorrespondElem(K::ContactOn);
    data.SetElemAt(264, wide); // row 2, column 64: beyond the last column
    // Starts out set, so the check after the first lookup proves that a miss also clears the
    // result.
    CLDElementPtr found = wide;
    EXPECT_EQ(data.GetElemByCoor(2u, 64u, found), 0);
    EXPECT_FALSE(found);
    EXPECT_EQ(data.GetElemByCoor(tagCoordinate(2, 64), found), 0);
    // 25600 is row 256, column 0, one row past the last usable row 255 of a new diagram.
    data.SetElemAt(25600, wide);
    EXPECT_EQ(data.GetElemByCoor(256u, 0u, found), 0);
    EXPECT_EQ(data.GetElemByCoor(tagCoordinate(-1, 0), found), 0);
    EXPECT_EQ(data.GetUpElem(tagCoordinate(0, 0), found), 0);
    EXPECT_FALSE(data.FindRowLeftElem(tagCoordinate(300, 3)));
}

TEST(LDDataGridTest, LastUsableRowGrowsInSteps) {
    CLDData data;
    EXPECT_EQ(data.GetEndRow(), 255u);
    // Row 250 still lies inside the grid, yet the last row moves from 255 to 265; row 100 leaves
    // it alone and returns 0.
    EXPECT_EQ(data.IncreaseMaxElemRow(250), 1);
    EXPECT_EQ(data.GetEndRow(), 265u);
    EXPECT_EQ(data.IncreaseMaxElemRow(100), 0);
    EXPECT_EQ(data.GetEndRow(), 265u);
}

TEST(LDDataGridTest, MaxRowCountsLinksAndParameterBoxes) {
    CLDData data;
    EXPECT_EQ(data.GetMaxElemRow(), 0);
    Put(data, K::ContactOn, 3, 5)->m_bVLine = 1;
    CLDElementPtr box = Put(data, K::Inst, 6, 9, QStringLiteral("TON T0 K1"));
    box->m_bHasParam = 1;
    box->m_nRowSpan = 4;
    // The contact's link reaches row 4; the box starts at row 6 and spans 4 rows, so it ends at 6
    // + 4 - 1 = 9.
    EXPECT_EQ(data.GetMaxElemRow(), 9);
}

TEST(LDDataGridTest, EmptyRowsAndNextRows) {
    CLDData data;
    Put(data, K::VLine, 3, 2);
    EXPECT_EQ(data.IsEmptyRow(4), 0); // receives the link from row 3
    EXPECT_EQ(data.IsEmptyRow(5), 1);
    Put(data, K::Coil, 9, 1, QStringLiteral("Y0"));
    // The search begins after the given row, so -1 asks for the first one. Row 4 is skipped later
    // because it holds no element, just the end of the link.
    EXPECT_EQ(data.GetNextRow(-1), 3);
    EXPECT_EQ(data.GetNextRow(3), 9);
    EXPECT_EQ(data.GetNextRow(9), -1);
}

TEST(LDDataGridTest, LeftElementMustCoverTheColumn) {
    CLDData data;
    // Width 3 from column 2 covers columns 2 to 4, so the box touches column 5. The contact
    // further down covers column 3 alone and leaves a gap at 4.
    CLDElementPtr box = Put(data, K::Inst, 2, 2, QStringLiteral("MOV K1 D0"), 3);
    CLDElementPtr left;
    EXPECT_EQ(data.GetLeftElem(tagCoordinate(2, 5), left), 1);
    EXPECT_TRUE(left == box);

    CLDData other;
    Put(other, K::ContactOn, 2, 3, QStringLiteral("X0"));
    EXPECT_EQ(other.GetLeftElem(tagCoordinate(2, 5), left), 0);
    EXPECT_FALSE(left);
    EXPECT_EQ(other.GetLeftElem(tagCoordinate(2, 0), left), 0);
}

TEST(LDDataGridTest, ConnectorIdsRestartAfterClearing) {
    CLDData data;
    EXPECT_EQ(data.CreateNewConn()->m_nID, 1);
    EXPECT_EQ(data.CreateNewConn()->m_nID, 2);
    EXPECT_EQ(data.GetConnList().size(), 3u);
    // The rail with id 0 survives clearing, so numbering resumes at 1.
    data.ClearAllConnections();
    EXPECT_EQ(data.GetConnList().size(), 1u);
    EXPECT_EQ(data.GetConnList().front()->m_nID, 0);
    EXPECT_EQ(data.CreateNewConn()->m_nID, 1);
    data.RemoveConn(1);
    data.RemoveConn(42);
    EXPECT_EQ(data.GetConnList().size(), 1u);
}

TEST(LDDataGridTest, ConnectorLeavesItsDiagramWithItsLastElement) {
    CLDData data;
    CLDConnectorPtr conn = data.CreateNewConn();
    CLDElementPtr a = Put(data, K::ContactOn, 0, 1, QStringLiteral("X0"));
    conn->UpdateHead(a, K::Insert);
    conn->UpdateHead(a, K::Remove);
    EXPECT_EQ(data.GetConnList().size(), 1u); // only the rail is left

    CLDConnectorPtr rail = data.GetMotherLine();
    rail->UpdateHead(a, K::Insert);
    rail->UpdateHead(a, K::Remove);
    EXPECT_EQ(data.GetConnList().size(), 1u); // the rail never leaves
}

TEST(LDDataGridTest, HeadListsStayInGridOrder) {
    CLDData data;
    CLDConnectorPtr conn = data.CreateNewConn();
    CLDElementPtr low = Put(data, K::ContactOn, 2, 1);
    CLDElementPtr high = Put(data, K::ContactOn, 0, 3);
    CLDElementPtr mid = Put(data, K::ContactOn, 1, 0);
    conn->UpdateHead(low, K::Insert);
    conn->UpdateHead(high, K::Insert);
    conn->UpdateHead(mid, K::Insert);
    conn->UpdateHeadIDFromPoint();
    // Inserted as 201, 3, 100 but kept by key. The replacement below also has key 100 and takes
    // the second place.
    EXPECT_EQ(conn->m_arrHeadID, (QList<uint32_t>{3, 100, 201}));
    CLDElementPtr other = CLDData::CreateCorrespondElem(K::Coil);
    other->SetPosition(1, 0);
    conn->UpdateHead(other, K::Replace, other);
    EXPECT_TRUE(*std::next(conn->m_lstHead.begin()) == other);
    data.BranchElemConn();
}

TEST(LDDataGridTest, CombineAndBranchAlongAVerticalLink) {
    CLDData data;
    CLDElementPtr a = Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    a->m_bVLine = 0;
    CLDElementPtr b = Put(data, K::ContactOn, 0, 1, QStringLiteral("X1"));
    CLDElementPtr c = Put(data, K::ContactOn, 1, 1, QStringLiteral("X2"));
    CLDConnectorPtr top = data.CreateNewConn();
    CLDConnectorPtr bottom = data.CreateNewConn();
    a->m_spEndConn = top;
    top->UpdateTail(a, K::Insert);
    b->m_spStartConn = top;
    top->UpdateHead(b, K::Insert);
    c->m_spStartConn = bottom;
    bottom->UpdateHead(c, K::Insert);

    data.CombineConns(tagCoordinate(0, 1)); // no link yet: nothing joins
    EXPECT_FALSE(c->m_spStartConn == top);

    b->m_bVLine = 1;
    data.CombineConns(tagCoordinate(0, 1));
    EXPECT_TRUE(c->m_spStartConn == top);
    EXPECT_EQ(c->m_nStartConnID, top->m_nID);
    EXPECT_EQ(top->m_lstHead.size(), 2u);
    // The rail and top remain: bottom lost its one element when c moved over to top.
    EXPECT_EQ(data.GetConnList().size(), 2u);
    data.CombineConns(tagCoordinate(0, 1)); // same connector above and below: no change
    EXPECT_EQ(top->m_lstHead.size(), 2u);

    // Splits below row 0: b keeps top, while c gets a connector of its own.
    data.BranchConns(tagCoordinate(0, 1));
    EXPECT_FALSE(c->m_spStartConn == top);
    EXPECT_TRUE(b->m_spStartConn == top);
    EXPECT_EQ(c->m_spStartConn->m_lstHead.size(), 1u);
    data.BranchElemConn();
}

} // namespace
