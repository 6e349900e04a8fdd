/*
 * Tests the network helpers: dotted address text, the adapter list, the ARP probe for an address
 * used twice, and the search for controllers by datagram. The probe and search tests need no
 * network: FakeLink records sent frames and hands out queued ones, and ScriptedSearch feeds
 * g_CollectSearchReplies from a list. Reply, NameFrame and NameData build well-formed input, which
 * single tests then shorten or spoil.
 */
#include "baslet/core/nethelpers.h"
#include "testbytes.h"

#include "baslet/core/crc16.h"

#include <gtest/gtest.h>

namespace {

// An ARP reply from mac for 192.168.1.10, written out by hand.
QByteArray Reply(int lastMacByte, std::initializer_list<int> senderIp = {192, 168, 1, 10}) {
    QByteArray frame = Bytes({0x02, 0, 0, 0, 0, 0x01});          // to the probing adapter
    frame += Bytes({0x00, 0x11, 0x22, 0x33, 0x44, lastMacByte}); // from the station
    // EtherType 0x0806, then Ethernet and IPv4 with address lengths 6 and 4, and operation 2,
    // which marks a reply.
    frame += Bytes({0x08, 0x06, 0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x02});
    // ARP repeats the sender's hardware address in its body, so lastMacByte has to change both
    // copies for two stations to differ consistently.
    frame += Bytes({0x00, 0x11, 0x22, 0x33, 0x44, lastMacByte});
    frame += Bytes(senderIp);
    frame += Bytes({0x02, 0, 0, 0, 0, 0x01, 0, 0, 0, 0});
    return frame;
}

class FakeLink : public IArpLink {
public:
    QList<QByteArray> sent;
    QList<QByteArray> incoming;
    bool Send(const QByteArray& frame) override {
        sent.append(frame);
        return true;
    }
    bool Receive(QByteArray& frame, int) override {
        // The int argument is ignored and an empty queue fails at once, so no test waits for real
        // time to pass.
        if (incoming.isEmpty())
            return false;
        frame = incoming.takeFirst();
        return true;
    }
};

tagNetCard Adapter() {
    tagNetCard card;
    card.strText = u"eth0: 192.168.1.5"_qs;
    card.dwIP = 0xC0A80105;
    card.strAdapterName = u"eth0"_qs;
    card.mac = Bytes({0x02, 0, 0, 0, 0, 0x01});
    return card;
}

} // namespace

TEST(NetHelpers, DottedAddresses) {
    EXPECT_EQ(g_IpToString(0xC0A8010Au), u"192.168.1.10"_qs);
    QString text;
    g_IpToString(text, 0xFFFFFFFFu);
    EXPECT_EQ(text, u"255.255.255.255"_qs);
}

TEST(NetHelpers, AdapterListStartsEmptyWhenAsked) {
    QList<tagNetCard> cards;
    const int count = g_GetNetCardInfo(cards, 1);
    // The 1 asks for a blank entry at the front, so the count is at least 1 even on a machine
    // without adapters.
    ASSERT_GE(count, 1);
    EXPECT_EQ(cards.size(), count);
    EXPECT_TRUE(cards[0].strText.isEmpty());
    EXPECT_EQ(cards[0].dwIP, 0u);
    // Skips the blank entry, whose text would not fit the pattern; with no adapters the loop
    // checks nothing.
    for (const tagNetCard& card : cards.mid(1))
        EXPECT_EQ(card.strText, card.strAdapterName + u": "_qs + g_IpToString(card.dwIP));
}

TEST(NetHelpers, ProbeSendsOneArpRequest) {
    FakeLink link;
    EXPECT_EQ(CheckIpConflictOn(link, Adapter(), 0xC0A8010A), 0);
    ASSERT_EQ(link.sent.size(), 1);
    const QByteArray expected =
        Bytes({0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF, 0x02, 0,    0,    0, 0,   0x01, 0x08, 0x06,
               0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x01, 0x02, 0, 0,   0,    0,    0x01,
               0,    0,    0,    0,    0,    0,    0,    0,    0,    0, 192, 168,  1,    10});
    EXPECT_EQ(link.sent[0], expected);
}

TEST(NetHelpers, ConflictNeedsTwoDistinctStations) {
    struct Case {
        QList<QByteArray> frames;
        int expected;
    } cases[] = {
        {{Reply(1)}, 0},
        {{Reply(1), Reply(1)}, 0},
        {{Reply(1), Reply(2)}, 1},
        {{Reply(1), Reply(2, {192, 168, 1, 11})}, 0},    // answer for another address
        {{Reply(1), QByteArray(60, '\0'), Reply(3)}, 1}, // other frames ignored
        {{Reply(1), Reply(2).left(30)}, 0},              // truncated frame
    };
    for (const Case& c : cases) {
        FakeLink link;
        link.incoming = c.frames;
        EXPECT_EQ(CheckIpConflictOn(link, Adapter(), 0xC0A8010A), c.expected);
    }
}

