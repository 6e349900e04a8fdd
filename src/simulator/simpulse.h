#pragma once
// One simulated pulse output: a train of pulses whose frequency ramps between the speeds of its segments,
// advanced with the controller clock, counting its pulses to the end of its last segment.

#include <cstdint>
#include <vector>

namespace Sim {

struct PulseSegment {
    double frequency = 0;    // Hz, the speed the segment runs at
    std::int64_t pulses = 0; // the segment's share of the move, its ramp to its speed included
};

// What an instruction asks of an output.
struct PulseMove {
    std::vector<PulseSegment> segments;
    bool endless = false;  // the last segment runs until stopped (PLSV, a count of 0 for PLSY)
    double startHz = 0;    // the speed a move starts and ends at
    double riseHzPerS = 0; // ramps; 0 changes the speed at once
    double fallHzPerS = 0;
    bool reverse = false; // the position counts down
};

class PulseOutput {
public:
    void Start(PulseMove move);
    // Ends the move at once (decelerate false) or on the fall ramp.
    void Stop(bool decelerate);
    // Ends the move at once where it stands, as one that reached its target (a home found).
    void Complete();
    // Ends the move pulses after where it stands, an endless one too (the interrupt positioning).
    void Finish(std::int64_t pulses);
    // Changes the running segment's speed (PLSY, PLSV, DRISV).
    void SetFrequency(double hz);
    // Advances by elapsedUs; returns the pulses given in that time (negative in reverse).
    std::int64_t Advance(std::uint32_t elapsedUs);

    bool Busy() const { return m_busy; }
    bool Done() const { return m_done; }
    bool Reverse() const { return m_move.reverse; }
    double Frequency() const { return m_busy ? m_hz : 0; }
    std::int64_t Given() const { return m_given; } // pulses of the move so far
    std::int64_t position = 0;                     // pulses, counted up forward and down in reverse
    std::uint32_t owner = UINT32_MAX;              // the instruction use that drives it

private:
    // Runs dtS seconds at most; returns the time it took (less when the move ended).
    double Run(double dtS, std::int64_t& pulses);

    PulseMove m_move;
    std::size_t m_segment = 0;
    std::int64_t m_segmentLeft = 0; // pulses left in the running segment
    std::int64_t m_left = 0;        // pulses left in the move
    double m_hz = 0;
    double m_fraction = 0; // the part of a pulse begun
    std::int64_t m_given = 0;
    bool m_busy = false;
    bool m_done = false;
    bool m_stopping = false;
};

} // namespace Sim
