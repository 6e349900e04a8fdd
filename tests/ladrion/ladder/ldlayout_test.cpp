// Rows on screen: heights, folding, pixel positions as folds and grid heights change, and the searches of
// covering elements, rungs, networks and marks.

#include "ldtestsupport.h"

namespace {

using namespace ldtest;

// Tests put elements straight into the document's data and then ask the document for heights,
// positions and neighbours, without any view.
class LDLayoutTest : public LadderDocFixture {
protected:
    // Row 0 contact; row 1 comment A (3 lines, folded) over rows 2-3; row 4 comment B (folded) over
    // row 5; row 6 comment C (last, folded) over row 7; a box of 3 rows at row 8.
    void BuildFolds() {
        Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X0"));
        commentA = PlaceComment(Data(), 1, QStringLiteral("a\r\nb\r\nc"), 3);
        Place(Data(), CLDElement::ContactOn, 2, 0, QStringLiteral("X2"));
        Place(Data(), CLDElement::Coil, 3, 1, QStringLiteral("Y3"));
        commentB = PlaceComment(Data(), 4, QStringLiteral("b"));
        Place(Data(), CLDElement::ContactOn, 5, 0, QStringLiteral("X5"));
        commentC = PlaceComment(Data(), 6, QStringLiteral("c"));
        Place(Data(), CLDElement::ContactOn, 7, 0, QStringLiteral("X7"));
        Place(Data(), CLDElement::ContactOn, 9, 0, QStringLiteral("X9"));
        box = PlaceBox(Data(), 8, 1, 3);
        // The folds are changed on the elements themselves, behind the document's back.
        // SetFoldStale below makes it work out the hidden rows again.
        for (const CLDElementPtr& c : {commentA, commentB, commentC})
            c->ChangeFold(0);
        doc->SetFoldStale();
    }
    int SumOfHeights(int row) {
        int y = 0;
        for (int r = 0; r < row; ++r)
            y += doc->GetRowHeight(r);
        return y;
    }