TEST(NetHelpers, UnknownAdapterIsNoConflict) {
    EXPECT_EQ(g_CheckIpConflict(u"no such adapter: 1.2.3.4"_qs, 0x01020304), 0);
}

namespace {

// A controller frame of command 111 around data, with its CRC; tests spoil it afterwards.
QByteArray NameFrame(const QByteArray& data) {
    QByteArray frame;
    frame += char(0xFA);
    // The length byte counts the data alone. The whole frame is 7 bytes longer, so the 92 data
    // bytes of NameData make a frame of 99.
    frame += char(data.size());
    frame += char(111);
    frame += char(0xFF);
    frame += data;
    // The CRC covers the length, the command, the 0xFF and the data, but not the start byte; it
    // goes out high byte first.
    const std::uint16_t crc = g_XModemCRC16(reinterpret_cast<const std::uint8_t*>(frame.constData()) + 1,
                                            std::size_t(frame.size() - 1));
    frame += char(crc >> 8);
    frame += char(crc & 0xFF);
    frame += char(0xF5);
    return frame;
}

// The name "AB", model 0x0203, module words 0x1234 and 0x5678 in the first and third place, a MAC address
// and the two count words: the 92 bytes of a full name reply.
QByteArray NameData() {
    QByteArray data(92, '\0');
    // The name is stored as 16-bit characters with the low byte first, while the words from offset
    // 48 on have the high byte first: 0x02, 0x03 is model 0x0203.
    data[0] = 'A';
    data[2] = 'B';
    data[48] = 0x02;
    data[49] = 0x03;
    data[50] = 0x12;
    data[51] = 0x34;
    data[54] = 0x56;
    data[55] = 0x78;
    for (int i = 0; i < 6; ++i)
        data[82 + i] = char(0xA0 + i);
    data[89] = 7;
    data[91] = 9;
    return data;
}

TEST(ControllerSearch, ProbeIsTheNameRequestFrame) {
    EXPECT_EQ(g_NameProbeDatagram(), Bytes({0xFA, 0x00, 0x6F, 0xFF, 0x05, 0xE4, 0xF5}));
}

TEST(ControllerSearch, WellFormedReplyDecodes) {
    tagPlcName name;
    ASSERT_TRUE(g_DecodeSearchReply(NameFrame(NameData()), name));
    EXPECT_EQ(name.strName, u"AB"_qs);
    EXPECT_EQ(name.wModel, 0x0203);
    // The second word is 0 but lies before a used one, so it still counts; the zero words after
    // the third do not.
    EXPECT_EQ(name.nWordCount, 3);
    EXPECT_EQ(name.words[2], 0x5678);
    EXPECT_EQ(name.mac, (std::array<std::uint8_t, 6>{0xA0, 0xA1, 0xA2, 0xA3, 0xA4, 0xA5}));
    EXPECT_EQ(name.wExtra1, 7);
    EXPECT_EQ(name.wExtra2, 9);

    // A short body: the fields past its end stay 0.
    ASSERT_TRUE(g_DecodeSearchReply(NameFrame(NameData().left(50)), name));
    EXPECT_EQ(name.wModel, 0x0203);
    // The 50 bytes end right after the model. The variable still held the full reply, so these
    // zeros also prove that decoding clears old values.
    EXPECT_EQ(name.nWordCount, 0);
    EXPECT_EQ(name.mac, (std::array<std::uint8_t, 6>{}));
}

TEST(ControllerSearch, MalformedDatagramsAreNoReplies) {
    const QByteArray good = NameFrame(NameData());
    QByteArray wrongStart = good, wrongEnd = good, wrongLength = good, wrongCrc = good;
    wrongStart[0] = 0x00;
    wrongEnd[good.size() - 1] = 0x00;
    // One less than the true data length: 99 - 8 = 91 instead of 92.
    wrongLength[1] = char(good.size() - 8);
    wrongCrc[good.size() - 2] = char(wrongCrc[good.size() - 2] ^ 1);
    // The probe has a correct CRC and end byte but carries no data, so an echo of the own request
    // is not taken for a controller.
    const QByteArray cases[] = {g_NameProbeDatagram(),
                                wrongStart,
                                wrongEnd,
                                wrongLength,
                                wrongCrc,
                                good.left(good.size() - 1),
                                QByteArray(),
                                QByteArray(3, char(0xFA))};
    for (const QByteArray& datagram : cases) {
        tagPlcName name;
        EXPECT_FALSE(g_DecodeSearchReply(datagram, name)) << datagram.toHex().constData();
    }
}

TEST(ControllerSearch, RangeArithmetic) {
    tagSearchRange range;
    // Typed in either order, the same ascending range.
    ASSERT_TRUE(g_SearchRange(0x7F000014, 0x7F000001, range));
    EXPECT_EQ(range.first, 0x7F000001u);
    EXPECT_EQ(range.last, 0x7F000014u);
    EXPECT_EQ(range.Count(), 20u);
    // Both ends count, so the range holds 20 addresses and the first one done is 1 * 100 / 20 = 5
    // percent.
    EXPECT_EQ(range.Progress(0x7F000001), 5);
    EXPECT_EQ(range.Progress(0x7F000014), 100);
    // One address reaches 100 at once.
    ASSERT_TRUE(g_SearchRange(0x7F000005, 0x7F000005, range));
    EXPECT_EQ(range.Progress(0x7F000005), 100);
    // The top of the address space counts in 64 bits and never wraps.
    ASSERT_TRUE(g_SearchRange(0xFFFFFFFF, 0xFFFFFF00, range));
    EXPECT_EQ(range.Count(), 256u);
    EXPECT_EQ(range.Progress(0xFFFFFFFF), 100);
    EXPECT_TRUE(g_SearchRange(0x0A000000, 0x0A0003FF, range)); // 1024
    // Inclusive counting makes this 1025 addresses, one over the accepted 1024.
    EXPECT_FALSE(g_SearchRange(0x0A000000, 0x0A000400, range));
    // The full space holds 2^32 addresses, a count that would wrap to 0 in 32 bits and look small
    // enough.
    EXPECT_FALSE(g_SearchRange(0, 0xFFFFFFFF, range));
}

} // namespace

