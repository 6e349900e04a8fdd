/*
 * Carries the configuration image to or from the terminal in 21 Modbus blocks, and supplies the
 * request, check and tunnel functions that single exchanges use too. CGprsTransfer::Start gives a
 * thread the tunnel and works on its own copy of the image; Run walks the block table, and
 * GprsExchange sends each request and checks its reply. The first invalid reply ends the transfer.
 * Cancelling only sets a flag that Run polls, so Join must come before the result or the image is
 * used.
 */
#include "ladrion/ports/gprstransfer.h"

#include "trellink/modbusgprs.h"

#include <QMutex>

#include <algorithm>
#include <chrono>

namespace {

constexpr std::uint8_t kStation = 1;
// The terminal needs a moment after the login before the first block.
constexpr auto kStartPause = std::chrono::milliseconds(100);

class CTrellinkTunnel : public IGprsTunnel {
public:
    int Exchange(const CMbusFrame& request, CMbusFrame& reply) override {
        return m_gprs.SendGprsPack(MODBUS_CONTROL, MODBUS_KEEP_REPLY, request, reply);
    }

private:
    CModbusGPRS m_gprs;
};

QMutex g_factoryLock;
GprsTunnelFactory& Factory() {
    static GprsTunnelFactory factory;
    return factory;
}

// Maps the registers to the image without gaps: blocks 0 to 5 cover 5000-5119 at bytes 0-239,
// block 6 covers 6000-6004 at 240-249, blocks 7 to 19 cover 6005-6264 at 250-769, and block 20
// covers 6265-6268 at 770-777.
constexpr std::array<GprsBlock, kGprsSteps> MakeBlocks() {
    std::array<GprsBlock, kGprsSteps> blocks{};
    for (int i = 0; i < 6; ++i)
        blocks[size_t(i)] = {std::uint16_t(5000 + 20 * i), 20, 40 * i};
    blocks[6] = {6000, 5, 240};
    for (int i = 0; i < 13; ++i)
        blocks[size_t(7 + i)] = {std::uint16_t(6005 + 20 * i), 20, 250 + 40 * i};
    blocks[20] = {6265, 4, 770};
    return blocks;
}
constexpr std::array<GprsBlock, kGprsSteps> kBlocks = MakeBlocks();
static_assert(kBlocks[20].nOffset + 2 * kBlocks[20].wCount == kGprsImageSize);

CMbusFrame Frame(std::uint8_t function, std::uint16_t start, std::uint16_t count) {
    CMbusFrame frame;
    frame.nSlave = kStation;
    frame.nFunc = function;
    frame.wStart = start;
    frame.wQuantity = count;
    return frame;
}

} // namespace

std::unique_ptr<IGprsTunnel> MakeGprsTunnel() {
    // The lock is held while the factory runs, so a factory must not call this function or
    // SetGprsTunnelFactory: QMutex is not recursive and would deadlock.
    QMutexLocker lock(&g_factoryLock);
    if (Factory())
        return Factory()();
    return std::make_unique<CTrellinkTunnel>();
}

GprsTunnelFactory SetGprsTunnelFactory(GprsTunnelFactory factory) {
    QMutexLocker lock(&g_factoryLock);
    return std::exchange(Factory(), std::move(factory));
}

const std::array<GprsBlock, kGprsSteps>& GprsBlocks() {
    return kBlocks;
}

CMbusFrame GprsReadRequest(std::uint16_t start, std::uint16_t count) {
    CMbusFrame frame = Frame(MB_FUNC_READ_REGS, start, count);
    CModbusGPRS::SetCrcForModbusFrame(frame);
    return frame;
}

CMbusFrame GprsWriteRequest(std::uint16_t start, const std::uint8_t* bytes, std::uint16_t count) {
    CMbusFrame frame = Frame(MB_FUNC_WRITE_REGS, start, count);
    // The byte count has 8 bits, so count may be at most 127; a block of 20 registers gives 40.
    // The CRC is set last because it covers the data.
    frame.nDataLen = std::uint8_t(2 * count);
    frame.data.assign(bytes, bytes + 2 * count);
    CModbusGPRS::SetCrcForModbusFrame(frame);
    return frame;
}

