/*
 * Checks the stored form of a ladder diagram byte by byte, and when two diagrams count as equal.
 * Body strips the bytes of the document base from what a diagram writes, and LoadBody puts them
 * back in front of a hand-made body, so the tests deal only with the diagram's own part. That part
 * holds a count and the element entries, the connector section, then the settings with the
 * networks at the end. Damaged input is expected to raise CArchiveException from Serialize, while
 * OpenFile reports it with 0.
 */
#include "ldtesthelpers.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using ldtest::At;
using ldtest::Hex;
using ldtest::Put;
using K = CLDElement;

// The bytes the document base writes in front of every body.
QByteArray BaseBytes() {
    CBaseData base;
    return ldtest::Store([&](CArchive& ar) { base.Serialize(ar); });
}

QByteArray Body(CLDData& data) {
    const QByteArray all = ldtest::Store([&](CArchive& ar) { data.Serialize(ar); });
    const QByteArray base = BaseBytes();
    // If the base bytes were not at the front, cutting them off by length would give a meaningless
    // body.
    EXPECT_TRUE(all.startsWith(base));
    return all.mid(base.size());
}

void LoadBody(CLDData& data, const QByteArray& body) {
    ldtest::Load(BaseBytes() + body, [&](CArchive& ar) { data.Serialize(ar); });
}

// The connector section as an empty diagram writes it, beginning with its marker. Hand-made bodies
// use it when connectors are not the subject.
const char* const kConnSection = "FFFFFFFFFF7F 0100 0000 00000000 00000000 00000000";

TEST(LDDataFileTest, EmptyDiagramBody) {
    CLDData data;
    const QByteArray expected =
        Hex("0000") + Hex(kConnSection) + Hex("00000000 FF000000 01000000 00000000 00000000");
    EXPECT_EQ(Body(data).toHex(), expected.toHex());
    EXPECT_TRUE(data.IsEmpty());
}

// One contact X0 at (0, 0) as a body entry: key, kind, then its record.
QByteArray ContactEntry(const char* keyHex, const char* rowHex, const char* colHex) {
    // The key appears twice, in front of the entry and inside its record, and the column comes
    // before the row. The key is row x 100 + column. The arguments are hex text in file byte order
    // and are not checked against each other, which lets later tests build contradictory entries.
    return Hex(keyHex) + Hex("00000000") + Hex("0000 2DFBFFFF 01000000 FFFFFFFF FFFFFFFF") + Hex(colHex) +
           Hex("00000000 00000000") + Hex(rowHex) + Hex(keyHex) +
           Hex("00000000 00000000 00000000 00000000 00000000 0100 FFFEFF02 58003000 00000000 0100 FFFEFF00 "
               "00000000 FFFFFFFF FFFEFF00 01000000");
}

TEST(LDDataFileTest, RealConnectorRecordsAreSkipped) {
    // Count 3 without the marker, each record with key lists, then the rest of the body.
    QByteArray body = Hex("0100") + ContactEntry("00000000", "00000000", "00000000");
    body += Hex("0300");
    body += Hex("0000 00000000 01000000 00000000 00000000");
    body += Hex("0000 01000000 00000000 01000000 00000000");
    // This record is 22 bytes long, the two before it 18 each, because the key lists differ. The
    // reader has to walk the lists; skipping a fixed size would spoil the values checked below.
    body += Hex("0000 02000000 02000000 01000000 02000000 00000000");
    // Ends with the network count 2 and the 16-bit networks 0 and 5.
    body += Hex("01000000 FF000000 03000000 01000000 02000000 0000 0500");
    CLDData data;
    LoadBody(data, body);
    ASSERT_TRUE(At(data, 0, 0));
    EXPECT_EQ(At(data, 0, 0)->m_strText, QStringLiteral("X0"));
    EXPECT_EQ(data.GetRowMark(), 1);
    EXPECT_EQ(data.IsShowSymbol(), 1);
    EXPECT_EQ(data.GetNetworks(), (QList<uint16_t>{0, 5}));
    EXPECT_EQ(data.GetConnList().size(), 1u); // connectors come back only with the graph
}

