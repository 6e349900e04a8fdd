// The controller's copy of the global variable table: the document, then the linked stations.
#include "baslet/core/gvttable.h"
#include "baslet/fieldbus/linkedstation.h"

#include "platform/archive.h"
#include "platform/exceptions.h"
#include "platform/file.h"

#include <gtest/gtest.h>

namespace {

// Builds a station with factory 1 and product 2 in every call, so that rows differ in alias,
// station, protocol and check bits. The check result is set directly and not computed.
std::unique_ptr<CLinkedItem> Station(const char* alias, const char* station, qint16 protocol, quint32 check) {
    auto item = std::make_unique<CLinkedItem>();
    item->SetAlias(QString::fromLatin1(alias));
    item->SetStationNo(QString::fromLatin1(station));
    item->SetFactoryNo(1);
    item->SetProductNo(2);
    item->SetProtocolNo(protocol);
    item->SetCheckResult(check);
    return item;
}

class GvtTableCompressTest : public ::testing::Test {
protected:
    void SetUp() override {
        table.GetGVTList().Add(std::make_unique<CGVTItem>("Speed", "D100", "set point"));
        // A new CLinkedData starts with five empty entries; they are released so that the list
        // holds exactly the three stations added below.
        linked.ReleaseAll();
        linked.Add(Station("A1", "2", 3, 0));
        linked.Add(Station("B", "5", 7, CLinkedItem::CHECK_ALIAS_SAME)); // alias refused: sent empty
        linked.Add(Station("C", "9", 4, CLinkedItem::CHECK_NEW));        // not valid: left out
    }

    // Runs a writer against a storing archive in memory and returns the bytes. The writer is a
    // plain function pointer, so the lambdas passed in cannot capture and get the table and the
    // stations as arguments.
    QByteArray Store(void (*write)(CArchive&, CGVTTable&, CLinkedData&)) {
        CMemFile file;
        CArchive ar(&file, CArchive::store);
        write(ar, table, linked);
        // Close comes before Detach so that bytes still buffered in the archive reach the file.
        ar.Close();
        return file.Detach();
    }

    CGVTTable table;
    CLinkedData linked;
};

TEST_F(GvtTableCompressTest, WritesTheDocumentThenTheValidStationsInControllerForm) {
    // The plain Serialize output is the expected prefix, so the byte table below has to spell out
    // the station part alone.
    const QByteArray document = Store([](CArchive& ar, CGVTTable& t, CLinkedData&) { t.Serialize(ar); });
    const QByteArray image =
        Store([](CArchive& ar, CGVTTable& t, CLinkedData& l) { t.CompressSerialize(ar, l); });
    // Numbers are 16 bits, low byte first. A string is FF FE FF, its length in characters, then
    // UTF-16 units: "A1" has length 2 and takes four bytes.
    const unsigned char stations[] = {
        0x02, 0x00,                                 // two valid entries
        0xFF, 0xFE, 0xFF, 0x02, 'A',  0,    '1', 0, // alias
        0xFF, 0xFE, 0xFF, 0x01, '2',  0,            // station
        0x01, 0x00, 0x02, 0x00, 0x03, 0x00,         // factory, product, protocol
        0xFF, 0xFE, 0xFF, 0x00,                     // alias with a check bit: empty
        0xFF, 0xFE, 0xFF, 0x01, '5',  0,            //
        0x01, 0x00, 0x02, 0x00, 0x07, 0x00,         //
    };
    ASSERT_FALSE(document.isEmpty());
    EXPECT_EQ(image, document + QByteArray(reinterpret_cast<const char*>(stations), sizeof stations));
}

TEST_F(GvtTableCompressTest, ReadsBackRowsAndStations) {
    const QByteArray image =
        Store([](CArchive& ar, CGVTTable& t, CLinkedData& l) { t.CompressSerialize(ar, l); });
    CGVTTable readTable;
    CLinkedData readLinked; // five empty entries, all replaced
    CMemFile file(image);
    CArchive ar(&file, CArchive::load);
    readTable.CompressSerialize(ar, readLinked);
    EXPECT_EQ(ar.GetRemainingBytes(), 0);
    ASSERT_EQ(readTable.GetGVTList().GetSize(), 1);
    EXPECT_EQ(readTable.GetGVTList().GetAt(0)->GetName(), "Speed");
    EXPECT_EQ(readTable.GetGVTList().GetAt(0)->GetAddress(), "D100");
    EXPECT_EQ(readTable.GetGVTList().GetAt(0)->GetComment(), "set point");
    ASSERT_EQ(readLinked.GetSize(), 2);
    const struct {
        const char* alias;
        const char* station;
        qint16 protocol;
    } expected[] = {{"A1", "2", 3}, {"", "5", 7}};
    for (int i = 0; i < 2; ++i) {
        const CLinkedItem* item = readLinked.GetAt(i);
        EXPECT_EQ(item->GetAlias(), QString::fromLatin1(expected[i].alias)) << i;
        EXPECT_EQ(item->GetStationNo(), QString::fromLatin1(expected[i].station)) << i;
        EXPECT_EQ(item->GetFactoryNo(), 1) << i;
        EXPECT_EQ(item->GetProductNo(), 2) << i;
        EXPECT_EQ(item->GetProtocolNo(), expected[i].protocol) << i;
        // The image carries no check bits, so the station stored with a refused alias comes back
        // as a valid one.
        EXPECT_TRUE(item->ItemIsOK()) << i;
    }
    CLinkedItem* found = nullptr;
    // The lookup ignores case and hands out the entry inside the list, not a copy.
    EXPECT_EQ(readLinked.GetItemByAlias("a1", found), 1);
    EXPECT_EQ(found, readLinked.GetAt(0));
}

TEST_F(GvtTableCompressTest, AShortImageChangesNothing) {
    const QByteArray image =
        Store([](CArchive& ar, CGVTTable& t, CLinkedData& l) { t.CompressSerialize(ar, l); });
    // Each proper prefix is tried, from no bytes up to one byte short, so cuts also fall after a
    // complete document part.
    for (qsizetype cut = 0; cut < image.size(); ++cut) {
        CGVTTable kept;
        kept.GetGVTList().Add(std::make_unique<CGVTItem>("Old", "M0"));
        CLinkedData keptLinked;
        CMemFile file(image.left(cut));
        CArchive ar(&file, CArchive::load);
        EXPECT_THROW(kept.CompressSerialize(ar, keptLinked), CException) << cut;
        ar.Abort();
        // Both targets keep their old content, so rows read before the cut must not show up in the
        // table.
        ASSERT_EQ(kept.GetGVTList().GetSize(), 1) << cut;
        EXPECT_EQ(kept.GetGVTList().GetAt(0)->GetName(), "Old") << cut;
        EXPECT_EQ(keptLinked.GetSize(), 5) << cut;
    }
}

} // namespace
