#pragma once

#include "trellink/frame.h"

#include <memory>
#include <vector>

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

private:
    FrameList m_send;
    FrameList m_received;
};
