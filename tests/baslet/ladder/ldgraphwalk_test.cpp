/*
 * Checks the connector graph that CLDData lays over a grid of ladder elements, and the walks over
 * it. An element points at its joints through m_spStartConn and m_spEndConn, while a connector
 * lists the elements leaving it in m_lstHead and those arriving in m_lstTail. GenConnList derives
 * these links from cell positions; some tests wire both directions by hand instead. Tests that
 * link elements finish with BranchElemConn, which takes the graph apart, rail included.
 */
#include "ldtesthelpers.h"

#include <gtest/gtest.h>

namespace {

using ldtest::At;
using ldtest::Put;
using K = CLDElement;

// Three elements in a row need connectors 0, 1 and 2: the rail, then one joint between neighbours.
// The coil closes the row without an end connector, and GetNumOfConnEndHead answers -1 for that,
// not 0.
TEST(LDGraphWalkTest, SeriesRowGetsOneConnectorPerJoint) {
    CLDData data;
    CLDElementPtr a = Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr b = Put(data, K::ContactOn, 0, 1, QStringLiteral("X1"));
    CLDElementPtr coil = Put(data, K::Coil, 0, 2, QStringLiteral("Y0"));
    EXPECT_EQ(data.GenConnList(), 1);
    EXPECT_EQ(a->m_spStartConn->m_nID, 0);
    EXPECT_EQ(a->m_spEndConn->m_nID, 1);
    EXPECT_TRUE(b->m_spStartConn == a->m_spEndConn);
    EXPECT_EQ(b->m_spEndConn->m_nID, 2);
    EXPECT_TRUE(coil->m_spStartConn == b->m_spEndConn);
    EXPECT_FALSE(coil->m_spEndConn);
    EXPECT_EQ(coil->m_nStartConnID, 2);
    EXPECT_TRUE(data.GetFirstLDElem() == a);
    EXPECT_EQ(a->GetNumOfConnEndHead(), 1);
    EXPECT_EQ(coil->GetNumOfConnEndHead(), -1);
    data.BranchElemConn();
}

TEST(LDGraphWalkTest, ParallelBranchComesBeforeTheCoil) {
    CLDData data;
    CLDElementPtr first = Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr coil = Put(data, K::Coil, 0, 1, QStringLiteral("Y0"));
    // The vertical line ties row 1 to row 0 at the coil's left edge, so two elements arrive at the
    // coil's start connector.
    coil->m_bVLine = 1;
    CLDElementPtr second = Put(data, K::ContactOn, 1, 0, QStringLiteral("X1"));
    data.GenConnList();
    EXPECT_TRUE(second->m_spEndConn == coil->m_spStartConn);
    EXPECT_EQ(coil->GetNumOfConnStartTail(), 2);

    // With first visited, the parallel branch comes next because it spans the same two connectors;
    // the coil follows only once second is marked too. back starts as true to show that a forward
    // step writes it.
    first->m_bVisited = 1;
    bool back = true;
    EXPECT_TRUE(data.GetNextLDElem(first->m_spStartConn, first->m_spEndConn, back) == second);
    EXPECT_FALSE(back);
    second->m_bVisited = 1;
    EXPECT_TRUE(data.GetNextLDElem(second->m_spStartConn, second->m_spEndConn, back) == coil);
    EXPECT_FALSE(back);
    EXPECT_EQ(first->GetNVstNumOfConnEndTail(), 0);
    data.BranchElemConn();
}

TEST(LDGraphWalkTest, ArrivalFromTheLeftIsTakenBackwards) {
    CLDData data;
    CLDConnectorPtr a = data.CreateNewConn();
    CLDConnectorPtr b = data.CreateNewConn();
    CLDElementPtr arriving = Put(data, K::ContactOn, 1, 1, QStringLiteral("X3"));
    // arriving is listed only in b's tail, not in a's head, so the walk meets it at its right end
    // and back becomes true.
    b->m_lstTail.push_back(arriving);
    bool back = false;
    EXPECT_TRUE(data.GetNextLDElem(a, b, back) == arriving);
    EXPECT_TRUE(back);
    arriving->m_bVisited = 1;
    EXPECT_FALSE(data.GetNextLDElem(data.GetMotherLine(), CLDConnectorPtr(), back));
    data.BranchElemConn();
}

TEST(LDGraphWalkTest, HorizontalLinesAndGaps) {
    CLDData data;
    CLDElementPtr a = Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr line = Put(data, K::HLine, 0, 1);
    CLDElementPtr coil = Put(data, K::Coil, 0, 2, QStringLiteral("Y0"));
    CLDElementPtr c = Put(data, K::ContactOn, 1, 0, QStringLiteral("X1"));
    CLDElementPtr d = Put(data, K::ContactOn, 1, 2, QStringLiteral("X2"));
    data.GenConnList();
    EXPECT_TRUE(a->m_spEndConn == coil->m_spStartConn); // the line joins its neighbours
    EXPECT_EQ(line->m_bVisited, 1);
    for (const CLDConnectorPtr& conn : data.GetConnList()) {
        for (const CLDElemList* list : {&conn->m_lstHead, &conn->m_lstTail}) {
            if (list->size() >= 2) {
                EXPECT_EQ(std::count(list->begin(), list->end(), line), 0);
            }
        }
    }
    // The gap leaves X2 on a connector that nothing arrives at.
    EXPECT_FALSE(d->m_spStartConn == c->m_spEndConn);
    EXPECT_EQ(d->m_spStartConn->GetNumOfTailList(), 0);
    data.BranchElemConn();
}

TEST(LDGraphWalkTest, VisitedMarkStopsAtTheRail) {
    CLDData data;
    CLDElementPtr a = Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr y0 = Put(data, K::Coil, 0, 1, QStringLiteral("Y0"));
    CLDElementPtr b = Put(data, K::ContactOn, 2, 0, QStringLiteral("X1"));
    Put(data, K::Coil, 2, 1, QStringLiteral("Y1"));
    data.GenConnList();
    // a and b both start on the rail, so marking across it would also reach row 2. Marking from a
    // gets to y0 through their shared connector and goes no further.
    data.SetVisitedFlag(a);
    EXPECT_EQ(a->m_bVisited, 1);
    EXPECT_EQ(y0->m_bVisited, 1);
    EXPECT_EQ(b->m_bVisited, 0);
    ASSERT_TRUE(data.FindNotVisitedFlag());
    EXPECT_EQ(data.FindNotVisitedFlag()->m_nRow, 2); // the first unvisited one in map order
    EXPECT_EQ(data.FindNotVisitedFlag()->m_bVisited, 0);
    data.ClearAllElemVisitFlag();
    data.ClearAllConnVisitFlag();
    EXPECT_EQ(a->m_bVisited, 0);
    EXPECT_EQ(a->m_spEndConn->m_bVisited, 0);
    data.BranchElemConn();
}

TEST(LDGraphWalkTest, ShortCircuitCheckEndsOnLoops) {
    CLDData data;
    CLDElementPtr coil = Put(data, K::Coil, 0, 3, QStringLiteral("Y0"));
    std::list<uint32_t> visited;
    EXPECT_EQ(data.CheckShortCircuit(coil, 7, visited), 0);

    // x: c1 -> c2, y: c2 -> c1, a loop; z: c2 -> rail.
    CLDConnectorPtr c1 = data.CreateNewConn();
    CLDConnectorPtr c2 = data.CreateNewConn();
    CLDElementPtr x = Put(data, K::ContactOn, 1, 1);
    CLDElementPtr y = Put(data, K::ContactOn, 1, 2);
    x->m_spStartConn = c1;
    x->m_spEndConn = c2;
    y->m_spStartConn = c2;
    y->m_spEndConn = c1;
    c1->m_lstHead.push_back(x);
    c2->m_lstHead.push_back(y);
    visited.clear();
    // x ends on connector 2, y leads from there to 1, and x would lead to 2 again, so the search
    // stops. Target 99 is not met and the answer is 0; with target 1 the same path answers 1.
    EXPECT_EQ(data.CheckShortCircuit(x, 99, visited), 0);
    EXPECT_EQ(visited, (std::list<uint32_t>{2, 1}));
    visited.clear();
    EXPECT_EQ(data.CheckShortCircuit(x, 1, visited), 1);
    CLDElementPtr z = Put(data, K::ContactOn, 1, 3);
    z->m_spStartConn = c2;
    // Reaching the rail counts as a short circuit too, so z turns the answer to 1 although target
    // 99 is never met.
    z->m_spEndConn = data.GetMotherLine();
    c2->m_lstHead.push_back(z);
    visited.clear();
    EXPECT_EQ(data.CheckShortCircuit(x, 99, visited), 1);

    // Feedback loops, walking leftwards.
    c2->m_lstTail.push_back(x);
    c1->m_lstTail.push_back(y);
    EXPECT_EQ(data.FindSelf(x), 1);
    EXPECT_EQ(data.FindSelf(coil), 0);
    // Given a connector, FindSelf returns the element that closes the loop: from c1 back over y to
    // c2, then over x, which starts at c1.
    EXPECT_TRUE(data.FindSelf(c1) == x);
    data.BranchElemConn();
}

TEST(LDGraphWalkTest, StepRanges) {
    CLDData data;
    CLDElementPtr a = Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr note = Put(data, K::BlockComm, 1, 0, QStringLiteral("n"), 64);
    EXPECT_EQ(data.SetElemStepByCoor(0, 0, 4, 6), 1);
    EXPECT_EQ(data.SetElemStepByCoor(0, 64, 4, 6), 0);
    EXPECT_EQ(data.SetElemStepByCoor(5, 5, 4, 6), 0);
    note->m_nStepStart = 0;
    note->m_nStepEnd = 100;
    long row = -1, col = -1;
    // The start is exclusive and the end inclusive: 4 to 6 leaves out 4 and takes in 6. The note's
    // range 0 to 100 covers step 4 as well, yet the answer is 0, so comment blocks are passed
    // over.
    EXPECT_EQ(data.GetElemCoorByStep(row, col, 4), 0); // the first step itself does not match
    EXPECT_EQ(data.GetElemCoorByStep(row, col, 6), 1);
    EXPECT_EQ(row, 0);
    EXPECT_EQ(col, 0);

    CLDElemMap compiled;
    CLDElementPtr result = CLDData::CreateCorrespondElem(K::ContactOn);
    result->m_nStepStart = 10;
    result->m_nStepEnd = 12;
    result->m_nInsMark = 3;
    // Compiled results are matched by cell key, and key 0 is a's cell. The note has no entry, so
    // its start becomes -1; a null map resets a in the same way.
    compiled.SetAt(0, result);
    data.SetElemStepMap(&compiled);
    EXPECT_EQ(a->m_nStepStart, 10);
    EXPECT_EQ(a->m_nInsMark, 3);
    EXPECT_EQ(a->m_bNewMark, 0);
    EXPECT_EQ(note->m_nStepStart, -1);
    data.SetElemStepMap(nullptr);
    EXPECT_EQ(a->m_nStepEnd, -1);
}

TEST(LDGraphWalkTest, WalkWithoutRailReportsInvalidArgument) {
    CLDData data;
    Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    data.BranchElemConn();
    int error = 0;
    // BranchElemConn has dropped the rail, so the walk has nowhere to start and reports why
    // through the optional error pointer.
    EXPECT_FALSE(data.GetFirstLDElem(&error));
    EXPECT_EQ(error, CLDData::kErrorNoMotherLine);
    EXPECT_EQ(data.GenConnList(), 1); // rebuilding makes a new rail
    EXPECT_TRUE(data.GetFirstLDElem());
    data.BranchElemConn();
}

TEST(LDGraphWalkTest, ConvergingRemovesListedLines) {
    CLDData data;
    CLDElementPtr a = Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr line = Put(data, K::HLine, 0, 1);
    CLDElementPtr coil = Put(data, K::Coil, 0, 2, QStringLiteral("Y0"));
    // Wired by hand because GenConnList would itself join the line's neighbours and leave nothing
    // to converge.
    CLDConnectorPtr left = data.CreateNewConn();
    CLDConnectorPtr right = data.CreateNewConn();
    a->m_spEndConn = left;
    left->m_lstTail.push_back(a);
    line->m_spStartConn = left;
    line->m_spEndConn = right;
    left->m_lstHead.push_back(line);
    right->m_lstTail.push_back(line);
    coil->m_spStartConn = right;
    right->m_lstHead.push_back(coil);

    // Converging into left takes the line off the grid, moves the coil to left along with its
    // stored id, and drops right from the connector list. A second call finds no line and answers
    // 0.
    EXPECT_EQ(data.ConvergeConnector(left), 1);
    EXPECT_FALSE(At(data, 0, 1));
    EXPECT_TRUE(coil->m_spStartConn == left);
    EXPECT_EQ(coil->m_nStartConnID, left->m_nID);
    EXPECT_EQ(std::count(data.GetConnList().begin(), data.GetConnList().end(), right), 0);
    EXPECT_EQ(data.ConvergeConnector(left), 0);
    data.BranchElemConn();
}

} // namespace
