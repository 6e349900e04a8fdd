/*
 * Carries out one command exchange at a time with the controller over a serial, USB or socket
 * port. SendCommand clears old input, sends the request until it is acknowledged, sends numbered
 * data frames for a transfer, and then collects the replies. Incoming bytes pass through
 * ExtractFrame, tagFrame::Parse and CheckFrame before ReceiveReplies answers them and stores the
 * data frames in the shared CBuffer. The long and file flags set by SendCommand choose the reply
 * time-out, so they must be right before waiting starts. A port has to be selected and opened
 * first, since the sending calls fail on a closed one.
 */
#include "trellink/cppprotocol.h"

#include "platform/postedmessage.h"
#include "trellink/linkclock.h"
#include "trellink/serial.h"
#include "trellink/socketserial.h"
#include "trellink/usbserial.h"

#include <atomic>

namespace {

// A percentage shared by all protocol objects; it is atomic so that one thread can change it while
// another computes a time-out.
std::atomic<int> g_timeoutScale{100};

bool IsShortAnswer(std::uint8_t command) {
    switch (command) {
    case CPP::kCmdEnd:
    case CPP::kCmdAck:
    case CPP::kCmdNak:
    case CPP::kCmdCan:
    case CPP::kCmdEndReply:
    case CPP::kCmdRefused:
        return true;
    default:
        return false;
    }
}

} // namespace

// All three ports exist from the start and m_pPort merely points at the one in use, at first the
// serial port.
CCPPProtocol::CCPPProtocol(CBuffer* buffer)
    : m_serial(std::make_unique<CSerial>()), m_usb(std::make_unique<CUSBSerial>()),
      m_socket(std::make_unique<CSocketSerial>()), m_pPort(m_serial.get()), m_pBuffer(buffer) {}

CCPPProtocol::~CCPPProtocol() {
    // The destructor body runs before the members are destroyed, so the port behind m_pPort still
    // exists here.
    if (m_pPort)
        m_pPort->Close();
}

void CCPPProtocol::SetTimeoutScale(int percent) {
    // Zero or a negative percentage falls back to 100, which keeps time-outs from collapsing to
    // nothing.
    g_timeoutScale = percent > 0 ? percent : 100;
}

int CCPPProtocol::TimeoutScale() {
    return g_timeoutScale;
}

void CCPPProtocol::SelectPort(EnumInterfaceType kind) {
    CSerial* next = nullptr;
    switch (kind) {
    case INTERFACE_COM:
        next = m_serial.get();
        break;
    case INTERFACE_TCP:
        next = m_socket.get();
        break;
    case INTERFACE_USB:
        next = m_usb.get();
        break;
    default:
        // An unknown kind leaves the current port selected and open.
        return;
    }
    // The old port is closed before the switch, even when the same kind is chosen again; the new
    // one is not opened here.
    if (m_pPort)
        m_pPort->Close();
    m_pPort = next;
    m_eKind = kind;
}

int CCPPProtocol::OpenPort(const tagSerialInfo* settings) {
    return m_pPort ? m_pPort->OpenWith(settings) : 0;
}

int CCPPProtocol::OpenPort() {
    return m_pPort ? m_pPort->Open() : 0;
}

int CCPPProtocol::ClosePort() {
    return m_pPort ? m_pPort->Close() : 0;
}

int CCPPProtocol::SetSerialInfo(const tagSerialInfo* settings) {
    if (!m_pPort)
        return 0;
    m_pPort->SetSettings(settings);
    return 1;
}

int CCPPProtocol::IsPortOpen() const {
    return m_pPort ? m_pPort->IsOpen() : 0;
}

int CCPPProtocol::Timeout(int baseMs) const {
    const tagSerialInfo* settings = m_pPort ? m_pPort->GetSettings() : nullptr;
    const std::int64_t ms = baseMs + (settings ? settings->ExtraReplySeconds() * 1000 : 0);
    // The extra seconds are scaled along with the base: 1500 ms plus 2 s at 50 percent gives 3500
    // * 50 / 100 = 1750 ms.
    return int(ms * g_timeoutScale / 100);
}

int CCPPProtocol::ReplyTimeout() const {
    // The file flag outranks the long flag, so a command with both set waits for the file
    // time-out.
    if (m_bFileFlag)
        return Timeout(CPP::kFileTimeout);
    return Timeout(m_bLongFlag ? CPP::kLongTimeout : CPP::kAckTimeout);
}

