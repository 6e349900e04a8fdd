/*
 * Plans a motion as a chain of pieces, jerk-limited ramps and holds at constant speed, and samples
 * it at a given time. The planning methods clear the old chain, then append pieces that each start
 * at the time and position where the previous one ended. Speeds inside a piece are magnitudes; its
 * sign carries the direction. A plan that fails leaves an empty chain resting at the start
 * position.
 */
#include "motion/moveprofile.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace motion {

namespace {

bool Usable(float value) {
    // These limits serve as divisors, so zero, infinity and NaN are refused.
    return std::isfinite(value) && value > 0.0f;
}

bool UsableRamps(const Ramps& r) {
    return Usable(r.velocity) && Usable(r.acceleration) && Usable(r.deceleration) && Usable(r.jerk);
}

double Sign(double v) {
    return v < 0.0 ? -1.0 : 1.0;
}

// The peak rate a change of speed reaches: the ramp's own, or less where the jerk phases alone would
// change the speed by more.
double ReachedRate(double change, float rate, float jerk) {
    // With change 4 and jerk 1 the rate peaks at 2: two seconds up and two down already change the
    // speed by 4.
    return std::min(double(rate), std::sqrt(change * double(jerk)));
}

} // namespace

double MoveProfile::RampDistance(double from, double to, float rate, float jerk) {
    const double change = std::abs(to - from);
    if (change == 0.0)
        return 0.0;
    const double peak = ReachedRate(change, rate, jerk);
    // Mean speed times duration. From 0 to 10 with rate 5 and jerk 5 the ramp lasts 2 + 1 = 3 and
    // covers 15.
    return (from + to) * 0.5 * (change / peak + peak / double(jerk));
}

void MoveProfile::Clear(double start) {
    m_count = 0;
    m_end = 0.0;
    m_duration = 0.0;
    m_rest = start;
    m_holds = false;
}

bool MoveProfile::AddRamp(double sign, double from, double to, float rate, float jerk) {
    if (from == to)
        return true;
    Piece& p = m_pieces[std::size_t(m_count)];
    p = Piece();
    p.t0 = m_end;
    // Read before the count goes up, so it is the end of the preceding piece.
    p.p0 = EndPosition();
    p.sign = sign;
    p.ramp = true;
    // Rounding to single precision may leave the constant phase a hair below zero: the rate gives way.
    float peak = float(ReachedRate(std::abs(to - from), rate, jerk));
    // Each retry lowers the rate by 0.01 percent; the ninth refusal fails the ramp, which then
    // stays uncounted.
    for (int tries = 0; profileplanner::Plan(p.plan, float(from), jerk, peak, jerk, peak, float(to)) != 0;
         ++tries) {
        if (tries == 8)
            return false;
        peak *= 0.9999f;
    }
    p.duration = p.plan.t3;
    m_end += p.duration;
    ++m_count;
    return true;
}

void MoveProfile::AddHold(double sign, double speed, double time) {
    // Written this way so that NaN is dropped too.
    if (!(time > 0.0))
        return;
    Piece& p = m_pieces[std::size_t(m_count)];
    p = Piece();
    p.t0 = m_end;
    p.p0 = EndPosition();
    p.sign = sign;
    p.speed = speed;
    p.duration = time;
    m_end += time;
    ++m_count;
}

double MoveProfile::EndPosition() const {
    if (m_count == 0)
        return m_rest;
    const Piece& p = m_pieces[std::size_t(m_count - 1)];
    return p.ramp ? p.p0 + p.sign * profileplanner::Integral(p.plan, p.duration)
                  : p.p0 + p.sign * p.speed * p.duration;
}

