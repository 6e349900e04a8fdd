// Rows on screen: heights, folding, pixel positions with and without the cache, and the searches of
// covering elements, rungs, networks and marks.

#include "ldtestsupport.h"

namespace {

using namespace ldtest;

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
    ASSERT_TRUE(doc->SetLeftMargin(40));
    const int h = kGrid.nHeight;
    const int c = kGrid.nComment;
    const std::vector<int> expected = {h, 3 * c, 0, 0, c, 0, c, h, h, h, h, h, h};
    for (int row = 0; row < static_cast<int>(expected.size()); ++row)
        EXPECT_EQ(doc->GetRowHeight(row), expected[row]) << row;
    EXPECT_FALSE(commentC->IsFold());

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
    EXPECT_TRUE(doc->SetLeftMargin(10));
    EXPECT_EQ(doc->GetLeftMargin(), 20);
    EXPECT_EQ(CLDElement::m_nLeftMargin, 20);
    EXPECT_FALSE(doc->SetLeftMargin(10));
}

TEST_F(LDLayoutTest, RowPositionsAgreeWithASumOfHeightsFromAnyCache) {
    BuildFolds();
    doc->SetLeftMargin(40);
    for (int cached : {-1, 4, 8}) {
        for (int row = 0; row < 16; ++row) {
            doc->ResetRowCache();
            if (cached >= 0)
                doc->SetRowCache(cached, SumOfHeights(cached));
            const int top = SumOfHeights(row);
            EXPECT_EQ(doc->GetRowTop(row), top) << row << " cache " << cached;
            if (doc->GetRowHeight(row) == 0)
                continue;
            for (int y : {top, top + doc->GetRowHeight(row) - 1}) {
                int rowTop = -1;
                EXPECT_EQ(doc->GetRowAtY(y, &rowTop), row) << y << " cache " << cached;
                EXPECT_EQ(rowTop, top);
            }
        }
    }
}

TEST_F(LDLayoutTest, CoveringElementsAndRungStarts) {
    BuildFolds();
    // Row 10 is the box's third row.
    EXPECT_EQ(doc->FindCoveringElem(10, 1, false), box);
    EXPECT_EQ(doc->FindCoveringElem(10, 5, true), box);
    EXPECT_FALSE(doc->FindCoveringElem(10, 5, false));
    EXPECT_FALSE(doc->FindCoveringElem(11, 1, false));
    EXPECT_FALSE(doc->FindCoveringElem(40, 70, true));
    EXPECT_FALSE(doc->FindCoveringElem(-1, 0, true));
    // An output between the cell and the box ends the search.
    CLDElementPtr lower = PlaceBox(Data(), 20, 2, 3);
    EXPECT_EQ(doc->FindCoveringElem(22, 5, true), lower);
    Place(Data(), CLDElement::Coil, 21, 0, QStringLiteral("Y1"));
    EXPECT_FALSE(doc->FindCoveringElem(22, 5, true));

    // Row 2 is joined to row 3 by a link.
    Data().LookupKey(CLDData::KeyOf(2, 0))->m_bVLine = 1;
    const struct {
        int row;
        int start;
    } rungs[] = {{0, 0}, {1, 1}, {2, 2}, {3, 2}, {8, 8}, {9, 8}, {10, 8}};
    for (const auto& r : rungs) {
        int row = r.row;
        doc->FindRungStart(row);
        EXPECT_EQ(row, r.start) << r.row;
    }
}

TEST_F(LDLayoutTest, WideElementsAndNextElements) {
    Place(Data(), CLDElement::Inst, 0, 1, QStringLiteral("MOV D0 D1"), 3);
    EXPECT_TRUE(doc->IsInsideWideElem(0, 2));
    EXPECT_TRUE(doc->IsInsideWideElem(0, 3));
    EXPECT_FALSE(doc->IsInsideWideElem(0, 1));
    EXPECT_FALSE(doc->IsInsideWideElem(0, 4));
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
    EXPECT_EQ(doc->FindMarkedElem(0, true)->GetKey(), CLDData::KeyOf(1, 2));
    EXPECT_EQ(doc->FindMarkedElem(CLDData::KeyOf(1, 2), true)->GetKey(), CLDData::KeyOf(4, 5));
    EXPECT_FALSE(doc->FindMarkedElem(CLDData::KeyOf(4, 5), true));
    EXPECT_EQ(doc->FindMarkedElem(CLDData::KeyOf(4, 5), false)->GetKey(), CLDData::KeyOf(1, 2));
    EXPECT_FALSE(doc->FindMarkedElem(CLDData::KeyOf(1, 2), false));

    EXPECT_EQ(doc->GetNetworkRange(0, 100), std::make_pair(-1, -1));
    for (uint16_t row : {0, 3, 7, 12})
        Data().AddNetwork(row);
    EXPECT_EQ(doc->GetNetworkRange(1, 7), std::make_pair(1, 2));
    EXPECT_EQ(doc->GetNetworkRange(0, 100), std::make_pair(0, 3));
    EXPECT_EQ(doc->GetNetworkRange(8, 11), std::make_pair(-1, -1));
}

} // namespace
