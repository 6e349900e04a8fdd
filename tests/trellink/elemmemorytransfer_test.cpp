// Element memory blocks: how the areas are cut, the block layouts, reply checks, and a round trip through the
// simulator's element memory.
#include "baslet/elements/elemmemorydata.h"
#include "linktestsupport.h"
#include "simulatorprocess.h"
#include "trellink/cppprotocol.h"
#include "trellink/elemmemorytransfer.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;
using Block = CElemMemoryTransfer::Block;

// Selects one area and leaves the others as a new flag has them. The last element is included, so
// 0 to 4999 means 5000 elements.
tagElemMemoryFlag Flags(int area, std::uint32_t first, std::uint32_t last) {
    tagElemMemoryFlag flag;
    flag.areas[size_t(area)] = {true, first, last};
    return flag;
}

TEST(ElemMemoryBlocks, AreasAreCutIntoBlocks) {
    auto blocks = CElemMemoryTransfer::CutBlocks(Flags(0, 0, 4999), 0);
    ASSERT_EQ(blocks.size(), 3u);
    // Area 0 is cut every 2048 words: 5000 = 2048 + 2048 + 904.
    EXPECT_EQ(blocks[0].count, 2048);
    EXPECT_EQ(blocks[1].first, 2048);
    EXPECT_EQ(blocks[2].count, 904);
    // Since the last element is included, 0 to 0x8000 is 32769 bits, one more than the first block
    // holds, and the extra bit gets a block of its own.
    blocks = CElemMemoryTransfer::CutBlocks(Flags(1, 0, 0x8000), 0);
    ASSERT_EQ(blocks.size(), 2u);
    EXPECT_EQ(blocks[1].count, 1);
    // With no area selected only the variable area is left, given by the second argument in words.
    // Its number is 4, and 4097 words need a third block that starts at 4096.
    blocks = CElemMemoryTransfer::CutBlocks(tagElemMemoryFlag{}, 4097);
    ASSERT_EQ(blocks.size(), 3u);
    EXPECT_EQ(blocks[2].area, 4);
    EXPECT_EQ(blocks[2].first, 4096);
}

TEST(ElemMemoryBlocks, DownloadLayouts) {
    CElemMemoryData image;
    // The sizes do not follow the area numbers: 2048 is for the bits of area 1 and 200 for the
    // words of area 0.
    image.InitData(2048, 200, 0, 0, 1);
    image.InitVarSize(4096);
    image.SetElemBytes(0, 100, 1, QByteArray("\x12\x34", 2));
    // The block starts with its count, 00 01, followed by the descriptor of D100 as an INT and the
    // data as it lies in the image.
    EXPECT_EQ(CElemMemoryTransfer::DownloadBlock({0, 100, 1}, image),
              (Bytes{0x00, 0x01, 0x03, 0x09, 0x00, 0x64, 0x12, 0x34}));
    const Bytes bits = CElemMemoryTransfer::DownloadBlock({1, 0, 1024}, image);
    // The count is in bits, 04 00 = 1024, but the data is packed eight to a byte, which gives 128
    // bytes after the six of the head.
    ASSERT_EQ(bits.size(), 6u + 128);
    EXPECT_EQ(Bytes(bits.begin(), bits.begin() + 6), (Bytes{0x04, 0x00, 0x01, 0x03, 0x00, 0x00}));
    // Variable area block 1: (2048 + 0xE00000) * 16 = 0x0E008000.
    const Bytes var = CElemMemoryTransfer::DownloadBlock({4, 2048, 2048}, image);
    ASSERT_EQ(var.size(), 8u + 4096);
    EXPECT_EQ(Bytes(var.begin(), var.begin() + 8), (Bytes{0x08, 0x00, 0x63, 0x14, 0x0E, 0x00, 0x80, 0x00}));
    // A start the protocol cannot carry fails the block instead of leaving it out.
    EXPECT_TRUE(CElemMemoryTransfer::DownloadBlock({0, 70000, 10}, image).empty());
    // A block the image ends inside is not sent with made-up zeros.
    EXPECT_TRUE(CElemMemoryTransfer::DownloadBlock({0, 150, 51}, image).empty());
    // Words 150 to 199 end exactly with the 200 the image has; the 51 words above would need word
    // 200.
    EXPECT_EQ(CElemMemoryTransfer::DownloadBlock({0, 150, 50}, image).size(), 6u + 100);
}

