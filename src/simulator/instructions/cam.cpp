// The gearing blocks of the cam group on the simulated axes: a slave coupled to its master by a ratio,
// and uncoupled again.
#include "axisblocks.h"
#include "groups.h"

namespace Sim {

namespace {

// Master in pin 0, the slave in pin 1, the ratio as two DINTs; the ramps take no part, the coupling is
// immediate.
void McGearIn(Execution& x, const Operation& op) {
    CommandBlock(x, op, McStatus(8), [&](std::uint16_t& error) -> std::uint32_t {
        Axis* master = AxisPin(x, op, AxisBus::Ethercat, 0);
        Axis* slave = AxisPin(x, op, AxisBus::Ethercat, 1);
        const std::int32_t numerator = IntPin(x, op, 2, 32), denominator = IntPin(x, op, 3, 32);
        if (!master || !slave) {
            error = AXERR_NO_AXIS;
            return 0;
        }
        if (master == slave || denominator == 0) {
            error = AXERR_PARAMETER;
            return 0;
        }
        AxisCommand c{CommandKind::Gear, double(numerator) / double(denominator),
                      RampsOf(*slave, slave->Config().maxSpeed, {}), IntPin(x, op, 7) != 0};
        c.master = master->Config().id;
        return x.mem.motion.Issue(*slave, c, error);
    });
}

void McGearOut(Execution& x, const Operation& op) {
    std::uint32_t* w = x.State(op);
    if (x.acc && !w[0]) {
        Axis* slave = AxisPin(x, op);
        w[3] = !slave ? AXERR_NO_AXIS : x.mem.motion.GearOut(*slave) ? AXERR_NONE : AXERR_NOT_GEARED;
        w[2] = w[3] ? SHOW_ERROR : SHOW_DONE;
    }
    w[0] = x.acc;
    WriteStatus(x, op, McStatus(1, true, false), w[2], std::uint16_t(w[3]));
    if (!x.acc)
        w[2] = w[3] = 0;
}

} // namespace

void AddCam(InstructionDefs& out) {
    const auto add = [&](const char* name, Executor run, const char* text) {
        out.push_back({name, Group::Cam, run, text, FLAG_NONE, kAxisBlockWords});
    };
    add("MC_GearIn", McGearIn,
        "Couples the Slave to the Master at once (synchronised motion, InGear): the slave moves by "
        "RatioNumerator / RatioDenominator of what the master moves from then on, its speed the ratio of the "
        "master's; the ramps take no part. A denominator of 0, or the master as its own slave, is error 5.");
    add("MC_GearOut", McGearOut,
        "Uncouples the slave, which goes on at the speed it has (continuous motion) until a command takes it "
        "over; the MC_GearIn ends done. An axis no gear couples is error 12.");
}

} // namespace Sim
