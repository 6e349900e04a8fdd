/*
 * Runs the Modbus master: packs commands and element lists into frames, sends them over the serial
 * or TCP port, and checks and collects the replies. The Pack and Add methods fill the send list of
 * the buffer passed in, and SendProcess takes that list through Exchange frame by frame.
 * MultiPacketRead instead builds its requests as it goes, until a reply is marked as the last.
 * SetInterface comes before settings and opening, because both act on the current port only. TCP
 * replies are rewritten to the RTU layout, so one parser and one check serve both links.
 */
#include "trellink/modbusprotocol.h"

#include "baslet/core/crc16.h"
#include "baslet/core/sharedtypes.h"
#include "trellink/linkclock.h"
#include "trellink/modbusreplyend.h"
#include "trellink/socketmodbusserial.h"

#include <algorithm>
#include <array>
#include <cstring>

namespace {

constexpr int kMaxReply = 256;
constexpr int kRetryPauseMs = 10;
constexpr int kLongReplyMs = 5000;

// Control sub-codes whose replies come only after the controller has done the work (run, stop, passwords).
bool IsSlowControl(const CMbusFrame& request) {
    if (request.nFunc != MB_FUNC_CONTROL || request.data.empty())
        return false;
    switch (request.data.front()) {
    case 18:
    case 19:
    case 20:
    case 21:
    case 22:
    case 87:
    case 89:
    case 91:
        return true;
    default:
        return false;
    }
}

// Builds a frame whose data starts right after the function code. The 4 added to the length stands
// for the slave, the function and the two CRC bytes, so a lone control code gives 1 + 4 = 5.
std::unique_ptr<CMbusFrame> MakeFrame(std::uint8_t slave, std::uint8_t func, std::vector<std::uint8_t> data) {
    auto frame = std::make_unique<CMbusFrame>();
    frame->nSlave = slave;
    frame->nFunc = func;
    frame->nDataLen = std::uint8_t(data.size() + 4);
    frame->data = std::move(data);
    return frame;
}

void PutWord(std::vector<std::uint8_t>& out, std::uint16_t value) {
    out.push_back(std::uint8_t(value >> 8));
    out.push_back(std::uint8_t(value));
}

} // namespace

CModbusProtocol::CModbusProtocol(CModbusBuffer* buffer)
    : m_pBuffer(buffer), m_pRtu(std::make_unique<CModbusSerial>()),
      m_pTcp(std::make_unique<CSocketModbusSerial>()), m_pCurrent(m_pRtu.get()) {}

// Closing the current port is enough, because SetInterface closes the port it leaves.
CModbusProtocol::~CModbusProtocol() {
    m_pCurrent->Close();
}

// Closes the old port before the switch and leaves the new one for OpenSerial to open. Settings
// given earlier went to the old port only, so pass them again after a change. A value other than 1
// selects the serial port.
void CModbusProtocol::SetInterface(int interfaceType) {
    m_pCurrent->Close();
    m_nInterface = interfaceType == 1 ? 1 : 0;
    m_pCurrent = m_nInterface == 1 ? m_pTcp.get() : m_pRtu.get();
}

int CModbusProtocol::OpenSerial(const tagModbusSerialInfo& info) {
    SetSerialInfoPtr(info);
    return m_pCurrent->OpenWith(&info) == 1 ? 1 : 0;
}

// Opens the port with the settings it already has. The character timeout is fetched again because
// WaitDataComing uses it as its poll interval.
int CModbusProtocol::OpenSerial() {
    m_nInterval = m_pCurrent->CharTimeout();
    return m_pCurrent->Open() == 1 ? 1 : 0;
}

void CModbusProtocol::SetSerialInfoPtr(const tagModbusSerialInfo& info) {
    m_nSlave = info.nStation;
    m_nTimeoutMs = info.nTimeoutMs;
    m_pCurrent->SetSettings(&info);
    m_nInterval = m_pCurrent->CharTimeout();
}

void CModbusProtocol::CloseSerial() {
    m_pCurrent->Close();
}

int CModbusProtocol::IsSerialOpen() const {
    return m_pCurrent->IsOpen() == 1 ? MODBUS_OK : MODBUS_ERR_PORT;
}

