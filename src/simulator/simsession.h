#pragma once
// The controller's side of one link: requests, acknowledgements, data frames and replies, with the
// injected faults.

#include "simcontroller.h"
#include "simtranscript.h"

#include <chrono>
#include <mutex>
#include <string>

namespace Sim {

class Session {
public:
    Session(Controller& controller, std::mutex& controllerMutex, Faults& faults, std::mutex& faultMutex,
            Transcript& transcript, const Options& options);
    // Serves the link until it closes (a TCP connection) or for ever (a serial device).
    void Serve(int fd);

private:
    bool ReadFrame(Frame& frame, int timeoutMs);
    bool Fill(int timeoutMs);
    void Write(const Bytes& bytes);
    void SendFrame(std::uint8_t command, std::uint8_t sequence, const Bytes& payload = {},
                   bool longForm = false);
    void Exchange(const Frame& request);
    bool ReceiveData(Bytes& data);
    void SendAnswer(const Answer& answer, bool numbered, std::uint8_t command);
    bool SendReply(const Bytes& frameBytes, std::uint8_t command, std::uint8_t sequence, const Bytes& payload,
                   bool firstReply);
    bool Applies() const;
    // Whether the line's far end is set to --line-format (always true without one, and on TCP).
    bool LineFormatMatches() const;
    bool TakeFault(int Faults::*counter);
    // Whether this request of command is one of the first ones --refuse-first refuses (and counts it).
    bool TakeFirstRefusal(std::uint8_t command);
    // Modem command mode: answers AT lines; false while the link is still in command mode.
    void ModemText(const Bytes& text);
    // The answer to one AT line, and what it does to the call.
    std::string ModemAnswer(const std::string& line);
    void SetCarrier(bool on);
    // Ends the call when its time (--carrier-ms) is up: NO CARRIER, back to command mode.
    void DropCarrierIfDue();
    // Milliseconds until the carrier drops, or -1.
    int CarrierLeftMs() const;

    Controller& m_controller;
    std::mutex& m_controllerMutex;
    Faults& m_faults;
    std::mutex& m_faultMutex;
    Transcript& m_transcript;
    const Options& m_options;
    int m_fd = -1;
    bool m_closed = false;
    FrameReader m_reader;
    std::uint8_t m_code = 0; // command of the exchange in progress
    Bytes m_heldAck;         // the request's ACK, held to go out with the first reply frame
    bool m_modemCommandMode = false;
    Bytes m_modemLine;
    bool m_carrier = false;
    std::chrono::steady_clock::time_point m_connectedAt;
    std::optional<Frame> m_pending; // a new request that arrived while a reply waited for its ACK
};

} // namespace Sim
