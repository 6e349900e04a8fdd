/*
 * Checks the links that elements keep to their neighbours, as heads above and tails below, and the
 * two collections that gather elements. The link tests fill one transition through AddHead and
 * AddTail, query its lists by order, position and visit status, and drop the links again with
 * ClearCompileConnect. The visit status decides which tails the left and right queries may return
 * and which still count as unconfirmed. The collection test covers a map ordered by cell and a set
 * that refuses null.
 */
#include "baslet/sfc/sfcelemcollections.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "baslet/sfc/sfcelemlist.h"

#include <gtest/gtest.h>

namespace {

// CreateElem returns the base pointer; the cast gives the type whose head and tail lists these
// tests use.
CSFCElementPtr Make(int kind, int row, int col, const char* addr = "") {
    const tagCoordinate at(row, col);
    const QString text = QString::fromLatin1(addr);
    return CSFCElementPtr::DynamicCast(CSFCElemBase::CreateElem(kind, &at, &text));
}

TEST(SFCCompileLinks, HeadsTailsAndOneJumpPerTarget) {
    CSFCElementPtr tran = Make(CSFCElemBase::SFC_TRAN, 1, 0);
    CSFCElementPtr step = Make(CSFCElemBase::SFC_STEP, 0, 0, "S20");
    // -1 means that no links have been set up, unlike 0 for an empty list. Adding a head alone
    // already turns the tail count into 0.
    EXPECT_EQ(tran->UnConfirmedTailCount(), -1);
    EXPECT_EQ(tran->AddHead(step), 0);
    EXPECT_EQ(tran->AddHead(step), -1);
    EXPECT_EQ(tran->HeadSize(), 1);
    EXPECT_EQ(tran->UnConfirmedTailCount(), 0);

    EXPECT_EQ(tran->AddTail(Make(CSFCElemBase::SFC_JUMP, 2, 0, "S20")), 0);
    // A second jump to the same target also answers 0 but is not stored, so the size stays 1. A
    // reset to S20 and a jump to S21 are different tails and bring it to 3.
    EXPECT_EQ(tran->AddTail(Make(CSFCElemBase::SFC_JUMP, 2, 1, "S20")), 0);
    EXPECT_EQ(tran->TailSize(), 1);
    EXPECT_EQ(tran->AddTail(Make(CSFCElemBase::SFC_RESET, 2, 2, "S20")), 0);
    EXPECT_EQ(tran->AddTail(Make(CSFCElemBase::SFC_JUMP, 2, 3, "S21")), 0);
    EXPECT_EQ(tran->TailSize(), 3);
    EXPECT_EQ(tran->UnConfirmedTailCount(), 3);
    EXPECT_FALSE(tran->IsAllTailConfirmed());

    EXPECT_EQ(tran->RemoveTail(step), -1);
    EXPECT_EQ(tran->TailSize(), 3);
    tran->AddTails(tran->GetHeadList());
    // Adding the same heads again must not store the step twice: the tails go from 3 to 4 and stay
    // there, and a single removal brings back 3.
    tran->AddTails(tran->GetHeadList());
    EXPECT_EQ(tran->RemoveTail(step), 0);
    EXPECT_EQ(tran->TailSize(), 3);
    tran->ClearCompileConnect();
    EXPECT_EQ(tran->HeadSize(), 0);
    EXPECT_EQ(tran->UnConfirmedHeadCount(), -1);
}

TEST(SFCCompileLinks, VisitedTailQueries) {
    CSFCElementPtr tran = Make(CSFCElemBase::SFC_TRAN, 0, 5);
    CSFCElementPtr first = Make(CSFCElemBase::SFC_STEP, 1, 4, "S20");
    CSFCElementPtr second = Make(CSFCElemBase::SFC_STEP, 1, 4, "S21");
    CSFCElementPtr ignored = Make(CSFCElemBase::SFC_STEP, 1, 9, "S22");
    CSFCElemPtr line = CSFCElemBase::CreateElem(CSFCElemBase::SFC_LINE);
    for (const CSFCElementPtr& tail : {first, second, ignored})
        tran->AddTail(tail);
    // The line is pushed into the list directly, not through AddTail, to show that the queries
    // pass over it.
    tran->GetTailList()->push_back(line);
    first->SetVisitStatus(CSFCElemBase::VISIT_DONE);
    second->SetVisitStatus(CSFCElemBase::VISIT_DONE);
    // This status is neither visited nor unconfirmed: the step at column 9 is skipped as the
    // rightmost tail, yet it does not raise the unconfirmed count.
    ignored->SetVisitStatus(static_cast<CSFCElemBase::EnumVisitStatus>(2));
    line->SetVisitStatus(CSFCElemBase::VISIT_NONE);
    // Both visited steps share column 4, and on such a tie the one added first wins from either
    // side.
    EXPECT_EQ(tran->GetRightTailElem(), first);
    EXPECT_EQ(tran->GetLeftTailElem(), first);
    EXPECT_EQ(tran->GetFarRightElem(), first);  // its own tails are not visited
    EXPECT_EQ(tran->UnConfirmedTailCount(), 0); // the line counts for nothing
    tran->ClearCompileConnect();
}

TEST(SFCCompileLinks, FirstAndLastOfEachList) {
    CSFCElementPtr tran = Make(CSFCElemBase::SFC_TRAN, 1, 0);
    // With no links, the four getters return null pointers instead of failing.
    EXPECT_FALSE(tran->FirstHead());
    EXPECT_FALSE(tran->LastHead());
    EXPECT_FALSE(tran->FirstTail());
    EXPECT_FALSE(tran->LastTail());
    CSFCElementPtr up1 = Make(CSFCElemBase::SFC_STEP, 0, 0, "S20");
    CSFCElementPtr up2 = Make(CSFCElemBase::SFC_STEP, 0, 1, "S21");
    CSFCElementPtr down1 = Make(CSFCElemBase::SFC_STEP, 2, 0, "S22");
    CSFCElementPtr down2 = Make(CSFCElemBase::SFC_STEP, 2, 1, "S23");
    for (const CSFCElementPtr& head : {up1, up2})
        tran->AddHead(head);
    for (const CSFCElementPtr& tail : {down1, down2})
        tran->AddTail(tail);
    EXPECT_EQ(tran->FirstHead(), up1);
    EXPECT_EQ(tran->LastHead(), up2);
    EXPECT_EQ(tran->FirstTail(), down1);
    EXPECT_EQ(tran->LastTail(), down2);
    tran->ClearCompileConnect();
}

TEST(SFCCollections, OrderedMapAndIdentitySet) {
    CSFCElemPtr a = Make(CSFCElemBase::SFC_STEP, 2, 5, "S20");
    CSFCElemPtr b = Make(CSFCElemBase::SFC_STEP, 0, 2, "S21");
    CSFCElemPtr c = Make(CSFCElemBase::SFC_STEP, 1, 2, "S22");
    CSFCElemList list{a, b, c};
    CSFCElemPtrMap map;
    EXPECT_EQ(map.FromList(CSFCElemList()), 0);
    EXPECT_EQ(map.FromList(list), 3);
    CSFCElemList ordered;
    EXPECT_EQ(map.ToList(ordered), 3);
    // Elements come out by row, then by column: (0, 2), (1, 2), (2, 5).
    EXPECT_EQ(ordered, (CSFCElemList{b, c, a}));
    EXPECT_FALSE(map.Insert(a));
    // The cell is the key, so a different element at the taken cell (2, 5) is refused as well.
    EXPECT_FALSE(map.Insert(Make(CSFCElemBase::SFC_TRAN, 2, 5)));
    CSFCElemPtr out;
    ASSERT_TRUE(map.GetLeftElem(out));
    EXPECT_EQ(out, b); // columns 5, 2, 2: the first at column 2
    // There is no successor for the last element, nor for one that the map does not hold.
    EXPECT_FALSE(map.Next(a, out));
    EXPECT_FALSE(map.Next(Make(CSFCElemBase::SFC_STEP, 9, 9), out));
    map.RemoveAll();
    EXPECT_FALSE(map.GetLeftElem(out));

    CSFCElemPtrSet set(CSFCElemList{a});
    // The result is 2 although a was already in the set, so it does not count just the new
    // elements.
    EXPECT_EQ(set.FromList(CSFCElemList{a, b}), 2);
    EXPECT_FALSE(set.Insert(CSFCElemPtr()));
    EXPECT_FALSE(set.Earse(c));
    // ToList replaces what the target holds: the three elements from the map are gone afterwards.
    CSFCElemPtrSet().ToList(ordered);
    EXPECT_TRUE(ordered.empty());
}

} // namespace
