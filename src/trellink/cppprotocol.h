#pragma once

#include "trellink/buffer.h"
#include "trellink/commtypes.h"
#include "trellink/cppconstants.h"

#include <QPointer>
#include <QString>

#include <memory>

class CSerial;
class CSoftAddrMap;
class QObject;
struct tagSoftAddr;

// An element address as the frame carries it: mode (0 plain, 1 Kn group, 2 Z-indexed, 3 Kn group
// Z-indexed, 4 bit of a word, 5 element and D number), area code, number and the two extra bytes.
struct tagElemDescriptor {
    int mode = 0;
    int area = 0;
    int number = 0;
    std::uint8_t extraA = 0;
    std::uint8_t extraB = 0;
};

// The controller's own request and reply protocol over the selected port: frames with CRC-16/XMODEM,
// acknowledgement of every frame, three attempts, numbered data frames, and the modem routines of a
// dialled serial link. Used on the worker thread only.
class CCPPProtocol {
public:
    explicit CCPPProtocol(CBuffer* buffer);
    CCPPProtocol(const CCPPProtocol&) = delete;
    CCPPProtocol& operator=(const CCPPProtocol&) = delete;
    ~CCPPProtocol();

    void SelectPort(EnumInterfaceType kind);
    EnumInterfaceType GetPortType() const { return m_eKind; }
    CSerial* GetPort() const { return m_pPort; }
    CBuffer* GetBuffer() const { return m_pBuffer; }

    int OpenPort(const tagSerialInfo* settings);
    int OpenPort();
    int ClosePort();
    int SetSerialInfo(const tagSerialInfo* settings);
    int IsPortOpen() const;

    // Progress (1133) goes to this window while it exists; null for none.
    void SetProgressWindow(QObject* window) { m_progressWindow = window; }
    QObject* GetProgressWindow() const { return m_progressWindow.data(); }

    // One exchange: 1 or a negative result code (CPP::kErr...). Without waitReply it ends once the request
    // and its data frames are acknowledged.
    int SendCommand(std::uint8_t command, const std::uint8_t* data, int length, int type,
                    bool waitReply = true);
    // The baud-rate probe: one request without resends, any short answer within ackTimeoutMs accepted.
    int ProbeCommand(std::uint8_t command, const std::uint8_t* data, int length, int type, bool waitReply,
                     int ackTimeoutMs);

    // Modem routines: 0 success, -1 port not open, -2 failed, -3 no dial tone.
    int ModemIsConnected();
    int ModemDial(const QString& number, int attempts);
    int ModemSendAT(const QString& line, int attempts);
    int ModemHangUp(int attempts);

    // Every protocol time-out is multiplied by percent / 100 (tests of failure paths only; pacing stays).
    static void SetTimeoutScale(int percent);
    static int TimeoutScale();

    // Frames of one transfer into the send list: 240-byte (1280 for the long-frame commands) numbered data
    // frames and the closing frame.
    void SplitIntoFrames(const std::uint8_t* data, int length, std::uint8_t command);

    // Element lists (descriptors, optionally followed by values).
    // Fills the descriptor from an element text; size 4 for mode 0, else 6. 0 when the area is unknown.
    static int ParseElemName(const QString& name, tagElemDescriptor& descriptor, int& size);
    static int DataTypeToTypeCode(int dataType);
    static int TypeCodeToDataType(int typeCode);
    // Bytes the descriptors (and values) of the map take.
    static int GetElemListSize(const CSoftAddrMap& map, bool withValues);
    // Count byte and elements; empty when the map is missing or an element cannot be encoded.
    static std::vector<std::uint8_t> EncodeElemList(const CSoftAddrMap* map, bool withValues);
    // Appends the descriptors (and values) of every element in the map's order; 0 when one cannot be encoded.
    static int EncodeElems(bool withValues, const CSoftAddrMap& map, std::vector<std::uint8_t>& out);
    // Appends one descriptor (and value); 0 when it cannot be encoded.
    static int EncodeElem(bool withValues, const tagSoftAddr& entry, std::vector<std::uint8_t>& out);
    // Decodes one element of a reply at offset: create inserts a new entry, update fills the entry of the
    // same key. 1 done; 0 the element is unknown (no entry, no text): decoding stops there; -1 the reply
    // ends inside the element.
    static int DecodeElem(bool create, CSoftAddrMap& map, const std::uint8_t* data, int length, int& offset);

private:
    static bool MakeRequest(std::uint8_t command, int type, const std::uint8_t* data, int length,
                            tagFrame& request);
    int SendRequest(std::uint8_t command, int type, const std::uint8_t* data, int length);
    int SendUntilAcked(const tagFrame& frame, bool closingFrame);
    int SendFileFrames(const std::uint8_t* data, int length, std::uint8_t command);
    int ReceiveReplies(int type, int expectedCommand);
    int ReceiveFrame(std::uint8_t expectedSeq, int expectedCommand, tagFrame& frame);
    int ExtractFrame(const std::uint8_t* bytes, int count, std::uint8_t expectedSeq, int expectedCommand,
                     int& offset, int& length);
    int WaitAck(std::uint8_t sequence, bool closingFrame);
    int WaitShortReply(int timeoutMs, std::uint8_t sequence);
    // A 7-byte frame without data: 1 with the frame, -9 port error, -7 nothing, -10 something else.
    int ReceiveShortFrame(int timeoutMs, tagFrame& frame);
    int CheckFrame(const tagFrame& frame, std::uint8_t expectedSeq) const;
    int SendFrame(const tagFrame& frame);
    int SendControl(std::uint8_t command, std::uint8_t sequence);
    int SendAck(std::uint8_t sequence) { return SendControl(CPP::kCmdAck, sequence); }
    int SendNak(std::uint8_t sequence) { return SendControl(CPP::kCmdNak, sequence); }
    int SendCan() { return SendControl(CPP::kCmdCan, CPP::kSeqNone); }
    // A time-out of the table plus the extra reply seconds, scaled for tests.
    int Timeout(int baseMs) const;
    int AckTimeout() const { return Timeout(m_bLongFlag ? CPP::kLongTimeout : CPP::kAckTimeout); }
    int ReplyTimeout() const;
    void PostProgress(int done, int total);

    EnumInterfaceType m_eKind = INTERFACE_COM;
    std::unique_ptr<CSerial> m_serial;
    std::unique_ptr<CSerial> m_usb;
    std::unique_ptr<CSerial> m_socket;
    CSerial* m_pPort = nullptr;
    CBuffer* m_pBuffer = nullptr;
    QPointer<QObject> m_progressWindow;
    bool m_bLongFlag = false;
    bool m_bFileFlag = false;
};

// Next number of the data frame series: 1..253, then 1 again.
inline std::uint8_t NextSequence(std::uint8_t seq) {
    return seq >= CPP::kSeqMax ? 1 : std::uint8_t(seq + 1);
}
