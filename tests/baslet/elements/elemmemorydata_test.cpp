#include "baslet/elements/elemmemorydata.h"

#include "archivetest.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

using namespace archivetest;

TEST(CElemMemoryDataTest, InitDataTakesMThenDRW) {
    CElemMemoryData image;
    image.InitData(16, 100, 20, 30, 1);
    // The sizes go in as M, D, R, W; the areas are numbered D 0, M 1, R 2, W 3.
    EXPECT_EQ(image.GetAreaSize(CElemMemoryData::AREA_M), 16);
    EXPECT_EQ(image.GetAreaSize(0), 100);
    EXPECT_EQ(image.GetAreaSize(1), 16);
    EXPECT_EQ(image.GetAreaSize(2), 20);
    EXPECT_EQ(image.GetAreaSize(3), 30);
    EXPECT_EQ(image.GetVarSize(), 0);
    EXPECT_EQ(image.GetAreaSize(5), 0);

    ASSERT_EQ(image.SetElemBytes(0, 2, 1, QByteArray::fromHex("1234")), 1);
    image.InitData(16, 200, 20, 30, 0); // kept values survive without clear
    QByteArray bytes;
    image.GetElemBytes(0, 2, 1, bytes);
    EXPECT_EQ(bytes.toHex(), "1234");
    image.InitData(16, 200, 20, 30, 1);
    image.GetElemBytes(0, 2, 1, bytes);
    EXPECT_EQ(bytes.toHex(), "0000");

    image.InitVarSize(8);
    EXPECT_EQ(image.GetVarSize(), 8);
}

TEST(CElemMemoryDataTest, BytePackingBothWays) {
    CElemMemoryData image;
    image.InitData(20, 4, 4, 4, 1);
    image.InitVarSize(2);
    // Bits: M0, M3, M8 and M9 on, from M0 over 12 elements: 0b00001001, then 0b0011 -> 09 03.
    ASSERT_EQ(image.SetElemBytes(1, 0, 12, QByteArray::fromHex("0903")), 1);
    QByteArray bytes;
    ASSERT_EQ(image.GetElemBytes(1, 0, 12, bytes), 1);
    EXPECT_EQ(bytes.toHex(), "0903");
    ASSERT_EQ(image.GetElemBytes(1, 3, 6, bytes), 1); // M3 lands in bit 0
    EXPECT_EQ(bytes.toHex(), "21");                   // M3 and M8

    // Words high byte first, in every word area and the variable area.
    for (int area : {0, 2, 3, 4}) {
        ASSERT_EQ(image.SetElemBytes(area, 1, 2, QByteArray::fromHex("abcd0102")), 1) << area;
        ASSERT_EQ(image.GetElemBytes(area, 0, area == 4 ? 2 : 3, bytes), 1); // var area has 2 words
        EXPECT_EQ(bytes.toHex(), area == 4 ? "0000abcd" : "0000abcd0102") << area;
    }
}

TEST(CElemMemoryDataTest, OutsideTheAreaAndBadArguments) {
    CElemMemoryData image;
    image.InitData(4, 2, 0, 0, 1);
    ASSERT_EQ(image.SetElemBytes(0, 0, 2, QByteArray::fromHex("00010002")), 1);
    QByteArray bytes;
    ASSERT_EQ(image.GetElemBytes(0, 1, 1, bytes), 1); // up to the last element
    EXPECT_EQ(bytes.toHex(), "0002");
    ASSERT_EQ(image.GetElemBytes(1, 4, 0, bytes), 1);
    EXPECT_TRUE(bytes.isEmpty());

    // A request that runs past the end of its area is refused whole, the output emptied; a count no
    // area can hold is refused without allocating for it.
    struct Refused {
        int area, first, count;
    } refused[] = {
        {0, 1, 3},          {1, 2, 10},         {2, 1000, 1}, {4, 0, 1},  {0, 0, 0x7FFFFFFF},
        {1, 0, 0x7FFFFFFF}, {3, 0x7FFFFFFF, 1}, {7, 0, 1},    {0, -1, 1}, {0, 0, -1},
    };
    for (const Refused& r : refused) {
        bytes = "kept";
        EXPECT_EQ(image.GetElemBytes(r.area, r.first, r.count, bytes), 0)
            << r.area << " " << r.first << " " << r.count;
        EXPECT_TRUE(bytes.isEmpty()) << r.area << " " << r.first << " " << r.count;
    }
    // Too few bytes store nothing; elements beyond the area are left out.
    EXPECT_EQ(image.SetElemBytes(0, 0, 2, QByteArray::fromHex("ffff")), 0);
    EXPECT_EQ(image.SetElemBytes(0, 1, 4, QByteArray::fromHex("0005ffffffffffff")), 1);
    ASSERT_EQ(image.GetElemBytes(0, 0, 2, bytes), 1);
    EXPECT_EQ(bytes.toHex(), "00010005");
    EXPECT_EQ(image.GetAreaSize(0), 2);
}

TEST(CElemMemoryDataTest, FileRoundTripAndBodyBytes) {
    CElemMemoryData image;
    image.InitData(2, 1, 1, 0, 1);
    image.InitVarSize(1);
    image.SetElemBytes(1, 0, 2, QByteArray::fromHex("02"));
    image.SetElemBytes(0, 0, 1, QByteArray::fromHex("1234"));
    image.SetElemBytes(2, 0, 1, QByteArray::fromHex("0001"));
    image.SetElemBytes(4, 0, 1, QByteArray::fromHex("ffff"));
    image.m_nAreaIndex = 2;
    image.m_nFormat = 1;
    const QByteArray body = QByteArray::fromHex("02000000"
                                                "01000000"
                                                "01000000"
                                                "00000000"
                                                "01000000" // sizes
                                                "02000000"
                                                "00000000"
                                                "01000000"
                                                "00000000"
                                                "00000000" // view
                                                "00000100" // M0 0, M1 1
                                                "3412"     // D0
                                                "0100"     // R0
                                                "ffff");   // variable word
    EXPECT_EQ(Store(image).toHex(), (DocumentPrefix() + body).toHex());

    QTemporaryDir dir;
    const QString path = dir.filePath("memory.elem");
    ASSERT_EQ(image.SaveElemMemory(path), 1);
    CElemMemoryData loaded;
    ASSERT_EQ(loaded.OpenElemMemory(path), 1);
    EXPECT_EQ(loaded.CompareData(image), 1);
    loaded.m_bOddAlign = 1;
    EXPECT_EQ(loaded.CompareData(image), 0);

    // A count no image can hold is refused instead of allocated.
    CElemMemoryData damaged;
    QFile file(path);
    ASSERT_TRUE(file.open(QIODevice::ReadWrite));
    QByteArray all = file.readAll();
    const qsizetype sizes = all.size() - body.size();
    all.replace(sizes, 4, QByteArray::fromHex("ffffff7f"));
    file.seek(0);
    file.write(all);
    file.close();
    EXPECT_EQ(damaged.OpenElemMemory(path), 0);
    EXPECT_EQ(damaged.GetAreaSize(1), 0);
}
