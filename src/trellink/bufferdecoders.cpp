// Decoders of the controller's reply records from the received frames.
#include "trellink/buffer.h"

#include "baslet/core/numberhelpers.h"
#include "baslet/elements/monitelembuffer.h"
#include "baslet/elements/softaddrmap.h"
#include "trellink/cppprotocol.h"

#include <QIODevice>

namespace {

// Reads big-endian numbers of one reply; a number whose bytes lie beyond the reply reads 0.
class ReplyReader {
public:
    // Keeps the pointer without copying or owning the bytes, so they must outlive the reader.
    ReplyReader(const std::uint8_t* data, int length) : m_data(data), m_length(length) {}
    std::uint16_t U16(int at) const {
        return at + 2 <= m_length ? std::uint16_t(m_data[at] << 8 | m_data[at + 1]) : 0;
    }
    // Each half is checked separately: if the reply ends after the first two bytes, they still
    // count as the high word and the low word reads 0.
    std::uint32_t U32(int at) const { return std::uint32_t(U16(at)) << 16 | U16(at + 2); }
    // Two 16-bit words, the low word first.
    std::uint32_t LowWordFirst(int at) const { return U16(at) | std::uint32_t(U16(at + 2)) << 16; }
    std::uint8_t U8(int at) const { return at < m_length ? m_data[at] : 0; }
    int Length() const { return m_length; }

private:
    const std::uint8_t* m_data;
    int m_length;
};

// The reader points into the array, so the array must stay alive and unchanged while it is used. A
// temporary must not be passed.
ReplyReader Reader(const QByteArray& bytes) {
    return ReplyReader(reinterpret_cast<const std::uint8_t*>(bytes.constData()), int(bytes.size()));
}

} // namespace

bool CBuffer::IsOlderInfoModel(int model) {
    return g_IsCouplerModel(model);
}

// Replies split over several frames become one run of bytes here. Two long-data frames of 102 and
// 52 bytes give 150, as each loses its count. A frame too short to hold a count is taken whole.
QByteArray CBuffer::JoinedData() const {
    QByteArray all;
    for (const auto& frame : m_received) {
        const int skip = g_IsLongDataCmd(frame->command) && frame->DataLength() >= 2 ? 2 : 0;
        all.append(reinterpret_cast<const char*>(frame->data.data()) + skip, frame->DataLength() - skip);
    }
    return all;
}

// The result belongs to the receive list and is valid until that list is cleared. A frame returned
// has at least one byte, which WriteZQMState relies on.
const tagFrame* CBuffer::FirstDataFrame() const {
    for (const auto& frame : m_received)
        if (!frame->data.empty())
            return frame.get();
    return nullptr;
}

