// Placing elements at the cursor, rows and normalising: ladders given and compared as text pictures.

#include "ldtestsupport.h"

#include "dialogrecorder.h"

#include "baslet/core/checkresult.h"

#include <QTemporaryDir>

namespace {

using namespace ldtest;

// A checked line as the IL verifier reports it.
tagCheckResult Line(CLDElement::EnumElemType kind, const QString& mnemonic, const QStringList& operands,
                    int paramColumns = 0) {
    tagCheckResult result;
    result.wCheckKind = static_cast<uint16_t>(kind);
    result.strInstruction = mnemonic;
    result.lstOperands = operands;
    result.nParamColumns = paramColumns;
    result.nCheckCode = -1;
    return result;
}

tagCheckResult Contact(const QString& operand) {
    return Line(CLDElement::ContactOn, QStringLiteral("LD"), {operand});
}

tagCheckResult Coil(const QString& operand) {
    return Line(CLDElement::Coil, QStringLiteral("OUT"), {operand});
}

class LDEditTest : public LadderDocFixture {
protected:
    QStringList Rows() { return Picture(Data()); }
    bool InsertAt(int row, int col, const tagCheckResult& result, bool overwrite = false) {
        doc->SetCursor(row, col);
        return doc->InsertElement(result, overwrite);
    }

    DialogRecorder dialogs;
};

// Every refusal shows its reason and leaves the ladder and the history as they were.
TEST_F(LDEditTest, RefusedPlacementsChangeNothing) {
    const struct {
        QStringList ladder;
        int row, col;
        tagCheckResult line;
        bool overwrite;
        const char* key;
    } cases[] = {
        {{QStringLiteral("C:X0 . C:X1")}, 0, 1, Coil(QStringLiteral("Y0")), false, "210178"},
        {{QStringLiteral("C:X0 O:Y0")}, 0, 2, Contact(QStringLiteral("X1")), false, "210575"},
        {{QStringLiteral("C:X0")},
         0,
         62,
         Line(CLDElement::Inst, QStringLiteral("MOV"), {"D0", "D1"}, 2),
         false,
         "210574"},
        {{QStringLiteral("B:TRANS")},
         1,
         0,
         Line(CLDElement::Inst, QStringLiteral("TRANS"), {}),
         false,
         "210320"},
        // A gap whose moving row would pass the last column.
        {{QStringLiteral(". ") + QStringLiteral("C:X0 ").repeated(63)},
         0,
         1,
         Contact(QStringLiteral("X9")),
         false,
         "210574"},
    };
    for (const auto& c : cases) {
        doc = std::make_unique<CLDDoc>();
        Draw(Data(), c.ladder);
        const QStringList before = Rows();
        dialogs.ExpectBox(platform::IDOK);
        EXPECT_FALSE(InsertAt(c.row, c.col, c.line, c.overwrite)) << c.key;
        EXPECT_EQ(dialogs.Keys().last(), QString::fromLatin1(c.key));
        EXPECT_EQ(Rows(), before) << c.key;
        EXPECT_FALSE(doc->CanUndo()) << c.key;
    }
    EXPECT_TRUE(dialogs.AllAnswered());
}

TEST_F(LDEditTest, CoilOnAnEmptyRowGetsAnOpenContactInFront) {
    ASSERT_TRUE(InsertAt(0, 0, Coil(QStringLiteral("Y0"))));
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("C:?? O:Y0")});
    EXPECT_EQ(doc->GetCursor(), tagCoordinate(1, 0)) << "after the coil, the start of the next row";
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_TRUE(Data().GetElemMap().IsEmpty());

    // Overwriting the one TRANS in place is allowed.
    Draw(Data(), {QStringLiteral("C:X0 B:TRANS")});
    EXPECT_TRUE(InsertAt(0, 1, Line(CLDElement::Inst, QStringLiteral("TRANS"), {}), true));
}

