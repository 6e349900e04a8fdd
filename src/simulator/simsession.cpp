/*
 * Plays the controller's side of a serial link. Serve reads requests, Exchange acknowledges or
 * refuses them and has the controller handle them, and SendAnswer sends the result frame by frame,
 * each waiting for the PC's ACK. Input comes in through Fill, which feeds either the frame reader
 * or the simulated modem's command line. Configured faults disturb the replies on purpose; their
 * counters are used up under the fault mutex. The controller mutex is held only around calls into
 * the controller, not while waiting on the line.
 */
#include "simsession.h"

#include "simio.h"

#include <algorithm>
#include <cctype>
#include <chrono>
#include <cstdio>
#include <thread>

#include <termios.h>
#include <unistd.h>

namespace Sim {

namespace {

// With three attempts, a PC that stays silent holds up one reply for about 9 s before SendReply
// gives up.
constexpr int kAckWaitMs = 3000;
constexpr int kDataWaitMs = 25000;
constexpr int kAttempts = 3;

void Pause(int ms) {
    if (ms > 0)
        std::this_thread::sleep_for(std::chrono::milliseconds(ms));
}

// The numbers wrap from 253 to 1 and leave out 0, which opens a numbered exchange: 4 precedes 5,
// and 253 precedes 1.
bool Precedes(std::uint8_t seq, std::uint8_t expected) {
    return seq == (expected == 1 ? 253 : expected - 1);
}

} // namespace

Session::Session(Controller& controller, std::mutex& controllerMutex, Faults& faults, std::mutex& faultMutex,
                 Transcript& transcript, const Options& options)
    : m_controller(controller), m_controllerMutex(controllerMutex), m_faults(faults),
      m_faultMutex(faultMutex), m_transcript(transcript), m_options(options) {}

// A negative filter matches all commands. Compares with the request of the running exchange, not
// with the frame being sent. Callers hold the fault mutex.
bool Session::Applies() const {
    return m_faults.filterCode < 0 || m_faults.filterCode == m_code;
}

// Tests and counts down under one lock, so a fault set to 2 strikes exactly twice. A request the
// filter leaves out does not use it up.
bool Session::TakeFault(int Faults::*counter) {
    std::lock_guard lock(m_faultMutex);
    if (m_faults.*counter <= 0 || !Applies())
        return false;
    --(m_faults.*counter);
    return true;
}

// Counts per command and ignores the filter: a command entered with 2 is refused twice and then
// served.
bool Session::TakeFirstRefusal(std::uint8_t command) {
    std::lock_guard lock(m_faultMutex);
    const auto found = m_faults.refuseFirst.find(command);
    if (found == m_faults.refuseFirst.end() || found->second <= 0)
        return false;
    --found->second;
    return true;
}

bool Session::Fill(int timeoutMs) {
    if (!WaitReadable(m_fd, timeoutMs))
        return false;
    Bytes bytes;
    // A failed read means the link is gone, while an empty one only means that nothing came this
    // time.
    if (!ReadSome(m_fd, bytes)) {
        m_closed = true;
        return false;
    }
    if (bytes.empty())
        return false;
    if (m_options.modem) {
        if (m_modemCommandMode) {
            ModemText(bytes);
            return true;
        }
        const std::string text(bytes.begin(), bytes.end());
        if (const auto escape = text.find("+++"); escape != std::string::npos) {
            m_modemCommandMode = true;
            m_reader.TakeAll();
            m_transcript.Text(true, Bytes(bytes.begin() + std::ptrdiff_t(escape), bytes.end()));
            Write({'\r', '\n', 'O', 'K', '\r', '\n'});
            // A command may follow the escape in the same read: of "+++ATH" and a line end, "ATH"
            // is handled here as a command line.
            ModemText(Bytes(bytes.begin() + std::ptrdiff_t(escape) + 3, bytes.end()));
            return true;
        }
    }
    m_reader.Feed(bytes.data(), bytes.size());
    return true;
}

// Collects a line across reads, as a command may arrive in pieces. Either CR or LF ends it, and
// the empty line between the two of a CR LF pair is skipped, so the pair gives one answer.
void Session::ModemText(const Bytes& text) {
    for (std::uint8_t c : text) {
        if (c != '\r' && c != '\n') {
            m_modemLine.push_back(c);
            continue;
        }
        if (m_modemLine.empty())
            continue;
        std::string line(m_modemLine.begin(), m_modemLine.end());
        if (line.rfind("+++", 0) == 0) // an escape in front of a command
            line.erase(0, 3);
        m_transcript.Text(true, m_modemLine);
        m_modemLine.clear();
        const std::string answer = "\r\n" + ModemAnswer(line) + "\r\n";
        const Bytes reply(answer.begin(), answer.end());
        m_transcript.Text(false, reply);
        Write(reply);
    }
}

std::string Session::ModemAnswer(const std::string& line) {
    std::string upper = line;
    std::transform(upper.begin(), upper.end(), upper.begin(),
                   [](unsigned char c) { return std::toupper(c); });
    if (upper.rfind("AT", 0) != 0)
        return "ERROR";
    const bool dial = upper.rfind("ATD", 0) == 0;
    // Configured answers come before the built-in ones and match by prefix against the upper-cased
    // line. A match returns only its text: a configured answer to ATD neither raises the carrier
    // nor leaves command mode.
    for (const auto& [command, answer] : m_options.modemAnswers)
        if (upper.rfind(command, 0) == 0)
            return answer;
    if (dial) {
        if (m_options.noDialTone)
            return "NO DIALTONE";
        // From here on Fill passes bytes to the frame reader, and ReadFrame looks for frames
        // again.
        m_modemCommandMode = false;
        m_connectedAt = std::chrono::steady_clock::now();
        SetCarrier(true);
        return "CONNECT 19200";
    }
    if (upper.rfind("ATH", 0) == 0)
        SetCarrier(false);
    return "OK";
}

void Session::SetCarrier(bool on) {
    m_carrier = on;
    if (m_options.carrierFile.isEmpty())
        return;
    // Written whole and renamed into place, so that a reader never sees a half-written state.
    const std::string path = m_options.carrierFile.toStdString();
    const std::string temporary = path + ".new";
    if (std::FILE* file = std::fopen(temporary.c_str(), "w")) {
        std::fputs(on ? "1" : "0", file);
        std::fclose(file);
        std::rename(temporary.c_str(), path.c_str());
    }
}

// Milliseconds until the carrier is due to drop, -1 when there is no carrier or no limit. With a
// limit of 5000, 1200 ms after the dial leaves 3800; an overdue carrier gives 0, so it cannot be
// mistaken for -1.
int Session::CarrierLeftMs() const {
    if (!m_carrier || m_options.carrierMs < 0)
        return -1;
    const auto elapsed = std::chrono::duration_cast<std::chrono::milliseconds>(
        std::chrono::steady_clock::now() - m_connectedAt);
    return std::max(0, m_options.carrierMs - int(elapsed.count()));
}

void Session::DropCarrierIfDue() {
    if (CarrierLeftMs() != 0)
        return;
    // Clearing the carrier makes CarrierLeftMs return -1, so NO CARRIER is sent once per
    // connection.
    SetCarrier(false);
    m_modemCommandMode = true;
    m_reader.TakeAll();
    const std::string text = "\r\nNO CARRIER\r\n";
    const Bytes reply(text.begin(), text.end());
    m_transcript.Text(false, reply);
    Write(reply);
}

bool Session::ReadFrame(Frame& frame, int timeoutMs) {
    // A frame that SendReply read but did not use comes first, before anything newer from the
    // line.
    if (m_pending) {
        frame = std::move(*m_pending);
        m_pending.reset();
        return true;
    }
    const auto deadline = std::chrono::steady_clock::now() + std::chrono::milliseconds(timeoutMs);
    for (;;) {
        if (!m_modemCommandMode) {
            if (auto next = m_reader.Next()) {
                frame = std::move(*next);
                m_transcript.Frame(true, frame.command, frame.sequence, frame.payload,
                                   Controller::CarriesSecret(frame.command), frame.crcOk);
                return true;
            }
        }
        DropCarrierIfDue();
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(
            deadline - std::chrono::steady_clock::now());
        if (m_closed || left.count() <= 0)
            return false;
        const int carrierLeft = CarrierLeftMs();
        // Wakes no later than just after the carrier is due, so the next pass reports the loss on
        // time even if the PC sends nothing.
        Fill(carrierLeft >= 0 ? std::min(int(left.count()), carrierLeft + 1) : int(left.count()));
    }
}

void Session::Write(const Bytes& bytes) {
    // With splitBytes 4, ten bytes go out as 4, 4 and 2 with short pauses between, so the PC has
    // to join a frame from several reads.
    const std::size_t piece = m_faults.splitBytes > 0 ? std::size_t(m_faults.splitBytes) : bytes.size();
    for (std::size_t done = 0; done < bytes.size(); done += piece) {
        if (done > 0)
            Pause(3);
        if (!WriteAll(m_fd, bytes.data() + done, std::min(piece, bytes.size() - done))) {
            m_closed = true; // the PC went away: this link ends, the controller goes on
            return;
        }
    }
}

void Session::SendFrame(std::uint8_t command, std::uint8_t sequence, const Bytes& payload, bool longForm) {
    m_transcript.Frame(false, command, sequence, payload, false);
    Write(EncodeFrame(command, sequence, payload, longForm));
}

// Returns only once the link has closed. A second without a request just starts another wait.
void Session::Serve(int fd) {
    m_fd = fd;
    m_closed = false;
    m_modemCommandMode = m_options.modem;
    if (m_options.modem)
        SetCarrier(false);
    while (!m_closed) {
        Frame request;
        if (ReadFrame(request, 1000))
            Exchange(request);
    }
}

bool Session::LineFormatMatches() const {
    // A descriptor that is no terminal has no line settings to compare, so it passes.
    if (!m_options.lineFormat || !::isatty(m_fd))
        return true;
    // The master end of a pty reports the termios the PC set on its end, except that the kernel keeps a pty
    // at eight data bits without PARENB: the parity shows in the input check flag there.
    termios line{};
    if (::tcgetattr(m_fd, &line) != 0)
        return false;
    const LineFormat& want = *m_options.lineFormat;
    const std::pair<int, speed_t> kSpeeds[] = {{1200, B1200},   {2400, B2400},    {4800, B4800},
                                               {9600, B9600},   {19200, B19200},  {38400, B38400},
                                               {57600, B57600}, {115200, B115200}};
    // B0 stands for a baud rate missing from the table, which then never matches.
    speed_t speed = B0;
    for (const auto& [baud, code] : kSpeeds)
        if (baud == want.baud)
            speed = code;
    // INPCK set with PARENB and PARODD clear therefore reads as 'E'.
    const bool parity = (line.c_cflag & PARENB) != 0 || (line.c_iflag & INPCK) != 0;
    const bool odd = (line.c_cflag & PARODD) != 0;
    const char parityLetter = !parity ? 'N' : odd ? 'O' : 'E';
    const int data = (line.c_cflag & CSIZE) == CS7 ? 7 : (line.c_cflag & CSIZE) == CS8 ? 8 : 0;
    const int stop = (line.c_cflag & CSTOPB) ? 2 : 1;
    return speed != B0 && ::cfgetospeed(&line) == speed && parityLetter == want.parity &&
           data == want.dataBits && stop == want.stopBits;
}

void Session::Exchange(const Frame& request) {
    const std::uint8_t cmd = request.command;
    const std::uint8_t seq = request.sequence;
    if (cmd == kAck || cmd == kNak || cmd == kCan || cmd == kEnd)
        return; // stray transport frames between exchanges
    // Set before the first TakeFault, whose filter looks at it.
    m_code = cmd;
    // A controller at another serial format reads noise: it does not answer.
    if (cmd == 120 && !LineFormatMatches())
        return;
    if (!request.crcOk) {
        SendFrame(kNak, seq);
        return;
    }
    if (m_faults.mute || TakeFault(&Faults::dropAcks))
        return;
    if (TakeFault(&Faults::naks)) {
        SendFrame(kNak, seq);
        return;
    }
    if (TakeFault(&Faults::cans)) {
        SendFrame(kCan, kNoSeq);
        return;
    }
    {
        // The lock ends with this block. A restarting controller stays silent, without even a NAK.
        std::lock_guard lock(m_controllerMutex);
        if (m_controller.Restarting())
            return;
    }
    if (m_faults.refuse.count(cmd) || TakeFirstRefusal(cmd)) {
        SendFrame(kRefused, seq);
        return;
    }
    // Sequence 0 asks for a numbered exchange, with replies counted from 1; any other sequence
    // gets a single reply frame. An empty numbered request for a command whose data the PC sends
    // is handled only after that data has arrived.
    const bool numbered = seq == 0x00;
    const bool pcData = numbered && request.payload.empty() && Controller::PcSendsData(cmd);
    Answer answer;
    if (!pcData) {
        std::lock_guard lock(m_controllerMutex);
        answer = m_controller.Handle(cmd, request.payload);
    }
    // A reply of sequence 0xFF is one frame: an answer too long for the short form goes in the long form
    // where the command has one, else the request is refused like any the controller cannot serve.
    const bool fits =
        numbered || answer.kind != Answer::Data || answer.longFrames || answer.data.size() <= kMaxShortData;
    if (answer.kind == Answer::Refuse || !fits) {
        SendFrame(kRefused, seq);
        return;
    }
    const Bytes ack = EncodeFrame(kAck, seq);
    // The ACK is held back to go out in one write with the first reply. Where the PC has to send
    // data first, or no reply follows, it must go out now.
    if (m_faults.coalesce && !pcData && answer.kind != Answer::Silent) {
        m_transcript.Frame(false, kAck, seq, {}, false);
        m_heldAck = ack;
    } else {
        SendFrame(kAck, seq);
    }
    if (pcData) {
        Bytes data;
        if (!ReceiveData(data))
            return;
        std::lock_guard lock(m_controllerMutex);
        answer = m_controller.Handle(cmd, data);
    }
    // Reached only after the PC's data was received. The request already has its ACK, so this
    // refusal goes as reply frame 1 and waits for an ACK of its own.
    if (answer.kind == Answer::Refuse) {
        SendReply(EncodeFrame(kRefused, 1), kRefused, 1, {}, true);
        return;
    }
    SendAnswer(answer, numbered, cmd);
}

// Joins the payloads in sequence order up to kEnd. With 3 expected, frame 3 is added, a repeated 2
// is only acknowledged again, and a 5 is answered with a NAK for 3. False means the transfer broke
// off, and the caller drops what came so far.
bool Session::ReceiveData(Bytes& data) {
    std::uint8_t expected = 1;
    for (;;) {
        Frame frame;
        // The wait applies to each frame, not to the whole transfer.
        if (!ReadFrame(frame, kDataWaitMs))
            return false;
        if (frame.command == kCan)
            return false;
        if (!frame.crcOk) {
            SendFrame(kNak, expected);
            continue;
        }
        if (frame.sequence == expected) {
            // Leaves expected as it is and adds nothing, so the PC's resend is taken as the first
            // copy.
            if (TakeFault(&Faults::naks)) {
                SendFrame(kNak, expected);
                continue;
            }
            if (frame.command != kEnd)
                data.insert(data.end(), frame.payload.begin(), frame.payload.end());
            // Moves on even if the ACK is then dropped: a data frame sent again counts as the
            // preceding one and is not added twice.
            expected = NextSeq(expected);
            Pause(m_faults.ackDelayMs);
            if (!TakeFault(&Faults::dropAcks))
                SendFrame(kAck, frame.sequence);
            if (frame.command == kEnd)
                return true;
        } else if (Precedes(frame.sequence, expected)) {
            SendFrame(kAck, frame.sequence); // the PC missed our ACK and sent the frame again
        } else {
            SendFrame(kNak, expected);
        }
    }
}

void Session::SendAnswer(const Answer& answer, bool numbered, std::uint8_t command) {
    if (answer.kind == Answer::Silent)
        return;
    if (!numbered) {
        if (answer.kind == Answer::Data)
            SendReply(EncodeFrame(command, kNoSeq, answer.data, answer.longFrames), command, kNoSeq,
                      answer.data, true);
        else
            SendReply(EncodeFrame(kEnd, kNoSeq), kEnd, kNoSeq, {}, true);
        return;
    }
    std::uint8_t seq = 1;
    bool first = true;
    if (answer.kind == Answer::Data) {
        // 600 bytes in the short form go as 240, 240 and 120 in frames 1 to 3, with kEnd as frame
        // 4. Empty data sends kEnd alone, as frame 1.
        const std::size_t chunk = answer.longFrames ? 1280 : 240;
        for (std::size_t at = 0; at < answer.data.size(); at += chunk) {
            const Bytes part(answer.data.begin() + std::ptrdiff_t(at),
                             answer.data.begin() + std::ptrdiff_t(std::min(at + chunk, answer.data.size())));
            // The oversized frame goes ahead of the real one under the same number, and no ACK is
            // awaited for it.
            if (first && TakeFault(&Faults::oversize)) {
                const Bytes huge(4000, 0x55);
                m_transcript.Frame(false, command, seq, huge, false);
                Write(EncodeFrame(command, seq, huge, true));
            }
            if (!SendReply(EncodeFrame(command, seq, part, answer.longFrames), command, seq, part, first))
                return;
            // Repeats a frame the PC has already acknowledged, under its old number, before the
            // count moves on.
            if (TakeFault(&Faults::repeatFrames)) {
                SendFrame(command, seq, part, answer.longFrames);
                Pause(5);
            }
            first = false;
            seq = NextSeq(seq);
        }
    }
    SendReply(EncodeFrame(kEnd, seq), kEnd, seq, {}, first);
}

// Sends one reply frame and waits for its ACK; a NAK or silence resends it, up to three times.
bool Session::SendReply(const Bytes& frameBytes, std::uint8_t command, std::uint8_t sequence,
                        const Bytes& payload, bool firstReply) {
    for (int attempt = 0; attempt < kAttempts; ++attempt) {
        Pause(m_faults.delayMs);
        // Each attempt starts from a fresh copy, so a corrupted byte does not carry over into the
        // resend.
        Bytes out = frameBytes;
        if (TakeFault(&Faults::corruptCrc))
            out[out.size() - 2] ^= 0xFF;
        if (firstReply && attempt == 0) {
            std::lock_guard lock(m_faultMutex);
            // The stray ACKs are all spent on the first attempt of an exchange's first reply, so
            // resends go without them.
            for (; m_faults.leftoverAcks > 0 && Applies(); --m_faults.leftoverAcks) {
                const Bytes stray = EncodeFrame(kAck, 0x01);
                out.insert(out.begin(), stray.begin(), stray.end());
            }
        }
        if (!m_heldAck.empty()) {
            // Put in last and so sent first, ahead of any stray ACKs. Cleared at once, so a resend
            // does not acknowledge the request again.
            out.insert(out.begin(), m_heldAck.begin(), m_heldAck.end());
            m_heldAck.clear();
        }
        // Shows whether the frame went out corrupted. Both positions count from the end, since the
        // ACKs put in front shift the start.
        m_transcript.Frame(false, command, sequence, payload, Controller::CarriesSecret(command),
                           out[out.size() - 2] == frameBytes[frameBytes.size() - 2]);
        Write(out);
        Frame answer;
        if (!ReadFrame(answer, kAckWaitMs))
            continue;
        if (answer.command == kAck)
            return true;
        if (answer.command == kCan)
            return false;
        if (answer.command != kNak) {
            // Kept for the next ReadFrame, so that Serve handles it as a new request. False makes
            // SendAnswer drop the rest of the old answer.
            m_pending = std::move(answer); // the PC moved on to its next request
            return false;
        }
    }
    return false;
}

} // namespace Sim
