// Decoders of the reply records, fed with hand-written reply frames.
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "trellink/buffer.h"

#include <QBuffer>

#include <gtest/gtest.h>

namespace {

using Bytes = std::vector<std::uint8_t>;

// Wraps the bytes in a frame and hands its ownership to the buffer. The defaults suit a reply of
// one frame; tests of replies in several frames pass the sequence numbers 1 and 2.
void Receive(CBuffer& buffer, const Bytes& data, std::uint8_t command = 116, std::uint8_t seq = 0xFF) {
    buffer.AddReceivedFrame(
        std::make_unique<tagFrame>(tagFrame::Make(command, seq, data.data(), int(data.size()))));
}

// Byte i holds i + 1, so an expected value tells where it was read: 0x0506 can only come from
// offsets 4 and 5. Sizes up to 255 keep the bytes distinct and non-zero.
Bytes Counting(int size) {
    Bytes data(static_cast<size_t>(size));
    for (int i = 0; i < size; ++i)
        data[static_cast<size_t>(i)] = std::uint8_t(i + 1);
    return data;
}

// With no frame received, each decoder called here returns 0, its failure result.
TEST(Decoders, EmptyReceiveListFailsEveryDecoder) {
    const CBuffer buffer;
    tagZQMInfo info;
    tagZQMTime time;
    int state = 0;
    QVector<tagErrorInfo> errors;
    QByteArray bytes;
    EXPECT_EQ(buffer.WriteZQMInfo(info), 0);
    EXPECT_EQ(buffer.WriteZQMTime(time), 0);
    EXPECT_EQ(buffer.WriteZQMState(state), 0);
    EXPECT_EQ(buffer.ReadErrorInfo(errors), 0);
    EXPECT_EQ(buffer.ReadToByteArray(bytes), 0);
}

// The shorter reply ends with words23[5] at offsets 54 and 55. The record is filled with other
// values first, to tell members that the decoder sets to zero from those it does not touch.
TEST(Decoders, InformationOf56Bytes) {
    CBuffer buffer;
    Receive(buffer, Counting(56));
    tagZQMInfo info;
    info.dwords19 = {9, 9, 9, 9};
    info.wMember29 = 9;
    info.dwMember37 = 9;
    info.words39[0] = 77;
    info.dwMember40 = 55;
    info.bytes41[0] = 66;
    ASSERT_EQ(buffer.WriteZQMInfo(info), 1);
    EXPECT_EQ(info.wModel, 0x0102);
    EXPECT_EQ(info.wMember2, 0x0304);
    EXPECT_EQ(info.words3[11], 0x1B1C);
    // Offsets 28 to 31 hold 1D 1E 1F 20. Each word has its high byte first, but the first word is
    // the low half, which gives 0x1F201D1E.
    EXPECT_EQ(info.dwords15[0], 0x1F201D1Eu); // two words, the low word first
    EXPECT_EQ(info.dwords15[3], 0x2B2C292Au);
    EXPECT_EQ(info.words23[5], 0x3738);
    EXPECT_EQ(info.dwords19, (std::array<std::uint32_t, 4>{}));
    EXPECT_EQ(info.wMember29, 0);
    EXPECT_EQ(info.dwMember37, 0u);
    EXPECT_EQ(info.words39[0], 77); // left alone
    EXPECT_EQ(info.dwMember40, 55u);
    EXPECT_EQ(info.bytes41[0], 66);
}

// The 118-byte reply fills members that the 56-byte one zeroes or leaves alone. The second half
// decodes the layout chosen by model code 25, where the same offsets go to other members.
TEST(Decoders, InformationLongFormAndOlderModels) {
    CBuffer buffer;
    Receive(buffer, Counting(118));
    tagZQMInfo info;
    ASSERT_EQ(buffer.WriteZQMInfo(info), 1);
    // Offsets 62 to 65 in plain order, unlike dwords19 below, whose low word comes first: both
    // orders occur within one reply.
    EXPECT_EQ(info.dwords32[0], 0x3F404142u); // high word first
    EXPECT_EQ(info.wMember38, 0x5758);
    EXPECT_EQ(info.dwords19[0], 0x5B5C595Au);
    EXPECT_EQ(info.dwMember40, 1u);
    EXPECT_EQ(info.bytes41[0], 105);
    EXPECT_EQ(info.bytes41[1], 107);

    Bytes older = Counting(52);
    // The model code is the first word, high byte first. Left at Counting's 0x0102, the reply
    // would be read by the newer layout.
    older[0] = 0;
    older[1] = 25;
    CBuffer oldBuffer;
    Receive(oldBuffer, older);
    tagZQMInfo oldInfo;
    ASSERT_EQ(oldBuffer.WriteZQMInfo(oldInfo), 1);
    EXPECT_EQ(oldInfo.wModel, 25);
    EXPECT_EQ(oldInfo.wMember30, 0x0506);
    EXPECT_EQ(oldInfo.words39[6], 0x1314);
    EXPECT_EQ(oldInfo.dwords15[0], 0x17181516u);
    EXPECT_EQ(oldInfo.words3[0], 0); // nothing else is set
}

// Every named member reads the reply bytes its layout gives it: the long form with the network tail, and the
// couplers' own layout (slot words in place of the extension words).
TEST(Decoders, InformationMembersByName) {
    CBuffer buffer;
    Receive(buffer, Counting(118));
    tagZQMInfo info;
    ASSERT_EQ(buffer.WriteZQMInfo(info), 1);
    // Subtract one from the high byte to get the offset. The extension words are not contiguous:
    // word 7 (0x2B2C) lies at offset 42, word 8 (0x595A) at offset 88. The CAN members are single
    // bytes at offsets 104, 106 and 107.
    const std::pair<int, int> words[] = {
        {info.FormatWord(), 0x0506},      {info.FaultCode1(), 0x0708},     {info.FaultCode2(), 0x090A},
        {info.BatteryVoltage(), 0x0B0C},  {info.TimeA(), 0x0D0E},          {info.TimeC(), 0x0F10},
        {info.TimeB(), 0x1112},           {info.RunState(), 0x1314},       {info.BatteryState(), 0x1516},
        {info.CountWord1(), 0x191A},      {info.CountWord2(), 0x1B1C},     {info.ExtensionWord(0), 0x1D1E},
        {info.ExtensionWord(1), 0x1F20},  {info.ExtensionWord(7), 0x2B2C}, {info.ExtensionWord(8), 0x595A},
        {info.ExtensionWord(15), 0x6768}, {info.CountWord3(), 0x2D2E},     {info.CommWord(0), 0x3132},
        {info.CommWord(3), 0x3738},       {info.LeftModuleCode(), 0x393A}, {info.SecondVersion(), 0x3B3C},
        {info.MotionWord(), 0x3D3E},      {info.CanProtocol(), 105},       {info.CanStation(), 107},
        {info.CanBaudIndex(), 108}};
    for (std::size_t i = 0; i < std::size(words); ++i)
        EXPECT_EQ(words[i].first, words[i].second) << i;
    EXPECT_TRUE(info.HasNetworkTail());

    Bytes older = Counting(52);
    // Model code 163 selects the couplers' layout. Offset 4 now gives SecondVersion, the seven
    // slot words start at offset 6, and the sixteen extension words run without a gap from offset
    // 20 to the end at 52.
    older[0] = 0;
    older[1] = 163;
    CBuffer oldBuffer;
    Receive(oldBuffer, older);
    tagZQMInfo coupler;
    ASSERT_EQ(oldBuffer.WriteZQMInfo(coupler), 1);
    EXPECT_TRUE(g_IsCouplerModel(coupler.ModelCode()));
    EXPECT_EQ(coupler.SecondVersion(), 0x0506);
    EXPECT_EQ(coupler.CouplerWord(0), 0x0708);
    EXPECT_EQ(coupler.CouplerWord(6), 0x1314);
    EXPECT_EQ(coupler.ExtensionWord(0), 0x1516);
    EXPECT_EQ(coupler.ExtensionWord(1), 0x1718);
    EXPECT_EQ(coupler.ExtensionWord(15), 0x3334);
    EXPECT_FALSE(coupler.HasNetworkTail());
    // Offset 4 belongs to another member in this layout, so FormatWord keeps its initial 0.
    EXPECT_EQ(coupler.FormatWord(), 0);
}

// A reply shorter than the members it always carries (44 bytes, 52 in the older models' layout) fails and
// leaves the record as it was.
TEST(Decoders, InformationShorterThanItsLayout) {
    Bytes older = Counting(52);
    older[0] = 0;
    older[1] = 25;
    // The sizes lie on both sides of each limit. The 51-byte reply of model 25 would be long
    // enough for the newer layout, so its failure shows that the model code picks the limit.
    const struct {
        Bytes reply;
        int result;
    } cases[] = {{Counting(3), 0},
                 {Counting(43), 0},
                 {Counting(44), 1},
                 {Bytes(older.begin(), older.end() - 1), 0},
                 {older, 1}};
    for (const auto& c : cases) {
        CBuffer buffer;
        Receive(buffer, c.reply);
        tagZQMInfo info;
        // Marker values: a decoder that stored the model code before checking the length would
        // overwrite them.
        info.wModel = 0xBEEF;
        info.words3[0] = 0xBEEF;
        EXPECT_EQ(buffer.WriteZQMInfo(info), c.result) << c.reply.size();
        if (c.result == 0) {
            EXPECT_EQ(info.wModel, 0xBEEF) << c.reply.size();
            EXPECT_EQ(info.words3[0], 0xBEEF) << c.reply.size();
        }
    }
}

TEST(Decoders, ClockIsCheckedForRange) {
    // Big-endian words for 2024 (0x07E8), month 12, day 31, 23:59:59 and weekday 6. Month, day and
    // time are at their highest, so a limit set one too low would fail here.
    const Bytes valid{0x07, 0xE8, 0, 12, 0, 31, 0, 23, 0, 59, 0, 59, 0, 6};
    CBuffer buffer;
    Receive(buffer, valid, 106);
    tagZQMTime time;
    ASSERT_EQ(buffer.WriteZQMTime(time), 1);
    EXPECT_EQ(time.wYear, 2024);
    EXPECT_EQ(time.wWeekday, 6);
    Bytes month13 = valid;
    // Index 3 is the low byte of the month word. One field out of range rejects the whole clock,
    // and the year stays 0 as well.
    month13[3] = 13;
    CBuffer bad;
    Receive(bad, month13, 106);
    tagZQMTime untouched;
    EXPECT_EQ(bad.WriteZQMTime(untouched), 0);
    EXPECT_EQ(untouched.wYear, 0);
}

TEST(Decoders, ErrorRecordsDatedAndElapsed) {
    // A count byte, then two records of 12 bytes: code, a four-byte value and six bytes of time.
    // The first is dated 24, 5, 17, 10, 20, 30; the second has 0x80 in place of the year and ends
    // in a millisecond count.
    const Bytes reply{2,    0x01, 0x02, 0x00, 0x00, 0x00, 0x07, 24, 5,    17,   10,   20,  30,
                      0x02, 0x01, 0x00, 0x00, 0x00, 0x08, 0x80, 0,  0x00, 0x38, 0xCE, 0x38};
    ASSERT_EQ(reply.size(), 25u);
    CBuffer buffer;
    // The reply is cut after the first record (1 + 12 bytes), so the decoder has to join both
    // frames to find the second one.
    Receive(buffer, Bytes(reply.begin(), reply.begin() + 13), 150, 1);
    Receive(buffer, Bytes(reply.begin() + 13, reply.end()), 150, 2);
    QVector<tagErrorInfo> errors;
    ASSERT_EQ(buffer.ReadErrorInfo(errors), 1);
    ASSERT_EQ(errors.size(), 2);
    EXPECT_EQ(errors[0].wCode, 0x0102);
    EXPECT_EQ(errors[0].dwValue, 7u);
    EXPECT_EQ(errors[0].wYear, 2024);
    EXPECT_EQ(errors[0].wSecond, 30);
    // 0x0038CE38 is 3,722,808 ms: 1 h takes 3,600,000, 2 min take 120,000, and the remaining 2,808
    // ms give 2 s with the fraction dropped.
    EXPECT_EQ(errors[1].dwElapsed, 1u); // 3,722,808 ms
    EXPECT_EQ(errors[1].wHour, 1);
    EXPECT_EQ(errors[1].wMinute, 2);
    EXPECT_EQ(errors[1].wSecond, 2);
    EXPECT_EQ(errors[1].wYear, 0);

    CBuffer shortReply;
    // One byte short of what the count of 2 needs. The call fails and also empties the list, which
    // still held the two records decoded above.
    Receive(shortReply, Bytes(reply.begin(), reply.end() - 1), 149);
    EXPECT_EQ(shortReply.ReadErrorInfo(errors), 0);
    EXPECT_TRUE(errors.isEmpty());
}

// Decoding does not use up the frame, so several decoders read the same four bytes. The handshake
// takes them low byte first, while the check word at offset 2 is high byte first.
TEST(Decoders, SmallRecords) {
    CBuffer buffer;
    Receive(buffer, {1, 2, 3, 4});
    std::uint32_t answer = 0;
    ASSERT_EQ(buffer.ReadShakeHand(answer), 1);
    EXPECT_EQ(answer, 0x04030201u);
    tagProgramCheck check;
    ASSERT_EQ(buffer.WriteProgCheck(check), 1);
    EXPECT_EQ(check.wCheck, 0x0304);
    int state = -1;
    ASSERT_EQ(buffer.WriteZQMState(state), 1);
    EXPECT_EQ(state, 1);
    tagOscilloSetting setting;
    // The four-byte reply of command 116 is refused; the two-byte reply of command 146 below gives
    // 0x0190, which is 400.
    EXPECT_EQ(buffer.ReadOscilloSetReply(setting), 0);
    CBuffer two;
    Receive(two, {0x01, 0x90}, 146);
    ASSERT_EQ(two.ReadOscilloSetReply(setting), 1);
    EXPECT_EQ(setting.wAcceptedPeriod, 400);
}

TEST(Decoders, ScopeSamplesWithTheirTotalChecked) {
    tagOscilloData data;
    // The caller describes the channels beforehand, and the sample size follows from them: one
    // byte for the BOOL and four for the DINT, five per sample.
    data.nChannels = 2;
    data.channelTypes = {ZQM_DATA_BOOL, ZQM_DATA_DINT};
    data.channelLowFirst = {false, true};
    // A six-byte head and two samples of five bytes make 16. The head's last four bytes number the
    // first sample 16, so the second is 17. The DINT bytes 00 01 00 02 give 0x00020001 because its
    // channel is marked low word first.
    const Bytes reply{0x00, 0x02, 0x00, 0x00, 0x00, 0x10, 1,    0x00,
                      0x01, 0x00, 0x02, 0,    0x00, 0x03, 0x00, 0x04};
    CBuffer buffer;
    Receive(buffer, reply, 147, 1);
    ASSERT_EQ(buffer.ReadOscilloData(data), 1);
    ASSERT_EQ(data.samples.size(), 2);
    EXPECT_EQ(data.samples[1].dwNumber, 17u);
    EXPECT_EQ(data.samples[0].values, (QVector<std::uint32_t>{1, 0x00020001}));
    tagOscilloData wrong = data;
    wrong.samples.clear();
    CBuffer bad;
    Receive(bad, Bytes(reply.begin(), reply.end() - 1), 147, 1);
    EXPECT_EQ(bad.ReadOscilloData(wrong), 0);
}

TEST(Decoders, WordSeriesAfterTheEchoedHeader) {
    CBuffer buffer;
    // The count 3, the four echoed bytes (9 and 100), then the words. They continue in the second
    // frame, which has no header of its own.
    Receive(buffer, {0x00, 0x03, 0, 9, 0, 100, 0x00, 0x01}, 70, 1);
    Receive(buffer, {0x00, 0x02, 0xFF, 0xFF}, 70, 2);
    // The vector's size is the number of words expected; a size of 2 fails below against the same
    // reply.
    QVector<std::uint16_t> words(3);
    ASSERT_EQ(buffer.ReadSeriesWords(words, 4), 1);
    EXPECT_EQ(words, (QVector<std::uint16_t>{1, 2, 0xFFFF}));
    QVector<std::uint16_t> tooShort(2);
    EXPECT_EQ(buffer.ReadSeriesWords(tooShort, 4), 0);
    QVector<std::uint16_t> more(3);
    EXPECT_EQ(buffer.ReadSeriesWords(more, 6), 0); // a 6-byte header leaves too few words
}

TEST(Decoders, RawBytesAndFilesSkipTheCountOfLongReplies) {
    CBuffer buffer;
    const Bytes payload{7, 8, 9};
    // Built with the long-form flag, unlike the frames from Receive. Its count must not turn up
    // among the bytes read back, which are the payloads of both frames in order.
    buffer.AddReceivedFrame(std::make_unique<tagFrame>(tagFrame::Make(160, 1, payload.data(), 3, true)));
    Receive(buffer, {10}, 160, 2);
    QByteArray bytes;
    ASSERT_EQ(buffer.ReadToByteArray(bytes), 1);
    EXPECT_EQ(bytes, QByteArray("\x07\x08\x09\x0A"));
    QBuffer file;
    file.open(QIODevice::WriteOnly);
    ASSERT_EQ(buffer.WriteDataFile(file), 1);
    EXPECT_EQ(file.data(), bytes);
}

TEST(Decoders, ElementReplyStopsAtAnUnknownElement) {
    CSoftAddrMap map;
    for (const char* name : {"D1", "D3"}) {
        auto* e = new tagSoftAddr;
        e->m_strName = QString::fromLatin1(name);
        e->m_nDataType = ZQM_DATA_INT;
        map.SetAt(e->GetKey(), e);
    }
    CBuffer buffer;
    // A count, then six bytes per element with the value in the last two. D1 gets 5; D2 is not in
    // the map, so reading stops there and D3 never gets its 7, yet the call still succeeds.
    Receive(buffer,
            {3, 0x03, 0x09, 0x00, 0x01, 0x00, 0x05, 0x03, 0x09, 0x00, 0x02, 0x00, 0x06, 0x03, 0x09, 0x00,
             0x03, 0x00, 0x07},
            123);
    ASSERT_EQ(buffer.ReadElemValues(map), 1);
    EXPECT_EQ(map.Find(MakeSoftAddrKey(ZQM_DATA_INT, "D1"))->m_strValue, "5");
    EXPECT_EQ(map.Find(MakeSoftAddrKey(ZQM_DATA_INT, "D3"))->m_strValue, ""); // after the unknown D2
}

TEST(Decoders, TruncatedElementReplyFails) {
    CSoftAddrMap map;
    CBuffer buffer;
    // Two elements are announced, but the second lacks the last byte of its value. The force table
    // decoder adds entries to the map itself, so D1 is already in it when the call fails.
    Receive(buffer, {2, 0x03, 0x09, 0x00, 0x01, 0x00, 0x05, 0x03, 0x09, 0x00, 0x02, 0x00}, 76, 1);
    EXPECT_EQ(buffer.ReadForceTable(map), 0);
    EXPECT_EQ(map.GetCount(), 1);
}

TEST(Decoders, WatchValuesGoIntoTheMonitorBuffer) {
    CMonitElemBuffer monitor;
    CSoftAddrMap watched;
    auto* bit = new tagSoftAddr;
    bit->m_strName = QStringLiteral("M0");
    bit->m_nDataType = ZQM_DATA_BOOL;
    bit->m_strValue = QStringLiteral("ON");
    watched.SetAt(bit->GetKey(), bit);
    ASSERT_EQ(monitor.WriteMonitBuf(watched, 0), 1);
    CBuffer buffer;
    // A value that is neither 0 nor 1 reads back as empty text, not as ON, and does not make the
    // call fail.
    Receive(buffer, {1, 0x01, 0x03, 0x00, 0x00, 0x02}, 73, 1); // a BOOL value of 2
    ASSERT_EQ(buffer.ReadWatchValues(monitor), 1);
    CSoftAddrMap out;
    ASSERT_EQ(monitor.ReadMonitBuf(out), 1);
    EXPECT_EQ(out.Find(MakeSoftAddrKey(ZQM_DATA_BOOL, "M0"))->m_strValue, "");
    CBuffer empty;
    // A reply announcing no elements is a success, unlike a buffer without frames.
    Receive(empty, {0}, 73, 1);
    EXPECT_EQ(empty.ReadWatchValues(monitor), 1);
}

} // namespace
