// The ladder undo commands on a real model through the document's history.

#include "ldtestsupport.h"

#include "ladrion/ladder/ldcommands.h"

namespace {

using namespace ldtest;

// These tests set up the starting grid with Place, which bypasses the history, and then run
// commands either through ExecuteStep, where the document's Undo and Redo apply, or directly on
// the command object. Snapshots taken before a step are compared after its undo, so that a
// leftover or lost element or link shows up.
class LDCommandsTest : public LadderDocFixture {};

TEST_F(LDCommandsTest, UndoOfRowsElementAndLinksRestoresTheExactGrid) {
    Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X0"));
    Place(Data(), CLDElement::Coil, 0, 1, QStringLiteral("Y0"));
    Place(Data(), CLDElement::ContactOn, 1, 0, QStringLiteral("X1"));
    Place(Data(), CLDElement::Coil, 1, 1, QStringLiteral("Y1"));
    const GridSnapshot before = Snapshot(Data());

    // The order inside the step matters: two rows are opened at row 1 first, which pushes X1 and
    // Y1 down to row 3 and frees the cells that the contact and the links then use.
    auto step = std::make_unique<UNDO::MultiCommand>();
    step->AddCommand(std::make_unique<CLDLineCommand>(doc.get(), true, 1, 2));
    auto add = std::make_unique<CLDElemCommand>(true, doc.get());
    CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
    contact->m_strText = QStringLiteral("X2");
    contact->SetPosition(1, 0);
    add->AddElement(contact);
    // A null element must not make the step fail or disturb the contact listed beside it.
    add->AddElement(nullptr);
    step->AddCommand(std::move(add));
    auto links = std::make_unique<CLDVLineCommand>(true, doc.get());
    // The two cells show both forms of a link: (0, 1) holds coil Y0, which gets its link flag set,
    // while (1, 1) is empty after the row insertion and gets a VLine element of its own.
    links->AddCoordinate({0, 1});
    links->AddCoordinate({1, 1});
    step->AddCommand(std::move(links));
    ASSERT_TRUE(doc->ExecuteStep(std::move(step)));

    EXPECT_EQ(doc->GetElemByCoor(3, 0)->m_strText, QStringLiteral("X1"));
    EXPECT_EQ(doc->GetElemByCoor(1, 0)->m_strText, QStringLiteral("X2"));
    EXPECT_EQ(doc->GetElemByCoor(0, 1)->m_bVLine, 1);
    EXPECT_EQ(doc->GetElemByCoor(1, 1)->GetType(), CLDElement::VLine);
    EXPECT_TRUE(doc->IsModified());

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Snapshot(Data()), before);
    EXPECT_FALSE(doc->IsModified());
    ASSERT_TRUE(doc->Redo());
    EXPECT_EQ(doc->GetElemByCoor(1, 0)->m_strText, QStringLiteral("X2"));
}

TEST_F(LDCommandsTest, RowCommandRunTwiceChangesTheGridOnce) {
    Place(Data(), CLDElement::ContactOn, 2, 0, QStringLiteral("X0"));
    CLDLineCommand rows(doc.get(), true, 1, 3);
    ASSERT_TRUE(rows.Execute());
    // A repeated Execute must not insert again: X0 moves from row 2 to row 5, and a second
    // insertion of three rows would put it in row 8. One Undo is then enough to bring it back to
    // row 2.
    ASSERT_TRUE(rows.Execute());
    EXPECT_TRUE(doc->GetElemByCoor(5, 0));
    EXPECT_FALSE(doc->GetElemByCoor(8, 0));
    ASSERT_TRUE(rows.Undo());
    EXPECT_TRUE(doc->GetElemByCoor(2, 0));

    // Row 1 is empty, so removing it only pulls X0 up from row 2 to row 1.
    CLDLineCommand remove(doc.get(), false, 1, 1);
    ASSERT_TRUE(remove.Execute());
    EXPECT_TRUE(doc->GetElemByCoor(1, 0));
    ASSERT_TRUE(remove.Undo());
    EXPECT_TRUE(doc->GetElemByCoor(2, 0));
}

TEST_F(LDCommandsTest, MovingARowRightOntoItsOwnCellsKeepsEveryElement) {
    CLDElemPtrList row;
    for (int col = 0; col < 4; ++col)
        row.push_back(Place(Data(), CLDElement::ContactOn, 0, col, QStringLiteral("X%1").arg(col)));
    // The shift is one column and no rows, so the targets of X0 to X2 are cells still held by
    // their right neighbours. Placing the elements one at a time without clearing the old cells
    // first would overwrite X1 with X0.
    auto move = std::make_unique<CLDMoveCommand>(doc.get(), 1, 0);
    move->SetElements(row);
    ASSERT_TRUE(doc->ExecuteStep(std::move(move)));
    EXPECT_FALSE(doc->GetElemByCoor(0, 0));
    for (int col = 1; col <= 4; ++col)
        EXPECT_EQ(doc->GetElemByCoor(0, col)->m_strText, QStringLiteral("X%1").arg(col - 1)) << col;
    // The count catches an element that was lost or left behind in the move.
    EXPECT_EQ(Data().GetElemMap().GetCount(), 4);
}

