/*
 * Lists the PC's IPv4 adapters, finds out by ARP whether several stations answer one address, and
 * handles the frames of the controller search. For the ARP check, g_CheckIpConflict finds the
 * adapter by its display text, wraps a capture handle in a PcapLink and leaves the counting to
 * CheckIpConflictOn, which knows only the IArpLink interface. For the search,
 * g_CollectSearchReplies takes datagrams from the caller's receive function, g_DecodeSearchReply
 * checks the frame and g_DecodePlcName reads its data. Addresses are numbers with the first octet
 * in the highest byte.
 */
#include "baslet/core/nethelpers.h"

#include "baslet/core/crc16.h"

#include <QElapsedTimer>
#include <QSet>

#include <arpa/inet.h>
#include <ifaddrs.h>
#include <linux/if_packet.h>
#include <net/if.h>
#include <netinet/in.h>
#include <pcap/pcap.h>

#include <memory>

namespace {

constexpr int kAnswerWindowMs = 1000;
constexpr int kEtherHeader = 14;
constexpr int kArpLength = 28;

void AppendU16(QByteArray& bytes, std::uint16_t value) {
    bytes.append(char(value >> 8));
    bytes.append(char(value & 0xFF));
}

void AppendU32(QByteArray& bytes, std::uint32_t value) {
    for (int shift = 24; shift >= 0; shift -= 8)
        bytes.append(char((value >> shift) & 0xFF));
}

// Each byte goes through an unsigned type first, because a signed char of 0x80 or more would
// spread its sign over the higher bits. The caller makes sure that four bytes exist at this
// offset.
std::uint32_t ReadU32(const QByteArray& bytes, qsizetype at) {
    return std::uint32_t(std::uint8_t(bytes[at])) << 24 | std::uint32_t(std::uint8_t(bytes[at + 1])) << 16 |
           std::uint32_t(std::uint8_t(bytes[at + 2])) << 8 | std::uint8_t(bytes[at + 3]);
}

// An ARP probe: sender address 0.0.0.0, so that no station learns a mapping from it.
QByteArray ArpRequest(const QByteArray& mac, std::uint32_t address) {
    // An adapter without a 6-byte hardware address sends zeros, which keeps the frame at 14 + 28 =
    // 42 bytes with its fields in place.
    const QByteArray sender = mac.size() == 6 ? mac : QByteArray(6, '\0');
    QByteArray frame(6, char(0xFF));
    frame += sender;
    AppendU16(frame, 0x0806);
    AppendU16(frame, 1);      // Ethernet
    AppendU16(frame, 0x0800); // IPv4
    frame.append(char(6));
    frame.append(char(4));
    AppendU16(frame, 1); // request
    frame += sender;
    AppendU32(frame, 0);
    frame += QByteArray(6, '\0');
    AppendU32(frame, address);
    return frame;
}

// The sender hardware address of an ARP reply for the address; empty for any other frame.
QByteArray AnswerFor(const QByteArray& frame, std::uint32_t address) {
    // The length test comes first, since the fixed offsets below reach into the 28 ARP bytes.
    if (frame.size() < kEtherHeader + kArpLength || frame[12] != char(0x08) || frame[13] != char(0x06))
        return {};
    const qsizetype arp = kEtherHeader;
    // Operation 2 is a reply; the sender's IPv4 address sits 14 bytes into the ARP part, its
    // hardware address 8 bytes in.
    if (frame[arp + 6] != 0 || frame[arp + 7] != 2 || ReadU32(frame, arp + 14) != address)
        return {};
    return frame.mid(arp + 8, 6);
}

// Owns the handle from construction on and closes it in the destructor, so the caller must not
// close it, and a copy would close it twice.
class PcapLink : public IArpLink {
public:
    explicit PcapLink(pcap_t* handle) : m_handle(handle) {}
    ~PcapLink() override { pcap_close(m_handle); }
    bool Send(const QByteArray& frame) override {
        return pcap_sendpacket(m_handle, reinterpret_cast<const u_char*>(frame.constData()),
                               int(frame.size())) == 0;
    }
    bool Receive(QByteArray& frame, int timeoutMs) override {
        QElapsedTimer timer;
        timer.start();
        while (timer.elapsed() < timeoutMs) {
            pcap_pkthdr* header = nullptr;
            const u_char* data = nullptr;
            // 0 means that the handle's own read time-out ran out, so the loop tries again until
            // timeoutMs is used up; a negative code ends the wait.
            const int got = pcap_next_ex(m_handle, &header, &data);
            if (got < 0)
                return false;
            if (got == 1) {
                // Copied because libpcap may reuse its buffer on the next read. caplen is the
                // number of bytes captured, which can be less than the frame's length on the wire.
                frame = QByteArray(reinterpret_cast<const char*>(data), int(header->caplen));
                return true;
            }
        }
        return false;
    }

private:
    pcap_t* m_handle;
};

} // namespace