// The model code in the first word decides which of two layouts the rest has. The length is
// checked before the first write to the record.
int CBuffer::WriteZQMInfo(tagZQMInfo& info) const {
    const tagFrame* frame = FirstDataFrame();
    if (!frame)
        return 0;
    const ReplyReader r(frame->data.data(), frame->DataLength());
    const int n = r.Length();
    // Safe to read before the length check: a reply of under two bytes yields model 0 and then
    // fails on its length.
    const bool older = IsOlderInfoModel(r.U16(0));
    if (n < (older ? kOlderInfoBytes : kInfoBytes))
        return 0;
    info.wModel = r.U16(0);
    info.wMember2 = r.U16(2);
    // The older layout is two words, one word, seven words and sixteen words, which makes the 52
    // bytes of kOlderInfoBytes. The other members are not touched.
    if (older) {
        info.wMember30 = r.U16(4);
        for (int i = 0; i < 7; ++i)
            info.words39[size_t(i)] = r.U16(6 + 2 * i);
        // Sixteen words fill the 32 bytes of members 15 to 22.
        for (int i = 0; i < 4; ++i) {
            info.dwords15[size_t(i)] = r.U16(20 + 4 * i) | std::uint32_t(r.U16(22 + 4 * i)) << 16;
            info.dwords19[size_t(i)] = r.U16(36 + 4 * i) | std::uint32_t(r.U16(38 + 4 * i)) << 16;
        }
        return 1;
    }
    for (int i = 0; i < 12; ++i)
        info.words3[size_t(i)] = r.U16(4 + 2 * i);
    // Members 15 to 18 end at byte 44 and are part of every reply. The later members depend on the
    // reply's length and are set to 0 when it is too short for them.
    for (int i = 0; i < 4; ++i) {
        info.dwords15[size_t(i)] = r.LowWordFirst(28 + 4 * i);
        info.dwords19[size_t(i)] = n >= 83 ? r.LowWordFirst(88 + 4 * i) : 0;
    }
    for (int i = 0; i < 6; ++i)
        info.words23[size_t(i)] = n >= 45 ? r.U16(44 + 2 * i) : 0;
    info.wMember29 = n > 56 ? r.U16(56) : 0;
    info.wMember30 = n >= 59 ? r.U16(58) : 0;
    info.wMember31 = n >= 59 ? r.U16(60) : 0;
    for (int i = 0; i < 5; ++i)
        info.dwords32[size_t(i)] = n > 62 ? r.U32(62 + 4 * i) : 0;
    info.dwMember37 = n >= 83 ? r.U32(82) : 0;
    info.wMember38 = n >= 83 ? r.U16(86) : 0;
    // These two members are written only for replies of more than 104 bytes. Otherwise they keep
    // what the caller had in them.
    if (n > 104) {
        info.dwMember40 = 1;
        info.bytes41[0] = r.U8(104);
        for (int i = 1; i < 13; ++i)
            info.bytes41[size_t(i)] = r.U8(105 + i);
    }
    return 1;
}

int CBuffer::WriteZQMTime(tagZQMTime& time) const {
    const tagFrame* frame = FirstDataFrame();
    if (!frame || frame->DataLength() <= 13)
        return 0;
    const ReplyReader r(frame->data.data(), frame->DataLength());
    // Decoded into a local record first, so a reply with a value out of range leaves the caller's
    // time as it was.
    const tagZQMTime t{r.U16(0), r.U16(2), r.U16(4), r.U16(6), r.U16(8), r.U16(10), r.U16(12)};
    if (t.wYear < 1900 || t.wYear > 3000 || t.wMonth > 12 || t.wDay >= 32 || t.wHour > 24 || t.wMinute > 60 ||
        t.wSecond > 60 || t.wWeekday > 7)
        return 0;
    time = t;
    return 1;
}

int CBuffer::WriteZQMState(int& state) const {
    const tagFrame* frame = FirstDataFrame();
    if (!frame)
        return 0;
    state = frame->data[0] & 1;
    return 1;
}

int CBuffer::WriteMDIInfo(tagMDIInfo& info) const {
    const tagFrame* frame = FirstDataFrame();
    if (!frame || frame->DataLength() < 20)
        return 0;
    const ReplyReader r(frame->data.data(), frame->DataLength());
    for (int i = 0; i < 10; ++i)
        info.words[size_t(i)] = r.U16(2 * i);
    return 1;
}

int CBuffer::WriteProgCheck(tagProgramCheck& check) const {
    const tagFrame* frame = FirstDataFrame();
    if (!frame || frame->DataLength() <= 2)
        return 0;
    // The check value is the last two bytes, whatever comes before them. A reply of 8 bytes is
    // read at offset 6.
    const ReplyReader r(frame->data.data(), frame->DataLength());
    check.wCheck = r.U16(frame->DataLength() - 2);
    return 1;
}

// Takes the first frame of exactly four bytes and passes over the rest. The low byte comes first
// here, unlike in the other replies: 01 02 03 04 gives 0x04030201.
int CBuffer::ReadShakeHand(std::uint32_t& answer) const {
    for (const auto& frame : m_received) {
        if (frame->DataLength() == 4) {
            const auto& d = frame->data;
            answer = std::uint32_t(d[0]) | std::uint32_t(d[1]) << 8 | std::uint32_t(d[2]) << 16 |
                     std::uint32_t(d[3]) << 24;
            return 1;
        }
    }
    return 0;
}