// A plain insertion opens a gap: everything wired to the cells from the cursor on moves right, rows that
// stay keep their connection through lines, and the links at the cursor's left edge stay on the new
// element's inputs.
TEST_F(LDEditTest, InsertionOpensAGapAcrossLinkedRows) {
    const QStringList branch{QStringLiteral("C:X0 C:X1+ C:X4+ O:Y0"), QStringLiteral(". C:X2")};
    const struct {
        int row, col;
        QStringList expected;
    } cases[] = {
        // Before the upper branch: the lower branch keeps its end through a line.
        {0, 1, {QStringLiteral("C:X0 C:X9+ C:X1 C:X4+ O:Y0"), QStringLiteral(". C:X2 -")}},
        // Before the lower branch: the upper one keeps its end through a line.
        {1, 1, {QStringLiteral("C:X0 C:X1+ - C:X4+ O:Y0"), QStringLiteral(". C:X9 C:X2")}},
        // After the branches: both rows' ends move with the junction.
        {0, 3, {QStringLiteral("C:X0 C:X1+ C:X4+ C:X9 O:Y0"), QStringLiteral(". C:X2")}},
        // At the rail: every row of the rung that is wired in moves.
        {0, 0, {QStringLiteral("C:X9 C:X0 C:X1+ C:X4+ O:Y0"), QStringLiteral(". . C:X2")}},
    };
    for (const auto& c : cases) {
        doc = std::make_unique<CLDDoc>();
        Draw(Data(), branch);
        const GridSnapshot before = Snapshot(Data());
        ASSERT_TRUE(InsertAt(c.row, c.col, Contact(QStringLiteral("X9")))) << c.row << c.col;
        EXPECT_EQ(Rows(), c.expected) << c.row << c.col;
        ASSERT_TRUE(doc->Undo());
        EXPECT_EQ(Snapshot(Data()), before) << c.row << c.col;
    }
}

TEST_F(LDEditTest, TallBoxOpensOnlyTheMissingRowsInOneStep) {
    Draw(Data(), {QStringLiteral("C:X0"), QStringLiteral("."), QStringLiteral("C:X1 O:Y1")});
    tagCheckResult call = Line(CLDElement::Inst, QStringLiteral("CALL"), {"FC_A"}, 1);
    call.bMultiRow = 1;
    for (int i = 0; i < 8; ++i) {
        call.lstOperands.append(QStringLiteral("D%1").arg(i));
        call.lstParamKinds.append(0);
        call.lstParamNames.append(QStringLiteral("P%1").arg(i));
    }
    ASSERT_TRUE(InsertAt(0, 1, call));
    const CLDElementPtr box = doc->GetElemByCoor(0, 1);
    ASSERT_TRUE(box);
    ASSERT_GE(box->m_nRowSpan, 3);
    // One row was free below: the rest opened, and one more for the next typed line, so the rung below
    // moved down by as many and the cursor stands on the new row.
    const int opened = box->m_nRowSpan - 2;
    EXPECT_EQ(doc->GetElemByCoor(3 + opened, 0)->m_strText, QStringLiteral("X1"));
    EXPECT_EQ(doc->GetCursor(), tagCoordinate(box->m_nRowSpan, 0));
    EXPECT_EQ(doc->GetElemByCoor(box->m_nRowSpan, 0), nullptr);
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("C:X0"), QString(), QStringLiteral("C:X1 O:Y1")}));
}

TEST_F(LDEditTest, TypedInputChecksKindsAndRewritesBlockComments) {
    Draw(Data(), {QStringLiteral("#:old"), QStringLiteral("C:X0 C:X1")});
    const struct {
        tagCheckResult line;
        const char* key;
    } refused[] = {
        {Line(CLDElement::VLine, {}, {}), "210354"},
        {Coil(QStringLiteral("Y0")), "210355"},
    };
    doc->SetCursor(1, 1);
    for (const auto& r : refused) {
        dialogs.ExpectBox(platform::IDOK);
        EXPECT_FALSE(doc->ApplyInput(r.line, true, false));
        EXPECT_EQ(dialogs.Keys().last(), QString::fromLatin1(r.key));
    }
    // Overwriting a contact with a contact, through the frame's entry, keeps the cursor's row.
    tagCheckResult negated = Line(CLDElement::ContactOff, QStringLiteral("LDI"), {"X5"});
    EXPECT_TRUE(doc->ApplyInput(negated, true, true));
    EXPECT_EQ(Rows().last(), QStringLiteral("C:X0 N:X5"));
    EXPECT_EQ(doc->GetElemByCoor(1, 1)->GetType(), CLDElement::ContactOff);
    EXPECT_EQ(doc->GetCursor(), tagCoordinate(1, 1));

    doc->SetCursor(0, 0);
    tagCheckResult comment = Line(CLDElement::BlockComm, QStringLiteral("first\r\nsecond"), {});
    EXPECT_TRUE(doc->ShowCheckResult(&comment));
    EXPECT_EQ(doc->GetElemByCoor(0, 0)->m_strText, QStringLiteral("first\r\nsecond"));
    EXPECT_EQ(doc->GetElemByCoor(0, 0)->m_nRowSpan, 2);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(doc->GetElemByCoor(0, 0)->m_strText, QStringLiteral("old"));

    // Without the frame's overwrite mode a checked instruction is inserted.
    doc->SetCursor(1, 1);
    const tagCheckResult contact = Contact(QStringLiteral("X7"));
    EXPECT_TRUE(doc->CheckProgram(&contact));
    EXPECT_EQ(Rows().last(), QStringLiteral("C:X0 C:X7 N:X5"));
    EXPECT_TRUE(dialogs.AllAnswered());
}