void CCPPProtocol::PostProgress(int done, int total) {
    if (m_progressWindow)
        platform::PostMessage(m_progressWindow.data(), WM_COMM_PROGRESS, quintptr(done), qintptr(total));
}

int CCPPProtocol::SendCommand(std::uint8_t command, const std::uint8_t* data, int length, int type,
                              bool waitReply) {
    if (!IsPortOpen())
        return CPP::kErrPort;
    // Frames and bytes left from an earlier exchange go first, otherwise they could be taken for
    // answers to this request.
    m_pBuffer->ClearReceivedFrames();
    m_pPort->Purge();
    LinkPauseMs(CPP::kPauseBeforeRequestMs);
    m_bLongFlag = CPP::IsLongWaitCmd(command);
    // The file flag stays off while the request and its data are sent; it is set only before the
    // replies are awaited.
    m_bFileFlag = false;
    int result = SendRequest(command, type, data, length);
    if (result != CPP::kOk)
        return result;
    if (type == CPP::REQUEST_TRANSFER) {
        result = SendFileFrames(data, length, command);
        // The frames are dropped whether or not the transfer succeeded.
        m_pBuffer->ClearSendFrames();
        if (result != CPP::kOk)
            return result;
    }
    if (!waitReply)
        return CPP::kOk;
    m_bFileFlag = CPP::IsFileCmd(command);
    // The value -1 means that no particular reply command is awaited.
    return ReceiveReplies(type, CPP::HasReplyCmd(command) ? command : -1);
}

// Sequence 0xFF for types 1 and 2, 0 for types 3 and 4; the payload travels in the request for types 2
// and 4, in one short frame. False when it does not fit.
bool CCPPProtocol::MakeRequest(std::uint8_t command, int type, const std::uint8_t* data, int length,
                               tagFrame& request) {
    const bool numbered = type == CPP::REQUEST_TRANSFER || type == CPP::REQUEST_NUMBERED;
    const bool withData = type == CPP::REQUEST_DATA || type == CPP::REQUEST_NUMBERED;
    if (withData && length > CPP::kMaxShortData)
        return false;
    request = tagFrame::Make(command, numbered ? 0x00 : CPP::kSeqNone, withData ? data : nullptr,
                             withData ? length : 0);
    return true;
}

int CCPPProtocol::SendRequest(std::uint8_t command, int type, const std::uint8_t* data, int length) {
    tagFrame request;
    if (!MakeRequest(command, type, data, length, request))
        return CPP::kErrMalformed;
    return SendUntilAcked(request, false);
}

// Three attempts: a NAK, a time-out or a bad answer sends the frame again. The third NAK gives -13; any
// other third failure cancels the exchange with CAN and gives its code.
int CCPPProtocol::SendUntilAcked(const tagFrame& frame, bool closingFrame) {
    for (int failures = 0;;) {
        const int written = SendFrame(frame);
        if (written != CPP::kOk)
            return written;
        const int answer = WaitAck(frame.sequence, closingFrame);
        // Success, a cancel, a refusal and a port error are final, so the frame is not sent again
        // after them.
        if (answer == CPP::kOk || answer == CPP::kErrCancelled || answer == CPP::kErrRefused ||
            answer == CPP::kErrPort)
            return answer;
        // Failures of all kinds share one count and the last one picks the result: two time-outs
        // followed by a NAK end as three NAKs, without a CAN.
        if (++failures >= CPP::kAttempts) {
            if (answer == CPP::kNakReceived)
                return CPP::kErrThreeNaks;
            SendCan();
            return answer;
        }
    }
}

// Cuts the payload into numbered frames and adds a closing END frame with the next number. With
// 240-byte chunks, 500 bytes give frames 1 to 3 of 240, 240 and 20 bytes and an END numbered 4. A
// length of zero gives the END alone, and null data gives no frames.
void CCPPProtocol::SplitIntoFrames(const std::uint8_t* data, int length, std::uint8_t command) {
    if (!data)
        return;
    const bool longForm = CPP::IsLongFrameSend(command);
    const int chunk = longForm ? CPP::kLongChunk : CPP::kChunk;
    const int dataFrames = length % chunk == 0 ? length / chunk : length / chunk + 1;
    std::uint8_t seq = 1;
    for (int i = 0; i < dataFrames; ++i) {
        const int part = std::min(chunk, length - i * chunk);
        m_pBuffer->AddSendFrame(
            std::make_unique<tagFrame>(tagFrame::Make(command, seq, data + i * chunk, part, longForm)));
        seq = NextSequence(seq);
    }
    m_pBuffer->AddSendFrame(std::make_unique<tagFrame>(tagFrame::Make(CPP::kCmdEnd, seq)));
}

