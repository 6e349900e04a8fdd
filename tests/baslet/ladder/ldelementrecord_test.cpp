/*
 * Pins down the byte layout in which ladder elements and connectors are archived. Records are
 * written out as hex text, turned into bytes by Hex, and passed through Serialize by ldtest::Store
 * and ldtest::Load. Numbers are little-endian, and the value after the reference word tells the
 * layouts apart: -1235 and -1234 are markers, while another value is itself the column. The
 * remaining tests cover damaged records, creating elements by kind or class name, and the extended
 * rectangles.
 */
#include "ldtesthelpers.h"

#include <gtest/gtest.h>

namespace {

using ldtest::Hex;

// A new contact X0 at (0, 0), written from the record layout field by field.
const char* const kContactX0 = "0000"              // reference word
                               "2DFBFFFF"          // layout marker -1235
                               "01000000"          // row span 1
                               "FFFFFFFF"          // first step -1
                               "FFFFFFFF"          // last step -1
                               "00000000"          // column 0
                               "00000000"          // no parameter table
                               "00000000"          // parameter count 0
                               "00000000"          // row 0
                               "00000000"          // key 0
                               "00000000"          // reserved
                               "00000000"          // no vertical link
                               "00000000"          // not visited
                               "00000000"          // left connector id
                               "00000000"          // right connector id
                               "0100"              // width 1
                               "FFFEFF02 58003000" // "X0"
                               "00000000"          // kind 0
                               "0100"              // one extra entry
                               "FFFEFF00 00000000 FFFFFFFF FFFEFF00 01000000";

// The kind picks the object before a byte is read, as Serialize only fills an existing element.
// Archive exceptions pass through to the caller, which the tests of damaged records need.
CLDElementPtr LoadElement(const QByteArray& bytes, int kind) {
    CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
    ldtest::Load(bytes, [&](CArchive& ar) { elem->Serialize(ar); });
    return elem;
}

TEST(LDElementRecordTest, NewContactWritesTheExactRecordAndReadsBackEqual) {
    CLDElementPtr contact = CLDData::CreateCorrespondElem(CLDElement::ContactOn);
    contact->m_strText = QStringLiteral("X0");
    contact->SetPosition(0, 0);
    const QByteArray bytes = ldtest::Store([&](CArchive& ar) { contact->Serialize(ar); });
    // Compared as hex text, so that a mismatch prints readable bytes.
    EXPECT_EQ(bytes.toHex(), Hex(kContactX0).toHex());

    CLDElementPtr back = LoadElement(bytes, CLDElement::ContactOn);
    EXPECT_EQ(back->m_eType, CLDElement::ContactOn);
    EXPECT_EQ(back->m_nKey, 0);
    EXPECT_EQ(back->m_nWidth, 1);
    EXPECT_EQ(back->m_strText, QStringLiteral("X0"));
    EXPECT_EQ(back->m_nInsMark, -1);
    EXPECT_EQ(back->m_bNewMark, 1);
}

TEST(LDElementRecordTest, RoundTripKeepsPositionParametersAndMarksButNotFold) {
    CLDElementPtr box = CLDData::CreateCorrespondElem(CLDElement::Inst);
    box->m_strText = QStringLiteral("TON T0 K10");
    // Gives key 7 * 100 + 12 = 712, which is stored beside the row and the column.
    box->SetPosition(7, 12);
    box->m_nWidth = 3;
    box->m_bHasParam = 1;
    box->m_arrParamIO = {0, 1};
    box->m_arrParamName = {QStringLiteral("IN"), QStringLiteral("Q")};
    // Connector ids are stored as plain numbers, so no connector has to exist for them to survive.
    box->m_nStartConnID = 4;
    box->m_nEndConnID = 9;
    box->m_nCommState = 1;
    box->m_nInsMark = 77;
    box->m_bNewMark = 0;
    // Set to 1 so that the 0 read back shows that the fold state is not part of the record.
    box->m_nFold = 1;
    box->m_bVLine = 1;
    const QByteArray bytes = ldtest::Store([&](CArchive& ar) { box->Serialize(ar); });

    CLDElementPtr back = LoadElement(bytes, CLDElement::Inst);
    EXPECT_EQ(back->GetCoordinate(), tagCoordinate(7, 12));
    EXPECT_EQ(back->m_nKey, 712);
    EXPECT_EQ(back->m_nWidth, 3);
    EXPECT_EQ(back->m_arrParamIO, (QList<uint32_t>{0, 1}));
    EXPECT_EQ(back->m_arrParamName, (QStringList{QStringLiteral("IN"), QStringLiteral("Q")}));
    EXPECT_EQ(back->m_nStartConnID, 4);
    EXPECT_EQ(back->m_nEndConnID, 9);
    EXPECT_EQ(back->m_nCommState, 1);
    EXPECT_EQ(back->m_nInsMark, 77);
    EXPECT_EQ(back->m_bNewMark, 0);
    EXPECT_EQ(back->m_bVLine, 1);
    EXPECT_EQ(back->m_nFold, 0);
}

// The part of a record after the layout-dependent head: row 2, key 207, width 1, text, kind.
QByteArray CommonTail(const char* textHex, int kind,
                      const char* extra = "0100 FFFEFF00 01000000 05000000 FFFEFF00 01000000") {
    // Key 207 (CF) belongs to row 2, column 7, so the head put in front of this tail has to give
    // column 7. The five zero numbers after the key stand for the reserved, link, visited and two
    // connector id fields.
    QByteArray tail = Hex("02000000 CF000000 00000000 00000000 00000000 00000000 00000000 0100");
    tail += Hex(textHex);
    // Spells the kind as a 4-byte little-endian number: 5 becomes "05000000". Two hex digits are
    // enough for kinds up to 255.
    tail += Hex(QByteArray::number(kind, 16).rightJustified(2, '0').append("000000").constData());
    tail += Hex(extra);
    return tail;
}

TEST(LDElementRecordTest, OlderLayoutsLoadWithTheirDefaults) {
    // -1234: row span, steps and column, no parameter table.
    QByteArray noParams = Hex("0000 2EFBFFFF 02000000 03000000 08000000 07000000");
    noParams += CommonTail("FFFEFF02 58003100", 0);
    CLDElementPtr a = LoadElement(noParams, 0);
    EXPECT_EQ(a->m_nRowSpan, 2);
    EXPECT_EQ(a->m_nStepStart, 3);
    EXPECT_EQ(a->m_nStepEnd, 8);
    EXPECT_EQ(a->m_nCol, 7);
    EXPECT_EQ(a->m_bHasParam, 0);
    EXPECT_TRUE(a->m_arrParamIO.isEmpty());

    // Any other value is the column of the oldest layout.
    QByteArray oldest = Hex("0000 07000000") + CommonTail("FFFEFF02 58003100", 0);
    CLDElementPtr b = LoadElement(oldest, 0);
    EXPECT_EQ(b->m_nCol, 7);
    // This layout holds neither a row span nor steps, so they take the values of a new element.
    EXPECT_EQ(b->m_nRowSpan, 1);
    EXPECT_EQ(b->m_nStepStart, -1);
    EXPECT_EQ(b->m_nStepEnd, -1);
    EXPECT_EQ(b->m_nInsMark, 5); // one extra entry with an empty first text is applied
    // The entry's numbers fill m_nCommState, m_nInsMark and m_bNewMark in that order, here 1, 5
    // and 1.
    EXPECT_EQ(b->m_nCommState, 1);
}

TEST(LDElementRecordTest, ExtraEntryIsAppliedOnlyWhenSingleWithEmptyFirstText) {
    // One entry whose first text is "A": read, not applied.
    QByteArray named = Hex("0000 07000000") +
                       CommonTail("FFFEFF00", 0, "0100 FFFEFF01 4100 01000000 05000000 FFFEFF00 01000000");
    CLDElementPtr a = LoadElement(named, 0);
    EXPECT_EQ(a->m_nInsMark, -1);
    // A new element starts with this mark at 1, so loading has to clear it when no entry is
    // applied.
    EXPECT_EQ(a->m_bNewMark, 0);
    EXPECT_EQ(a->m_nCommState, 0);
    // No entry at all.
    CLDElementPtr b = LoadElement(Hex("0000 07000000") + CommonTail("FFFEFF00", 0, "0000"), 0);
    EXPECT_EQ(b->m_nInsMark, -1);
    EXPECT_EQ(b->m_bNewMark, 0);
}

TEST(LDElementRecordTest, CallWithoutParameterTableGetsOperandsPlusOneAsWidth) {
    // "CALL P1 D0 D1"
    QByteArray call = Hex("0000 07000000") +
                      CommonTail("FFFEFF0D 43004100 4C004C00 20005000 31002000 44003000 20004400 3100", 5);
    // P1, D0 and D1 are three operands, so the width becomes 3 + 1 = 4 in place of the 1 stored in
    // the record.
    EXPECT_EQ(LoadElement(call, 5)->m_nWidth, 4);
}

TEST(LDElementRecordTest, ShortOrBadRecordsRaiseArchiveErrors) {
    const QByteArray full = Hex(kContactX0);
    // Cutting 3 bytes leaves the last 4-byte number incomplete, so the archive runs out in the
    // middle of a field.
    EXPECT_THROW(LoadElement(full.left(full.size() - 3), 0), CArchiveException);
    QByteArray badKind = full;
    // Offset 68: 2 bytes of reference word, fourteen 4-byte numbers, 2 bytes of width and 8 bytes
    // of text come before it. Setting the low byte is enough to change the kind.
    badKind[0x44] = 14; // kind field of the record
    // Caught by hand because the cause has to be checked as well as the type.
    try {
        LoadElement(badKind, 0);
        FAIL() << "kind 14 was accepted";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

TEST(LDElementRecordTest, ConnectorWritesNoKeyListsButReadsThem) {
    CLDConnector conn(5, nullptr);
    conn.m_lstHead.push_back(CLDData::CreateCorrespondElem(CLDElement::ContactOn));
    const QByteArray bytes = ldtest::Store([&](CArchive& ar) { conn.Serialize(ar); });
    // Both counts are written as 0 although the head list holds a contact.
    EXPECT_EQ(bytes.toHex(), Hex("0000 05000000 00000000 00000000").toHex());
    conn.m_lstHead.clear();

    CLDConnector read;
    ldtest::Load(Hex("0000 02000000 02000000 01000000 65000000 01000000 C8000000"),
                 [&](CArchive& ar) { read.Serialize(ar); });
    // The keys land in the id lists as numbers, 0x65 as 101 and 0xC8 as 200; no elements are
    // looked up for them.
    EXPECT_EQ(read.m_nID, 2);
    EXPECT_EQ(read.m_arrHeadID, (QList<uint32_t>{1, 101}));
    EXPECT_EQ(read.m_arrTailID, (QList<uint32_t>{200}));
}

TEST(LDElementRecordTest, KindsAreCreatedByNumberAndByClassName) {
    for (int kind = 0; kind < CLDElement::kKindCount; ++kind) {
        CLDElementPtr elem = CLDData::CreateCorrespondElem(kind);
        ASSERT_TRUE(elem) << kind;
        EXPECT_EQ(elem->m_eType, kind);
        // The name comes from the element itself, so both ways of creating it must agree on the
        // kind, and the cast below is valid.
        std::unique_ptr<CObject> byName = CRuntimeClass::CreateObject(elem->GetRuntimeClass()->ClassName());
        ASSERT_TRUE(byName);
        EXPECT_EQ(static_cast<CLDElement*>(byName.get())->m_eType, kind);
    }
    EXPECT_FALSE(CLDData::CreateCorrespondElem(14));
    EXPECT_FALSE(CLDData::CreateCorrespondElem(-1));
}

TEST(LDElementRecordTest, ExtendedRectanglesOfLinesAndComments) {
    // These metrics are static and shared by all elements, so they are put back to 0 at the end of
    // the test.
    CLDElement::m_nGridWidth = 100;
    CLDElement::m_nGridHeight = 40;
    CLDElement::m_nGridComment = 15;
    CLDElementPtr vline = CLDData::CreateCorrespondElem(CLDElement::VLine);
    vline->SetPosition(1, 2);
    // The cell itself starts at y 40; the extended rectangle also takes in the row above, hence y
    // 0 and height 80.
    EXPECT_EQ(vline->GetRect(true), QRect(200, 0, 100, 80));
    EXPECT_EQ(vline->GetRect(false).height(), 40);
    CLDElementPtr comment = CLDData::CreateCorrespondElem(CLDElement::BlockComm);
    comment->m_nRowSpan = 3;
    // Comment rows have a height of their own: 3 rows of 15 make 45.
    EXPECT_EQ(comment->GetRect(true).height(), 45);
    CLDElement::m_nGridWidth = CLDElement::m_nGridHeight = CLDElement::m_nGridComment = 0;
}

} // namespace