TEST_F(LDCommandsTest, UndoOfAMoveRestoresPositionsAndLinks) {
    Place(Data(), CLDElement::ContactOn, 0, 0, QStringLiteral("X0"));
    CLDElementPtr linked = Place(Data(), CLDElement::ContactOn, 0, 1, QStringLiteral("X1"));
    // The flag on X1, the VLine below it and X2 in row 2 form one vertical connection, which has
    // to move two columns as a whole.
    linked->m_bVLine = 1;
    CLDElementPtr line = Place(Data(), CLDElement::VLine, 1, 1);
    CLDElementPtr below = Place(Data(), CLDElement::ContactOn, 2, 1, QStringLiteral("X2"));
    const GridSnapshot before = Snapshot(Data());

    auto move = std::make_unique<CLDMoveCommand>(doc.get(), 2, 0);
    move->SetElements({linked, line, below});
    ASSERT_TRUE(doc->ExecuteStep(std::move(move)));
    EXPECT_FALSE(doc->GetElemByCoor(0, 1));
    EXPECT_FALSE(doc->GetElemByCoor(1, 1));
    EXPECT_EQ(doc->GetElemByCoor(0, 3)->m_bVLine, 1);
    EXPECT_EQ(doc->GetElemByCoor(1, 3)->GetType(), CLDElement::VLine);
    EXPECT_EQ(doc->GetElemByCoor(2, 3)->m_strText, QStringLiteral("X2"));

    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(Snapshot(Data()), before);
}

TEST_F(LDCommandsTest, BlockAndModifyCommandsChangeAndRestoreComments) {
    CLDElementPtr comment = CLDData::CreateCorrespondElem(CLDElement::BlockComm);
    comment->m_strText = QStringLiteral("first");
    comment->SetPosition(0, 0);
    auto add = std::make_unique<CLDBlockCommand>(true, doc.get());
    add->AddElement(comment);
    ASSERT_TRUE(doc->ExecuteStep(std::move(add)));
    EXPECT_EQ(doc->GetElemByCoor(0, 0), comment);

    // The arguments pair old and new text, then old and new row span; the two-line text takes two
    // rows. The command changes the element object itself, so the test can read the result through
    // its own pointer.
    ASSERT_TRUE(doc->ExecuteStep(std::make_unique<CLDModifyCommand>(
        doc.get(), comment, QStringLiteral("first"), QStringLiteral("a\r\nb"), 1, 2)));
    EXPECT_EQ(comment->m_strText, QStringLiteral("a\r\nb"));
    EXPECT_EQ(comment->m_nRowSpan, 2);
    ASSERT_TRUE(doc->Undo());
    EXPECT_EQ(comment->m_strText, QStringLiteral("first"));
    EXPECT_EQ(comment->m_nRowSpan, 1);
    ASSERT_TRUE(doc->Undo());
    EXPECT_FALSE(doc->GetElemByCoor(0, 0));
}

// Which commands tell the main window that the monitored elements may have changed.
TEST_F(LDCommandsTest, MonitoredElementsMessageComesFromTheCommandsThatChangeThem) {
    CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
    contact->SetPosition(0, 0);
    auto elems = std::make_unique<CLDElemCommand>(true, doc.get());
    elems->AddElement(contact);
    auto block = std::make_unique<CLDBlockCommand>(true, doc.get());
    block->AddElement(CLDData::CreateCorrespondElem(CLDElement::BlockComm));
    auto links = std::make_unique<CLDVLineCommand>(true, doc.get());
    links->AddCoordinate({3, 3});
    auto move = std::make_unique<CLDMoveCommand>(doc.get(), 1, 0);
    move->SetElements({contact});
    struct Case {
        const char* name;
        std::unique_ptr<UNDO::Command> command;
        int posts;
    };
    Case cases[] = {
        {"element", std::move(elems), 1},
        {"block comment", std::move(block), 0},
        {"links", std::move(links), 0},
        {"move", std::move(move), 1},
        {"rows", std::make_unique<CLDLineCommand>(doc.get(), true, 0, 1), 1},
        {"modify without element",
         std::make_unique<CLDModifyCommand>(doc.get(), nullptr, QString(), QString(), 1, 1), 1},
    };
    for (const Case& c : cases) {
        // Reading the count here discards messages from the previous case's Undo, so the next
        // check counts those of Execute alone.
        Posted();
        EXPECT_TRUE(c.command->Execute()) << c.name;
        EXPECT_EQ(Posted(), c.posts) << c.name;
        // Undoing each case keeps its change from reaching the next one, which runs on the same
        // document.
        EXPECT_TRUE(c.command->Undo()) << c.name;
    }
}

} // namespace
