#include "motion/pathprofile.h"

#include <cmath>
#include <numbers>

namespace motion {

namespace {

double Distance(const Point& a, const Point& b) {
    return std::hypot(b[0] - a[0], b[1] - a[1], b[2] - a[2]);
}

} // namespace

bool PathProfile::PlanLine(const Point& start, const Point& end, double v0, const Ramps& ramps) {
    m_start = start;
    m_end = end;
    m_arc = false;
    m_length = Distance(start, end);
    return m_length > 0.0 && m_move.PlanPosition(0.0, std::max(v0, 0.0), m_length, ramps);
}

bool PathProfile::PlanArc(const Point& start, const Point& end, const Point& centre, bool clockwise,
                          double v0, const Ramps& ramps, double tolerance) {
    m_start = start;
    m_end = end;
    m_centre = centre;
    m_arc = true;
    m_radius = std::hypot(start[0] - centre[0], start[1] - centre[1]);
    const double endRadius = std::hypot(end[0] - centre[0], end[1] - centre[1]);
    if (!(m_radius > 0.0) || std::abs(endRadius - m_radius) > tolerance)
        return false;
    m_angle = std::atan2(start[1] - centre[1], start[0] - centre[0]);
    const double endAngle = std::atan2(end[1] - centre[1], end[0] - centre[0]);
    constexpr double kTurn = 2.0 * std::numbers::pi;
    // The way round from the start angle to the end angle, (0, one turn].
    double sweep = clockwise ? m_angle - endAngle : endAngle - m_angle;
    sweep = std::fmod(sweep + 2.0 * kTurn, kTurn);
    if (sweep < 1e-12)
        sweep = kTurn;
    m_sweep = clockwise ? -sweep : sweep;
    m_length = std::hypot(m_radius * sweep, end[2] - start[2]);
    return m_move.PlanPosition(0.0, std::max(v0, 0.0), m_length, ramps);
}

Point PathProfile::PointAt(double s, Point* direction) const {
    const double share = m_length > 0.0 ? s / m_length : 0.0;
    if (!m_arc) {
        Point p{};
        for (std::size_t i = 0; i < p.size(); ++i) {
            p[i] = m_start[i] + (m_end[i] - m_start[i]) * share;
            if (direction)
                (*direction)[i] = (m_end[i] - m_start[i]) / m_length;
        }
        return p;
    }
    const double a = m_angle + m_sweep * share;
    const double rise = m_end[2] - m_start[2];
    if (direction) {
        const double turn = m_sweep * m_radius / m_length;
        *direction = {-std::sin(a) * turn, std::cos(a) * turn, rise / m_length};
    }
    return {m_centre[0] + m_radius * std::cos(a), m_centre[1] + m_radius * std::sin(a),
            m_start[2] + rise * share};
}

Point PathProfile::At(double t, Point* velocity) const {
    const Sample s = m_move.At(t);
    Point direction{};
    // The end point exactly once the path is travelled.
    const Point p = t >= Duration() ? m_end : PointAt(s.position, &direction);
    if (velocity)
        for (std::size_t i = 0; i < direction.size(); ++i)
            (*velocity)[i] = direction[i] * s.velocity;
    return p;
}

} // namespace motion