int CCPPProtocol::SendFileFrames(const std::uint8_t* data, int length, std::uint8_t command) {
    m_pBuffer->ClearSendFrames();
    SplitIntoFrames(data, length, command);
    const int total = m_pBuffer->SendCount();
    for (int i = 0; i < total; ++i) {
        const tagFrame* frame = m_pBuffer->SendFrames()[size_t(i)].get();
        if (!frame)
            return CPP::kErrNoFrame;
        // The last frame of a file command gets a pause before it and the longer file time-out for
        // its ACK.
        const bool fileClosing = i == total - 1 && CPP::IsFileCmd(command);
        if (fileClosing)
            LinkPauseMs(CPP::kPauseBeforeClosingMs);
        const int answer = SendUntilAcked(*frame, fileClosing);
        if (answer != CPP::kOk)
            return answer;
        // Progress counts acknowledged frames, the closing END included, so 500 bytes in 240-byte
        // chunks end at 4 of 4.
        PostProgress(i + 1, total);
    }
    return CPP::kOk;
}

int CCPPProtocol::CheckFrame(const tagFrame& frame, std::uint8_t expectedSeq) const {
    if (frame.start != CPP::kStart)
        return CPP::kErrStart;
    if (frame.end != CPP::kEnd)
        return CPP::kErrEnd;
    // Only a refusal has its sequence compared here, so that a late one for another frame does not
    // end this exchange.
    if (frame.command == CPP::kCmdRefused && frame.sequence != expectedSeq)
        return CPP::kErrSequence;
    if (frame.ComputeCrc() != frame.crc)
        return CPP::kErrCrc;
    return CPP::kOk;
}

// An ACK that names another frame is a late answer to an earlier resend: it is passed over and the wait
// goes on, so that it is never taken for the ACK of the frame just sent.
int CCPPProtocol::WaitAck(std::uint8_t sequence, bool closingFrame) {
    const int timeout = closingFrame ? Timeout(CPP::kFileTimeout) : AckTimeout();
    // The deadline is fixed once, so ACKs that are passed over use up the same wait instead of
    // restarting it.
    const std::int64_t deadline = LinkNowMs() + timeout;
    for (;;) {
        const int remaining = int(std::max<std::int64_t>(deadline - LinkNowMs(), 0));
        tagFrame frame;
        const int received = ReceiveShortFrame(remaining, frame);
        if (received != CPP::kOk)
            return received;
        if (frame.command != CPP::kCmdAck && frame.command != CPP::kCmdNak && frame.command != CPP::kCmdCan &&
            frame.command != CPP::kCmdRefused)
            return CPP::kErrMalformed;
        const int check = CheckFrame(frame, sequence);
        if (check != CPP::kOk)
            return check;
        switch (frame.command) {
        case CPP::kCmdAck:
            if (frame.sequence != sequence && remaining > 0)
                continue;
            return CPP::kOk;
        case CPP::kCmdNak:
            return CPP::kNakReceived;
        case CPP::kCmdCan:
            return CPP::kErrCancelled;
        default:
            return CPP::kErrRefused;
        }
    }
}

int CCPPProtocol::ReceiveShortFrame(int timeoutMs, tagFrame& frame) {
    const int n = m_pPort->ReceiveFrame(timeoutMs, CPP::kFrameOverhead);
    if (n < 0)
        return CPP::kErrPort;
    if (n == 0)
        return CPP::kErrTimeout;
    const std::uint8_t* bytes = m_pPort->ReceiveBuffer();
    // The byte after the start is the data length, and the short answers read here carry no data.
    if (n < CPP::kFrameOverhead || bytes[1] != 0)
        return CPP::kErrMalformed;
    frame = tagFrame::Parse(bytes, CPP::kFrameOverhead, false);
    return CPP::kOk;
}

