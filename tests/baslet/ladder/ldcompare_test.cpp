/*
 * Compares pairs of small ladder diagrams and checks the marks left on their elements. Each test
 * places elements cell by cell, calls UpdateCompareData on one diagram with the other as argument,
 * and reads the result back from the cells. The call works on both diagrams: it may insert rows or
 * placeholder comments to line them up, so positions checked afterwards can differ from those
 * first built. The low half of m_byState tells the outcome: 0 equal, 1 changed, 2 only in the
 * calling diagram, 3 only in the other. The first test covers the row names and tokens by
 * themselves.
 */
#include "ldtesthelpers.h"

#include <gtest/gtest.h>

namespace {

using ldtest::At;
using ldtest::Put;
using K = CLDElement;

int Status(const CLDElementPtr& elem) {
    // The upper four bits carry other state, such as the 0xC0 on placeholder comments, and must be
    // masked off before comparing.
    return elem->m_byState & 0x0F;
}

// A rung: contact and coil.
void Rung(CLDData& data, int row, const QString& contact, const QString& coil) {
    Put(data, K::ContactOn, row, 0, contact);
    Put(data, K::Coil, row, 1, coil);
}

TEST(LDCompareTest, RowNamesSummariseEachRow) {
    CLDData data;
    Put(data, K::HLine, 0, 0);
    Rung(data, 1, QStringLiteral("X0"), QStringLiteral("Y0"));
    CLDElementPtr box = Put(data, K::Inst, 5, 1, QStringLiteral("TON T0 K1"));
    box->m_bHasParam = 1;
    // The box covers rows 5 to 7. Row 5 carries its text, and the rows below count down what is
    // left of it: E2, then E1. Row 8 is a plain empty row again.
    box->m_nRowSpan = 3;
    Put(data, K::ContactOn, 5, 0, QStringLiteral("X1"));
    Put(data, K::BlockComm, 9, 0, QStringLiteral("note"), 64);
    QStringList names;
    data.GetAllName(names);
    // There is a name for every row of the diagram, used or not, so a name's position in the list
    // is its row number.
    ASSERT_EQ(names.size(), 256);
    EXPECT_EQ(names[0], QStringLiteral("H"));
    EXPECT_EQ(names[1], QStringLiteral("LD X0 OUT Y0"));
    EXPECT_EQ(names[2], QStringLiteral("E"));
    EXPECT_EQ(names[5], QStringLiteral("LD X1 TON T0 K1"));
    EXPECT_EQ(names[6], QStringLiteral("E2"));
    EXPECT_EQ(names[7], QStringLiteral("E1"));
    EXPECT_EQ(names[8], QStringLiteral("E"));
    EXPECT_EQ(names[9], QStringLiteral("C"));

    std::vector<CLDElementPtr> elems;
    QStringList tokens;
    uint32_t flag = 0;
    data.GetRowElem(1, &elems, tokens, flag);
    // Here the coil gives just O without its operand, unlike the full row name above.
    EXPECT_EQ(tokens, (QStringList{QStringLiteral("LD X0"), QStringLiteral("O")}));
    EXPECT_EQ(elems.size(), 2u);
}

TEST(LDCompareTest, EqualDiagramsStayUnmarked) {
    CLDData mine, theirs;
    for (CLDData* d : {&mine, &theirs}) {
        Rung(*d, 0, QStringLiteral("X0"), QStringLiteral("Y0"));
        Rung(*d, 1, QStringLiteral("X1"), QStringLiteral("Y1"));
    }
    // The result is 1 for equal diagrams too, so it does not tell whether differences were found;
    // the marks do.
    EXPECT_EQ(mine.UpdateCompareData(&theirs), 1);
    EXPECT_EQ(mine.GetElemMap().GetCount(), 4);
    EXPECT_EQ(theirs.GetElemMap().GetCount(), 4);
    for (const CLDElementPtr& e : mine.GetElems()) {
        EXPECT_EQ(Status(e), 0);
        EXPECT_EQ(e->m_bNewMark, 0);
    }
}

TEST(LDCompareTest, ExtraRungInsertsABlankRowInTheOther) {
    CLDData mine, theirs;
    Rung(mine, 0, QStringLiteral("X0"), QStringLiteral("Y0"));
    Rung(mine, 1, QStringLiteral("X5"), QStringLiteral("Y5"));
    Rung(mine, 2, QStringLiteral("X1"), QStringLiteral("Y1"));
    Rung(theirs, 0, QStringLiteral("X0"), QStringLiteral("Y0"));
    Rung(theirs, 1, QStringLiteral("X1"), QStringLiteral("Y1"));
    EXPECT_EQ(mine.UpdateCompareData(&theirs), 1);
    // The rung moved from row 1 to row 2 in the other diagram, level with its match in mine.
    EXPECT_EQ(At(theirs, 2, 0)->m_strText, QStringLiteral("X1"));
    EXPECT_FALSE(At(theirs, 1, 0));
    EXPECT_EQ(Status(At(mine, 1, 0)), 2);
    EXPECT_EQ(Status(At(mine, 1, 1)), 2);
    EXPECT_EQ(Status(At(mine, 2, 0)), 0);
    EXPECT_EQ(Status(At(theirs, 2, 0)), 0);
}

TEST(LDCompareTest, ChangedOperandMarksBothSides) {
    CLDData mine, theirs;
    Rung(mine, 0, QStringLiteral("X0"), QStringLiteral("Y0"));
    Rung(theirs, 0, QStringLiteral("X9"), QStringLiteral("Y0"));
    mine.UpdateCompareData(&theirs);
    EXPECT_EQ(Status(At(mine, 0, 0)), 1);
    EXPECT_EQ(Status(At(theirs, 0, 0)), 1);
    // Marks go by element: the rows still pair up, and only the contact differs.
    EXPECT_EQ(Status(At(mine, 0, 1)), 0);
    EXPECT_EQ(Status(At(theirs, 0, 1)), 0);
}

TEST(LDCompareTest, ExtraContactInTheOtherRow) {
    CLDData mine, theirs;
    Rung(mine, 0, QStringLiteral("X0"), QStringLiteral("Y0"));
    Put(theirs, K::ContactOn, 0, 0, QStringLiteral("X0"));
    Put(theirs, K::ContactOn, 0, 1, QStringLiteral("X1"));
    Put(theirs, K::Coil, 0, 2, QStringLiteral("Y0"));
    mine.UpdateCompareData(&theirs);
    EXPECT_EQ(Status(At(theirs, 0, 1)), 3);
    EXPECT_EQ(Status(At(theirs, 0, 0)), 0);
    // The coils match although they stand in column 2 and column 1, since the additional contact
    // shifts one of them.
    EXPECT_EQ(Status(At(theirs, 0, 2)), 0);
    EXPECT_EQ(Status(At(mine, 0, 0)), 0);
    EXPECT_EQ(Status(At(mine, 0, 1)), 0);
}

TEST(LDCompareTest, CommentRowOnlyInTheOther) {
    CLDData mine, theirs;
    Rung(mine, 0, QStringLiteral("X0"), QStringLiteral("Y0"));
    Put(theirs, K::BlockComm, 0, 0, QStringLiteral("about the rung"), 64)->m_nRowSpan = 2;
    Rung(theirs, 1, QStringLiteral("X0"), QStringLiteral("Y0"));
    EXPECT_EQ(mine.UpdateCompareData(&theirs), 1);
    const CLDElementPtr placeholder = At(mine, 0, 0);
    ASSERT_TRUE(placeholder);
    EXPECT_EQ(placeholder->m_eType, K::BlockComm);
    // 195 is 0xC3: 0xC0 for the placeholder plus status 3, only in the other.
    EXPECT_EQ(placeholder->m_byState, 195);
    EXPECT_EQ(placeholder->m_nRowSpan, 2);
    EXPECT_EQ(Status(placeholder), 3);
    EXPECT_EQ(Status(At(theirs, 0, 0)), 3);
    // The placeholder copies the span of 2, yet the rung moves down by one row, to where it stands
    // in the other diagram.
    EXPECT_EQ(At(mine, 1, 0)->m_strText, QStringLiteral("X0"));
    EXPECT_EQ(Status(At(mine, 1, 0)), 0);
}

TEST(LDCompareTest, CommentRowOnlyHere) {
    CLDData mine, theirs;
    Put(mine, K::BlockComm, 0, 0, QStringLiteral("new note"), 64);
    Rung(mine, 1, QStringLiteral("X0"), QStringLiteral("Y0"));
    Rung(theirs, 0, QStringLiteral("X0"), QStringLiteral("Y0"));
    mine.UpdateCompareData(&theirs);
    ASSERT_TRUE(At(theirs, 0, 0));
    // The mirrored case: the placeholder now sits in the other diagram, and both comments carry
    // status 2.
    EXPECT_EQ(At(theirs, 0, 0)->m_byState & 0xF0, 0xC0);
    EXPECT_EQ(Status(At(theirs, 0, 0)), 2);
    EXPECT_EQ(Status(At(mine, 0, 0)), 2);
}

} // namespace