void CModbusProtocol::ClearSerialBuf() {
    std::array<std::uint8_t, kMaxReply> sink{};
    // The break on an empty or failed read keeps this from looping forever on a port that reports
    // bytes but delivers none.
    while (m_pCurrent->BytesAvailable(0) > 0)
        if (m_pCurrent->Read(sink.data(), int(sink.size())) <= 0)
            break;
}

void CModbusProtocol::CLearSendList() {
    m_pBuffer->ClearSendPack();
}

// A negative length counts as 0, since the cast to size_t would otherwise turn it into a huge one.
std::uint16_t CModbusProtocol::CrcCheck(const std::uint8_t* bytes, int length) {
    return g_ModBusCRC16(bytes, size_t(std::max(length, 0)));
}

namespace {

// The frame without its CRC; its length.
int LayOut(const CMbusFrame& frame, std::uint8_t* bytes) {
    int n = 0;
    bytes[n++] = frame.nSlave;
    bytes[n++] = frame.nFunc;
    // Functions 3 and 16 are built from the start and quantity fields; for the others everything
    // after the function code is already in the data, sub-code included.
    if (frame.nFunc == MB_FUNC_READ_REGS || frame.nFunc == MB_FUNC_WRITE_REGS) {
        bytes[n++] = std::uint8_t(frame.wStart >> 8);
        bytes[n++] = std::uint8_t(frame.wStart);
        bytes[n++] = std::uint8_t(frame.wQuantity >> 8);
        bytes[n++] = std::uint8_t(frame.wQuantity);
        if (frame.nFunc == MB_FUNC_WRITE_REGS) {
            bytes[n++] = frame.nDataLen;
            for (std::uint8_t b : frame.data)
                bytes[n++] = b;
        }
    } else {
        for (std::uint8_t b : frame.data)
            bytes[n++] = b;
    }
    return n;
}

} // namespace

int CModbusProtocol::FrameToChar(const CMbusFrame& frame, std::uint8_t* bytes) const {
    int n = LayOut(frame, bytes);
    // A frame for TCP goes to the port without a CRC. ReceiveRtnPack adds one to the reply, so the
    // checks there still find it.
    if (m_nInterface == 1)
        return n;
    const std::uint16_t crc = CrcCheck(bytes, n);
    bytes[n++] = std::uint8_t(crc);
    bytes[n++] = std::uint8_t(crc >> 8);
    return n;
}

void CModbusProtocol::SetCrcForModbusFrame(CMbusFrame& frame) {
    std::array<std::uint8_t, 512> bytes{};
    const int n = LayOut(frame, bytes.data());
    frame.wCrc = CrcCheck(bytes.data(), n);
}

// Parses an RTU reply but does not verify its CRC; CheckRcvFrame does that on the raw bytes. The
// frame is reset first, so nothing of an earlier reply remains, yet after a return of 0 it may be
// partly filled.
int CModbusProtocol::CharToFrame(const std::uint8_t* bytes, int length, CMbusFrame& frame) {
    if (length < 4 || length > 255)
        return 0;
    frame = CMbusFrame{};
    frame.nSlave = bytes[0];
    frame.nFunc = bytes[1];
    frame.wCrc = std::uint16_t(bytes[length - 2] << 8 | bytes[length - 1]);
    if (frame.nFunc == MB_FUNC_WRITE_REGS) {
        if (length < 8)
            return 0;
        frame.wStart = std::uint16_t(bytes[2] << 8 | bytes[3]);
        frame.wQuantity = std::uint16_t(bytes[4] << 8 | bytes[5]);
        frame.wFrameLen = 6;
    } else if (frame.nFunc == MB_FUNC_READ_REGS) {
        // The count comes from the reply and is checked against the received length before the
        // copy. Two registers give count 4, which needs 3 + 4 + 2 = 9 bytes, and a frame length of
        // 7 without the CRC.
        const int count = bytes[2];
        if (count + 5 > length)
            return 0;
        frame.nDataLen = std::uint8_t(count);
        frame.data.assign(bytes + 3, bytes + 3 + count);
        frame.wFrameLen = std::uint16_t(3 + count);
    } else {
        // Exception replies land here too, because their function byte has the top bit set. One of
        // five bytes leaves a single data byte, the exception code.
        frame.nDataLen = std::uint8_t(length);
        frame.data.assign(bytes + 2, bytes + length - 2);
    }
    return 1;
}

