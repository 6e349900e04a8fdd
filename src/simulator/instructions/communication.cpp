// Modbus master and free port instructions on the controller's serial ports. Each exchange runs on its
// port's own thread: the instruction starts it and takes its result in a later scan.
#include "groups.h"

#include "simengine.h"
#include "simports.h"

namespace Sim {

namespace {

// Each use keeps its rung of the scan before and where its exchange stands.
enum Phase : std::uint32_t { IDLE, WAITING, RUNNING };

// Starts an exchange on the rising edge of the rung, or as soon as the port is free after it; the
// result goes to apply in the scan the instruction finds it ended. build gives false for operands that
// make no exchange (the fault already set).
template <typename Build, typename Apply>
void Exchange(Execution& x, const Operation& op, Build build, Apply apply) {
    std::uint32_t* state = x.State(op);
    const std::int32_t port = x.s.Int(op.ops[0], 16);
    if (x.s.fault)
        return;
    if (port < 0 || port >= kSerialPorts)
        return x.Fail(OPERROR_VALUE);
    const bool rising = x.acc && !state[0];
    state[0] = x.acc;
    PortAccess* ports = x.engine.Ports();
    const std::uint32_t owner = op.slot + 1;
    if (state[1] == RUNNING) {
        if (std::optional<PortResult> result = ports->Take(port, owner)) {
            state[1] = IDLE;
            if (result->code == PORT_DONE)
                apply(*result);
            MarkPortEnded(x.s.Memory(), port, *result);
        }
        return;
    }
    if (rising)
        state[1] = WAITING;
    if (state[1] != WAITING)
        return;
    PortJob job;
    if (!build(job))
        return;
    if (!ports) {
        state[1] = IDLE;
        MarkPortEnded(x.s.Memory(), port, PortResult{PORT_NOT_SET, {}, {}});
        return;
    }
    if (ports->Start(port, owner, std::move(job))) {
        state[1] = RUNNING;
        MarkPortStarted(x.s.Memory(), port);
    }
}

// A Modbus request from its station, function, first address and quantity, on the local elements:
// bits for the coil and input functions, words for the register ones.
void ModbusRequest(Execution& x, const Operation& op, const Ref& local, std::int32_t station,
                   std::int32_t function, std::int32_t address, std::int32_t quantity) {
    const auto build = [&](PortJob& job) {
        if (x.s.fault)
            return false;
        const bool bits = IsModbusBitFunction(function);
        if (station < 0 || station > 247 || ModbusMost(function) == 0 || quantity < 1 ||
            quantity > ModbusMost(function)) {
            x.Fail(OPERROR_VALUE);
            return false;
        }
        if (local.kind != Ref::Element || ElementMemory::IsBitArea(local.area) != bits) {
            x.Fail(OPERROR_OPERAND);
            return false;
        }
        job.kind = PortJob::Modbus;
        job.station = std::uint8_t(station);
        job.function = std::uint8_t(function);
        job.address = std::uint16_t(address);
        job.quantity = std::uint16_t(quantity);
        if (IsModbusWrite(function))
            for (std::int32_t i = 0; i < quantity && !x.s.fault; ++i)
                job.values.push_back(bits ? std::uint16_t(x.s.Bit(local, std::uint32_t(i)))
                                          : std::uint16_t(x.s.Value(local, 16, std::uint32_t(i))));
        return !x.s.fault;
    };
    const auto apply = [&](const PortResult& result) {
        for (std::size_t i = 0; i < result.values.size() && !x.s.fault; ++i) {
            if (ElementMemory::IsBitArea(local.area))
                x.s.SetBit(local, result.values[i] != 0, std::uint32_t(i));
            else
                x.s.SetValue(local, 16, result.values[i], std::uint32_t(i));
        }
    };
    Exchange(x, op, build, apply);
}

// MODBUS port table local: the table holds station, function, first address and quantity.
void Modbus(Execution& x, const Operation& op) {
    const Ref& table = op.ops[1];
    std::int32_t v[4] = {};
    for (std::uint32_t i = 0; i < 4 && !x.s.fault; ++i)
        v[i] = std::int32_t(x.s.Value(table, 16, i));
    ModbusRequest(x, op, op.ops[2], v[0], v[1], std::int32_t(std::uint16_t(v[2])), v[3]);
}

// MODRW port station function address quantity local.
void ModRw(Execution& x, const Operation& op) {
    const std::int32_t station = x.s.Int(op.ops[1], 16);
    const std::int32_t function = x.s.Int(op.ops[2], 16);
    const std::int32_t address = std::int32_t(x.s.Value(op.ops[3], 16) & 0xFFFF);
    const std::int32_t quantity = x.s.Int(Arg(op, 4), 16);
    ModbusRequest(x, op, Arg(op, 5), station, function, address, quantity);
}

// The byte count of a send or receive: 1 to 4096.
bool ByteCount(Execution& x, const Operation& op, std::size_t& n) {
    const std::int32_t count = x.s.Int(op.ops[2], 16);
    if (x.s.fault)
        return false;
    if (count < 1 || count > 4096) {
        x.Fail(OPERROR_VALUE);
        return false;
    }
    n = std::size_t(count);
    return true;
}

// XMT port buffer n: the low bytes of n registers from the buffer.
void Xmt(Execution& x, const Operation& op) {
    Exchange(
        x, op,
        [&](PortJob& job) {
            std::size_t n = 0;
            if (!ByteCount(x, op, n))
                return false;
            job.kind = PortJob::Send;
            for (std::size_t i = 0; i < n && !x.s.fault; ++i)
                job.bytes.push_back(std::uint8_t(x.s.Value(op.ops[1], 16, std::uint32_t(i))));
            return !x.s.fault;
        },
        [](const PortResult&) {});
}

// RCV port buffer n: a frame of at most n bytes, one a register.
void Rcv(Execution& x, const Operation& op) {
    Exchange(
        x, op,
        [&](PortJob& job) {
            job.kind = PortJob::Receive;
            return ByteCount(x, op, job.most);
        },
        [&](const PortResult& result) {
            for (std::size_t i = 0; i < result.bytes.size() && !x.s.fault; ++i)
                x.s.SetValue(op.ops[1], 16, result.bytes[i], std::uint32_t(i));
        });
}

constexpr std::uint8_t kExchangeState = 2;

} // namespace

void AddCommunication(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Communication, run, text, FLAG_NONE, kExchangeState});
    };
    add("XMT", Xmt,
        "On the rising edge of the rung, sends the low bytes of n registers from S on the free port p (K0 "
        "to K3 for COM0 to COM3, set to the free port in the system block), with the start and end "
        "characters of its settings around them when they are on. While it runs SM410+10p is on; at its end "
        "SM411+10p "
        "comes on, SM412+10p too on an error, SD410+10p holds the result (0 done, 258 a port without free "
        "port or device). Waits while another exchange runs on the port.");
    add("RCV", Rcv,
        "On the rising edge of the rung, receives a frame of at most n bytes on the free port into D, one "
        "byte a register: from the start character (when on; bytes before it are dropped) up to the end "
        "character (when on; both kept in the frame), a pause longer than the character timeout, or n bytes. "
        "No character within the frame "
        "timeout (when on) ends it with result 256. SD411+10p holds the bytes taken; bytes after the frame "
        "wait for the next RCV; the flags and the result as XMT.");
    add("XMTF", Xmt, "As XMT.");
    add("RCVF", Rcv, "As RCV.");
    add("MODBUS", Modbus,
        "On the rising edge of the rung, the Modbus master request of the table S (station, function, "
        "first address, quantity in four registers) on the port p (K0 to K3, set to Modbus master in RTU or "
        "ASCII in the system block), with its reply timeout and retries. Functions 1 and 2 read bits, 3 "
        "and 4 registers into D; 5 and 15 write bits, 6 and 16 registers from D (bit elements for the bit "
        "functions, word elements for the registers, else error 6502). A station above 247, another "
        "function or a quantity beyond what one request carries is error 6508. SD410+10p holds the result: "
        "0 done, 1 to 255 the slave's exception code, 256 no reply after the retries, 257 a reply that "
        "fails its check, 258 a port without Modbus master or device; the flags as XMT. The program goes "
        "on meanwhile; a station 0 write is sent to all and answered by none.");
    add("MODRW", ModRw, "As MODBUS, with the station, function, first address and quantity as operands.");
    add("MODRWF", ModRw, "As MODRW.");
}

} // namespace Sim
