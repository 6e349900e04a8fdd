#pragma once
// Network adapters of the PC, dotted addresses, the probe for a second station answering an address, and
// the rules of the controller search (its probe, the check and decode of a reply, the range arithmetic).

#include "baslet/core/projectrecords.h"

#include <QByteArray>
#include <QList>
#include <QString>

#include <cstdint>
#include <functional>

// "%d.%d.%d.%d" of an address whose first octet is the highest byte.
QString g_IpToString(std::uint32_t address);
void g_IpToString(QString& text, std::uint32_t address);

// One entry per IPv4 address of every network adapter (loopback left out), text "<adapter>: <address>";
// with addEmptyFirst an entry without text and with address 0 comes first. Returns the number of entries.
int g_GetNetCardInfo(QList<tagNetCard>& cards, int addEmptyFirst);

// Raw Ethernet frames on one adapter; the probe speaks ARP through it.
class IArpLink {
public:
    virtual ~IArpLink() = default;
    virtual bool Send(const QByteArray& frame) = 0;
    // Waits up to timeoutMs for the next frame; false when none came.
    virtual bool Receive(QByteArray& frame, int timeoutMs) = 0;
};

// Sends one ARP request for the address (host order) from the adapter and counts the stations that answer,
// until 1 s after the last answer. 1 when two or more answer, else 0.
int CheckIpConflictOn(IArpLink& link, const tagNetCard& adapter, std::uint32_t address);
// The same on the adapter whose display text is adapterText, opened for raw frames; 0 when the adapter is
// not found or cannot be opened (raw frames need the capture right).
int g_CheckIpConflict(const QString& adapterText, std::uint32_t address);

// The controller search. The probe is the name request (command 111) as one frame without data, sent by UDP
// to kNameProbePort; a range scan connects to kRangeScanPort of each address.
inline constexpr std::uint16_t kNameProbePort = 21948;
inline constexpr std::uint16_t kRangeScanPort = 9016;
// A range scan covers at most this many addresses.
inline constexpr std::uint64_t kRangeScanLimit = 1024;
// A broadcast search ends after this many misses in a row, and in any case after this long or this many
// controllers.
inline constexpr int kSearchMisses = 10;
inline constexpr int kSearchSeconds = 60;
inline constexpr int kSearchControllers = 256;

QByteArray g_NameProbeDatagram();
// Decodes a name reply's data: UTF-16 little-endian name up to its first zero (at most 24 characters); from
// 50 bytes the model word at byte 48; from 82 the 16 module words at 50 and their count; from 88 the
// address bytes 82 to 87; from 92 the two count words at 88 and 90 (words big-endian). Fields past the end
// stay 0.
void g_DecodePlcName(const std::uint8_t* data, int length, tagPlcName& name);
// True for a well-formed controller frame (start 0xFA, end 0xF5, length byte = size - 7, valid CRC), its
// data decoded into name; anything else (an echo of the probe included) is not a reply.
bool g_DecodeSearchReply(const QByteArray& datagram, tagPlcName& name);

// The addresses of a range scan, ascending whichever order they were typed in.
struct tagSearchRange {
    std::uint64_t first = 0;
    std::uint64_t last = 0;
    std::uint64_t Count() const { return last - first + 1; }
    // The progress after the address, 0 to 100.
    int Progress(std::uint64_t address) const;
};
// False when the range holds more than kRangeScanLimit addresses.
bool g_SearchRange(std::uint32_t one, std::uint32_t other, tagSearchRange& range);

// One reply of a broadcast search: the sender's address as the socket reports it, and its name record.
struct tagSearchReply {
    QString strSender;
    tagPlcName name;
};
// Waits at most the receive time-out for one datagram; false on a time-out or an error.
using SearchReceive = std::function<bool(QByteArray& datagram, QString& sender)>;
// The receive loop of a broadcast search: every well-formed reply goes to found in arrival order; anything
// else is a miss. It ends after kSearchMisses misses in a row, after kSearchControllers replies, when
// elapsedMs passes kSearchSeconds, or when stop() (asked before every receive) says so.
void g_CollectSearchReplies(const SearchReceive& receive,
                            const std::function<void(const tagSearchReply&)>& found,
                            const std::function<bool()>& stop, const std::function<qint64()>& elapsedMs);