// A removed row hands its links on: the link from above continues to the row that moves up.
TEST_F(LDEditTest, DeletedRowCarriesItsLinksOver) {
    Draw(Data(), {QStringLiteral("C:X0 C:X1+ O:Y0"), QStringLiteral(". C:X2+"), QStringLiteral(". C:X3")});
    EXPECT_FALSE(doc->DeleteRow(5));
    EXPECT_FALSE(doc->CanUndo());
    const GridSnapshot before = Snapshot(Data());
    ASSERT_TRUE(doc->DeleteRow(1));
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("C:X0 C:X1+ O:Y0"), QStringLiteral(". C:X3")}));
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Snapshot(Data()), before);
}

// Rows of links only go, one empty row stays between two block comments, a dangling link of a box is cut
// and an output below the line that ends a rung is lifted onto it; the compare's load normalises.
TEST_F(LDEditTest, NormalizeTidiesTheLadder) {
    Draw(Data(), {
                     QStringLiteral("#:a"),
                     QStringLiteral("."),
                     QStringLiteral("#:b"),
                     QStringLiteral("C:X0 |"),
                     QStringLiteral(". O:Y0"),
                     QStringLiteral(". |"),
                     QStringLiteral("."),
                     QStringLiteral("C:X1 B:CALL+"),
                 });
    CLDElementPtr box = doc->GetElemByCoor(7, 1);
    box->m_bHasParam = 1;
    box->m_nRowSpan = 1;
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MAIN.ld"));
    ASSERT_TRUE(Data().SaveFile(path));

    CLDDoc compare;
    ASSERT_TRUE(compare.LoadFromFile(path));
    EXPECT_EQ(Picture(*compare.GetLDData()),
              QStringList({QStringLiteral("#:a"), QString(), QStringLiteral("#:b"),
                           QStringLiteral("C:X0 O:Y0"), QStringLiteral("C:X1 B:CALL")}));
    EXPECT_FALSE(compare.CanUndo());
    EXPECT_FALSE(compare.IsModified());
}

// A wider element takes the gap from its right neighbour, which a parallel branch feeds: the branch's
// rows move with it and keep their ends through lines.
TEST_F(LDEditTest, WiderElementMovesTheLinkedRowsRight) {
    Draw(Data(), {QStringLiteral("C:X0 C:X1+ O:Y0"), QStringLiteral("C:X2")});
    const CLDElementPtr wide = doc->GetElemByCoor(0, 0);
    UNDO::MultiCommand step;
    ASSERT_TRUE(doc->ResizeElement(wide, 1, 2, step));
    ASSERT_TRUE(step.Execute());
    wide->m_nWidth = 2;
    doc->AddElement(wide);
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("C:X0 > C:X1+ O:Y0"), QStringLiteral("C:X2 -")}));
}

// An OR under a contact closes a parallel branch: both links in the same step as the contact.
TEST_F(LDEditTest, OrUnderAContactDrawsTheBranchInOneStep) {
    Draw(Data(), {QStringLiteral("C:X0 C:X1 O:Y0")});
    ASSERT_TRUE(InsertAt(1, 1, Line(CLDElement::ContactOn, QStringLiteral("OR"), {"X2"})));
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("C:X0 C:X1+ O:Y0+"), QStringLiteral(". C:X2")}));
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Rows(), QStringList{QStringLiteral("C:X0 C:X1 O:Y0")});
}

