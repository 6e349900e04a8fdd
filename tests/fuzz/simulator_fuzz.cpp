// The simulator's side of every link on arbitrary bytes. The first byte picks the road: the PC's byte
// stream cut into frames and each frame answered by the controller (the downloaded program among them);
// Modbus requests answered by the slave; element descriptors with their values; or a downloaded program
// file on its own. A frame that reads encodes again to the same frame.
#include "fuzzinput.h"
#include "simcontroller.h"
#include "simframes.h"
#include "simmodbus.h"
#include "simoptions.h"
#include "simprogram.h"
#include "simtranscript.h"

#include <mutex>

namespace {

const Sim::Options& TheOptions() {
    static const Sim::Options options;
    return options;
}

// One controller serves every input, as one serves every PC that connects: a fresh one per input costs
// far more than the input (its element areas), and what an earlier input left is what a PC may leave.
Sim::Controller& TheController() {
    static Sim::Controller controller(TheOptions());
    return controller;
}

void CheckFrameRoundTrip(const Sim::Frame& frame) {
    const bool longForm = frame.payload.size() >= 0xFF;
    const Bytes bytes = Sim::EncodeFrame(frame.command, frame.sequence, frame.payload, longForm);
    Sim::FrameReader reader;
    reader.Feed(bytes.data(), bytes.size());
    const std::optional<Sim::Frame> again = reader.Next();
    if (!again || !again->crcOk || again->command != frame.command || again->sequence != frame.sequence ||
        again->payload != frame.payload || !reader.Empty())
        __builtin_trap();
}

// The stream comes in pieces, as a link delivers it.
void Frames(fuzz::Input& in) {
    Sim::Controller& controller = TheController();
    Sim::FrameReader reader;
    while (!in.Empty()) {
        const std::vector<std::uint8_t> piece = in.Piece();
        reader.Feed(piece.data(), piece.size());
        while (const std::optional<Sim::Frame> frame = reader.Next()) {
            if (!frame->crcOk)
                continue;
            CheckFrameRoundTrip(*frame);
            controller.Handle(frame->command, frame->payload);
        }
    }
}

void ModbusRequests(fuzz::Input& in) {
    Sim::Controller& controller = TheController();
    std::mutex mutex;
    Sim::Transcript transcript{QString()};
    Sim::ModbusSlave slave(controller, mutex, transcript, TheOptions());
    Sim::ModbusSlave::Transfers transfers;
    while (!in.Empty()) {
        const Bytes pdu = in.Piece();
        if (!pdu.empty()) // both links hand over a function code at least
            slave.Handle(pdu, transfers);
    }
}

void Descriptors(fuzz::Input& in) {
    Sim::Controller& controller = TheController();
    Sim::ElementMemory& memory = controller.Memory();
    const Bytes list = in.Rest();
    std::size_t offset = 0;
    while (const std::optional<Sim::Descriptor> d = Sim::ElementMemory::ReadDescriptor(list, offset)) {
        const std::size_t before = offset;
        if (Sim::ElementMemory::WriteValueSize(*d, list, offset) < 0 || !memory.WriteValue(*d, list, offset))
            break;
        if (offset < before)
            __builtin_trap(); // a value read backwards
        memory.ReadValue(*d);
    }
}

// The program files read apart: user code, POU table, system block.
void Program(fuzz::Input& in) {
    const Bytes file = in.Rest();
    Sim::Program program;
    if (program.Load(file) != program.Loaded() ||
        program.LoadSystemBlock(file) != program.Times().has_value())
        __builtin_trap();
    program.LoadUnitTable(file);
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    fuzz::Input in(data, size);
    switch (in.Byte() % 4) {
    case 0:
        Frames(in);
        break;
    case 1:
        ModbusRequests(in);
        break;
    case 2:
        Descriptors(in);
        break;
    default:
        Program(in);
        break;
    }
    return 0;
}