// The reply is one count byte and 12 bytes per record, and its size must match exactly: 3 records
// need 37 bytes. A count of 0 succeeds with an empty list, while no data at all fails.
int CBuffer::ReadErrorInfo(QVector<tagErrorInfo>& records) const {
    records.clear();
    const QByteArray all = JoinedData();
    if (all.isEmpty())
        return 0;
    const ReplyReader r = Reader(all);
    const int count = r.U8(0);
    if (all.size() != 12 * count + 1)
        return 0;
    for (int i = 0; i < count; ++i) {
        const int at = 1 + 12 * i;
        tagErrorInfo e;
        e.wCode = r.U16(at);
        e.dwValue = r.U32(at + 2);
        // The top bit of this byte tells elapsed time from a calendar date. Elapsed time is in
        // milliseconds: 3725000 gives 1 hour, and the remaining 125 seconds give 2 minutes and 5
        // seconds. Otherwise the byte is the year counted from 2000.
        if (r.U8(at + 6) & 0x80) {
            const std::uint32_t ms = r.U32(at + 8);
            const std::uint32_t seconds = ms / 1000 % 3600;
            e.dwElapsed = 1;
            e.wHour = std::uint16_t(ms / 3600000);
            e.wMinute = std::uint16_t(seconds / 60);
            e.wSecond = std::uint16_t(seconds % 60);
        } else {
            e.wYear = std::uint16_t(2000 + r.U8(at + 6));
            e.wMonth = r.U8(at + 7);
            e.wDay = r.U8(at + 8);
            e.wHour = r.U8(at + 9);
            e.wMinute = r.U8(at + 10);
            e.wSecond = r.U8(at + 11);
        }
        records.append(e);
    }
    return 1;
}

int CBuffer::ReadOscilloSetReply(tagOscilloSetting& setting) const {
    const tagFrame* frame = FirstDataFrame();
    if (!frame || frame->DataLength() != 2)
        return 0;
    // The reply is a single 16-bit number, high byte first. A reply of another length is rejected.
    setting.wAcceptedPeriod = std::uint16_t(frame->data[0] << 8 | frame->data[1]);
    return 1;
}

// The caller must set the number of channels and their types beforehand, since the reply does not
// carry them. Samples are appended to those already in the record.
int CBuffer::ReadOscilloData(tagOscilloData& out) const {
    const QByteArray all = JoinedData();
    const ReplyReader r = Reader(all);
    if (all.size() <= 5 || out.nChannels <= 0 || out.channelTypes.size() < out.nChannels)
        return 0;
    QVector<int> sizes;
    int perSample = 0;
    for (int c = 0; c < out.nChannels; ++c) {
        const int type = out.channelTypes[c];
        // A sample is packed without gaps, so the sizes must match what was requested. One bit
        // channel, one integer and one 32-bit channel take 1 + 2 + 4 = 7 bytes.
        sizes << (type == ZQM_DATA_BOOL || type == ZQM_DATA_BYTE  ? 1
                  : type == ZQM_DATA_WORD || type == ZQM_DATA_INT ? 2
                                                                  : 4);
        perSample += sizes.back();
    }
    const int samples = r.U16(0);
    // Six bytes of header hold the sample count and the number of the first sample. Ten samples of
    // 7 bytes must make exactly 76, so a reply for other channels is rejected unless its size
    // happens to agree.
    if (all.size() != samples * perSample + 6)
        return 0;
    std::uint32_t number = r.U32(2);
    int at = 6;
    for (int s = 0; s < samples; ++s) {
        tagOscilloSample sample;
        // Only the first sample's number is sent. The others count on from it.
        sample.dwNumber = number++;
        for (int c = 0; c < out.nChannels; ++c) {
            std::uint32_t v = 0;
            // The word order is chosen per channel. A channel missing from channelLowFirst is read
            // high word first.
            if (sizes[c] == 1)
                v = r.U8(at);
            else if (sizes[c] == 2)
                v = r.U16(at);
            else
                v = c < out.channelLowFirst.size() && out.channelLowFirst[c] ? r.LowWordFirst(at) : r.U32(at);
            sample.values << v;
            at += sizes[c];
        }
        out.samples << sample;
    }
    return 1;
}