bool MoveProfile::AppendPosition(double v0, double target, const Ramps& r) {
    const double start = EndPosition();
    const double distance = std::abs(target - start);
    const double sign = target != start ? Sign(target - start) : Sign(v0);
    const double u0 = v0 * sign;
    if (u0 < 0.0 || RampDistance(std::abs(u0), 0.0, r.deceleration, r.jerk) > distance) {
        // Against the direction, or too fast to stop in time: stop first, then move from there.
        if (!AddRamp(Sign(v0), std::abs(v0), 0.0, r.deceleration, r.jerk))
            return false;
        // The speed is now zero, so this call cannot stop and recurse again.
        return AppendPosition(0.0, target, r);
    }
    if (distance == 0.0)
        return true;
    const auto covered = [&](double peak) {
        return RampDistance(u0, peak, peak > u0 ? r.acceleration : r.deceleration, r.jerk) +
               RampDistance(peak, 0.0, r.deceleration, r.jerk);
    };
    double peak = r.velocity;
    if (covered(peak) > distance) {
        // The speed the move reaches: between the one it has (short enough) and the set one (too long).
        double ok = u0, tooFar = peak;
        // Sixty halvings exhaust double precision, and ok keeps a speed that fits the distance.
        for (int i = 0; i < 60; ++i) {
            const double mid = 0.5 * (ok + tooFar);
            (covered(mid) > distance ? tooFar : ok) = mid;
        }
        peak = ok;
    }
    if (!(peak > 0.0))
        return true;
    if (!AddRamp(sign, u0, peak, peak > u0 ? r.acceleration : r.deceleration, r.jerk))
        return false;
    // The hold fills what the ramps leave: for distance 50, speed 10 and two ramps of 15 it lasts
    // 2.
    AddHold(sign, peak, (distance - covered(peak)) / peak);
    return AddRamp(sign, peak, 0.0, r.deceleration, r.jerk);
}

bool MoveProfile::PlanPosition(double start, double v0, double target, const Ramps& ramps) {
    Clear(start);
    if (!UsableRamps(ramps) || !std::isfinite(target) || !AppendPosition(v0, target, ramps)) {
        Clear(start);
        return false;
    }
    // Set only now, because an empty chain reads its start from here. Sampling past the end then
    // gives the exact target, without rounding from the ramps.
    m_rest = target;
    m_duration = m_end;
    return true;
}

bool MoveProfile::PlanVelocity(double start, double v0, double velocity, const Ramps& r) {
    Clear(start);
    // Zero counts as positive, so stopping from a negative speed takes this path, and its second
    // ramp adds nothing.
    const bool turns = v0 != 0.0 && Sign(v0) != Sign(velocity);
    const bool ok =
        UsableRamps(r) && std::isfinite(velocity) &&
        (turns ? AddRamp(Sign(v0), std::abs(v0), 0.0, r.deceleration, r.jerk) &&
                     AddRamp(Sign(velocity), 0.0, std::abs(velocity), r.acceleration, r.jerk)
               : AddRamp(Sign(velocity), std::abs(v0), std::abs(velocity),
                         std::abs(velocity) > std::abs(v0) ? r.acceleration : r.deceleration, r.jerk));
    if (!ok) {
        Clear(start);
        return false;
    }
    // Taken before the endless hold makes the end time infinite.
    m_duration = m_end;
    AddHold(Sign(velocity), std::abs(velocity), std::numeric_limits<double>::infinity());
    m_holds = true;
    return true;
}

bool MoveProfile::PlanStop(double start, double v0, const Ramps& r) {
    Clear(start);
    // Only the limits used for stopping are checked.
    if (!Usable(r.deceleration) || !Usable(r.jerk) ||
        !AddRamp(Sign(v0), std::abs(v0), 0.0, r.deceleration, r.jerk)) {
        Clear(start);
        return false;
    }
    m_rest = EndPosition();
    m_duration = m_end;
    return true;
}

Sample MoveProfile::PieceAt(const Piece& p, double t) const {
    const double tau = t - p.t0;
    if (!p.ramp)
        return {p.p0 + p.sign * p.speed * tau, p.sign * p.speed, 0.0};
    if (tau <= 0.0)
        return {p.p0, p.sign * p.plan.start, 0.0};
    float triple[3] = {0.0f, 0.0f, 0.0f};
    profileplanner::Evaluate(p.plan, float(tau), triple);
    return {p.p0 + p.sign * profileplanner::Integral(p.plan, tau), p.sign * triple[0], p.sign * triple[1]};
}

Sample MoveProfile::At(double t) const {
    if (m_count == 0 || (!m_holds && t >= m_end))
        return {m_rest, 0.0, 0.0};
    int i = m_count - 1;
    // Searches from the last piece back; at a shared boundary the later piece answers.
    while (i > 0 && m_pieces[std::size_t(i)].t0 > t)
        --i;
    return PieceAt(m_pieces[std::size_t(i)], t);
}

} // namespace motion