// Finds the reply frame in the received bytes and judges its sequence number, setting offset and
// length. With a 7-byte ACK followed by a 17-byte reply, count is 24 and the result is offset 7,
// length 17. The CRC is left to CheckFrame.
int CCPPProtocol::ExtractFrame(const std::uint8_t* bytes, int count, std::uint8_t expectedSeq,
                               int expectedCommand, int& offset, int& length) {
    if (count < CPP::kFrameOverhead)
        return CPP::kErrMalformed;
    auto isShortFrame = [&](int at) {
        return bytes[at] == CPP::kStart && bytes[at + 1] == 0 && bytes[at + 6] == CPP::kEnd;
    };
    // A lone 7-byte frame is accepted whatever its sequence number, because the closing and
    // refusal answers have this form.
    if (count == CPP::kFrameOverhead) {
        if (!isShortFrame(0))
            return CPP::kErrMalformed;
        offset = 0;
        length = CPP::kFrameOverhead;
        return CPP::kOk;
    }
    int pos = 0;
    // ACKs that arrived together with the reply are stepped over. The strict comparison keeps at
    // least one byte after them, so a buffer of nothing but ACKs still yields its last one.
    while (count - pos > CPP::kFrameOverhead && isShortFrame(pos) && bytes[pos + 2] == CPP::kCmdAck)
        pos += CPP::kFrameOverhead;
    const int frameLength = FrameLengthFromHead(bytes + pos, count - pos);
    if (frameLength == 0 || pos + frameLength > count || bytes[pos] != CPP::kStart ||
        bytes[pos + frameLength - 1] != CPP::kEnd)
        return CPP::kErrMalformed;
    std::uint8_t seq = bytes[pos + 3];
    // While a numbered exchange still awaits its reply command, a frame numbered 0xFF is taken as
    // the expected one.
    if (seq == CPP::kSeqNone && expectedSeq != CPP::kSeqNone && expectedCommand >= 0)
        seq = expectedSeq;
    offset = pos;
    length = frameLength;
    if (seq == expectedSeq)
        return CPP::kOk;
    // Numbers run from 253 back to 1, so 253 is the predecessor when 1 is expected, although it is
    // larger.
    if (seq < expectedSeq || (seq == CPP::kSeqMax && expectedSeq == 1))
        return CPP::kErrRepeated;
    return CPP::kErrMalformed;
}

int CCPPProtocol::ReceiveFrame(std::uint8_t expectedSeq, int expectedCommand, tagFrame& frame) {
    const int n = m_pPort->ReceiveFrame(ReplyTimeout(), CPP::kReceiveBufferSize);
    if (n < 0)
        return CPP::kErrPort;
    if (n == 0)
        return CPP::kErrTimeout;
    const std::uint8_t* bytes = m_pPort->ReceiveBuffer();
    int offset = 0;
    int length = 0;
    const int found = ExtractFrame(bytes, n, expectedSeq, expectedCommand, offset, length);
    if (found != CPP::kOk)
        return found;
    // The 16-bit count form applies only to frames with data; a bare 7-byte frame is parsed as
    // short whatever its command.
    frame = tagFrame::Parse(bytes + offset, length,
                            length > CPP::kFrameOverhead && CPP::IsLongDataCmd(bytes[offset + 2]));
    return CheckFrame(frame, expectedSeq);
}