void CModbusProtocol::AddFrame(std::unique_ptr<CMbusFrame> frame) {
    m_pBuffer->AddPackToSendList(std::move(frame));
}

void CModbusProtocol::PackExtendSingleCmd(std::uint8_t ctlCode) {
    AddFrame(MakeFrame(std::uint8_t(m_nSlave), MB_FUNC_CONTROL, {ctlCode}));
}

// Replaces the send list. A control command becomes one frame with the sub-code before its data;
// for a multi-packet transfer the sub-code is a command number that must map to a file type. With
// a length of 0 the multi-packet branch queues nothing and still returns MODBUS_OK.
int CModbusProtocol::PackData(int kind, const std::uint8_t* data, int length, std::uint8_t func,
                              std::uint8_t subCode) {
    m_pBuffer->ClearSendPack();
    if (kind == MODBUS_CONTROL) {
        std::vector<std::uint8_t> body{subCode};
        body.insert(body.end(), data, data + length);
        AddFrame(MakeFrame(std::uint8_t(m_nSlave), func, std::move(body)));
        return MODBUS_OK;
    }
    const int fileType = GetFileTypeCodeFromCmdCode(subCode);
    if (kind != MODBUS_MULTI_PACKET || fileType < 0)
        return MODBUS_ERR_PACK;
    int last = 0;
    const int packets = GetPackNum(length, kFilePacketSize, last);
    for (int k = 1; k <= packets; ++k) {
        // Numbers run from 1 to 253 and start again, so packet 254 carries 1 unless it is the
        // last. The last packet has the end mark instead of a number, even when it is the only
        // one.
        const std::uint8_t number = k == packets ? kLastPacket : std::uint8_t((k - 1) % 253 + 1);
        const std::uint8_t* from = data + (k - 1) * kFilePacketSize;
        std::vector<std::uint8_t> body{std::uint8_t(fileType), number};
        body.insert(body.end(), from, from + (k == packets ? last : kFilePacketSize));
        AddFrame(MakeFrame(std::uint8_t(m_nSlave), func, std::move(body)));
    }
    return MODBUS_OK;
}

// Rounds the frame count up and gives the size of the last frame, which is full when the division
// is even. With 100 per frame, 250 items need 3 frames with 50 in the last, and 200 need 2 with
// 100 in the last.
int CModbusProtocol::GetPackNum(int count, int perFrame, int& lastSize) {
    if (count <= 0) {
        lastSize = 0;
        return 0;
    }
    const int frames = (count + perFrame - 1) / perFrame;
    lastSize = count - (frames - 1) * perFrame;
    return frames;
}

// Splits a list into frames of an optional sub-code, a count, and an address per item followed by
// what the callback appends. Sub-code 0 means that no such byte is sent. Frames are added behind
// those already queued, and an empty list adds none.
template <typename List, typename PutValue>
void CModbusProtocol::PackList(const List& list, std::uint8_t func, std::uint8_t subCode, int perFrame,
                               PutValue put) {
    int last = 0;
    const int frames = GetPackNum(int(list.size()), perFrame, last);
    for (int i = 0; i < frames; ++i) {
        const int count = i + 1 == frames ? last : perFrame;
        std::vector<std::uint8_t> body;
        if (subCode != 0)
            body.push_back(subCode);
        body.push_back(std::uint8_t(count));
        for (int k = 0; k < count; ++k) {
            const auto& item = list[size_t(i * perFrame + k)];
            PutWord(body, item.wAddr);
            put(body, item);
        }
        AddFrame(MakeFrame(std::uint8_t(m_nSlave), func, std::move(body)));
    }
}

void CModbusProtocol::AddBitPackToSenList(const BitElemList& list, std::uint8_t func, std::uint8_t subCode,
                                          bool withValues) {
    PackList(list, func, subCode, kCoilsPerFrame,
             [withValues](std::vector<std::uint8_t>& body, const auto& item) {
                 if (withValues)
                     body.push_back(item.nValue);
             });
}