QString g_IpToString(std::uint32_t address) {
    return u"%1.%2.%3.%4"_qs.arg(address >> 24)
        .arg((address >> 16) & 0xFF)
        .arg((address >> 8) & 0xFF)
        .arg(address & 0xFF);
}

void g_IpToString(QString& text, std::uint32_t address) {
    text = g_IpToString(address);
}

int g_GetNetCardInfo(QList<tagNetCard>& cards, int addEmptyFirst) {
    cards.clear();
    if (addEmptyFirst)
        cards.append(tagNetCard{});
    ifaddrs* list = nullptr;
    if (getifaddrs(&list) != 0)
        return int(cards.size());
    // Frees the list on leaving the function; the cards hold copies of its names and addresses.
    std::unique_ptr<ifaddrs, decltype(&freeifaddrs)> owner(list, &freeifaddrs);
    for (const ifaddrs* entry = list; entry; entry = entry->ifa_next) {
        // getifaddrs gives a null address for some interfaces, so that test has to come before the
        // family is read.
        if (!entry->ifa_addr || entry->ifa_addr->sa_family != AF_INET || (entry->ifa_flags & IFF_LOOPBACK))
            continue;
        tagNetCard card;
        card.strAdapterName = QString::fromLocal8Bit(entry->ifa_name);
        card.dwIP = ntohl(reinterpret_cast<const sockaddr_in*>(entry->ifa_addr)->sin_addr.s_addr);
        card.strText = card.strAdapterName + u": "_qs + g_IpToString(card.dwIP);
        // The hardware address is in a separate AF_PACKET entry with the same interface name,
        // hence the second pass over the list.
        for (const ifaddrs* link = list; link; link = link->ifa_next) {
            if (link->ifa_addr && link->ifa_addr->sa_family == AF_PACKET &&
                card.strAdapterName == QString::fromLocal8Bit(link->ifa_name)) {
                const auto* ll = reinterpret_cast<const sockaddr_ll*>(link->ifa_addr);
                card.mac = QByteArray(reinterpret_cast<const char*>(ll->sll_addr), ll->sll_halen);
            }
        }
        cards.append(card);
    }
    return int(cards.size());
}

int CheckIpConflictOn(IArpLink& link, const tagNetCard& adapter, std::uint32_t address) {
    if (!link.Send(ArpRequest(adapter.mac, address)))
        return 0;
    // Keyed by hardware address, so a station that answers repeatedly counts once.
    QSet<QByteArray> stations;
    QElapsedTimer sinceLast;
    sinceLast.start();
    QByteArray frame;
    while (sinceLast.elapsed() < kAnswerWindowMs) {
        // Waits only for the rest of the window. Just a matching reply restarts it, so other
        // traffic can't prolong the probe.
        if (!link.Receive(frame, int(kAnswerWindowMs - sinceLast.elapsed())))
            break;
        const QByteArray station = AnswerFor(frame, address);
        if (!station.isEmpty()) {
            stations.insert(station);
            sinceLast.restart();
        }
    }
    return stations.size() >= 2 ? 1 : 0;
}

int g_CheckIpConflict(const QString& adapterText, std::uint32_t address) {
    QList<tagNetCard> cards;
    g_GetNetCardInfo(cards, 0);
    for (const tagNetCard& card : cards) {
        if (card.strText != adapterText)
            continue;
        char error[PCAP_ERRBUF_SIZE] = {};
        // 256 bytes per frame are plenty for ARP; the adapter isn't put into promiscuous mode, and
        // a read returns after about 50 ms without frames.
        pcap_t* handle = pcap_open_live(card.strAdapterName.toLocal8Bit().constData(), 256, 0, 50, error);
        if (!handle)
            return 0;
        PcapLink link(handle);
        bpf_program filter{};
        // The filter only cuts down the frames to look at. The probe goes on without it, since
        // AnswerFor checks each frame itself.
        if (pcap_compile(handle, &filter, "arp", 1, PCAP_NETMASK_UNKNOWN) == 0) {
            pcap_setfilter(handle, &filter);
            pcap_freecode(&filter);
        }
        return CheckIpConflictOn(link, card, address);
    }
    return 0;
}

namespace {

// Start, length, command and sequence in front of a frame's data; CRC (two bytes) and end behind it.
constexpr int kFrameHead = 4;
constexpr int kFrameOverhead = 7;
constexpr std::uint8_t kFrameStart = 0xFA;
constexpr std::uint8_t kFrameEnd = 0xF5;

// Leaves out the start byte, so a frame without data is summed over bytes 1 to 3.
std::uint16_t FrameCrc(const std::uint8_t* frame, int dataLength) {
    // Length, command and sequence, then the data.
    return g_XModemCRC16(frame + 1, std::size_t(3 + dataLength));
}

} // namespace

