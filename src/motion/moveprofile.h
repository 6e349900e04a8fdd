#pragma once
// The profile of an axis move built from the speed-profile planner's ramps: a ramp from the speed the axis
// has to the move's speed, the speed held, and a ramp to standstill at the target. A move that starts
// against its direction, or too fast to stop before its target, first stops and then moves from there.
// Positions in the axis' units, times in seconds; each ramp is one planner record, so the motion page's
// preview and a simulated axis share their shape.

#include "motion/profileplanner.h"

#include <array>

namespace motion {

struct Ramps {
    float velocity = 0.0f; // at most, above 0
    float acceleration = 0.0f;
    float deceleration = 0.0f;
    float jerk = 0.0f;
};

struct Sample {
    double position = 0.0;
    double velocity = 0.0;
    double acceleration = 0.0;
};

class MoveProfile {
public:
    // To target from start at speed v0 (signed); false, the profile empty, for unusable ramps.
    bool PlanPosition(double start, double v0, double target, const Ramps& ramps);
    // To the speed velocity (signed), held without end.
    bool PlanVelocity(double start, double v0, double velocity, const Ramps& ramps);
    // To standstill with the deceleration and jerk.
    bool PlanStop(double start, double v0, const Ramps& ramps);

    Sample At(double t) const;
    // When the axis stands at the end; infinite for a held speed.
    double Duration() const { return m_duration; }
    bool Holds() const { return m_holds; }

    // The distance and time of one ramp between two speeds (at least 0) at a peak rate and jerk: the
    // rate is lowered where the change is too small to reach it.
    static double RampDistance(double from, double to, float rate, float jerk);

private:
    struct Piece {
        double t0 = 0.0, p0 = 0.0, duration = 0.0;
        double sign = 1.0;            // the direction the speeds of the piece count in
        bool ramp = false;            // a planner record, else a held speed
        double speed = 0.0;           // a held piece's speed
        profileplanner::Channel plan; // a ramp's speeds
    };
    void Clear(double start);
    // Appends the pieces that bring the axis from the end of the ones before to target.
    bool AppendPosition(double v0, double target, const Ramps& ramps);
    bool AddRamp(double sign, double from, double to, float rate, float jerk);
    void AddHold(double sign, double speed, double time);
    Sample PieceAt(const Piece& p, double t) const;
    double EndPosition() const;

    std::array<Piece, 5> m_pieces{};
    int m_count = 0;
    double m_rest = 0.0; // where the axis stands after the last piece
    double m_duration = 0.0;
    double m_end = 0.0; // the time the last piece ends
    bool m_holds = false;
};

} // namespace motion