void CModbusProtocol::AddWORDPackToSenList(const WordElemList& list, std::uint8_t func, std::uint8_t subCode,
                                           bool withValues) {
    PackList(list, func, subCode, kRegsPerFrame,
             [withValues](std::vector<std::uint8_t>& body, const auto& item) {
                 if (withValues)
                     PutWord(body, item.wValue);
             });
}

// Monitor frames carry addresses without values, behind a header of sub-code, packet number,
// caller byte, a zero and the count. The last frame has the end mark in place of its number. As in
// PackList, the send list is not cleared first.
template <typename List>
void CModbusProtocol::PackMonList(const List& list, std::uint8_t func, std::uint8_t subCode,
                                  std::uint8_t callerByte) {
    int last = 0;
    const int frames = GetPackNum(int(list.size()), kRegsPerFrame, last);
    for (int i = 0; i < frames; ++i) {
        const int count = i + 1 == frames ? last : kRegsPerFrame;
        std::vector<std::uint8_t> body{subCode, i + 1 == frames ? kLastPacket : std::uint8_t(i + 1),
                                       callerByte, 0, std::uint8_t(count)};
        for (int k = 0; k < count; ++k)
            PutWord(body, list[size_t(i * kRegsPerFrame + k)].wAddr);
        AddFrame(MakeFrame(std::uint8_t(m_nSlave), func, std::move(body)));
    }
}

void CModbusProtocol::PackMonBit(const BitElemList& list, std::uint8_t func, std::uint8_t subCode,
                                 std::uint8_t callerByte) {
    PackMonList(list, func, subCode, callerByte);
}

void CModbusProtocol::PackMonWord(const WordElemList& list, std::uint8_t func, std::uint8_t subCode,
                                  std::uint8_t callerByte) {
    PackMonList(list, func, subCode, callerByte);
}

int CModbusProtocol::SendFramePack(const CMbusFrame& frame) {
    std::array<std::uint8_t, 512> bytes{};
    const int n = FrameToChar(frame, bytes.data());
    return m_pCurrent->Write(bytes.data(), n) == n ? MODBUS_OK : MODBUS_ERR_WRITE;
}

// Gathers reply bytes until a frame is complete, the buffer is full or the time is up, and returns
// how many bytes are held. The flag is set only when the scan found a whole frame; without it the
// caller must judge the bytes itself.
int CModbusProtocol::WaitDataComing(const CMbusFrame& request, int waitMs, ReplyBytes& bytes, bool& whole) {
    const bool tcp = m_nInterface == 1;
    const int capacity = tcp ? int(bytes.size()) : kMaxReply;
    const int interval = std::max(1, m_nInterval);
    const std::int64_t start = LinkNowMs();
    // The wait is rounded up past the timeout to whole poll intervals: 500 ms with an interval of
    // 30 gives (16 + 1) * 30 = 510 ms. The interval is at least 1, which keeps the division valid.
    const std::int64_t deadline = start + std::int64_t(waitMs / interval + 1) * interval;
    int held = 0;
    int previous = 0;
    const auto scan = [&] {
        return tcp ? TcpReplyEnd(m_pTcp->LastTransaction(), bytes.data(), held)
                   : RtuReplyEnd(request, bytes.data(), held);
    };
    whole = false;
    for (std::int64_t poll = start + interval;;) {
        m_pCurrent->WaitForBytes(int(std::max<std::int64_t>(0, poll - LinkNowMs())));
        held += std::max(0, m_pCurrent->Read(bytes.data() + held, capacity - held));
        ModbusReplyEnd end = scan();
        // A stale reply or another protocol's bytes are dropped, and the wait for this reply goes on.
        for (; end.kind == ModbusReplyEnd::Foreign; end = scan()) {
            std::memmove(bytes.data(), bytes.data() + end.length, size_t(held - end.length));
            held -= end.length;
        }
        if (end.kind == ModbusReplyEnd::Whole) {
            whole = true;
            return end.length; // bytes after the frame belong to no reply of this request
        }
        if (held == capacity)
            return held;
        // Bytes that arrive before the poll time are scanned at once but do not count as a poll.
        // Otherwise two quick wake-ups with the same count could pass for the end of a frame.
        if (LinkNowMs() < poll)
            continue;
        // A frame that does not tell its length is taken when two polls in a row find the same count.
        if (end.kind == ModbusReplyEnd::Unknown && held > 0 && held == previous)
            return held;
        previous = held;
        if (poll >= deadline)
            return held;
        poll += interval;
    }
}