TEST(ElemMemoryBlocks, UploadRequests) {
    // A request has the count, a zero byte, the area and the start, and no data.
    EXPECT_EQ(CElemMemoryTransfer::UploadRequest({0, 100, 1}), (Bytes{0x00, 0x01, 0x00, 0x09, 0x00, 0x64}));
    // For the variable area the start is (0 + 0xE00000) * 16 = 0x0E000000, in four bytes.
    EXPECT_EQ(CElemMemoryTransfer::UploadRequest({4, 0, 80}), (Bytes{0x00, 0x50, 0x0E, 0x00, 0x00, 0x00}));
}

TEST(ElemMemoryBlocks, RepliesAreChecked) {
    CElemMemoryData image;
    image.InitData(0, 200, 0, 0, 1);
    // The head announces 00 0A = 10 words from D100, but only 18 bytes follow at first. The two
    // bytes added later complete the 20.
    QByteArray reply("\x00\x0A\x00\x09\x00\x64", 6);
    reply.append(QByteArray(18, '\x01'));
    EXPECT_FALSE(CElemMemoryTransfer::StoreReply({0, 100, 10}, reply, image)); // 10 words announced, 9 sent
    reply.append(QByteArray(2, '\x01'));
    EXPECT_TRUE(CElemMemoryTransfer::StoreReply({0, 100, 10}, reply, image));
    EXPECT_FALSE(CElemMemoryTransfer::StoreReply({0, 101, 10}, reply, image)); // outside the block asked for
    // Five bytes are less than the six of the head, so there is nothing to check a block against.
    EXPECT_FALSE(CElemMemoryTransfer::StoreReply({0, 100, 10}, QByteArray(5, '\0'), image));
    image.InitVarSize(100);
    // The address 0x0E000010 divided by 16 is 0xE00001, which is element 1. The reply may start
    // later and be shorter than the 80 words asked for, as long as it stays inside them.
    QByteArray var("\x00\x02\x0E\x00\x00\x10", 6); // element 1
    var.append("\x00\x07\x00\x08", 4);
    ASSERT_TRUE(CElemMemoryTransfer::StoreReply({4, 0, 80}, var, image));
    QByteArray stored;
    image.GetElemBytes(4, 1, 2, stored);
    EXPECT_EQ(stored, QByteArray("\x00\x07\x00\x08", 4));
}

// Runs real transfers against a simulator process of its own for each test.
class ElemMemoryRoundTrip : public ::testing::Test {
protected:
    void SetUp() override {
        // Port 0 leaves the choice of a free port to the simulator; Port() then tells which one it
        // serves.
        m_sim = std::make_unique<SimulatorProcess>(QStringList{QStringLiteral("--tcp"), QStringLiteral("0")});
        ASSERT_TRUE(m_sim->Ready());
        tagSerialInfo info;
        info.dwIPAddr = MakeNetOrderIPv4(127, 0, 0, 1);
        info.nTcpPort = m_sim->Port();
        m_protocol.SelectPort(INTERFACE_TCP);
        ASSERT_EQ(m_protocol.OpenPort(&info), 1);
    }
    QTemporaryDir m_dir;
    std::unique_ptr<SimulatorProcess> m_sim;
    // The protocol keeps a pointer to this buffer. Members are destroyed in reverse order, so the
    // buffer has to stay declared before the protocol.
    CBuffer m_buffer;
    CCPPProtocol m_protocol{&m_buffer};
};

