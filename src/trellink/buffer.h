#pragma once

#include "trellink/commtypes.h"
#include "trellink/frame.h"

#include <QByteArray>
#include <QVector>

#include <memory>
#include <vector>

class CMonitElemBuffer;
class CSoftAddrMap;
class QIODevice;

// The frames of one exchange: the data frames to send and the reply data frames received, each in order.
// The decoders of the reply records read the receive list.
class CBuffer {
public:
    using FrameList = std::vector<std::unique_ptr<tagFrame>>;

    CBuffer() = default;
    CBuffer(const CBuffer&) = delete;
    CBuffer& operator=(const CBuffer&) = delete;
    virtual ~CBuffer() = default;

    void AddSendFrame(std::unique_ptr<tagFrame> frame) { m_send.push_back(std::move(frame)); }
    void ClearSendFrames() { m_send.clear(); }
    const FrameList& SendFrames() const { return m_send; }
    int SendCount() const { return int(m_send.size()); }

    void AddReceivedFrame(std::unique_ptr<tagFrame> frame) { m_received.push_back(std::move(frame)); }
    void ClearReceivedFrames() { m_received.clear(); }
    const FrameList& ReceivedFrames() const { return m_received; }
    int ReceivedCount() const { return int(m_received.size()); }

    // Decoders of the reply records: 1 when the received frames fit the layout, 0 otherwise.
    int WriteZQMInfo(tagZQMInfo& info) const;
    int WriteZQMTime(tagZQMTime& time) const;
    int WriteZQMState(int& state) const;
    int WriteMDIInfo(tagMDIInfo& info) const;
    int WriteProgCheck(tagProgramCheck& check) const;
    int ReadShakeHand(std::uint32_t& answer) const;
    int ReadErrorInfo(QVector<tagErrorInfo>& records) const;
    int ReadOscilloSetReply(tagOscilloSetting& setting) const;
    int ReadOscilloData(tagOscilloData& data) const;
    // The words of a word series; the first frame repeats the request header (4 or 6 address bytes).
    int ReadSeriesWords(QVector<std::uint16_t>& words, int headerLength) const;
    int ReadToByteArray(QByteArray& bytes) const;
    int WriteDataFile(QIODevice& file) const;
    int ReadElemValues(CSoftAddrMap& map) const;
    int ReadForceTable(CSoftAddrMap& map) const;
    int ReadWatchValues(CMonitElemBuffer& buffer) const;

    // Model codes whose information reply has the older layout.
    static bool IsOlderInfoModel(int model);
    // Bytes that an information reply always carries: members 1 to 18, or in the older layout up to its
    // sixteen words. A shorter reply fails and leaves the record as it was.
    static constexpr int kInfoBytes = 44;
    static constexpr int kOlderInfoBytes = 52;

    // The data of every received frame in order, without the 16-bit count of long-data replies.
    QByteArray JoinedData() const;

private:
    const tagFrame* FirstDataFrame() const;
    int DecodeElemReply(bool create, CSoftAddrMap& map) const;

    FrameList m_send;
    FrameList m_received;
};