// Needs at least four bytes, as both callers ensure. The CRC, sent low byte first, is checked
// before the slave and function, since those bytes mean nothing in a damaged frame.
int CModbusProtocol::CheckRcvFrame(const CMbusFrame& request, const std::uint8_t* bytes, int length) {
    const std::uint16_t crc = std::uint16_t(bytes[length - 2] | bytes[length - 1] << 8);
    if (CrcCheck(bytes, length - 2) != crc)
        return MODBUS_ERR_CRC;
    if (bytes[0] != request.nSlave)
        return MODBUS_ERR_SLAVE;
    if (bytes[1] == request.nFunc)
        return MODBUS_OK;
    // An exception reply repeats the function with its top bit set, so a request with 3 is refused
    // with 0x83. Its code is added to MODBUS_ERR_EXCEPTION, so the caller can tell the reasons
    // apart.
    if (bytes[1] == (request.nFunc | 0x80)) // a four-byte frame carries no exception code, only its CRC
        return length > 4 ? MODBUS_ERR_EXCEPTION + bytes[2] : MODBUS_ERR_REPLY;
    return MODBUS_ERR_FUNCTION;
}

int CModbusProtocol::ReceiveRtnPack(const CMbusFrame& request, CMbusFrame& reply) {
    if (m_pCurrent->IsOpen() != 1)
        return MODBUS_ERR_PORT;
    ReplyBytes bytes{};
    bool whole = false;
    int length = WaitDataComing(request, IsSlowControl(request) ? kLongReplyMs : m_nTimeoutMs, bytes, whole);
    if (length <= 0)
        return MODBUS_ERR_TIMEOUT;
    if (m_nInterface == 1) {
        // Only a reply whose header was checked is read. It loses its header and gains the CRC that an RTU
        // reply would carry.
        if (!whole)
            return MODBUS_ERR_REPLY;
        // The slave address stays in front after the header is cut off, so the bytes match an RTU
        // frame. As the CRC is computed here, only the slave and function checks that follow can
        // still reject a TCP reply.
        length -= kMbapLength;
        std::memmove(bytes.data(), bytes.data() + kMbapLength, size_t(length));
        const std::uint16_t crc = CrcCheck(bytes.data(), length);
        bytes[size_t(length++)] = std::uint8_t(crc);
        bytes[size_t(length++)] = std::uint8_t(crc >> 8);
    }
    return length <= 3 || !CharToFrame(bytes.data(), length, reply)
               ? MODBUS_ERR_REPLY
               : CheckRcvFrame(request, bytes.data(), length);
}

// Sends one request and repeats it after any failure, exception replies included, up to kRetries
// more times. The last error is returned. On failure the reply is null and the whole receive list
// is emptied, including replies stored before this request.
int CModbusProtocol::Exchange(const CMbusFrame& request, std::unique_ptr<CMbusFrame>& reply) {
    int result = MODBUS_ERR_TIMEOUT;
    for (int attempt = 0; attempt <= kRetries; ++attempt) {
        LinkPauseMs(kRetryPauseMs);
        // Input left from an earlier attempt is dropped before sending, so that a late reply is
        // not taken for the answer to this one.
        ClearSerialBuf();
        reply = std::make_unique<CMbusFrame>();
        result = SendFramePack(request);
        if (result == MODBUS_OK)
            result = ReceiveRtnPack(request, *reply);
        if (result == MODBUS_OK)
            return result;
    }
    // A transfer that fails keeps none of its replies; a packet that only needed a retry loses nothing.
    m_pBuffer->ClearReceivePack();
    reply.reset();
    return result;
}

