#include "baslet/core/nethelpers.h"
#include "testbytes.h"

#include <gtest/gtest.h>

namespace {

// An ARP reply from mac for 192.168.1.10, written out by hand.
QByteArray Reply(int lastMacByte, std::initializer_list<int> senderIp = {192, 168, 1, 10}) {
    QByteArray frame = Bytes({0x02, 0, 0, 0, 0, 0x01});          // to the probing adapter
    frame += Bytes({0x00, 0x11, 0x22, 0x33, 0x44, lastMacByte}); // from the station
    frame += Bytes({0x08, 0x06, 0x00, 0x01, 0x08, 0x00, 0x06, 0x04, 0x00, 0x02});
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
    ASSERT_GE(count, 1);
    EXPECT_EQ(cards.size(), count);
    EXPECT_TRUE(cards[0].strText.isEmpty());
    EXPECT_EQ(cards[0].dwIP, 0u);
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