    CLDElementPtr commentA, commentB, commentC, box;
};

TEST_F(LDLayoutTest, FoldedCommentsHideTheirRowsButTheLastStaysOpen) {
    BuildFolds();
    // A left margin has to be set first: while it is 0 the document hides no rows, as the next
    // test shows.
    ASSERT_TRUE(doc->SetLeftMargin(40));
    const int h = kGrid.nHeight;
    const int c = kGrid.nComment;
    // Comment A has three lines, so row 1 is 3 * c high and its rows 2 and 3 drop to 0. Comment B
    // hides row 5. Row 7 keeps its height although BuildFolds folded comment C as well, because
    // the last comment is opened again.
    const std::vector<int> expected = {h, 3 * c, 0, 0, c, 0, c, h, h, h, h, h, h};
    for (int row = 0; row < static_cast<int>(expected.size()); ++row)
        EXPECT_EQ(doc->GetRowHeight(row), expected[row]) << row;
    EXPECT_FALSE(commentC->IsFold());

    // True opens the comments and false folds them. Folding all still spares the last comment, so
    // row 7 stays visible while row 5 disappears.
    doc->FoldAllComments(true);
    EXPECT_EQ(doc->GetRowHeight(2), h);
    doc->FoldAllComments(false);
    EXPECT_EQ(doc->GetRowHeight(5), 0);
    EXPECT_TRUE(doc->IsHiddenRow(5));
    EXPECT_FALSE(doc->IsHiddenRow(7));
    EXPECT_FALSE(commentC->IsFold());
}

TEST_F(LDLayoutTest, WithoutAMarginNothingIsHidden) {
    BuildFolds();
    EXPECT_EQ(doc->GetLeftMargin(), 0);
    for (int row = 0; row < 8; ++row)
        EXPECT_NE(doc->GetRowHeight(row), 0) << row;
    // A margin of 10 is raised to 20, and the static copy in CLDElement follows. The second call
    // returns false because the resulting margin is still 20, so the result tells whether anything
    // changed.
    EXPECT_TRUE(doc->SetLeftMargin(10));
    EXPECT_EQ(doc->GetLeftMargin(), 20);
    EXPECT_EQ(CLDElement::m_nLeftMargin, 20);
    EXPECT_FALSE(doc->SetLeftMargin(10));
}

// Positions are kept between calls: every change of folds or grid heights must show in them at once.
TEST_F(LDLayoutTest, RowPositionsFollowFoldsAndGridHeights) {
    BuildFolds();
    doc->SetLeftMargin(40);
    // Checks both directions, from row to pixel and back, against a running sum of the given
    // heights. The grid height used past the last row is read on each call, so the same check
    // works after the metrics change.
    const auto expectRows = [&](const std::vector<int>& heights, const char* state) {
        int top = 0;
        for (int row = 0; row < static_cast<int>(heights.size()); ++row) {
            EXPECT_EQ(doc->GetRowHeight(row), heights[row]) << row << " " << state;
            EXPECT_EQ(doc->GetRowTop(row), top) << row << " " << state;
            // A hidden row owns no pixel, so there is no y that could lead back to it. Its top is
            // still checked and equals the top of the next row.
            if (heights[row] != 0) {
                // The first and the last pixel of a row must both give that row, which catches a
                // border that is off by one.
                for (int y : {top, top + heights[row] - 1}) {
                    int rowTop = -1;
                    EXPECT_EQ(doc->GetRowAtY(y, &rowTop), row) << y << " " << state;
                    EXPECT_EQ(rowTop, top) << y << " " << state;
                }
            }
            top += heights[row];
        }
        // Past the last row: rows of the grid height.
        const int h = static_cast<int>(CLDElement::m_nGridHeight);
        const int last = static_cast<int>(heights.size());
        // With 13 listed rows this asks for row 43, whose top lies 30 grid heights below the end
        // of the list. One pixel further down must lead back to row 43.
        EXPECT_EQ(doc->GetRowTop(last + 30), top + 30 * h) << state;
        int rowTop = -1;
        EXPECT_EQ(doc->GetRowAtY(top + 30 * h + 1, &rowTop), last + 30) << state;
        EXPECT_EQ(rowTop, top + 30 * h) << state;
        // A y above the first row is taken as row 0.
        EXPECT_EQ(doc->GetRowAtY(-5), 0) << state;
    };
    const int h = kGrid.nHeight;
    const int c = kGrid.nComment;
    expectRows({h, 3 * c, 0, 0, c, 0, c, h, h, h, h, h, h}, "folded");
    doc->FoldAllComments(true);
    expectRows({h, 3 * c, h, h, c, h, c, h, h, h, h, h, h}, "unfolded");

    tagLDGridMetrics taller = kGrid;
    taller.nHeight = 70;
    taller.nComment = 20;
    // Only the metrics change here, without SetFoldStale, so positions kept from the previous call
    // have to be dropped by the document itself. Comment A is now 3 * 20 = 60 high, which puts row
    // 2 at 70 + 60 = 130.
    ApplyLDGridMetrics(taller);
    expectRows({70, 60, 70, 70, 20, 70, 20, 70, 70, 70, 70, 70, 70}, "taller grid");
    // The metrics are shared static values, so they are put back for whatever runs next.
    ApplyLDGridMetrics(kGrid);
}

TEST_F(LDLayoutTest, CoveringElementsAndRungStarts) {
    BuildFolds();
    // Row 10 is the box's third row.
    EXPECT_EQ(doc->FindCoveringElem(10, 1, false), box);
    EXPECT_EQ(doc->FindCoveringElem(10, 5, true), box);
    EXPECT_FALSE(doc->FindCoveringElem(10, 5, false));
    EXPECT_FALSE(doc->FindCoveringElem(11, 1, false));
    // Cells far from any box and a negative row give a null pointer.
    EXPECT_FALSE(doc->FindCoveringElem(40, 70, true));
    EXPECT_FALSE(doc->FindCoveringElem(-1, 0, true));
    // An output between the cell and the box ends the search.
    CLDElementPtr lower = PlaceBox(Data(), 20, 2, 3);
    EXPECT_EQ(doc->FindCoveringElem(22, 5, true), lower);
    // The coil stands in column 0, not between the columns of box and cell. Its row 21, between
    // the cell's 22 and the box's 20, is enough to stop the search.
    Place(Data(), CLDElement::Coil, 21, 0, QStringLiteral("Y1"));
    EXPECT_FALSE(doc->FindCoveringElem(22, 5, true));

    // Row 2 is joined to row 3 by a link.
    Data().LookupKey(CLDData::KeyOf(2, 0))->m_bVLine = 1;
    // Row 3 belongs to row 2 through the link, and rows 9 and 10 belong to row 8 because the box
    // spans them. The other rows start their own rungs.
    const struct {
        int row;
        int start;
    } rungs[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {8, 8}, {9, 8}, {10, 8}};
    for (const auto& r : rungs) {
        // FindRungStart moves its argument to the start row, so it works on a copy and the table
        // entry stays usable in the message.
        int row = r.row;
        doc->FindRungStart(row);
        EXPECT_EQ(row, r.start) << r.row;
    }
}

TEST_F(LDLayoutTest, WideElementsAndNextElements) {
    // The element is three cells wide and covers columns 1 to 3. Its own column 1 does not count
    // as inside, and column 4 is already past it.
    Place(Data(), CLDElement::Inst, 0, 1, QStringLiteral("MOV D0 D1"), 3);
    EXPECT_TRUE(doc->IsInsideWideElem(0, 2));
    EXPECT_TRUE(doc->IsInsideWideElem(0, 3));
    EXPECT_FALSE(doc->IsInsideWideElem(0, 1));
    EXPECT_FALSE(doc->IsInsideWideElem(0, 4));
    // The search begins one column to the right of the given cell, so from column 1 the element
    // does not find itself.
    EXPECT_EQ(doc->FindNextElemRight(0, 0)->m_nCol, 1);
    EXPECT_FALSE(doc->FindNextElemRight(0, 1));
    EXPECT_TRUE(doc->RowHasElements(0));
    EXPECT_FALSE(doc->RowHasElements(1));
}

TEST_F(LDLayoutTest, MarkedElementsAndNetworkRanges) {
    Place(Data(), CLDElement::ContactOn, 0, 0)->m_byState = 0x80; // not a mark of the low seven bits
    Place(Data(), CLDElement::ContactOn, 1, 2)->m_byState = 1;
    Place(Data(), CLDElement::ContactOn, 3, 0);
    Place(Data(), CLDElement::ContactOn, 4, 5)->m_byState = 0x40;
    // The start cell is left out in both directions, which lets a caller step from mark to mark by
    // passing the last key found. Running off either end gives null without wrapping round.
    EXPECT_EQ(doc->FindMarkedElem(0, true)->GetKey(), CLDData::KeyOf(1, 2));
    EXPECT_EQ(doc->FindMarkedElem(CLDData::KeyOf(1, 2), true)->GetKey(), CLDData::KeyOf(4, 5));
    EXPECT_FALSE(doc->FindMarkedElem(CLDData::KeyOf(4, 5), true));
    EXPECT_EQ(doc->FindMarkedElem(CLDData::KeyOf(4, 5), false)->GetKey(), CLDData::KeyOf(1, 2));
    EXPECT_FALSE(doc->FindMarkedElem(CLDData::KeyOf(1, 2), false));

    EXPECT_EQ(doc->GetNetworkRange(0, 100), std::make_pair(-1, -1));
    for (uint16_t row : {0, 3, 7, 12})
        Data().AddNetwork(row);
    // The result holds the first and last index of the networks that start within the rows, both
    // ends included. Starts at 0, 3, 7 and 12 with rows 1 to 7 give the networks at 3 and 7,
    // indexes 1 and 2.
    EXPECT_EQ(doc->GetNetworkRange(1, 7), std::make_pair(1, 2));
    EXPECT_EQ(doc->GetNetworkRange(0, 100), std::make_pair(0, 3));
    // Rows 8 to 11 follow the network start at 7, but none starts among them, so the answer is the
    // same as for no networks at all.
    EXPECT_EQ(doc->GetNetworkRange(8, 11), std::make_pair(-1, -1));
}

} // namespace
