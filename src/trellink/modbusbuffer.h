#pragma once

#include "trellink/commtypes.h"

#include <QIODevice>
#include <QVector>

#include <cstdint>
#include <memory>
#include <vector>

// One Modbus frame. For functions 3 and 16 the start, quantity and register bytes are kept apart; for the
// other functions the data is every byte between the function code and the CRC and the data length is the
// length of the whole RTU frame with its CRC.
struct CMbusFrame {
    std::uint8_t nSlave = 0;
    std::uint8_t nFunc = 0;
    std::uint16_t wStart = 0;
    std::uint16_t wQuantity = 0;
    std::uint8_t nDataLen = 0;
    std::vector<std::uint8_t> data;
    std::uint16_t wFrameLen = 0; // without CRC, functions 3 and 16 only
    std::uint16_t wCrc = 0;
};

using ModbusFrameList = std::vector<std::unique_ptr<CMbusFrame>>;

// The Modbus master's send and receive lists, and the decoders of the controller's maker-defined replies.
class CModbusBuffer {
public:
    CModbusBuffer() = default;
    CModbusBuffer(const CModbusBuffer&) = delete;
    CModbusBuffer& operator=(const CModbusBuffer&) = delete;
    virtual ~CModbusBuffer() = default;

    void AddPackToSendList(std::unique_ptr<CMbusFrame> frame) { m_send.push_back(std::move(frame)); }
    void AddPackToReceiveList(std::unique_ptr<CMbusFrame> frame) { m_receive.push_back(std::move(frame)); }
    void DelPackFromSendList(ModbusFrameList::const_iterator it) { m_send.erase(it); }
    void DelPackFromReceiveList(ModbusFrameList::const_iterator it) { m_receive.erase(it); }
    void ClearSendPack() { m_send.clear(); }
    void ClearReceivePack() { m_receive.clear(); }
    ModbusFrameList::const_iterator FirstSendPack() const { return m_send.cbegin(); }
    ModbusFrameList::const_iterator LastSendPack() const { return m_send.cend(); }
    ModbusFrameList::const_iterator FirstReceivePack() const { return m_receive.cbegin(); }
    ModbusFrameList::const_iterator LastReceivePack() const { return m_receive.cend(); }
    int GetSendPackSize() const { return int(m_send.size()); }
    int GetReceivePackSize() const { return int(m_receive.size()); }
    bool IsHasSendPack() const { return !m_send.empty(); }
    bool IsHasReceivePack() const { return !m_receive.empty(); }

    // Decoders: 1 done, 0 when the replies do not fit.
    int WriteZQMState(int& state) const;
    int WriteMDIInfo(tagMDIInfo& info) const;
    int WriteDataFile(QIODevice& file) const;
    int ReadSeriersWordElemValue(QVector<std::uint16_t>& words) const;

private:
    const CMbusFrame* FirstReply() const { return m_receive.empty() ? nullptr : m_receive.front().get(); }

    ModbusFrameList m_send;
    ModbusFrameList m_receive;
};
