#pragma once
// Moving the configuration image between the IDE and the GPRS terminal: plain Modbus RTU requests to
// station 1, carried by the communication library's tunnel over the current link. The same 21 register
// blocks serve upload (function 3) and download (function 16); each transfer runs on a thread of its own
// and reports its progress as positions 1 to 21, or -1 when a block got no valid reply.

#include "ladrion/ports/gprsimage.h"

#include "trellink/modbusbuffer.h"

#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <thread>

// One request frame in, its reply out: 0 when a reply was parsed, else the tunnel's error.
class IGprsTunnel {
public:
    virtual ~IGprsTunnel() = default;
    virtual int Exchange(const CMbusFrame& request, CMbusFrame& reply) = 0;
};

// Every login, information read and transfer takes a tunnel of its own; tests install a terminal of theirs.
using GprsTunnelFactory = std::function<std::unique_ptr<IGprsTunnel>()>;
std::unique_ptr<IGprsTunnel> MakeGprsTunnel();
// The previous factory; an empty one restores the communication library's tunnel.
GprsTunnelFactory SetGprsTunnelFactory(GprsTunnelFactory factory);

struct GprsBlock {
    std::uint16_t wStart;
    std::uint16_t wCount;
    int nOffset; // first image byte
};
inline constexpr int kGprsSteps = 21;
const std::array<GprsBlock, kGprsSteps>& GprsBlocks();

// Requests to station 1 (CRC set) and whether a reply is the answer asked for: a function-16 echo of the
// same start and count, or a function-3 reply carrying twice the registers asked for as bytes.
CMbusFrame GprsReadRequest(std::uint16_t start, std::uint16_t count);
CMbusFrame GprsWriteRequest(std::uint16_t start, const std::uint8_t* bytes, std::uint16_t count);
bool IsGprsWriteEcho(const CMbusFrame& request, const CMbusFrame& reply);
bool IsGprsReadReply(const CMbusFrame& request, const CMbusFrame& reply);
// Sends the request; true only for the answer asked for.
bool GprsExchange(IGprsTunnel& tunnel, const CMbusFrame& request, CMbusFrame& reply);

// Progress: a position (0 to 21, or -1 for a failed block) and, when above 0, the range's new maximum.
using GprsProgress = std::function<void(int position, int rangeMax)>;

enum class GprsDirection { Download = 0, Upload = 1 };

// One transfer at a time on its own thread; the cancel flag is read after every block.
class CGprsTransfer {
public:
    CGprsTransfer() = default;
    ~CGprsTransfer();
    CGprsTransfer(const CGprsTransfer&) = delete;
    CGprsTransfer& operator=(const CGprsTransfer&) = delete;

    // Joins a transfer still running, then starts: an upload reads into a buffer of its own, a download
    // writes the image given.
    void Start(GprsDirection direction, std::unique_ptr<IGprsTunnel> tunnel, const GprsImage& image,
               GprsProgress progress);
    void Cancel() { m_cancel = true; }
    // Waits for the thread; true when it ran every block.
    bool Join();
    // What the last upload read (whole only when Join answered true).
    const GprsImage& Image() const { return m_image; }

    // The thread's work, on the caller's thread: true when every block got its answer.
    static bool Run(GprsDirection direction, IGprsTunnel& tunnel, GprsImage& image,
                    const std::atomic<bool>& cancel, const GprsProgress& progress);

private:
    std::thread m_thread;
    std::atomic<bool> m_cancel{false};
    std::atomic<bool> m_complete{false};
    GprsImage m_image{};
};