TEST(LDDataFileTest, LoadingAdjustsTooSmallLastRow) {
    // Contact at row 30 (key 3000 = 0xBB8); stored last row 20, then 255.
    for (const auto& [stored, expected] : {std::pair{"14000000", 50u}, std::pair{"FF000000", 255u}}) {
        // B80B0000 is 3000 in little-endian order, 30 x 100 + 0, and 1E is row 30. The stored last
        // row 0x14 = 20 lies before that contact and is raised to 50 on loading, while 255 is
        // kept.
        QByteArray body = Hex("0100") + ContactEntry("B80B0000", "1E000000", "00000000") + Hex(kConnSection);
        body += Hex("00000000") + Hex(stored) + Hex("01000000 00000000 00000000");
        CLDData data;
        LoadBody(data, body);
        EXPECT_EQ(data.GetEndRow(), expected);
        EXPECT_TRUE(At(data, 30, 0));
    }
}

TEST(LDDataFileTest, RoundTripAndClearedNetworks) {
    CLDData data;
    Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    Put(data, K::Coil, 0, 1, QStringLiteral("Y0"))->m_bVLine = 1;
    Put(data, K::BlockComm, 2, 0, QStringLiteral("note"), 64);
    data.AddNetwork(0);
    data.AddNetwork(2);
    data.SetClearNetworkFlag(1);
    const QByteArray body = Body(data);
    // Writing with the flag set empties the list in the diagram itself, not just in the output.
    EXPECT_TRUE(data.GetNetworks().isEmpty());
    EXPECT_EQ(body.right(4), Hex("00000000")); // network count 0
    data.AddNetwork(7);
    const QByteArray again = Body(data); // the flag was cleared: networks are written again
    // Network count 1, then network 7 as 16 bits.
    EXPECT_EQ(again.right(6), Hex("01000000 0700"));

    CLDData back;
    LoadBody(back, again);
    EXPECT_EQ(back.CompareData(data, 1), 1);
    EXPECT_EQ(At(back, 0, 1)->m_bVLine, 1);
    EXPECT_EQ(At(back, 2, 0)->m_nWidth, 64);
}

TEST(LDDataFileTest, DamagedBodiesFailToLoad) {
    CLDData data;
    Put(data, K::ContactOn, 0, 0, QStringLiteral("X0"));
    const QByteArray body = Body(data);
    // Five bytes reach past the 4-byte network count at the end, so the body stops inside its last
    // values.
    CLDData shortRead;
    EXPECT_THROW(LoadBody(shortRead, body.left(body.size() - 5)), CArchiveException);

    // Keeps element count 1 and key 0 but puts kind 14 in place of the contact's; the 10 bytes
    // skipped are the count (2), the key (4) and the kind (4).
    QByteArray unknownKind = Hex("0100 00000000 0E000000") + body.mid(10);
    CLDData unknown;
    try {
        LoadBody(unknown, unknownKind);
        FAIL() << "kind 14 was read";
    } catch (const CArchiveException& e) {
        EXPECT_EQ(e.m_cause, CArchiveException::badClass);
    }
}

TEST(LDDataFileTest, EntriesOffTheirOwnCellAreRefusedAndLoseNothing) {
    // Entry key, then the record's row, column and key: (1, 1) filed as key 101 loads.
    const QByteArray tail = Hex(kConnSection) + Hex("00000000 FF000000 01000000 00000000 00000000");
    // 0x65 is 101 = 1 x 100 + 1. Loading it first proves that the entry is sound before it gets
    // damaged below.
    const QByteArray good = ContactEntry("65000000", "01000000", "01000000");
    CLDData sound;
    LoadBody(sound, Hex("0100") + good + tail);
    EXPECT_TRUE(At(sound, 1, 1));

    struct Bad {
        const char* why;
        QByteArray entries;
    };
    QByteArray otherKey = good;
    // Only the leading key changes; the record still says 101.
    otherKey.replace(0, 4, Hex("00000000")); // filed under (0, 0)
    // In the column case 1 x 100 + 100 = 200 (0xC8) agrees with the key but would collide with
    // cell (2, 0). In the negative one, -1 x 100 = -100 is 0xFFFFFF9C. Both keys fit the formula,
    // so the ranges need a check of their own.
    const Bad cases[] = {
        {"entry key differs from the cell", Hex("0100") + otherKey},
        {"record key differs from the cell", Hex("0100") + ContactEntry("00000000", "01000000", "01000000")},
        {"column beyond the key factor", Hex("0100") + ContactEntry("C8000000", "01000000", "64000000")},
        {"negative row", Hex("0100") + ContactEntry("9CFFFFFF", "FFFFFFFF", "00000000")},
        {"two entries for one cell", Hex("0200") + good + good},
    };
    for (const Bad& bad : cases) {
        CLDData data;
        // An element already in the diagram shows whether a refused load keeps the old content; it
        // must still be there alone afterwards.
        Put(data, K::Coil, 4, 0, QStringLiteral("Y9"));
        try {
            LoadBody(data, bad.entries + tail);
            ADD_FAILURE() << bad.why << ": loaded";
        } catch (const CArchiveException& e) {
            EXPECT_EQ(e.m_cause, CArchiveException::badIndex) << bad.why;
        }
        EXPECT_EQ(data.GetElemMap().GetCount(), 1) << bad.why;
        ASSERT_TRUE(At(data, 4, 0)) << bad.why;
        EXPECT_EQ(At(data, 4, 0)->m_strText, QStringLiteral("Y9"));
    }
}

