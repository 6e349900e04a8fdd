/*
 * Exercises the edits a CLDData diagram offers: removing elements, inserting and closing rows,
 * aligning outputs, renaming calls, searching, and switching operands between addresses and
 * symbols. Tests fill a diagram cell by cell, run an edit, then read cells back through At or as a
 * row picture through Row. Moving an element changes its position, its key and the row index
 * together, and ExpectRowIndexAgrees checks that these still match. Vertical links tie a row to
 * the one below, so many cases test that an edit neither cuts a link nor leaves it without an end.
 */
#include "baslet/core/projectrecords.h"
#include "baslet/elements/customvardata.h"
#include "baslet/elements/varitem.h"
#include "ldtesthelpers.h"

#include <gtest/gtest.h>

#include <set>

namespace {

using ldtest::At;
using ldtest::Put;
using K = CLDElement;

// The kinds of a row, column by column, as a compact picture: '-' line, '|' vertical line, 'C' coil,
// 'c' contact, '.' empty.
std::string Row(const CLDData& data, int row, int cols) {
    // Kinds not named in the branches, such as boxes and comment blocks, also come out as 'c'.
    std::string out;
    for (int col = 0; col < cols; ++col) {
        const CLDElementPtr e = At(data, row, col);
        if (!e)
            out += '.';
        else if (e->m_eType == K::HLine)
            out += '-';
        else if (e->m_eType == K::VLine)
            out += '|';
        else if (e->m_eType == K::Coil)
            out += 'C';
        else
            out += 'c';
    }
    return out;
}

TEST(LDEditingTest, RemoveElemKeepsVerticalLinksAndRefusesLines) {
    CLDData data;
    Put(data, K::ContactOn, 1, 2, QStringLiteral("X0"))->m_bVLine = 1;
    Put(data, K::VLine, 2, 2);
    // The contact carries a link to row 2, so a plain vertical line takes its cell under the same
    // key 102. A line itself and an empty cell both return 0.
    EXPECT_EQ(data.RemoveElem(tagCoordinate(1, 2)), 1);
    ASSERT_TRUE(At(data, 1, 2));
    EXPECT_EQ(At(data, 1, 2)->m_eType, K::VLine);
    EXPECT_EQ(At(data, 1, 2)->GetKey(), 102u);
    EXPECT_EQ(data.RemoveElem(tagCoordinate(2, 2)), 0);
    EXPECT_EQ(data.RemoveElem(tagCoordinate(5, 5)), 0);
    EXPECT_TRUE(At(data, 2, 2));
}

TEST(LDEditingTest, RemoveElemDetachesFromTheGraph) {
    CLDData data;
    CLDElementPtr a = Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr coil = Put(data, K::Coil, 0, 1, QStringLiteral("Y0"));
    data.GenConnList();
    // Taken before the removal, which clears the coil's own pointer; the joint's head count can
    // then still be read.
    const CLDConnectorPtr joint = coil->m_spStartConn;
    EXPECT_EQ(data.RemoveElem(tagCoordinate(0, 1)), 1);
    EXPECT_FALSE(coil->m_spStartConn);
    EXPECT_EQ(joint->GetNumOfHeadList(), 0);
    EXPECT_EQ(data.RemoveElem(tagCoordinate(0, 0)), 1);
    EXPECT_EQ(data.GetConnList().size(), 1u); // the joint left with its last element
    EXPECT_TRUE(data.IsEmpty());
}

TEST(LDEditingTest, InsertLineKeepsCrossingLinks) {
    CLDData data;
    Put(data, K::VLine, 3, 3);
    Put(data, K::ContactOn, 4, 0, QStringLiteral("X0"));
    Put(data, K::Coil, 4, 3, QStringLiteral("Y0"));
    Put(data, K::ContactOn, 4, 6, QStringLiteral("right of the coil"));
    // Two rows go in at row 4 with state 128. What stood in row 4 moves to row 6, and the last row
    // goes from 255 to 257. The link from (3, 3) would end in an empty cell, so both new rows get
    // a vertical line in column 3.
    data.InsertLine(4, 2, 128, 0);
    EXPECT_EQ(data.GetEndRow(), 257u);
    EXPECT_EQ(Row(data, 6, 4), "c..C");
    EXPECT_EQ(At(data, 4, 3)->m_eType, K::VLine);
    EXPECT_EQ(At(data, 5, 3)->m_eType, K::VLine);
    EXPECT_EQ(At(data, 5, 3)->m_byState, 128);
    EXPECT_EQ(At(data, 6, 0)->GetKey(), 600u);
    EXPECT_TRUE(At(data, 3, 3));
    EXPECT_TRUE(At(data, 4, 6)); // nothing lies right of an output: the scan stops there

    CLDData top;
    Put(top, K::ContactOn, 0, 0, QStringLiteral("X0"));
    // With 1 as the last argument the new row also receives a comment block, 64 columns wide,
    // which carries the given state.
    top.InsertLine(0, 1, 195, 1);
    EXPECT_EQ(At(top, 1, 0)->m_strText, QStringLiteral("X0"));
    EXPECT_EQ(At(top, 0, 0)->m_eType, K::BlockComm);
    EXPECT_EQ(At(top, 0, 0)->m_nWidth, 64);
    EXPECT_EQ(At(top, 0, 0)->m_byState, 195);
}

TEST(LDEditingTest, RemoveEmptyLinesClosesGapsButNotLinkedRows) {
    CLDData data;
    Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    Put(data, K::ContactOn, 3, 0, QStringLiteral("X3"));
    Put(data, K::ContactOn, 7, 0, QStringLiteral("X7"));
    // Rows 0, 3 and 7 become 0, 1 and 2, and the keys follow: X7 now has key 200.
    data.RemoveEmptyLines();
    EXPECT_EQ(At(data, 1, 0)->m_strText, QStringLiteral("X3"));
    EXPECT_EQ(At(data, 2, 0)->m_strText, QStringLiteral("X7"));
    EXPECT_EQ(At(data, 2, 0)->GetKey(), 200u);
    EXPECT_FALSE(At(data, 7, 0));

    CLDData linked;
    Put(linked, K::ContactOn, 0, 0, QStringLiteral("X0"))->m_bVLine = 1;
    Put(linked, K::ContactOn, 3, 0, QStringLiteral("X3"));
    CLDElementPtr box = Put(linked, K::Inst, 4, 1, QStringLiteral("TON T0 K1"));
    box->m_bHasParam = 1;
    box->m_nRowSpan = 3;
    Put(linked, K::ContactOn, 9, 0, QStringLiteral("X9"));
    linked.RemoveEmptyLines();
    // Row 1 receives the link; rows 5 and 6 lie under the box; rows 2, 7 and 8 close.
    EXPECT_EQ(At(linked, 2, 0)->m_strText, QStringLiteral("X3"));
    EXPECT_EQ(At(linked, 3, 1)->m_strText, QStringLiteral("TON T0 K1"));
    // Three rows close above X9, so row 9 becomes 6, while just one closes above X3 and the box.
    EXPECT_EQ(At(linked, 6, 0)->m_strText, QStringLiteral("X9"));
}

// The row index, which rows are read through, agrees with the elements after rows move: every element is
// found at its own cell and a row holds elements exactly when one lies in it.
void ExpectRowIndexAgrees(const CLDData& data) {
    std::set<int> rows;
    for (const CLDElementPtr& elem : data.GetElems()) {
        EXPECT_EQ(At(data, elem->m_nRow, elem->m_nCol), elem) << elem->m_nRow << "," << elem->m_nCol;
        rows.insert(elem->m_nRow);
    }
    // Goes through the whole grid, not just the rows found above, so that a row which lost its
    // elements but is still marked as holding some is caught too.
    for (int row = 0; row <= static_cast<int>(data.GetEndRow()); ++row)
        EXPECT_EQ(data.RowHasElems(row), rows.count(row) == 1) << "row " << row;
}

TEST(LDEditingTest, RowIndexFollowsInsertedAndRemovedRows) {
    // Rungs with gaps; with an element right of an output the rows move one insertion after the other.
    for (const bool rightOfOutput : {false, true}) {
        CLDData data;
        for (int row : {0, 1, 4, 5, 9, 30}) {
            // Row 4 is linked to row 5, so the insertion at row 4 has to move both ends of a link.
            Put(data, K::ContactOn, row, 0, QStringLiteral("X%1").arg(row))->m_bVLine = row == 4 ? 1 : 0;
            Put(data, K::Coil, row, 2, QStringLiteral("Y%1").arg(row));
        }
        CLDElementPtr box = Put(data, K::Inst, 12, 1, QStringLiteral("TON T0 K1"));
        box->m_bHasParam = 1;
        box->m_nRowSpan = 3;
        if (rightOfOutput)
            Put(data, K::ContactOn, 9, 5, QStringLiteral("X99"));
        data.InsertLine(4, 2, 0, 0);
        ExpectRowIndexAgrees(data);
        data.InsertLine(0, 1, 0, 1);
        ExpectRowIndexAgrees(data);
        data.RemoveEmptyLines();
        ExpectRowIndexAgrees(data);
        // The first insertion puts X4 in row 6, the second in row 7 with a comment block in row 0.
        // Closing the gaps leaves the comment, X0, X1 and X4 in rows 0 to 3.
        EXPECT_EQ(At(data, 1, 0)->m_strText, QStringLiteral("X0"));
        EXPECT_EQ(At(data, 3, 0)->m_strText, QStringLiteral("X4"));
    }
}

TEST(LDEditingTest, FormatAlignsOutputs) {
    CLDData data;
    Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    Put(data, K::Coil, 0, 3, QStringLiteral("Y0"));
    EXPECT_EQ(data.Format(10), 1);
    // The coil moves from column 3 to column 9, the last of the 10 asked for, and lines fill
    // columns 3 to 8. The gap at columns 1 and 2 was there before and is not bridged.
    EXPECT_EQ(Row(data, 0, 11), "c..------C.");

    CLDData wide;
    Put(wide, K::ContactOn, 0, 0, QStringLiteral("X0"));
    for (int col = 1; col <= 7; ++col)
        Put(wide, K::HLine, 0, col);
    Put(wide, K::Coil, 0, 8, QStringLiteral("Y0"));
    // Here the coil has to come back from column 8 to column 4, so the lines in its way are
    // dropped and its key becomes 4.
    wide.Format(5);
    EXPECT_EQ(Row(wide, 0, 10), "c---C.....");
    EXPECT_EQ(At(wide, 0, 4)->GetKey(), 4u);
}

TEST(LDEditingTest, FormatMovesContactsLeftOverLines) {
    CLDData data;
    Put(data, K::HLine, 0, 0);
    Put(data, K::HLine, 0, 1);
    Put(data, K::ContactOn, 0, 2, QStringLiteral("X0"));
    Put(data, K::Coil, 0, 3, QStringLiteral("Y0"));
    data.Format(6);
    // The contact goes to column 0 ahead of the two lines, and the coil ends in the last of the 6
    // columns.
    EXPECT_EQ(Row(data, 0, 6), "c----C");
}

TEST(LDEditingTest, AlignOutputKeepsALinkArrivingAtItsLeftEdge) {
    CLDData data;
    Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    Put(data, K::HLine, 0, 1);
    Put(data, K::HLine, 0, 2);
    Put(data, K::Coil, 0, 3, QStringLiteral("Y0"))->m_bVLine = 1;
    Put(data, K::ContactOn, 1, 0, QStringLiteral("X1"));
    Put(data, K::HLine, 1, 1);
    Put(data, K::HLine, 1, 2);
    CLDElementPtr y1 = Put(data, K::Coil, 1, 3, QStringLiteral("Y1"));
    std::set<int> done;
    // Lines in columns 1 and 2 leave room to move left, but then the link of Y0, which comes down
    // in column 3, would miss its target. Row 1 is entered in done even though nothing moved.
    data.AlignOutput(y1, 2, 1, 3, done);
    EXPECT_EQ(y1->m_nCol, 3); // the link from row 0 arrives at its left edge
    EXPECT_TRUE(done.contains(1));
}

TEST(LDEditingTest, CanMoveLeftAlongAChain) {
    CLDData data;
    // Column 2 carries a link from row 0 to row 1; lines to its left in both rows.
    Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    Put(data, K::HLine, 0, 1);
    Put(data, K::Coil, 0, 2, QStringLiteral("Y0"))->m_bVLine = 1;
    Put(data, K::ContactOn, 1, 0, QStringLiteral("X1"));
    Put(data, K::HLine, 1, 1);
    Put(data, K::Coil, 1, 2, QStringLiteral("Y1"));
    // Asked at the top of the chain, the answer covers the linked row as well. Asked at row 1 it
    // is 0, since moving that row alone would tear it off the link.
    EXPECT_EQ(data.CanMoveLeft(0, 2), 1);
    EXPECT_EQ(data.CanMoveLeft(1, 2), 0); // a link arrives from above
    // A contact left of the chain blocks it.
    Put(data, K::ContactOn, 1, 1, QStringLiteral("X2"));
    // Row 0 still has a line on its left, but one blocked row is enough to hold the whole chain.
    EXPECT_EQ(data.CanMoveLeft(0, 2), 0);
}

TEST(LDEditingTest, NewUnitAndTransitionContent) {
    CLDData unit;
    unit.InitComments();
    EXPECT_EQ(unit.GetElemMap().GetCount(), 5);
    for (int row : {0, 3, 6, 9, 12}) {
        ASSERT_TRUE(At(unit, row, 0));
        EXPECT_EQ(At(unit, row, 0)->m_nWidth, 64);
        EXPECT_TRUE(At(unit, row, 0)->m_pOwner == &unit);
    }
    // Comment blocks fill cells, so the unit is not empty, but they do not count as valid
    // elements.
    EXPECT_EQ(unit.HasValidElem(), 0);
    EXPECT_FALSE(unit.IsEmpty());

    CLDData trans;
    // Switched on first, so that the 0 checked below shows InitAsTrans turning it off again.
    trans.SetShowSymbol(1);
    trans.InitAsTrans();
    EXPECT_EQ(At(trans, 0, 0)->m_strText, QStringLiteral("SM0"));
    EXPECT_TRUE(At(trans, 0, 1)->IsTrans());
    EXPECT_EQ(trans.IsShowSymbol(), 0);
    EXPECT_EQ(trans.GetRowMark(), 1);
    EXPECT_EQ(trans.HasValidElem(), 1);
    trans.RemoveElem(tagCoordinate(0, 0));
    // The transition output that remains does not count as a valid element by itself.
    EXPECT_EQ(trans.HasValidElem(), 0);
}

TEST(LDEditingTest, NotesOfCommentBlocks) {
    CLDData data;
    Put(data, K::BlockComm, 6, 0, QString(200, QLatin1Char('a')), 64);
    Put(data, K::BlockComm, 2, 0, QStringLiteral("first"), 64);
    Put(data, K::BlockComm, 4, 0, QString(), 64);
    // The old entry must go: the list is rebuilt, not added to. Blocks come out by row, although
    // row 6 was filed first, the empty one in row 4 is left out, and 200 characters are cut to
    // 128.
    QList<tagFileNote> notes{tagFileNote{1, QStringLiteral("stale")}};
    data.UpdateNoteList(notes);
    ASSERT_EQ(notes.size(), 2);
    EXPECT_EQ(notes[0].nRow, 2);
    EXPECT_EQ(notes[1].nRow, 6);
    EXPECT_EQ(notes[1].strText.size(), 128);
}

TEST(LDEditingTest, UpdateCallNameRenamesOnlyRealCalls) {
    CLDData data;
    CLDElementPtr a = Put(data, K::Inst, 0, 1, QStringLiteral("CALL sub1 D0"));
    CLDElementPtr b = Put(data, K::Inst, 1, 1, QStringLiteral("CALL SUB1:X"));
    CLDElementPtr c = Put(data, K::Inst, 2, 1, QStringLiteral("CALLSUB1"));
    CLDElementPtr d = Put(data, K::Inst, 3, 1, QStringLiteral("CALL SUB10"));
    // Cleared so that the 1 below can come only from the rename.
    a->m_dwMark = 0;
    // Names match without regard to case and must end at a blank or a colon here, so SUB10 stays.
    // CALLSUB1 has no blank after CALL and is not a call.
    EXPECT_EQ(data.UpdateCallName(QStringLiteral("SUB1"), QStringLiteral("MAIN2")), 1);
    EXPECT_EQ(a->m_strText, QStringLiteral("CALL MAIN2 D0"));
    EXPECT_EQ(a->m_dwMark, 1u);
    EXPECT_EQ(b->m_strText, QStringLiteral("CALL MAIN2:X"));
    EXPECT_EQ(c->m_strText, QStringLiteral("CALLSUB1"));
    EXPECT_EQ(d->m_strText, QStringLiteral("CALL SUB10"));
    EXPECT_EQ(data.UpdateCallName(QStringLiteral("SUB1"), QStringLiteral("MAIN2")), 0);
}

TEST(LDEditingTest, UpdateCallNameRenamesInstanceTypesOfAFunctionBlock) {
    CLDData data;
    data.m_LVTList.m_nPOUType = CLVTList::POU_FB;
    // The unique_ptr is handed over, so the variable table is reached again through GetVarData.
    data.m_LVTList.SetVarData(std::make_unique<CCustomVarData>());
    CVarItem* instance = data.m_LVTList.GetVarData()->AddVar(QStringLiteral("inst"));
    instance->m_nDataType = VAR_TYPE_STRUCT;
    instance->m_strTypeName = QStringLiteral("SUB1");
    EXPECT_EQ(data.UpdateCallName(QStringLiteral("sub1"), QStringLiteral("MAIN2")), 1);
    EXPECT_EQ(instance->m_strTypeName, QStringLiteral("MAIN2"));
}

TEST(LDEditingTest, SwapsExchangeCellsWithoutLosingEither) {
    CLDData data;
    CLDElementPtr up = Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr down = Put(data, K::ContactOn, 1, 0, QStringLiteral("X1"));
    data.SwapUpDownElem(up, down);
    EXPECT_TRUE(At(data, 1, 0) == up);
    EXPECT_TRUE(At(data, 0, 0) == down);
    CLDElementPtr left = Put(data, K::ContactOn, 2, 0, QStringLiteral("X2"));
    CLDElementPtr right = Put(data, K::ContactOn, 2, 1, QStringLiteral("X3"));
    data.SwapTwoElems(left, right);
    EXPECT_TRUE(At(data, 2, 0) == right);
    EXPECT_TRUE(At(data, 2, 1) == left);
    // Four elements in four cells: filing one of a pair into the other's cell must not push that
    // other out.
    EXPECT_EQ(data.GetElemMap().GetCount(), 4);
}

TEST(LDEditingTest, FindAndClearModifyMarks) {
    CLDData data;
    Put(data, K::ContactOn, 0, 0, QStringLiteral("D0"));
    Put(data, K::Inst, 0, 1, QStringLiteral("MOV K10 D0"));
    Put(data, K::BlockComm, 1, 0, QStringLiteral("D0 note"), 64);
    // Counts the contact and the MOV operand, not the comment's text. With 1 as the third
    // argument, case matters and the lower-case text finds nothing.
    EXPECT_EQ(data.FindInProg(QStringLiteral("MAIN.ld"), QStringLiteral("d0"), 0, 0, nullptr, 0), 2);
    EXPECT_EQ(data.FindInProg(QStringLiteral("MAIN.ld"), QStringLiteral("d0"), 1, 0, nullptr, 0), 0);
    data.ClearElemModify();
    for (const CLDElementPtr& e : data.GetElems())
        EXPECT_EQ(e->m_bNewMark, 0);
}

TEST(LDEditingTest, AddressingWaySwitchesLocalOperands) {
    CLDData data;
    data.m_LVTList.Add(
        std::make_unique<CLVTItem>(QStringLiteral("speed"), PARAM_IO_TEMP, 4, QStringLiteral("D0")));
    CLDElementPtr mov = Put(data, K::Inst, 0, 1, QStringLiteral("MOV K10 D0"));
    CLDElementPtr inv = Put(data, K::Reverse, 0, 0, QStringLiteral("D0"));
    // Addresses are shown already and no operand is a symbol, so nothing changes and the result is
    // 0.
    EXPECT_EQ(data.SetAddressingWay(0, nullptr), 0);
    EXPECT_EQ(data.SetAddressingWay(1, nullptr), 1);
    EXPECT_EQ(mov->m_strText, QStringLiteral("MOV K10 #speed"));
    // The text of this kind is not rewritten, although it equals the variable's address.
    EXPECT_EQ(inv->m_strText, QStringLiteral("D0"));
    EXPECT_EQ(data.SetAddressingWay(0, nullptr), 1);
    EXPECT_EQ(mov->m_strText, QStringLiteral("MOV K10 D0"));
}

TEST(LDEditingTest, AddressingWayAlsoTurnsOperandsTypedInTheOtherForm) {
    CLDData data;
    data.m_LVTList.Add(
        std::make_unique<CLVTItem>(QStringLiteral("speed"), PARAM_IO_TEMP, 4, QStringLiteral("D0")));
    // Typed as a symbol while the unit shows addresses.
    CLDElementPtr mov = Put(data, K::Inst, 0, 1, QStringLiteral("MOV K10 #speed"));
    // The result tells whether an operand was rewritten, not whether the mode changed: the mode is
    // 0 before and after. A second call finds nothing left to turn.
    EXPECT_EQ(data.SetAddressingWay(0, nullptr), 1);
    EXPECT_EQ(mov->m_strText, QStringLiteral("MOV K10 D0"));
    EXPECT_EQ(data.SetAddressingWay(0, nullptr), 0);
}

} // namespace
