#pragma once

#include "trellink/commtypes.h"

#include <QIODevice>
#include <QString>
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

class CMonitElemBuffer;
class CSoftAddrMap;

struct tagBitElemAndValue {
    std::uint16_t wAddr = 0;
    std::uint8_t nValue = 0;
};
struct tagWordElemAndValue {
    std::uint16_t wAddr = 0;
    std::uint16_t wValue = 0;
};
using BitElemList = std::vector<tagBitElemAndValue>;
using WordElemList = std::vector<tagWordElemAndValue>;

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

    // Decoders: 1 done, 0 when the replies do not fit. Replies of control codes carry the code first.
    int WriteZQMTime(tagZQMTime& time) const;
    int WriteZQMState(int& state) const;
    int WriteZQMInfo(tagZQMInfo& info) const;
    int WriteMDIInfo(tagMDIInfo& info) const;
    int WriteProgCheck(tagProgramCheck& check) const;
    int WriteDataFile(QIODevice& file) const;
    int ReadSeriersWordElemValue(QVector<std::uint16_t>& words) const;
    // Watch values (coil and register replies) into the monitor buffer's entries.
    int WriteWatchElemValue(CMonitElemBuffer& buffer) const;
    // Forced coils and registers as new entries of the map.
    int ReadForceTableFromReceiveBuf(CSoftAddrMap& map) const;

    // Bytes of all replies after their sub-code and packet number.
    int GetAllPackDataLen() const;
    // The coil replies (sub-codes 6 and 8) or register replies (7 and 9) joined: [count, count x (address,
    // value)]; 0 when the count does not match the bytes.
    int DistillBitFromReceiveBufData(BitElemList& bits) const;
    int DistillWordFromReceiveBufData(WordElemList& words) const;

protected:
    const CMbusFrame* FirstReply() const { return m_receive.empty() ? nullptr : m_receive.front().get(); }
    // The record of the first reply to a control code: the bytes after the echoed code.
    std::vector<std::uint8_t> FirstRecord() const;
    // Members 1 to 18, then 23 to 28 and 29 when the record is long enough, 30 and 31 up to lastMember.
    static void FillInfo(const std::vector<std::uint8_t>& record, tagZQMInfo& info, int lastMember);

private:
    std::vector<std::uint8_t> JoinReplies(std::uint8_t subA, std::uint8_t subB) const;

    ModbusFrameList m_send;
    ModbusFrameList m_receive;
};

// The twin of the Modbus buffer for replies that came through the GPRS tunnel: its information record has
// members 1 to 29 only and no older models' layout.
class CModbusBufferGPRS : public CModbusBuffer {
public:
    int WriteZQMInfo(tagZQMInfo& info) const;
};
