#pragma once
// The controller's state and what it answers to each command code.
//
// Answers chosen where the controller's side was ours to define (the communication library expects the same):
// - A refused request (unknown code, wrong password, bad data) gets a 0x34 frame in place of its ACK, with
//   the request's sequence number; a refusal found after numbered data frames comes as the first reply frame.
// - 149 answers the current faults and 150 the fault history; 132 resets the current faults, 151 clears the
//   history and is acknowledged only: no reply follows.
// - 152 answers the 32-bit challenge (least significant byte first) with (challenge XOR 0xA5C3F00F) rotated
//   left by 7 bits, in the same byte order.
// - 141 clear the storage card, 142 card to controller, 143 controller to card: one data byte; 172 card
//   password: a length and the password, which is kept. Each is answered with an end frame.
// - 144 and 145 check a firmware and an FPGA package header (8 bytes whose type byte is 1 or 2); 157
//   without data enters the update mode, with data it is the firmware; 155 clears the upgrade password.
// - 139 keeps the tunnel data and 140 sends it back (an end frame when there is none).
// - 135 forbids and 136 allows file uploads (99-104, 160-165): while forbidden they are refused. The
//   information reply's flags word has no bit for it; its bits keep their meanings.
// - A download (93-98, 166-171, 153, 157) without data is refused and the stored file stays.
// - Replies of types 1 and 2 carry sequence 0xFF; numbered replies come in 240-byte frames, 1280 with a
//   16-bit count for the long-data codes 158 and 160-165; frames of the PC with length byte 0xFF are long.
//   A reply of sequence 0xFF longer than a short frame holds is refused unless its code has the long form.
// - Over TCP the answers are raw frames, whichever header form the PC uses.

#include "ports/ports.h"
#include "simelements.h"
#include "simengine.h"
#include "simoptions.h"
#include "simprogram.h"
#include "simstate.h"

#include <array>
#include <chrono>
#include <deque>
#include <functional>
#include <map>

namespace Sim {

struct Answer {
    enum Kind { End, Data, Refuse, Silent };
    Kind kind = End;
    Bytes data;
    bool longFrames = false; // the long-data replies: 1280-byte frames with a 16-bit count
};

struct ScopeChannel {
    Descriptor element; // mode and area code, or an encoded address
    bool encodedAddress = false;
    int type = 0;
};

class Controller {
public:
    explicit Controller(const Options& options);

    // Request types 3 whose payload follows in numbered data frames.
    static bool PcSendsData(std::uint8_t command);
    // Commands whose requests or answers carry passwords: the transcript hides their data.
    static bool CarriesSecret(std::uint8_t command);
    static bool IsLongReply(std::uint8_t command);

    Answer Handle(std::uint8_t command, const Bytes& payload);
    // Reads the state file again when its text changed; false with a message when it cannot be read or is
    // malformed (the state stays as it was).
    bool RefreshState(QString& error);

    ElementMemory& Memory() { return m_memory; }

    // Takes the program files of a Release folder as if they were downloaded; false with a message when
    // its user code image is missing or unreadable.
    bool LoadFolder(const QString& folder, QString& error);
    // The scan cycle's period: the option, else the system block's constant scan, else 10 ms.
    int ScanPeriodMs() const;
    // The watchdog time: the option, else the system block's, else 200 ms.
    int WatchdogMs() const;

    // The controller's ports, for the command line to put them on their devices.
    Ports& ControllerPorts() { return m_ports; }

    // Told one line for every CANopen request the master finished.
    void SetCanopenLog(std::function<void(const std::string&)> log) {
        m_canopen.onRequestDone = std::move(log);
    }
    // Silent after a firmware transfer for the restart time of the options.
    bool Restarting() const;

    // One turn of the scan cycle while running: inputs (forced elements) in, the program, outputs out.
    // elapsedUs is the controller time since the previous turn. Call it under the controller's lock.
    void Scan(std::uint32_t elapsedUs);

private:
    Answer ReadInformation() const;
    Answer ReadClock() const;
    Answer SetClock(const Bytes& p);
    Answer SetPassword(int slot, const Bytes& p);
    Answer CheckPassword(int slot, const Bytes& p) const;
    Answer ReadName() const;
    Answer ReadWords(std::uint8_t command, const Bytes& p);
    Answer WriteMemoryBlock(const Bytes& p);
    // Whether the element list names an element the options refuse.
    bool NamesRefusedElement(const Bytes& p, std::size_t offset, bool withValues) const;
    Answer ElementList(const Bytes& p, std::size_t offset, bool withValues, bool force, bool unforce);
    Answer ReadElements(const Bytes& p);
    Answer SetWatchList(const Bytes& p);
    Answer ReadWatch() const;
    Answer ReadForceTable() const;
    Answer SetScope(const Bytes& p);
    Answer ReadScope();
    Answer RunScope(const Bytes& p);
    // Takes the samples that fell due by the scope clock, each reading the element memory as it is now.
    void TakeScopeSamples();
    Bytes ScopeSample() const;
    Answer ValuesOf(const std::vector<Descriptor>& list) const;
    void SetRun(bool run);
    void ApplyForced();
    void RecordOperationError(const ScanFault& fault);
    static int FileSlot(std::uint8_t command);
    void Store(int slot, const Bytes& file);

    // Slots of the program files (download codes 93-98).
    static constexpr int kSlotUserCode = 0;
    static constexpr int kSlotSystemBlock = 1;
    static constexpr int kSlotUnitTable = 3;

    Options m_options;
    CanopenMaster m_canopen;
    EthercatMaster m_ethercat;
    bool m_ethercatStopped = false; // 85 was answered: the next 84 scans the bus again
    ControllerState m_baseState;    // from the options: the state file applies on top of it
    ControllerState m_state;
    QByteArray m_stateText;           // the state file's text last applied
    std::uint64_t m_stateCheckUs = 0; // when the scans last looked at the state file
    ElementMemory m_memory;
    bool m_bRun = false;
    std::chrono::seconds m_clockOffset{0};
    std::array<Bytes, 4> m_passwords;
    Bytes m_cardPassword;
    std::chrono::steady_clock::time_point m_restartEnd{};
    std::map<int, Bytes> m_files;
    std::uint16_t m_baud = 0;
    std::vector<Descriptor> m_watch;
    std::map<Bytes, Descriptor> m_forced;
    std::map<Bytes, Bytes> m_forcedValues; // a forced element's value, in the form of a write list
    std::vector<ScopeChannel> m_scope;
    std::uint16_t m_scopePeriod = 0; // accepted, in units of 0.125 ms
    int m_scopeBadLengthLeft = 0;    // replies still to announce a sample too many
    bool m_bScopeRunning = false;
    std::uint32_t m_nextSample = 0;   // the number of the oldest sample not fetched yet
    std::deque<Bytes> m_scopeSamples; // taken, not fetched yet: the channels' values of each
    std::uint64_t m_scopeClock = 0;   // in units of 0.125 ms; advances whether the program runs or not
    std::uint64_t m_scopeDue = 0;     // when the next sample falls due
    Bytes m_tunnel;
    Program m_program;
    Ports m_ports;
    Engine m_engine;
    bool m_bFirstScan = false;
    std::uint64_t m_clockUs = 0;      // controller time, advanced by every turn of the scan cycle
    std::uint64_t m_scopeClockUs = 0; // the same time, also while stopped: the scope samples by it
    bool m_bUploadForbidden = false;  // 135 sets it, 136 clears it: file uploads are refused meanwhile
};

} // namespace Sim