TEST_F(LDEditTest, LinksRowsAndRangesAreOneStepEach) {
    Draw(Data(),
         {QStringLiteral("C:X0 C:X1+ O:Y0"), QStringLiteral(". C:X2+ O:Y1"), QStringLiteral(". C:X3")});
    const GridSnapshot before = Snapshot(Data());

    // Rows opened under a link carry it on; below the last element row nothing opens.
    ASSERT_TRUE(doc->InsertRows(1, 2));
    EXPECT_EQ(Rows().mid(0, 4), QStringList({QStringLiteral("C:X0 C:X1+ O:Y0"), QStringLiteral(". |"),
                                             QStringLiteral(". |"), QStringLiteral(". C:X2+ O:Y1")}));
    ASSERT_TRUE(doc->Undo());
    EXPECT_FALSE(doc->InsertRows(9, 1));

    // A deleted rectangle keeps the link that leaves its last row.
    ASSERT_TRUE(doc->DeleteRange(0, 1, 1, 1));
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("C:X0 . O:Y0"), QStringLiteral(". | O:Y1"),
                                   QStringLiteral(". C:X3")}));
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Snapshot(Data()), before);
    EXPECT_FALSE(doc->DeleteRange(5, 6, 0, 3));

    // A link at the rail is no link; elsewhere it is drawn and the cursor goes down.
    doc->SetCursor(0, 0);
    EXPECT_TRUE(doc->InsertVLine());
    EXPECT_EQ(Snapshot(Data()), before);
    doc->SetCursor(1, 2);
    ASSERT_TRUE(doc->InsertVLine());
    EXPECT_EQ(Rows()[1], QStringLiteral(". C:X2+ O:Y1+"));
    EXPECT_EQ(doc->GetCursor(), tagCoordinate(2, 2));
    ASSERT_TRUE(doc->DeleteVLine(1, 2));
    EXPECT_FALSE(doc->DeleteVLine(1, 2));
    EXPECT_EQ(Snapshot(Data()), before);
}

TEST_F(LDEditTest, BlockCommentsGoToTheRungStartOrIntoAnEmptyRow) {
    Draw(Data(), {QStringLiteral("C:X0 C:X1+ O:Y0"), QStringLiteral(". C:X2"), QStringLiteral("."),
                  QStringLiteral("C:X3 O:Y3")});
    doc->SetCursor(1, 1);
    ASSERT_TRUE(doc->InsertBlockComment(QStringLiteral("pump\r\nstart")));
    EXPECT_EQ(Rows().first(), QStringLiteral("#:pump\r\nstart"));
    EXPECT_EQ(doc->GetElemByCoor(0, 0)->m_nRowSpan, 2);
    EXPECT_EQ(doc->GetCursor(), tagCoordinate(0, 0));

    doc->SetCursor(4, 0);
    dialogs.ExpectBox(platform::IDOK);
    EXPECT_FALSE(doc->InsertBlockComment(QStringLiteral("x"), nullptr, true));
    EXPECT_EQ(dialogs.Keys(), QStringList{QStringLiteral("210241")});
    doc->SetCursor(3, 0);
    ASSERT_TRUE(doc->InsertBlockComment(QStringLiteral("stop"), nullptr, true));
    EXPECT_EQ(Rows()[3], QStringLiteral("#:stop"));
    EXPECT_EQ(doc->GetHistory().GetUndoCount(), 2);
}

TEST_F(LDEditTest, AlignedOutputsCannotBeUndone) {
    Draw(Data(), {QStringLiteral("C:X0 O:Y0"), QStringLiteral("C:X1 C:X2 O:Y1")});
    ASSERT_TRUE(InsertAt(2, 0, Contact(QStringLiteral("X5"))));
    doc->AlignOutputs(5);
    EXPECT_EQ(Rows(), QStringList({QStringLiteral("C:X0 - - - O:Y0"), QStringLiteral("C:X1 C:X2 - - O:Y1"),
                                   QStringLiteral("C:X5")}));
    EXPECT_FALSE(doc->CanUndo());
    EXPECT_TRUE(doc->IsModified());
}

} // namespace
