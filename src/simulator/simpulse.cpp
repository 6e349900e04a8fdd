#include "simpulse.h"

#include <algorithm>
#include <cmath>

namespace Sim {

namespace {

// While a ramp runs the speed is stepped at least this often; a steady speed runs in one step.
constexpr double kRampStepS = 0.0005;

} // namespace

void PulseOutput::Start(PulseMove move) {
    m_move = std::move(move);
    m_left = 0;
    for (const PulseSegment& s : m_move.segments)
        m_left += std::max<std::int64_t>(s.pulses, 0);
    m_segment = 0;
    m_segmentLeft = m_move.segments.empty() ? 0 : m_move.segments[0].pulses;
    m_hz = m_move.riseHzPerS > 0     ? m_move.startHz
           : m_move.segments.empty() ? 0
                                     : m_move.segments[0].frequency;
    m_fraction = 0;
    m_given = 0;
    m_done = false;
    m_stopping = false;
    m_busy = !m_move.segments.empty() && (m_move.endless || m_left > 0);
    m_done = !m_busy;
}

void PulseOutput::Stop(bool decelerate) {
    if (!m_busy)
        return;
    if (decelerate && m_move.fallHzPerS > 0 && m_hz > m_move.startHz) {
        m_stopping = true;
        return;
    }
    m_busy = false;
    m_hz = 0;
}

void PulseOutput::Complete() {
    m_busy = false;
    m_done = true;
    m_hz = 0;
}

void PulseOutput::Finish(std::int64_t pulses) {
    if (!m_busy || m_stopping)
        return;
    m_move.endless = false;
    m_segment = m_move.segments.size() - 1;
    m_left = m_segmentLeft = std::max<std::int64_t>(pulses, 1);
    m_fraction = 0;
}

void PulseOutput::SetFrequency(double hz) {
    if (m_busy && !m_stopping && m_segment < m_move.segments.size())
        m_move.segments[m_segment].frequency = hz;
}

std::int64_t PulseOutput::Advance(std::uint32_t elapsedUs) {
    std::int64_t whole = 0;
    for (double left = elapsedUs * 1e-6; left > 1e-12 && m_busy;)
        left -= Run(left, whole);
    m_given += whole;
    const std::int64_t signedPulses = m_move.reverse ? -whole : whole;
    position += signedPulses;
    return signedPulses;
}

double PulseOutput::Run(double dtS, std::int64_t& pulses) {
    const PulseSegment& segment = m_move.segments[m_segment];
    const bool last = m_segment + 1 == m_move.segments.size();
    // The common case in one step: a steady speed that runs on past this advance.
    if (m_hz == segment.frequency && !m_stopping && last && m_move.endless) {
        const double total = m_fraction + m_hz * dtS;
        const auto counted = std::int64_t(total);
        m_fraction = total - double(counted);
        pulses += counted;
        return dtS;
    }
    const double left = last && m_move.endless ? INFINITY : double(m_left) - m_fraction;
    // The speed to head for: the segment's, or the start speed once the rest is what the fall ramp needs.
    double target = m_stopping ? m_move.startHz : segment.frequency;
    const double fall = m_move.fallHzPerS;
    const double brake = fall > 0 ? (m_hz * m_hz - m_move.startHz * m_move.startHz) / (2 * fall) : 0;
    if (fall > 0 && left <= brake + 1e-9)
        target = m_move.startHz;
    const double rate = target > m_hz ? m_move.riseHzPerS : fall;
    double step = dtS;
    double hz = target;
    if (rate > 0 && std::abs(target - m_hz) > 1e-9) {
        step = std::min(dtS, kRampStepS);
        hz = target > m_hz ? std::min(target, m_hz + rate * step) : std::max(target, m_hz - rate * step);
    } else if (fall > 0 && !std::isinf(left) && target > m_move.startHz && m_hz > 0) {
        // At a steady speed up to where the fall ramp has to start.
        step = std::min(dtS, std::max((left - brake) / m_hz, kRampStepS));
    }
    // A move that ends at no speed still gives its last pulses at the smallest speed of its ramp.
    const double floorHz = std::max(1.0, std::min(segment.frequency, 0.01 * segment.frequency));
    const double average = std::max((m_hz + hz) / 2, m_move.riseHzPerS > 0 || fall > 0 ? floorHz : 0.0);
    double given = average * step;
    double took = step;
    if (given >= left) {
        took = average > 0 ? left / average : step;
        given = left;
    }
    m_hz = hz;
    // Whole pulses are counted; the part of one begun waits for the next step.
    const double total = m_fraction + given;
    const auto counted = std::int64_t(std::floor(total + 1e-9));
    m_fraction = std::max(0.0, total - double(counted));
    pulses += counted;
    if (m_stopping && hz <= m_move.startHz + 1e-9) {
        m_busy = false;
        m_hz = 0;
        return took;
    }
    if (!std::isinf(left)) {
        m_left -= counted;
        m_segmentLeft -= counted;
        if (m_left <= 0) {
            m_busy = false;
            m_done = true;
            m_hz = 0;
            return took;
        }
        while (m_segmentLeft <= 0 && m_segment + 1 < m_move.segments.size())
            m_segmentLeft += m_move.segments[++m_segment].pulses;
    }
    return took;
}

} // namespace Sim
