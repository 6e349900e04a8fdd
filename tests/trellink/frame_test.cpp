// Frame layout, CRC and the cutting of a transfer into numbered frames.
#include "baslet/core/crc16.h"
#include "trellink/cppprotocol.h"
#include "trellink/frame.h"

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

TEST(Frame, AckOfSequenceFiveAndTheCheckValue) {
    // A frame is FA, the length, the command, the sequence, any data, two CRC bytes and F5, which
    // makes seven bytes without data.
    EXPECT_EQ(tagFrame::Make(CPP::kCmdAck, 5).ToBytes(), (Bytes{0xFA, 0x00, 0x06, 0x05, 0xFA, 0x03, 0xF5}));
    const Bytes digits{'1', '2', '3', '4', '5', '6', '7', '8', '9'};
    // 0x31C3 is the published check value of CRC-16/XMODEM for the digits 1 to 9.
    EXPECT_EQ(g_XModemCRC16(digits.data(), digits.size()), 0x31C3);
    // CAN of the PC: sequence 0xFF.
    EXPECT_EQ(tagFrame::Make(CPP::kCmdCan, 0xFF).ToBytes(),
              (Bytes{0xFA, 0x00, 0x18, 0xFF, 0x94, 0x2A, 0xF5}));
}

TEST(Frame, LongFrameCarriesItsCountInsideTheCrc) {
    const Bytes payload{1, 2, 3};
    // The last argument selects the long layout: the length byte is FF and the real count follows
    // the sequence in two bytes.
    const tagFrame frame = tagFrame::Make(166, 1, payload.data(), 3, true);
    const Bytes bytes = frame.ToBytes();
    // Seven bytes of frame, two for the count and three of payload.
    ASSERT_EQ(bytes.size(), 12u);
    EXPECT_EQ(Bytes(bytes.begin(), bytes.begin() + 9), (Bytes{0xFA, 0xFF, 166, 1, 0x00, 0x03, 1, 2, 3}));
    const tagFrame parsed = tagFrame::Parse(bytes.data(), int(bytes.size()), true);
    EXPECT_EQ(parsed.ComputeCrc(), parsed.crc);
    EXPECT_EQ(parsed.PayloadLength(), 3);
    // The count 05 00 is 1280, plus 9 bytes around it. A short frame below needs only its length
    // byte: 3 + 7 = 10. The head of a long frame must therefore be six bytes before its length is
    // known.
    EXPECT_EQ(FrameLengthFromHead(Bytes{0xFA, 0xFF, 158, 1, 0x05, 0x00}.data(), 6), 1289);
    EXPECT_EQ(FrameLengthFromHead(Bytes{0xFA, 0x03, 120}.data(), 3), 10);
}

// A transfer and the data frames it should be cut into; the closing frame is not listed.
struct SplitCase {
    int command;
    int length;
    std::vector<int> dataCounts; // payload bytes of each data frame
};

class SplitIntoFrames : public ::testing::TestWithParam<SplitCase> {};

TEST_P(SplitIntoFrames, DataFramesAndTheClosingFrame) {
    const SplitCase c = GetParam();
    CBuffer buffer;
    CCPPProtocol protocol(&buffer);
    const Bytes data(size_t(c.length), 0x5A);
    protocol.SplitIntoFrames(data.data(), c.length, std::uint8_t(c.command));
    const auto& frames = buffer.SendFrames();
    // The frames land in the buffer given to the protocol, one for each listed count and the
    // closing frame after them.
    ASSERT_EQ(frames.size(), c.dataCounts.size() + 1);
    for (size_t i = 0; i < c.dataCounts.size(); ++i) {
        EXPECT_EQ(frames[i]->command, c.command);
        EXPECT_EQ(frames[i]->PayloadLength(), c.dataCounts[i]);
        EXPECT_EQ(frames[i]->sequence, i + 1);
    }
    EXPECT_EQ(frames.back()->command, CPP::kCmdEnd);
    EXPECT_EQ(frames.back()->DataLength(), 0);
    EXPECT_EQ(frames.back()->length, 0);
}

// A short frame takes up to 240 bytes and a long one up to 1280. A transfer that fills its last
// frame exactly gets no empty data frame: 240 stays one frame, 241 becomes 240 and 1.
INSTANTIATE_TEST_SUITE_P(Transfers, SplitIntoFrames,
                         ::testing::Values(SplitCase{93, 240, {240}}, SplitCase{93, 241, {240, 1}},
                                           SplitCase{159, 1280, {1280}}));

TEST(SplitIntoFramesLong, CountsOf3000BytesUnderCommand166) {
    CBuffer buffer;
    CCPPProtocol protocol(&buffer);
    const Bytes data(3000, 1);
    protocol.SplitIntoFrames(data.data(), 3000, 166);
    const auto& frames = buffer.SendFrames();
    ASSERT_EQ(frames.size(), 4u);
    // 3000 = 1280 + 1280 + 440, and 440 is 01 B8. In a long frame these two count bytes are the
    // start of data.
    const Bytes counts[] = {{0x05, 0x00}, {0x05, 0x00}, {0x01, 0xB8}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(frames[size_t(i)]->length, 0xFF);
        EXPECT_EQ(Bytes(frames[size_t(i)]->data.begin(), frames[size_t(i)]->data.begin() + 2), counts[i]);
    }
    // The closing frame is a short one even after long data frames.
    EXPECT_EQ(frames[3]->ToBytes().size(), 7u);
}

TEST(SplitIntoFramesLong, SequenceWrapsFrom253To1) {
    CBuffer buffer;
    CCPPProtocol protocol(&buffer);
    // 255 full frames, enough to pass the wrap; with the closing frame there are 256. Number 253
    // is followed by 1, so 254, 255 and 0 are not used here.
    const Bytes data(255 * 240, 2);
    protocol.SplitIntoFrames(data.data(), int(data.size()), 93);
    const auto& frames = buffer.SendFrames();
    ASSERT_EQ(frames.size(), 256u);
    EXPECT_EQ(frames[252]->sequence, 253);
    EXPECT_EQ(frames[253]->sequence, 1);
    EXPECT_EQ(frames[254]->sequence, 2);
    EXPECT_EQ(frames[255]->sequence, 3); // the closing frame takes the next number
}

} // namespace