bool IsGprsWriteEcho(const CMbusFrame& request, const CMbusFrame& reply) {
    return reply.nSlave == kStation && reply.nFunc == MB_FUNC_WRITE_REGS && reply.wStart == request.wStart &&
           reply.wQuantity == request.wQuantity;
}

bool IsGprsReadReply(const CMbusFrame& request, const CMbusFrame& reply) {
    // A function-3 reply does not name its start register, so its size is what ties it to the
    // request.
    const size_t bytes = 2 * size_t(request.wQuantity);
    return reply.nSlave == kStation && reply.nFunc == MB_FUNC_READ_REGS && reply.nDataLen == bytes &&
           reply.data.size() == bytes;
}

bool GprsExchange(IGprsTunnel& tunnel, const CMbusFrame& request, CMbusFrame& reply) {
    // Starting from an empty frame keeps data of an earlier exchange from passing the checks.
    reply = CMbusFrame{};
    if (tunnel.Exchange(request, reply) != MODBUS_OK)
        return false;
    return request.nFunc == MB_FUNC_READ_REGS ? IsGprsReadReply(request, reply)
                                              : IsGprsWriteEcho(request, reply);
}

CGprsTransfer::~CGprsTransfer() {
    // Cancelling first shortens the wait to the block under way; destroying a std::thread that is
    // still joinable would terminate the program.
    Cancel();
    Join();
}

void CGprsTransfer::Start(GprsDirection direction, std::unique_ptr<IGprsTunnel> tunnel,
                          const GprsImage& image, GprsProgress progress) {
    // The earlier thread uses the flags and m_image, so it must end before they are reset. It is
    // not cancelled here: the call waits for its remaining blocks.
    Join();
    m_cancel = false;
    m_complete = false;
    m_image = image;
    // The lambda owns the tunnel, which must not be null, for as long as the thread needs it.
    // progress is called on this thread, not on the caller's.
    m_thread = std::thread([this, direction, tunnel = std::move(tunnel), progress = std::move(progress)] {
        m_complete = Run(direction, *tunnel, m_image, m_cancel, progress);
    });
}

bool CGprsTransfer::Join() {
    if (m_thread.joinable())
        m_thread.join();
    return m_complete;
}

bool CGprsTransfer::Run(GprsDirection direction, IGprsTunnel& tunnel, GprsImage& image,
                        const std::atomic<bool>& cancel, const GprsProgress& progress) {
    // The progress sink is optional.
    const auto report = [&progress](int position, int steps) {
        if (progress)
            progress(position, steps);
    };
    std::this_thread::sleep_for(kStartPause);
    if (cancel)
        return false;
    report(0, kGprsSteps);
    for (int step = 0; step < kGprsSteps; ++step) {
        const GprsBlock& block = kBlocks[size_t(step)];
        std::uint8_t* bytes = image.data() + block.nOffset;
        CMbusFrame reply;
        const bool upload = direction == GprsDirection::Upload;
        const CMbusFrame request = upload ? GprsReadRequest(block.wStart, block.wCount)
                                          : GprsWriteRequest(block.wStart, bytes, block.wCount);
        if (!GprsExchange(tunnel, request, reply)) {
            report(-1, 0);
            return false;
        }
        // The size check in GprsExchange ensures 2 * wCount bytes, so the copy stays within the
        // block. An upload that stops early leaves the later blocks as they were.
        if (upload)
            std::copy(reply.data.begin(), reply.data.end(), bytes);
        report(step + 1, 0);
        // After the last block a cancel no longer counts: the whole image has been moved, so the
        // run succeeds.
        if (step + 1 < kGprsSteps && cancel)
            return false;
    }
    return true;
}