QByteArray g_NameProbeDatagram() {
    // The two CRC bytes start as 0 and are filled in below; they lie outside the summed range.
    std::uint8_t frame[kFrameOverhead] = {kFrameStart, 0x00, 111, 0xFF, 0, 0, kFrameEnd};
    const std::uint16_t crc = FrameCrc(frame, 0);
    frame[4] = std::uint8_t(crc >> 8);
    frame[5] = std::uint8_t(crc);
    return QByteArray(reinterpret_cast<const char*>(frame), kFrameOverhead);
}

void g_DecodePlcName(const std::uint8_t* data, int length, tagPlcName& name) {
    // Clears what an earlier reply left, so data that ends early can't mix with old fields.
    name = tagPlcName{};
    if (!data || length <= 0)
        return;
    // 24 units fill bytes 0 to 47, up to the model word at 48; an odd last byte is ignored.
    const int units = std::min(length / 2, 24);
    for (int i = 0; i < units; ++i) {
        const char16_t unit = char16_t(data[2 * i] | (data[2 * i + 1] << 8));
        if (unit == 0)
            break;
        name.strName.append(QChar(unit));
    }
    const auto word = [data](int at) { return std::uint16_t((data[at] << 8) | data[at + 1]); };
    if (length >= 50)
        name.wModel = word(48);
    if (length >= 82) {
        for (int i = 0; i < 16; ++i) {
            name.words[size_t(i)] = word(50 + 2 * i);
            // Ends as the position of the last non-zero word, not the number of such words: 5, 0,
            // 7 and then zeros give 3.
            if (name.words[size_t(i)] != 0)
                name.nWordCount = std::uint8_t(i + 1);
        }
    }
    if (length >= 88)
        std::copy(data + 82, data + 88, name.mac.begin());
    if (length >= 92) {
        name.wExtra1 = word(88);
        name.wExtra2 = word(90);
    }
}

bool g_DecodeSearchReply(const QByteArray& datagram, tagPlcName& name) {
    const auto* frame = reinterpret_cast<const std::uint8_t*>(datagram.constData());
    const int size = int(datagram.size());
    // The size is tested first because the other tests index the frame. Exactly 7 bytes is a frame
    // without data, such as the probe itself, and is refused.
    if (size <= kFrameOverhead || frame[0] != kFrameStart || frame[size - 1] != kFrameEnd ||
        frame[1] != size - kFrameOverhead)
        return false;
    const int dataLength = size - kFrameOverhead;
    const std::uint16_t crc = std::uint16_t(frame[size - 3] << 8 | frame[size - 2]);
    if (FrameCrc(frame, dataLength) != crc)
        return false;
    g_DecodePlcName(frame + kFrameHead, dataLength, name);
    return true;
}

int tagSearchRange::Progress(std::uint64_t address) const {
    if (address < first)
        return 0;
    // In a range from 10 to 13, address 11 gives 2 * 100 / 4 = 50; an address past the end is held
    // at 100.
    return int(std::min<std::uint64_t>(100, (address - first + 1) * 100 / Count()));
}

bool g_SearchRange(std::uint32_t one, std::uint32_t other, tagSearchRange& range) {
    range.first = std::min(one, other);
    range.last = std::max(one, other);
    // The range is filled in even when it is too large. Count() works in 64 bits, so the full
    // address space gives 2^32 rather than wrapping to 0.
    return range.Count() <= kRangeScanLimit;
}

void g_CollectSearchReplies(const SearchReceive& receive,
                            const std::function<void(const tagSearchReply&)>& found,
                            const std::function<bool()>& stop, const std::function<qint64()>& elapsedMs) {
    int misses = 0;
    int replies = 0;
    // The limits are tested only between receives, so a search can run over by the length of one
    // receive.
    while (misses < kSearchMisses && replies < kSearchControllers && elapsedMs() < kSearchSeconds * 1000LL &&
           !stop()) {
        QByteArray datagram;
        tagSearchReply reply;
        // A time-out and a malformed datagram count alike. After nine misses one good reply resets
        // the count, and ten more in a row are needed to end the search.
        if (!receive(datagram, reply.strSender) || !g_DecodeSearchReply(datagram, reply.name)) {
            ++misses;
            continue;
        }
        misses = 0;
        // Replies are not compared with earlier ones, so a controller that answers twice is
        // reported twice and uses up two of the allowed replies.
        ++replies;
        found(reply);
    }
}
