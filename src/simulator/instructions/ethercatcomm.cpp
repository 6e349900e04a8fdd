// The EtherCAT communication blocks on the simulated bus: CoE object reads and writes by slave position,
// the master's restart and the slaves' prohibited flags. Each acts on the rising edge of Execute, with
// Done (or Error and its ID) while Execute stays on.
#include "axisblocks.h"
#include "groups.h"

namespace Sim {

namespace {

// Operands 0 to 4 are the block's own, and the 5 given to McStatus matches their count. The value
// the function returns is the error for EdgeBlock to report, 0 meaning none.
void WriteCoe(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(5, true, false), [&] {
        // The cast turns an object index that was read as negative back into its unsigned form:
        // -24512 becomes A040 hex. The value is read as 32 bits so that a 4-byte object is written
        // whole.
        return x.mem.motion.WriteObject(IntPin(x, op, 0), std::uint16_t(IntPin(x, op, 1)), IntPin(x, op, 2),
                                        IntPin(x, op, 3), IntPin(x, op, 4, 32));
    });
}

// Takes the same operand order as WriteCoe, but operand 4 is the output that receives the value.
void ReadCoe(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(5, true, false), [&] {
        std::int32_t value = 0;
        const std::uint16_t error = x.mem.motion.ReadObject(IntPin(x, op, 0), std::uint16_t(IntPin(x, op, 1)),
                                                            IntPin(x, op, 2), IntPin(x, op, 3), value);
        // The output is written only after a successful read, so on an error it keeps what it held
        // before and the program must look at the error before using it.
        if (!error)
            SetIntPin(x, Arg(op, 4), value, 32);
        return error;
    });
}

// Has no operands of its own, hence the 0, and reports no error.
void RestartMaster(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(0, true, false), [&] {
        x.mem.motion.RestartMaster();
        return std::uint16_t(AXERR_NONE);
    });
}

void GetProhibited(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(2, true, false), [&] {
        const int slave = IntPin(x, op, 0);
        // Prohibiting takes a slave off the bus, so OnBus alone would turn away a prohibited
        // slave. Only a position that is neither on the bus nor prohibited is an error.
        if (!x.mem.motion.OnBus(slave) && !x.mem.motion.Prohibited(slave))
            return std::uint16_t(AXERR_NO_SLAVE);
        // Like the value in ReadCoe, the flag is written only on success; an unknown slave leaves
        // the output as it was.
        SetBitPin(x, Arg(op, 1), x.mem.motion.Prohibited(slave));
        return std::uint16_t(AXERR_NONE);
    });
}

// One block both prohibits and readmits, by the state of operand 1 at the moment it acts. Changing
// that operand while Execute stays on does nothing until Execute rises again.
void SetProhibited(Execution& x, const Operation& op) {
    EdgeBlock(x, op, McStatus(2, true, false), [&] {
        const int slave = IntPin(x, op, 0);
        // The same test as in GetProhibited. Without its second half a prohibited slave could not
        // be put back on the bus.
        if (!x.mem.motion.OnBus(slave) && !x.mem.motion.Prohibited(slave))
            return std::uint16_t(AXERR_NO_SLAVE);
        x.mem.motion.SetProhibited(slave, BitPin(x, op, 1));
        return std::uint16_t(AXERR_NONE);
    });
}

} // namespace

void AddEthercatCommunication(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        // Every block here runs through EdgeBlock, so all of them reserve the same number of state
        // words, kAxisBlockWords. An entry with fewer would let a block run into the state of
        // another operation.
        out.push_back({name, Group::EthercatCommunication, run, text, FLAG_NONE, kAxisBlockWords});
    };
    add("E_WriteParameter_CoE", WriteCoe,
        "Writes a CoE object of the slave (1, 2 or 4 bytes) into the simulated slave's dictionary, which "
        "answers it to later reads. A slave position off the bus or prohibited is error 11, another length "
        "error 10.");
    add("E_ReadParameter_CoE", ReadCoe,
        "Reads a CoE object of the slave: the drive's CiA 402 objects answer live (status word 6041 hex, "
        "modes of operation display 6061 hex, actual position 6064 hex and velocity 606C hex in increments), "
        "any other what was written to it. An object not in the dictionary, or of another length, is error "
        "10; the device description's defaults are not known to the simulator.");
    add("E_RestartMaster", RestartMaster,
        "Restarts the simulated master: every EtherCAT drive loses its power and its commands end aborted; "
        "a drive whose MC_Power stays enabled powers up again in the next scan.");
    add("E_GetProhibited", GetProhibited, "Shows whether the slave is prohibited.");
    add("E_SetProhibited", SetProhibited,
        "Takes the slave off the bus (Prohibited on), its drive losing power and taking none, or back on.");
}

} // namespace Sim
