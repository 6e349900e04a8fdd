/*
 * Checks single SFC elements and lists of them: their saved records, the kinds the factory builds,
 * copying, moves on the grid, text search and the rules for joining two elements. Record checks
 * send an element through Store into bytes and those bytes through Load into a fresh element, so
 * one Serialize method is exercised in both directions. Elements come from CreateElem as smart
 * pointers, or are built directly where a test needs one known kind. The last test turns to whole
 * lists: their extreme elements, a shared move and the refusal of a broken stream.
 */
#include "baslet/ladder/lddata.h"
#include "baslet/sfc/sfcelemkinds.h"
#include "baslet/sfc/sfcelemlist.h"
#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <gtest/gtest.h>

namespace {

// The archive's mode picks the direction in which Serialize works. The file is declared first
// because the archive points to it and has to be destroyed before it.
QByteArray Store(CSFCElemBase& elem) {
    CMemFile file;
    CArchive ar(&file, CArchive::store);
    elem.Serialize(ar);
    // Closing pushes out whatever the archive still buffers, so the bytes taken next are the
    // complete record.
    ar.Close();
    return file.Data();
}

// An exception raised by a short record passes through to the caller, which the truncation test
// relies on.
void Load(CSFCElemBase& elem, const QByteArray& bytes) {
    CMemFile file(bytes);
    CArchive ar(&file, CArchive::load);
    elem.Serialize(ar);
}

TEST(SFCElementRecord, JumpRecordBytes) {
    const QString target = QStringLiteral("S20");
    CSFCElemPtr jump = CSFCElemBase::CreateElem(CSFCElemBase::SFC_JUMP, nullptr, &target);
    jump->SetCoordinate(3, 2);
    // The cell (3, 2) is stored column first: 2, then 3. The target S20 closes the record as
    // UTF-16 with the low byte first, behind its length of 3 characters.
    const QByteArray expected = QByteArray::fromHex("00000000"
                                                    "02000000"
                                                    "03000000"
                                                    "04000000"
                                                    "fffeff00"
                                                    "fffeff03530032003000");
    EXPECT_EQ(Store(*jump), expected);

    CSFCJump read;
    Load(read, expected);
    EXPECT_EQ(read.GetCoordinate(), tagCoordinate(3, 2));
    EXPECT_EQ(read.GetSoftAddr(false, nullptr), target);
}

TEST(SFCElementRecord, LineJointsKeepTheirPlacesThroughTheRecordOrder) {
    CSFCLine line(tagCoordinate(1, 1), /*up*/ 1, /*down*/ 0, /*left*/ 1, /*right*/ 0, /*parallel*/ 1);
    // Only the end of the record is compared: five joint flags of four bytes each, 20 bytes in
    // all. The constructor takes them as up, down, left, right, parallel, so its order is not the
    // record's.
    const QByteArray bytes = Store(line);
    // Record order: left, right, up, down, parallel.
    EXPECT_TRUE(bytes.endsWith(QByteArray::fromHex("01000000"
                                                   "00000000"
                                                   "01000000"
                                                   "00000000"
                                                   "01000000")));
    CSFCLine read;
    Load(read, bytes);
    EXPECT_TRUE(read.IsUpConnect());
    EXPECT_FALSE(read.IsDownConnect());
    EXPECT_TRUE(read.IsLeftConnect());
    EXPECT_FALSE(read.IsRightConnect());
    EXPECT_TRUE(read.IsParallel());
}

TEST(SFCElementRecord, StepCarriesItsInnerLadderAndTruncationRaises) {
    const QString addr = QStringLiteral("S0");
    CSFCElemPtr step = CSFCElemBase::CreateElem(CSFCElemBase::SFC_INIT_STEP, nullptr, &addr);
    step->SetComment(QStringLiteral("start"));
    const QByteArray bytes = Store(*step);
    CSFCInitStep read;
    Load(read, bytes);
    EXPECT_EQ(read.GetComment(), QStringLiteral("start"));
    EXPECT_EQ(read.GetSoftAddr(false, nullptr), addr);
    EXPECT_NE(read.GetLDData(), nullptr);

    CSFCInitStep truncated;
    // The same record cut three bytes short has to raise instead of passing as a complete step.
    EXPECT_THROW(Load(truncated, bytes.left(bytes.size() - 3)), CArchiveException);
}

TEST(SFCElementFactory, KindsAndAddressTexts) {
    const QString lad = QStringLiteral("LAD3");
    // A kind outside 0 to 6 gives a null pointer, not an exception, so callers have to test the
    // result.
    EXPECT_FALSE(CSFCElemBase::CreateElem(7));
    EXPECT_FALSE(CSFCElemBase::CreateElem(-1));
    CSFCElemPtr block = CSFCElemBase::CreateElem(CSFCElemBase::SFC_LAD, nullptr, &lad);
    ASSERT_TRUE(block);
    EXPECT_EQ(block->GetType(), CSFCElemBase::SFC_LAD);
    // The address argument is not taken over for this block: LAD3 was passed in, yet the address
    // stays empty.
    EXPECT_TRUE(block->GetSoftAddr(false, nullptr).isEmpty());
    for (int kind = 0; kind <= 6; ++kind)
        EXPECT_EQ(CSFCElemBase::CreateElem(kind)->GetType(), kind);
}

TEST(SFCElementCopy, RefusesOtherKindsAndItselfAndCopiesTheInnerLadder) {
    const QString addr = QStringLiteral("S21");
    const tagCoordinate at(4, 6);
    CSFCElemPtr step = CSFCElemBase::CreateElem(CSFCElemBase::SFC_STEP, &at, &addr);
    CSFCElemPtr tran = CSFCElemBase::CreateElem(CSFCElemBase::SFC_TRAN);
    // A refused copy answers false, both for another kind and for the element itself.
    EXPECT_FALSE(step->Copy(*tran));
    EXPECT_FALSE(step->Copy(*step));

    CLDData* ladder = step->GetLDData();
    ladder->PlaceElem(CLDData::CreateCorrespondElem(1), 0, 0);
    step->SetReserved(7);
    CSFCElemPtr clone = CSFCElemBase::CloneElem(step);
    ASSERT_TRUE(clone);
    EXPECT_EQ(clone->GetCoordinate(), at);
    EXPECT_EQ(clone->GetSoftAddr(false, nullptr), addr);
    EXPECT_EQ(clone->GetReserved(), 7);
    // The clone needs a ladder of its own: with a shared pointer, an edit to the clone would also
    // change the original. The count of 1 below shows that the placed element was copied along.
    ASSERT_NE(clone->GetLDData(), ladder);
    EXPECT_EQ(clone->GetLDData()->GetElemMap().GetCount(), 1);
}

TEST(SFCElementMoves, GridBounds) {
    // The last cell of a grid with rows 0 to 699 and columns 0 to 99, so one step down or right is
    // refused. Moving up by 699 lands exactly on row 0, and the refused moves leave the cell as it
    // was.
    CSFCNormalStep step(tagCoordinate(699, 99));
    EXPECT_FALSE(step.MoveDown(1));
    EXPECT_FALSE(step.MoveRight(1));
    EXPECT_TRUE(step.MoveUp(699));
    EXPECT_FALSE(step.MoveUp(1));
    EXPECT_EQ(step.GetCoordinate(), tagCoordinate(0, 99));
}

TEST(SFCElementText, StepStringsAndTranslationWithoutTable) {
    // A step string is an S of either case followed by digits: the letter alone and a trailing
    // letter both fail.
    EXPECT_FALSE(CSFCElemBase::IsStepString(QStringLiteral("S")));
    EXPECT_TRUE(CSFCElemBase::IsStepString(QStringLiteral("s12")));
    EXPECT_FALSE(CSFCElemBase::IsStepString(QStringLiteral("S1A")));
    QString out;
    EXPECT_FALSE(CSFCElemBase::GetAddressByName(QStringLiteral("S5"), out, nullptr));
    // The table is set for the class, not for one element. Without it even the well-formed S5
    // cannot be translated.
    CSFCElemBase::SetGVTList(nullptr);
    QString text = QStringLiteral("S5");
    EXPECT_FALSE(CSFCElemBase::TranStepString(text, false));
    QString empty;
    EXPECT_FALSE(CSFCElemBase::TranStepString(empty, true));
}

TEST(SFCElementFind, MatchCaseAndWholeWord) {
    struct Case {
        const char* stored;
        const char* text;
        bool matchCase;
        bool wholeWord;
        bool hit;
    };
    // Without whole-word matching a part is enough, so S2 is found in S20; with it the texts must
    // match in full. An empty stored address or an empty search text never counts as a hit,
    // although an empty string is formally part of any other.
    const Case cases[] = {
        {"S2", "s2", false, true, true},  {"S20", "s2", false, true, false},
        {"S20", "S2", true, false, true}, {"S20", "s2", true, false, false},
        {"", "S2", false, false, false},  {"S2", "", false, false, false},
    };
    for (const Case& c : cases) {
        CSFCJump jump;
        jump.SetSoftAddr(QString::fromLatin1(c.stored));
        EXPECT_EQ(jump.DoFind(QString::fromLatin1(c.text), c.matchCase, c.wholeWord), c.hit)
            << c.stored << " / " << c.text;
    }
}

TEST(SFCElementJoin, RulesByKindAndPlace) {
    // Cells a, b and c run down column 0, while d sits beside b in column 1.
    const tagCoordinate a(0, 0), b(1, 0), c(2, 0), d(1, 1);
    CSFCElemPtr step0 = CSFCElemBase::CreateElem(CSFCElemBase::SFC_INIT_STEP, &a);
    CSFCElemPtr tran = CSFCElemBase::CreateElem(CSFCElemBase::SFC_TRAN, &b);
    CSFCElemPtr jump = CSFCElemBase::CreateElem(CSFCElemBase::SFC_JUMP, &c);
    CSFCElemPtr aside = CSFCElemBase::CreateElem(CSFCElemBase::SFC_TRAN, &d);
    EXPECT_TRUE(step0->CanDownConnect(tran));
    EXPECT_TRUE(tran->CanUpConnect(step0));
    EXPECT_TRUE(tran->CanDownConnect(jump));
    EXPECT_TRUE(jump->CanUpConnect(tran));
    EXPECT_FALSE(jump->CanDownConnect(tran));
    EXPECT_FALSE(step0->CanUpConnect(tran));
    // The same pair of kinds joined above, so only the neighbouring column causes the refusal.
    EXPECT_FALSE(step0->CanDownConnect(aside));
}

TEST(SFCElemList, ExtremesMovesAndStream) {
    CSFCElemList list;
    for (const tagCoordinate& at : {tagCoordinate(2, 5), tagCoordinate(1, 9), tagCoordinate(1, 3)})
        list.push_back(CSFCElemBase::CreateElem(CSFCElemBase::SFC_STEP, &at));
    // The start item is the topmost one, and the leftmost within that row: (1, 3) wins over (1,
    // 9). The lowest element goes by the row, here 2.
    EXPECT_EQ(list.GetStartItem()->GetCoordinate(), tagCoordinate(1, 3));
    EXPECT_EQ(list.GetLowestElem()->GetCoordinate(), tagCoordinate(2, 5));

    CSFCElemList edge;
    edge.push_back(CSFCElemBase::CreateElem(CSFCElemBase::SFC_LINE));
    EXPECT_FALSE(edge.HasSFCElement());
    // The move goes up by one row and left by two columns. From (0, 1) it would leave the grid, so
    // the element stays put although the call still answers true; from (3, 3) it reaches (2, 1).
    edge.front()->SetCoordinate(0, 1);
    EXPECT_TRUE(edge.MoveAllElements(1, 2));
    EXPECT_EQ(edge.front()->GetCoordinate(), tagCoordinate(0, 1));
    edge.front()->SetCoordinate(3, 3);
    edge.MoveAllElements(1, 2);
    EXPECT_EQ(edge.front()->GetCoordinate(), tagCoordinate(2, 1));
    EXPECT_FALSE(CSFCElemList().MoveAllElements(1, 1));

    CMemFile file;
    {
        CArchive ar(&file, CArchive::store);
        CSFCElemList().Serialize(ar);
        ar.Close();
    }
    EXPECT_EQ(file.Data(), QByteArray::fromHex("00000000"));
    CMemFile bad(QByteArray::fromHex("01000000"
                                     "09000000"));
    CArchive in(&bad, CArchive::load);
    // The list still holds its three steps when the read begins. After the failure it is empty, so
    // neither the old elements nor a half-read chart remain.
    EXPECT_THROW(list.Serialize(in), CArchiveException);
    EXPECT_TRUE(list.empty());
}

} // namespace