TEST_F(ElemMemoryRoundTrip, DownloadThenUploadGivesTheSameImage) {
    CElemMemoryData image;
    image.InitData(2048, 5000, 0, 0, 1);
    image.InitVarSize(80);
    QByteArray words;
    // Each word holds its own index, high byte first, so word 2048 is 08 00 and a block stored in
    // the wrong place shows up in the comparison.
    for (int i = 0; i < 5000; ++i)
        words.append(char(i >> 8)).append(char(i));
    image.SetElemBytes(0, 0, 5000, words);
    image.SetElemBytes(1, 0, 1024, QByteArray(128, '\x5A'));
    image.SetElemBytes(4, 0, 80, QByteArray(160, '\x33'));
    tagElemMemoryFlag flag = Flags(0, 0, 4999);
    flag.areas[1] = {true, 0, 1023};
    flag.areaSizes = {5000, 2048, 0, 0};
    flag.nVarWords = 100; // the image holds 80
    flag.strFilePath = m_dir.filePath(QStringLiteral("down.mem"));
    ASSERT_EQ(image.SaveElemMemory(flag.strFilePath), 1);

    MessageRecorder window;
    EXPECT_EQ(CElemMemoryTransfer::Download(&m_protocol, &flag, CMD_WRITE_MEMORY, &window), COMM_RESULT_DONE);
    // Posted messages reach the recorder only when they are drained, so this has to come before
    // Of.
    window.Drain();
    using P = std::vector<std::pair<quintptr, qintptr>>;
    // Three blocks for the 5000 words, one for the 1024 bits and one for the variables. Each
    // message carries the block's number and the total.
    EXPECT_EQ(window.Of(WM_COMM_PROGRESS), (P{{1, 5}, {2, 5}, {3, 5}, {4, 5}, {5, 5}}));

    // The upload asks only for the words that were really sent, so the two images can be compared
    // over the same range.
    flag.nVarWords = 80;
    flag.strFilePath = m_dir.filePath(QStringLiteral("up.mem"));
    EXPECT_EQ(CElemMemoryTransfer::Upload(&m_protocol, &flag, CMD_READ_MEMORY_LONG, nullptr),
              COMM_RESULT_DONE);
    CElemMemoryData back;
    ASSERT_EQ(back.OpenElemMemory(flag.strFilePath), 1);
    // Only the ranges selected in the flag are compared. Area 1 has 2048 bits, but just 0 to 1023
    // were transferred.
    for (int area : {0, 1, 4}) {
        QByteArray a, b;
        image.GetElemBytes(area, 0, area == 0 ? 5000 : area == 1 ? 1024 : 80, a);
        back.GetElemBytes(area, 0, area == 0 ? 5000 : area == 1 ? 1024 : 80, b);
        EXPECT_EQ(a, b) << "area " << area;
    }
}

TEST_F(ElemMemoryRoundTrip, FailuresSendNothingOrSaveNothing) {
    // The simulator still runs for the first two calls, so their COMM_RESULT_FAILED comes from the
    // request and not from a lost link.
    tagElemMemoryFlag flag = Flags(0, 70000, 70010);
    flag.strFilePath = m_dir.filePath(QStringLiteral("none.mem"));
    EXPECT_EQ(CElemMemoryTransfer::Download(&m_protocol, &flag, CMD_WRITE_MEMORY, nullptr),
              COMM_RESULT_FAILED);
    EXPECT_EQ(CElemMemoryTransfer::Upload(&m_protocol, nullptr, CMD_READ_WORDS, nullptr), COMM_RESULT_FAILED);
    // With the controller gone the upload ends with a different result, and no file may be left
    // that could pass for a complete image.
    m_sim->Stop();
    flag = Flags(0, 0, 10);
    flag.areaSizes = {100, 0, 0, 0};
    flag.strFilePath = m_dir.filePath(QStringLiteral("never.mem"));
    EXPECT_EQ(CElemMemoryTransfer::Upload(&m_protocol, &flag, CMD_READ_WORDS, nullptr),
              COMM_RESULT_NOT_QUEUED);
    EXPECT_FALSE(QFile::exists(flag.strFilePath));
}

} // namespace
