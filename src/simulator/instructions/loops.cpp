// The control loops: PID and PID2 on the PID wizard's 20 parameter registers, TPID on the TPID wizard's 44,
// each sampling against the controller clock.
#include "groups.h"

#include <algorithm>
#include <bit>
#include <cmath>

namespace Sim {

namespace {

// What each use of a loop keeps from scan to scan.
enum LoopWord : std::uint8_t {
    WORD_GATHERED, // controller time toward the next sample, µs
    WORD_RUNNING,  // 1 once the rung is on and the loop has taken its first sample
    WORD_INTEGRAL, // the integral term (float)
    WORD_FILTERED, // the filtered measured value (float)
    WORD_DERIVATIVE,
    WORD_ERROR,  // the error of the sample before (float)
    WORD_OUTPUT, // the output before its scaling (float)
    WORD_PERIOD, // TPID: time gone in the sampling period, µs
    // TPID's auto-tuning: the relay's switches on so far, whether it is on, the time tuned (s), that of
    // the last switch on, the highest and the lowest measured value since (floats).
    WORD_TUNE_SWITCHES,
    WORD_TUNE_RELAY,
    WORD_TUNE_TIME,
    WORD_TUNE_SWITCHED,
    WORD_TUNE_HIGHEST,
    WORD_TUNE_LOWEST,
    kLoopWords
};

float Float(const std::uint32_t* state, LoopWord w) {
    return std::bit_cast<float>(state[w]);
}
void SetFloat(std::uint32_t* state, LoopWord w, float v) {
    state[w] = std::bit_cast<std::uint32_t>(v);
}

// One loop's settings for a sample, in the units of its output.
struct LoopSettings {
    bool reverse = false;     // the output rises while the measured value is below the target
    bool incremental = false; // the output changes by the sample's step (PID2) rather than being the sum
    float gain = 1;           // output per unit of error
    bool proportional = true;
    float integralS = 0; // 0: no integral term
    float derivativeS = 0;
    float filter = 0;           // the share of the filtered value that stays each sample (0 to 0.99)
    float derivativeSmooth = 0; // the share of the derivative term that stays each sample
    float low = -32768, high = 32767;
};

// A sample of dtS seconds (0 for the first): the output, held to the limits; the integral term stays
// within the limits, so that a saturated output does not wind it past them.
float Sample(std::uint32_t* state, const LoopSettings& c, float target, float measured, float dtS) {
    const bool first = dtS <= 0;
    const float previous = first ? measured : Float(state, WORD_FILTERED);
    const float filtered = first ? measured : c.filter * previous + (1 - c.filter) * measured;
    const float sign = c.reverse ? 1.0f : -1.0f;
    const float error = sign * (target - filtered);
    const float lastError = first ? error : Float(state, WORD_ERROR);
    float integral = first ? 0 : Float(state, WORD_INTEGRAL);
    if (c.integralS > 0 && !first)
        integral = std::clamp(integral + c.gain * error * dtS / c.integralS, c.low, c.high);
    const float lastDerivative = first ? 0 : Float(state, WORD_DERIVATIVE);
    float derivative = 0;
    if (c.derivativeS > 0 && !first) {
        const float raw = -sign * c.gain * c.derivativeS * (filtered - previous) / dtS;
        derivative = c.derivativeSmooth * lastDerivative + (1 - c.derivativeSmooth) * raw;
    }
    const float p = c.proportional ? c.gain * error : 0;
    float out;
    if (!c.incremental) {
        out = p + integral + derivative;
    } else {
        const float pStep = c.proportional ? c.gain * (error - lastError) : 0;
        const float iStep = c.integralS > 0 && !first ? c.gain * error * dtS / c.integralS : 0;
        out = first ? Float(state, WORD_OUTPUT)
                    : Float(state, WORD_OUTPUT) + pStep + iStep + derivative - lastDerivative;
        integral = out - p - derivative;
    }
    out = std::clamp(out, c.low, c.high);
    SetFloat(state, WORD_FILTERED, filtered);
    SetFloat(state, WORD_ERROR, error);
    SetFloat(state, WORD_INTEGRAL, integral);
    SetFloat(state, WORD_DERIVATIVE, derivative);
    SetFloat(state, WORD_OUTPUT, out);
    return out;
}

// Seconds of the samples due now: 0 for the first sample after the rung turned on, -1 when none is due.
float SamplesDue(Execution& x, std::uint32_t* state, std::uint64_t periodUs) {
    if (!state[WORD_RUNNING]) {
        state[WORD_RUNNING] = 1;
        state[WORD_GATHERED] = 0;
        state[WORD_PERIOD] = 0;
        return 0;
    }
    std::uint64_t gathered = std::uint64_t(state[WORD_GATHERED]) + x.s.ElapsedUs();
    if (gathered < periodUs) {
        state[WORD_GATHERED] = std::uint32_t(gathered);
        return -1;
    }
    const std::uint64_t periods = gathered / periodUs;
    state[WORD_GATHERED] = std::uint32_t(gathered - periods * periodUs);
    return float(double(periods * periodUs) / 1e6);
}

std::int32_t Round16(float v) {
    return std::int32_t(std::clamp(std::lround(v), -32768L, 32767L));
}

// A parameter register S3+k.
bool Parameter(Execution& x, const Operation& op, std::uint32_t k, std::int32_t low, std::int32_t high,
               std::int32_t& value) {
    std::int64_t v = 0;
    const bool in = ValueIn(x, op.ops[2], k, 16, low, high, v);
    value = std::int32_t(v);
    return in;
}

void SetParameter(Execution& x, const Operation& op, std::uint32_t k, std::int32_t value) {
    x.s.SetValue(op.ops[2], 16, std::uint32_t(value), k);
}

// PID and PID2: S3 the sampling time (ms), S3+1 the control word (bit 0 reverse action, bit 1 input change
// alarm, bit 2 output change alarm, bit 5 output limits), S3+2 the input filter (%), S3+3 the gain (%), S3+4
// the integral time (100 ms), S3+5 the derivative smoothing (%), S3+6 the derivative time (10 ms), S3+15-16
// the input's and S3+17-18 the output's largest rise and fall per sample or the output's upper and lower
// limit; the loop writes S3+7 the integral term, S3+8 the filtered value, S3+9 the derivative term and S3+19
// the alarm bits.
template <bool Incremental> void Pid(Execution& x, const Operation& op) {
    std::uint32_t* state = x.State(op);
    if (!x.acc) {
        state[WORD_RUNNING] = 0;
        return;
    }
    std::int32_t period, word, filter, gain, integral, smooth, derivative;
    if (!Parameter(x, op, 0, 1, 32767, period) || !Parameter(x, op, 1, -32768, 32767, word) ||
        !Parameter(x, op, 2, 0, 99, filter) || !Parameter(x, op, 3, 1, 32767, gain) ||
        !Parameter(x, op, 4, 0, 32767, integral) || !Parameter(x, op, 5, 0, 100, smooth) ||
        !Parameter(x, op, 6, 0, 32767, derivative))
        return;
    const bool outputAlarm = word & 4, limits = word & 32;
    if (outputAlarm && limits)
        return x.FailAt(OPERROR_VALUE, op.ops[2], 1);
    LoopSettings c;
    c.reverse = word & 1;
    c.incremental = Incremental;
    c.gain = float(gain) / 100;
    c.integralS = float(integral) / 10;
    c.derivativeS = float(derivative) / 100;
    c.filter = float(filter) / 100;
    c.derivativeSmooth = float(smooth) / 100;
    if (limits) {
        std::int32_t high, low;
        if (!Parameter(x, op, 17, -32768, 32767, high) || !Parameter(x, op, 18, -32768, high, low))
            return;
        c.low = float(low);
        c.high = float(high);
    }
    const std::int32_t target = x.s.Int(op.ops[0], 16), measured = x.s.Int(op.ops[1], 16);
    if (x.s.fault)
        return;
    const float before = Float(state, WORD_FILTERED);
    const bool first = !state[WORD_RUNNING];
    if (first)
        SetFloat(state, WORD_OUTPUT, float(std::int16_t(x.s.Value(op.ops[3], 16))));
    const float outBefore = Float(state, WORD_OUTPUT);
    const float dt = SamplesDue(x, state, std::uint64_t(period) * 1000);
    if (dt < 0)
        return;
    const float out = Sample(state, c, float(target), float(measured), dt);
    std::int32_t alarms = 0;
    const auto alarm = [&](bool on, std::uint32_t k, int bit, float change) {
        std::int32_t limit;
        if (on && Parameter(x, op, k, 0, 32767, limit) && change > float(limit))
            alarms |= 1 << bit;
    };
    const float filtered = Float(state, WORD_FILTERED);
    if (!first) {
        alarm(word & 2, 15, 0, filtered - before);
        alarm(word & 2, 16, 1, before - filtered);
        alarm(outputAlarm, 17, 2, out - outBefore);
        alarm(outputAlarm, 18, 3, outBefore - out);
    }
    if (x.s.fault)
        return;
    SetParameter(x, op, 7, Round16(Float(state, WORD_INTEGRAL)));
    SetParameter(x, op, 8, Round16(filtered));
    SetParameter(x, op, 9, Round16(Float(state, WORD_DERIVATIVE)));
    SetParameter(x, op, 19, alarms);
    x.s.SetValue(op.ops[3], 16, std::uint32_t(Round16(out)));
}

// TPID, on output tenths of a percent (0 to 1000): S3 the sampling time (s), S3+1 the control word (bit 0
// reverse action, bit 1 output in engineering units, bit 6 input alarms, bit 7 output limits, bit 9
// time-proportional output, bits 12, 13, 14 the derivative, integral and proportional terms off), S3+2 the
// proportional band (% of 1000 units of the measured value), S3+3 and S3+4 the integral and derivative
// times (s), S3+5 the engineering range, S3+6-7 the input alarms, S3+8-9 the output limits, S3+11 the
// output Y. It writes D the output, D+1 the duty, D+2 the alarm bits, D+4 the integral term, D+5 the error.
// A sample of TPID's auto-tuning: the output at its upper limit while the measured value is on the low
// side of the tuning level (the upper at its high side in direct action), at its lower limit otherwise. Once
// the relay has switched on three times, the last cycle's period and swing give the proportional band, the
// integral and the derivative time (Ziegler and Nichols from the ultimate gain), written to S3+2 to S3+4,
// and bit 2 of S3+1 is cleared. Returns the output.
float Tune(Execution& x, const Operation& op, std::uint32_t* state, const LoopSettings& c, std::int32_t word,
           float level, float measured, float dtS) {
    const bool relay = (c.reverse ? level - measured : measured - level) > 0;
    if (state[WORD_TUNE_SWITCHES] == 0 && Float(state, WORD_TUNE_TIME) == 0) {
        SetFloat(state, WORD_TUNE_HIGHEST, measured);
        SetFloat(state, WORD_TUNE_LOWEST, measured);
        state[WORD_TUNE_RELAY] = relay;
    }
    const float time = Float(state, WORD_TUNE_TIME) + dtS;
    SetFloat(state, WORD_TUNE_TIME, time);
    SetFloat(state, WORD_TUNE_HIGHEST, std::max(Float(state, WORD_TUNE_HIGHEST), measured));
    SetFloat(state, WORD_TUNE_LOWEST, std::min(Float(state, WORD_TUNE_LOWEST), measured));
    const float out = relay ? c.high : c.low;
    if (relay && !state[WORD_TUNE_RELAY] && ++state[WORD_TUNE_SWITCHES] >= 3) {
        const float period = time - Float(state, WORD_TUNE_SWITCHED);
        const float swing =
            std::max(0.5f, (Float(state, WORD_TUNE_HIGHEST) - Float(state, WORD_TUNE_LOWEST)) / 2);
        const float ultimate = 4 * (c.high - c.low) / 2 / (3.14159265f * swing);
        const float gain = 0.6f * ultimate; // tenths of a percent per unit, as 100 / the band
        SetParameter(x, op, 2, std::clamp<std::int32_t>(std::lround(100 / gain), 1, 1000));
        SetParameter(x, op, 3, std::clamp<std::int32_t>(std::lround(period / 2), 1, 3600));
        SetParameter(x, op, 4, std::clamp<std::int32_t>(std::lround(period / 8), 0, 3600));
        SetParameter(x, op, 1, word & ~4);
        x.s.SetValue(op.ops[3], 16, 2, 3);
        // The loop takes over from the middle of the relay's swing, without a jump.
        SetFloat(state, WORD_INTEGRAL, (c.high + c.low) / 2);
        SetFloat(state, WORD_FILTERED, measured);
        SetFloat(state, WORD_DERIVATIVE, 0);
        SetFloat(state, WORD_TUNE_TIME, 0);
        state[WORD_TUNE_SWITCHES] = 0;
    } else {
        if (relay && !state[WORD_TUNE_RELAY]) {
            SetFloat(state, WORD_TUNE_SWITCHED, time);
            SetFloat(state, WORD_TUNE_HIGHEST, measured);
            SetFloat(state, WORD_TUNE_LOWEST, measured);
        }
        x.s.SetValue(op.ops[3], 16, 1, 3);
    }
    state[WORD_TUNE_RELAY] = relay;
    SetFloat(state, WORD_OUTPUT, out);
    return out;
}

void Tpid(Execution& x, const Operation& op) {
    std::uint32_t* state = x.State(op);
    std::int32_t word;
    if (!Parameter(x, op, 1, -32768, 32767, word))
        return;
    const bool pulse = word & 0x200;
    std::int32_t port = 0;
    if (pulse && !Parameter(x, op, 11, 0, 255, port))
        return;
    Ref y0;
    y0.kind = Ref::Element;
    y0.area = AREA_Y;
    const Ref y = OctalAfter(y0, std::uint32_t(port)); // the port is the output's place: 8#17 is Y17
    if (!x.acc) {
        if (state[WORD_RUNNING] && pulse)
            x.s.SetBit(y, false);
        state[WORD_RUNNING] = 0;
        return;
    }
    std::int32_t period, band, integral, derivative, range = 1000, low = 0, high = 1000;
    if (!Parameter(x, op, 0, 1, 100, period) || !Parameter(x, op, 2, 1, 1000, band) ||
        !Parameter(x, op, 3, 0, 3600, integral) || !Parameter(x, op, 4, 0, 3600, derivative) ||
        ((word & 2) && !Parameter(x, op, 5, 1, 32767, range)) ||
        ((word & 0x80) && (!Parameter(x, op, 8, 0, 1000, high) || !Parameter(x, op, 9, 0, high, low))))
        return;
    LoopSettings c;
    c.reverse = word & 1;
    c.gain = 100.0f / float(band);
    c.proportional = !(word & 0x4000);
    c.integralS = (word & 0x2000) ? 0 : float(integral);
    c.derivativeS = (word & 0x1000) ? 0 : float(derivative);
    c.low = float(low);
    c.high = float(high);
    const std::int32_t target = x.s.Int(op.ops[0], 16), measured = x.s.Int(op.ops[1], 16);
    if (x.s.fault)
        return;
    const std::uint64_t periodUs = std::uint64_t(period) * 1000000;
    if (!state[WORD_RUNNING]) {
        SetFloat(state, WORD_TUNE_TIME, 0);
        state[WORD_TUNE_SWITCHES] = 0;
    }
    const float dt = SamplesDue(x, state, periodUs);
    if (dt >= 0) {
        // An incomplete derivative, as temperature controllers have: smoothed over an eighth of its time.
        if (c.derivativeS > 0 && dt > 0)
            c.derivativeSmooth = c.derivativeS / 8 / (c.derivativeS / 8 + dt);
        std::int32_t deviation = 0;
        if ((word & 4) && !Parameter(x, op, 10, -32768, 32767, deviation))
            return;
        const float out = (word & 4) && dt > 0
                              ? Tune(x, op, state, c, word, float(target + deviation), float(measured), dt)
                              : Sample(state, c, float(target), float(measured), dt);
        state[WORD_PERIOD] = 0;
        std::int32_t alarms = 0;
        if (word & 0x40) {
            std::int32_t upper, lower;
            if (!Parameter(x, op, 6, -32768, 32767, upper) || !Parameter(x, op, 7, -32768, 32767, lower))
                return;
            alarms |= (measured > upper ? 1 : 0) | (measured < lower ? 2 : 0);
        }
        alarms |= (out >= c.high ? 4 : 0) | (out <= c.low ? 8 : 0);
        x.s.SetValue(op.ops[3], 16, std::uint32_t(Round16(out * float(range) / 1000)));
        x.s.SetValue(op.ops[3], 16, std::uint32_t(Round16(out)), 1);
        x.s.SetValue(op.ops[3], 16, std::uint32_t(alarms), 2);
        x.s.SetValue(op.ops[3], 16, std::uint32_t(Round16(Float(state, WORD_INTEGRAL))), 4);
        x.s.SetValue(op.ops[3], 16, std::uint32_t(Round16(float(target - measured))), 5);
    } else {
        state[WORD_PERIOD] += x.s.ElapsedUs();
    }
    // The time-proportional output: on for the duty's share of each sampling period, from its start.
    if (pulse)
        x.s.SetBit(y,
                   double(state[WORD_PERIOD]) < double(Float(state, WORD_OUTPUT)) / 1000 * double(periodUs));
}

// RAMP: while the rung is on, D goes from S1 to S2 in a straight line over n ms; D+1 keeps the ms gone and
// D stays at S2 once they are all gone. The rung turning off starts the ramp again.
void Ramp(Execution& x, const Operation& op) {
    std::uint32_t& us = x.State(op)[0];
    if (!x.acc) {
        us = 0;
        return x.s.SetValue(op.ops[2], 16, 0, 1);
    }
    const std::int32_t from = x.s.Int(op.ops[0], 16), to = x.s.Int(op.ops[1], 16);
    std::int64_t time = 0;
    if (x.s.fault || !ValueIn(x, op.ops[3], 0, 16, 1, 32767, time))
        return;
    std::int64_t gone = std::int16_t(x.s.Value(op.ops[2], 16, 1));
    us += x.s.ElapsedUs();
    gone = std::clamp<std::int64_t>(gone + us / 1000, 0, time);
    us %= 1000;
    const std::int64_t v = from + (std::int64_t(to) - from) * gone / time;
    x.s.SetValue(op.ops[2], 16, std::uint32_t(v));
    x.s.SetValue(op.ops[2], 16, std::uint32_t(gone), 1);
}

} // namespace

bool ValueIn(Execution& x, const Ref& r, std::uint32_t offset, int bits, std::int64_t low, std::int64_t high,
             std::int64_t& value) {
    const std::uint32_t raw = x.s.Value(r, bits, offset);
    const bool constant = r.kind == Ref::Constant || r.kind == Ref::Real;
    value = r.kind == Ref::Constant ? std::int64_t(r.constant)
            : r.kind == Ref::Real   ? std::int64_t(std::clamp(double(r.real), -1e12, 1e12))
            : bits == 16            ? std::int64_t(std::int16_t(raw))
                                    : std::int64_t(std::int32_t(raw));
    if (x.s.fault)
        return false;
    if (value >= low && value <= high)
        return true;
    if (constant)
        x.Fail(OPERROR_VALUE);
    else
        x.FailAt(OPERROR_VALUE, r, offset);
    return false;
}

void AddLoops(InstructionDefs& out) {
    out.push_back(
        {"PID", Group::ControlCalculation, Pid<false>,
         "Samples every S3 ms of the controller clock while the rung is on (the first sample when it turns "
         "on) and writes D = P + I + D terms on the error (S1 - S2 with bit 0 of S3+1, reverse action; S2 - "
         "S1 without): the gain S3+3 in %, the integral time S3+4 in 100 ms (0: none), the derivative time "
         "S3+6 in 10 ms on the measured value, smoothed by S3+5 %, the measured value filtered by S3+2 %. "
         "With bit 5 the output stays within S3+17 (upper) and S3+18 (lower), else within -32768 to 32767, "
         "and the integral term stays within the same limits. Bits 1 and 2 set bits 0-1 and 2-3 of S3+19 "
         "when the measured value or the output rises or falls by more than S3+15, S3+16, S3+17, S3+18 in "
         "a sample. S3+7, S3+8 and S3+9 show the integral term, the filtered value and the derivative "
         "term. The parameters are read at every sample; one outside its range (sampling time 1-32767, "
         "filter 0-99, gain 1-32767, smoothing 0-100, bits 2 and 5 together, a lower limit above the upper) "
         "is error 6508 with the register's number in SD70.",
         FLAG_NONE, kLoopWords});
    out.push_back(
        {"PID2", Group::ControlCalculation, Pid<true>,
         "PID on the same parameter registers in the incremental form: each sample adds the change of the "
         "proportional and derivative terms and the integral step to the output of the sample before "
         "(the output D held when the rung turned on), so the output itself stays within its limits and "
         "holds there while saturated.",
         FLAG_NONE, kLoopWords});
    out.push_back(
        {"TPID", Group::ControlCalculation, Tpid,
         "Samples every S3 seconds of the controller clock while the rung is on. The output, 0 to 1000 "
         "tenths of a percent (within S3+9 to S3+8 with bit 7 of S3+1), is 100 / S3+2 (the proportional "
         "band in %) times the error (S1 - S2 with bit 0, reverse action; S2 - S1 without) plus the "
         "integral (S3+3 s) and derivative (S3+4 s, on the measured value, smoothed over an eighth of its "
         "time) terms; bits 14, 13, 12 turn the proportional, integral "
         "and derivative terms off; the integral term stays within the output limits. D is the output, "
         "scaled to 0-S3+5 with bit 1; D+1 the duty in tenths of a percent; D+2 bits 0 and 1 the measured "
         "value above S3+6 or below S3+7 (with bit 6), bits 2 and 3 the output at its upper or lower limit; "
         "D+4 the integral term; D+5 S1 - S2. With bit 9 the output Y S3+11 is on for the duty's share of "
         "each sampling period and off when the rung turns off. With bit 2 the loop tunes itself first: the "
         "output "
         "goes to its upper limit while the measured value is below S1 + S3+10 (above in direct action) and "
         "to "
         "its lower limit otherwise; after the third switch to the upper limit the last cycle's period and "
         "swing give the band, the integral and the derivative time (Ziegler and Nichols), written to S3+2 "
         "to "
         "S3+4, bit 2 is cleared and the loop goes on with them; D+3 is 1 while it tunes and 2 once it has. "
         "A "
         "parameter outside its range is error 6508 with the register's number in SD70.",
         FLAG_NONE, kLoopWords});
    out.push_back(
        {"RAMP", Group::ControlCalculation, Ramp,
         "While the rung is on, D goes from S1 to S2 in a straight line over n ms of the controller clock "
         "and then stays at S2; D+1 keeps the ms gone, and the rung turning off sets it to 0, so the next "
         "ramp starts at S1. A time below 1 is error 6508.",
         FLAG_NONE, 1});
}

} // namespace Sim