// Sends the queued frames in order and stops at the first failure. The send list is emptied on
// every way out, so a caller that wants to try again must pack the frames again.
int CModbusProtocol::SendProcess(EnumModbusType /*kind*/, EnumNeedReturn keep) {
    if (m_pCurrent->IsOpen() != 1) {
        m_pBuffer->ClearSendPack();
        return MODBUS_ERR_PORT;
    }
    for (auto it = m_pBuffer->FirstSendPack(); it != m_pBuffer->LastSendPack(); ++it) {
        if (!*it) {
            m_pBuffer->ClearSendPack();
            return MODBUS_ERR_WRITE;
        }
        std::unique_ptr<CMbusFrame> reply;
        const int result = Exchange(**it, reply);
        if (result != MODBUS_OK) {
            m_pBuffer->ClearSendPack();
            return result;
        }
        // Replies are appended in the order of their requests, behind what the receive list
        // already holds. Without this flag a reply is still awaited and checked, then dropped.
        if (keep == MODBUS_KEEP_REPLY)
            m_pBuffer->AddPackToReceiveList(std::move(reply));
    }
    m_pBuffer->ClearSendPack();
    return MODBUS_OK;
}

// Requests packet after packet, each with the sub-code, the packet number and the same tail, and
// stores the replies. The controller decides the length: the loop ends only at a reply with the
// end mark or at a failed exchange, which also discards the packets already read.
int CModbusProtocol::MultiPacketRead(std::uint8_t func, std::vector<std::uint8_t> tail,
                                     std::uint8_t subCode) {
    if (m_pCurrent->IsOpen() != 1)
        return MODBUS_ERR_PORT;
    std::uint8_t packet = 1;
    for (;;) {
        std::vector<std::uint8_t> body{subCode, packet};
        body.insert(body.end(), tail.begin(), tail.end());
        const auto request = MakeFrame(std::uint8_t(m_nSlave), func, std::move(body));
        std::unique_ptr<CMbusFrame> reply;
        const int result = Exchange(*request, reply);
        if (result != MODBUS_OK)
            return result;
        // The reply repeats the sub-code first, so its packet number is the second data byte. A
        // shorter reply does not end the transfer.
        const bool last = reply->data.size() >= 2 && reply->data[1] == kLastPacket;
        m_pBuffer->AddPackToReceiveList(std::move(reply));
        if (last)
            return MODBUS_OK;
        // The number skips the end mark and returns to 1, so a request is not itself marked as the
        // last packet.
        packet = packet + 1 == kLastPacket ? 1 : std::uint8_t(packet + 1);
    }
}

int CModbusProtocol::UpLoadProcess(EnumModbusType /*kind*/, std::uint8_t func, std::uint8_t subCode) {
    return MultiPacketRead(func, {}, subCode);
}

// Reads a run of words from the given element on. Every request repeats the count and then the
// start address, both high byte first, so a count of 10 goes out as 00 0A; only the packet number
// changes.
int CModbusProtocol::UpLoadSerialsWordProcess(EnumModbusType /*kind*/, std::uint8_t func,
                                              std::uint8_t subCode, const QString& elem, int count) {
    std::uint16_t addr = 0;
    if (!ConvElemToModbusAddr(elem, false, addr))
        return MODBUS_ERR_ELEM;
    std::vector<std::uint8_t> tail;
    PutWord(tail, std::uint16_t(count));
    PutWord(tail, addr);
    return MultiPacketRead(func, std::move(tail), subCode);
}

// Commands 93 to 104 serve as their own file type; for others the -1 makes PackData refuse a
// multi-packet transfer.
int CModbusProtocol::GetFileTypeCodeFromCmdCode(int cmd) {
    return cmd >= 93 && cmd <= 104 ? cmd : -1;
}

// Maps a command number to the control code sent on the wire, for example 80 to 19. Returns -1 for
// a command without an entry, so check the result before using it as a sub-code byte.
int CModbusProtocol::GetCTLCodeFromCmdCode(int cmd) {
    static constexpr std::pair<int, int> kCodes[] = {
        {77, 9},    {78, 32},  {80, 19},  {81, 20},   {82, 21},  {83, 22},  {84, 3},   {85, 4},   {86, 24},
        {110, 110}, {117, 23}, {129, 18}, {131, 131}, {132, 25}, {135, 48}, {136, 49}, {138, 64}, {139, 65}};
    for (const auto& [command, code] : kCodes)
        if (command == cmd)
            return code;
    return -1;
}