// The caller sizes the list beforehand. It must hold at least as many words as the reply
// announces, and entries beyond that count keep their values.
int CBuffer::ReadSeriesWords(QVector<std::uint16_t>& words, int headerLength) const {
    if (m_received.empty())
        return 0;
    const tagFrame& first = *m_received.front();
    const int start = headerLength + 2;
    if (first.DataLength() < 2 || first.DataLength() < start)
        return 0;
    const int count = first.data[0] << 8 | first.data[1];
    // JoinedData is not used because the first frame also has the repeated request header to skip.
    // With 4 address bytes the words start at byte 6, and later frames are taken from their first
    // byte.
    QByteArray bytes(reinterpret_cast<const char*>(first.data.data()) + start, first.DataLength() - start);
    for (size_t i = 1; i < m_received.size(); ++i)
        bytes.append(reinterpret_cast<const char*>(m_received[i]->data.data()), m_received[i]->DataLength());
    if (bytes.size() / 2 < count || words.size() < count)
        return 0;
    const ReplyReader r = Reader(bytes);
    for (int i = 0; i < count; ++i)
        words[i] = r.U16(2 * i);
    return 1;
}

int CBuffer::ReadToByteArray(QByteArray& bytes) const {
    bytes = JoinedData();
    return bytes.isEmpty() ? 0 : 1;
}

int CBuffer::WriteDataFile(QIODevice& file) const {
    const QByteArray all = JoinedData();
    // A write that takes fewer bytes than given counts as failure.
    return file.write(all) == all.size() ? 1 : 0;
}

// Shared by the value, force table and watch decoders, which differ in whether create is set. The
// first byte of the data gives the number of elements to decode.
int CBuffer::DecodeElemReply(bool create, CSoftAddrMap& map) const {
    if (m_received.empty())
        return 0;
    const tagFrame& first = *m_received.front();
    // A single byte in a frame with sequence 1 stands for a reply without elements. It succeeds
    // and leaves the map unchanged.
    if (first.DataLength() == 1 && first.sequence == 1)
        return 1; // an empty reply
    const QByteArray all = JoinedData();
    if (all.isEmpty())
        return 0;
    const auto* data = reinterpret_cast<const std::uint8_t*>(all.constData());
    const int length = int(all.size());
    int offset = 1;
    // Stops at the announced count or when fewer than four bytes remain, so a reply that ends
    // early still succeeds with the elements decoded so far. A negative result from DecodeElem
    // fails the whole reply.
    for (int i = 0; i < data[0] && offset + 4 <= length; ++i) {
        const int decoded = CCPPProtocol::DecodeElem(create, map, data, length, offset);
        if (decoded < 0)
            return 0;
        if (decoded == 0)
            break; // the values before it stay
    }
    return 1;
}

int CBuffer::ReadElemValues(CSoftAddrMap& map) const {
    return DecodeElemReply(false, map);
}

int CBuffer::ReadForceTable(CSoftAddrMap& map) const {
    return DecodeElemReply(true, map);
}

// Decodes into a map of its own, which starts empty and therefore needs create set. The buffer is
// not touched unless decoding succeeds.
int CBuffer::ReadWatchValues(CMonitElemBuffer& buffer) const {
    CSoftAddrMap values;
    if (!DecodeElemReply(true, values))
        return 0;
    return buffer.WriteMonitBuf(values, 1);
}