// Collects replies until a closing frame, a refusal, a cancel or a final failure; a type 2 request
// ends at its first data frame. Each good data frame is acknowledged and moves the expected number
// on.
int CCPPProtocol::ReceiveReplies(int type, int expectedCommand) {
    const bool unnumbered = type == CPP::REQUEST_CONTROL || type == CPP::REQUEST_DATA;
    std::uint8_t expectedSeq = 1;
    int failures = 0;
    int progress = 1;
    int pending = expectedCommand;
    // A result of 0 means that a NAK went out and the wait goes on. The third failure in a row
    // sends CAN and returns the code.
    auto fail = [&](int finalCode) {
        if (++failures >= CPP::kAttempts) {
            SendCan();
            return finalCode;
        }
        SendNak(expectedSeq);
        return 0;
    };
    for (;;) {
        tagFrame frame;
        const int received = ReceiveFrame(unnumbered ? CPP::kSeqNone : expectedSeq, pending, frame);
        // A repeated frame is neither answered nor counted as a failure.
        if (received == CPP::kErrRepeated)
            continue;
        if (received == CPP::kErrPort)
            return CPP::kErrPort;
        if (received != CPP::kOk) {
            // Bad framing and a wrong CRC also end as a time-out here once the attempts are used
            // up.
            if (const int code = fail(CPP::kErrTimeout))
                return code;
            continue;
        }
        if (pending >= 0) {
            // A scope request may be answered with the long-data command instead of its own.
            const bool scopeLong = pending == CMD_SCOPE_DATA && frame.command == CMD_LONG_DATA;
            if (frame.command != pending && !scopeLong)
                continue; // not the reply yet: dropped without an answer
            // Only the first reply has to match; later frames, such as the closing END, are no
            // longer compared.
            pending = -1;
        }
        switch (frame.command) {
        case CPP::kCmdRefused:
            SendAck(frame.sequence);
            return CPP::kErrRefused;
        case CPP::kCmdEnd:
        case CPP::kCmdEndReply:
            SendAck(frame.sequence);
            return CPP::kOk;
        case CPP::kCmdCan:
            return CPP::kErrCancelled;
        case CPP::kCmdAck:
            continue; // a leftover acknowledgement
        default:
            break;
        }
        if (frame.data.empty()) {
            if (const int code = fail(CPP::kErrMalformed))
                return code;
            continue;
        }
        SendAck(frame.sequence);
        // The total is unknown while receiving, so both values are the same; the count starts at 1
        // and the first data frame reports 2 of 2.
        ++progress;
        PostProgress(progress, progress);
        expectedSeq = NextSequence(expectedSeq);
        // Starting again from zero gives every expected frame its own three attempts.
        failures = 0;
        // Filler frames are acknowledged and numbered like data but not stored, so a successful
        // exchange can leave the list empty.
        if (frame.command != CPP::kCmdFiller)
            m_pBuffer->AddReceivedFrame(std::make_unique<tagFrame>(std::move(frame)));
        if (type == CPP::REQUEST_DATA)
            return CPP::kOk;
    }
}

int CCPPProtocol::SendFrame(const tagFrame& frame) {
    if (!IsPortOpen())
        return CPP::kErrPort;
    const std::vector<std::uint8_t> bytes = frame.ToBytes();
    LinkPauseMs(CPP::kPauseBeforeFrameMs);
    const int written = m_pPort->Write(bytes.data(), int(bytes.size()));
    // A partial write counts as a failure, since the controller would get an incomplete frame.
    return written == int(bytes.size()) ? CPP::kOk : CPP::kErrShortWrite;
}

int CCPPProtocol::SendControl(std::uint8_t command, std::uint8_t sequence) {
    return SendFrame(tagFrame::Make(command, sequence));
}

// Sends a request once, with no resend, and waits for a short answer within the caller's time-out.
// Unlike SendCommand it sends no transfer frames and awaits a reply carrying the command itself,
// whatever HasReplyCmd says.
int CCPPProtocol::ProbeCommand(std::uint8_t command, const std::uint8_t* data, int length, int type,
                               bool waitReply, int ackTimeoutMs) {
    if (!IsPortOpen())
        return CPP::kErrPort;
    m_pBuffer->ClearReceivedFrames();
    LinkPauseMs(10);
    m_pPort->Purge();
    // With both flags off, the replies are awaited for the plain ACK time-out, even for slow
    // commands.
    m_bLongFlag = false;
    m_bFileFlag = false;
    tagFrame request;
    if (!MakeRequest(command, type, data, length, request))
        return CPP::kErrMalformed;
    const int written = SendFrame(request);
    if (written != CPP::kOk)
        return written;
    const int answer = WaitShortReply(Timeout(ackTimeoutMs), request.sequence);
    if (answer != CPP::kOk || !waitReply)
        return answer;
    return ReceiveReplies(type, command);
}

int CCPPProtocol::WaitShortReply(int timeoutMs, std::uint8_t sequence) {
    tagFrame frame;
    const int received = ReceiveShortFrame(timeoutMs, frame);
    if (received != CPP::kOk)
        return received;
    // Any well-formed short answer will do, a NAK or CAN included, because it shows that a
    // controller is answering.
    if (!IsShortAnswer(frame.command) || CheckFrame(frame, sequence) != CPP::kOk)
        return CPP::kErrMalformed;
    return CPP::kOk;
}