namespace {

// A scripted receive: each entry a datagram, or empty for a time-out.
struct ScriptedSearch {
    QList<QByteArray> script;
    int receives = 0;
    QStringList found;
    void Run(
        const std::function<bool()>& stop = [] { return false; }, qint64 elapsed = 0) {
        g_CollectSearchReplies(
            [this](QByteArray& datagram, QString& sender) {
                ++receives;
                if (script.isEmpty() || script.first().isEmpty()) {
                    // An empty entry is used up as one time-out; once the script has run out, each
                    // further receive is a time-out too.
                    if (!script.isEmpty())
                        script.removeFirst();
                    return false;
                }
                datagram = script.takeFirst();
                // Numbered by receive, not by reply, so the misses in between show up in the
                // sender's address.
                sender = u"127.0.0.%1"_qs.arg(receives);
                return true;
            },
            [this](const tagSearchReply& reply) { found << reply.strSender + u' ' + reply.name.strName; },
            stop, [elapsed] { return elapsed; });
    }
};

TEST(ControllerSearch, RepliesInOrderUntilTenMissesInARow) {
    const QByteArray reply = NameFrame(NameData());
    ScriptedSearch search;
    // A reply after nine silent time-outs still counts; an echo of the probe and a malformed datagram
    // are misses; the same controller twice gives two rows.
    search.script = {reply,        reply,        g_NameProbeDatagram(), QByteArray(),
                     QByteArray(), QByteArray(), QByteArray(),          QByteArray(),
                     QByteArray(), QByteArray(), QByteArray("junk"),    reply};
    search.Run();
    // Receives 3 to 11 are nine misses in a row, one short of the limit, so the reply at receive
    // 12 is still found and restarts the count.
    EXPECT_EQ(search.found, (QStringList{u"127.0.0.1 AB"_qs, u"127.0.0.2 AB"_qs, u"127.0.0.12 AB"_qs}));
    EXPECT_EQ(search.receives, 22); // ten misses after the last reply
}

TEST(ControllerSearch, StopTimeAndCountEndTheSearch) {
    const QByteArray reply = NameFrame(NameData());
    ScriptedSearch stopped;
    stopped.script = {reply, reply};
    stopped.Run([] { return true; });
    // The stop callback is asked before the first receive, so queued replies stay unread.
    EXPECT_EQ(stopped.receives, 0);
    ScriptedSearch late;
    late.script = {reply};
    late.Run([] { return false; }, kSearchSeconds * 1000);
    // Reaching the limit exactly, in milliseconds, already ends the search.
    EXPECT_EQ(late.receives, 0);
    ScriptedSearch crowded;
    for (int i = 0; i < kSearchControllers + 5; ++i)
        crowded.script << reply;
    crowded.Run();
    EXPECT_EQ(crowded.found.size(), kSearchControllers);
}

} // namespace