TEST(LDDataFileTest, DocumentFileRoundTripAndDamagedFile) {
    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("MAIN.ld"));
    CLDData data;
    Put(data, K::ContactOn, 3, 0, QStringLiteral("X0"));
    Put(data, K::Coil, 3, 1, QStringLiteral("Y0"));
    ASSERT_EQ(data.SaveFile(path), 1);
    CLDData back;
    ASSERT_EQ(back.OpenFile(path), 1);
    EXPECT_EQ(back.CompareData(data, 1), 1);

    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    // The file is shortened in place and closed before it is opened again as a document.
    file.resize(file.size() - 7);
    file.close();
    CLDData damaged;
    EXPECT_EQ(damaged.OpenFile(path), 0);
}

// Two diagrams built row by row from (row, kind, text, vline) cells of column order.
struct Cell {
    int row;
    int col;
    int kind;
    const char* text;
    int vline;
};

// The kind is a plain number cast to the enum. Put returns the new element, which is how the
// vertical line flag gets set on it.
void Build(CLDData& data, std::initializer_list<Cell> cells) {
    for (const Cell& c : cells)
        Put(data, static_cast<K::EnumElemType>(c.kind), c.row, c.col, QString::fromUtf8(c.text))->m_bVLine =
            c.vline;
}

TEST(LDDataFileTest, CompareDataIgnoresBlankRowsCaseAndCellsRightOfOutputs) {
    CLDData a;
    Build(a, {{0, 0, 0, "X0", 0}, {0, 1, 6, "Y0", 0}, {1, 0, 1, "X1", 0}, {1, 1, 6, "Y1", 0}});
    CLDData shifted;
    // The same two rungs two rows lower, with some operands in lower case and a contact in column
    // 5, right of the coil in column 1. None of this counts, in either direction.
    Build(shifted, {{2, 0, 0, "x0", 0},
                    {2, 1, 6, "Y0", 0},
                    {3, 0, 1, "X1", 0},
                    {3, 1, 6, "y1", 0},
                    {3, 5, 0, "junk", 0}});
    EXPECT_EQ(a.CompareData(shifted, 0), 1);
    EXPECT_EQ(shifted.CompareData(a, 0), 1);

    // Differs from the first diagram in one vertical line flag only, which is enough to make them
    // unequal.
    CLDData linked;
    Build(linked, {{0, 0, 0, "X0", 1}, {0, 1, 6, "Y0", 0}, {1, 0, 1, "X1", 0}, {1, 1, 6, "Y1", 0}});
    EXPECT_EQ(a.CompareData(linked, 0), 0);

    // One more used row at the end. Asking from both sides makes sure that the shorter diagram
    // notices the surplus as well.
    CLDData longer;
    Build(
        longer,
        {{0, 0, 0, "X0", 0}, {0, 1, 6, "Y0", 0}, {1, 0, 1, "X1", 0}, {1, 1, 6, "Y1", 0}, {4, 0, 0, "X2", 0}});
    EXPECT_EQ(a.CompareData(longer, 0), 0);
    EXPECT_EQ(longer.CompareData(a, 0), 0);
}

} // namespace
