#include "motion/pathprofile.h"

#include <cmath>
#include <numbers>

namespace motion {

namespace {

constexpr double kTurn = 2.0 * std::numbers::pi;

Point Minus(const Point& a, const Point& b) {
    return {a[0] - b[0], a[1] - b[1], a[2] - b[2]};
}
Point Plus(const Point& a, const Point& b) {
    return {a[0] + b[0], a[1] + b[1], a[2] + b[2]};
}
Point Times(const Point& a, double k) {
    return {a[0] * k, a[1] * k, a[2] * k};
}
double Dot(const Point& a, const Point& b) {
    return a[0] * b[0] + a[1] * b[1] + a[2] * b[2];
}
Point Cross(const Point& a, const Point& b) {
    return {a[1] * b[2] - a[2] * b[1], a[2] * b[0] - a[0] * b[2], a[0] * b[1] - a[1] * b[0]};
}
double Norm(const Point& a) {
    return std::sqrt(Dot(a, a));
}

// The angle of p about the centre in the plane of u and v, in (0, one turn]: 0 comes out as a whole turn.
double AngleOf(const Point& p, const Point& centre, const Point& u, const Point& v) {
    const Point d = Minus(p, centre);
    const double a = std::fmod(std::atan2(Dot(d, v), Dot(d, u)) + kTurn, kTurn);
    return a < 1e-12 ? kTurn : a;
}

} // namespace

bool PathProfile::PlanLine(const Point& start, const Point& end, double v0, const Ramps& ramps) {
    m_start = start;
    m_end = end;
    m_arc = false;
    m_length = Norm(Minus(end, start));
    return m_length > 0.0 && m_move.PlanPosition(0.0, std::max(v0, 0.0), m_length, ramps);
}

bool PathProfile::PlanArc(const Point& start, const Point& end, const Point& centre, bool clockwise,
                          double v0, const Ramps& ramps, double tolerance, int turns) {
    // In the plane of the first two coordinates, through the start's height; the third rises straight.
    const Point c{centre[0], centre[1], start[2]};
    const double radius = std::hypot(start[0] - c[0], start[1] - c[1]);
    const double endRadius = std::hypot(end[0] - c[0], end[1] - c[1]);
    if (!(radius > 0.0) || std::abs(endRadius - radius) > tolerance || turns < 0)
        return false;
    const Point u{(start[0] - c[0]) / radius, (start[1] - c[1]) / radius, 0.0};
    // Counter-clockwise seen from above the plane; clockwise the other way round.
    const Point v = clockwise ? Point{u[1], -u[0], 0.0} : Point{-u[1], u[0], 0.0};
    const Point planarEnd{end[0], end[1], start[2]};
    return Plan(start, end, c, u, v, AngleOf(planarEnd, c, u, v) + turns * kTurn,
                {0.0, 0.0, end[2] - start[2]}, v0, ramps);
}

bool PathProfile::PlanCircleThrough(const Point& start, const Point& aux, const Point& end, double v0,
                                    const Ramps& ramps) {
    const Point ab = Minus(aux, start), ac = Minus(end, start);
    const Point n = Cross(ab, ac);
    const double nn = Dot(n, n);
    // Three points on one line, or two of them the same, give no circle.
    if (!(nn > 1e-18 * Dot(ab, ab) * Dot(ac, ac)) || nn == 0.0)
        return false;
    const Point c = Plus(
        start, Times(Plus(Times(Cross(n, ab), Dot(ac, ac)), Times(Cross(ac, n), Dot(ab, ab))), 0.5 / nn));
    const double radius = Norm(Minus(start, c));
    const Point u = Times(Minus(start, c), 1.0 / radius);
    // The way from the start through the auxiliary point to the end.
    const Point v = Cross(Times(n, 1.0 / std::sqrt(nn)), u);
    return Plan(start, end, c, u, v, AngleOf(end, c, u, v), {0.0, 0.0, 0.0}, v0, ramps);
}

bool PathProfile::Plan(const Point& start, const Point& end, const Point& centre, const Point& u,
                       const Point& v, double sweep, const Point& rise, double v0, const Ramps& ramps) {
    m_start = start;
    m_end = end;
    m_centre = centre;
    m_u = u;
    m_v = v;
    m_rise = rise;
    m_arc = true;
    m_radius = Norm(Minus(start, centre));
    m_sweep = sweep;
    m_length = std::hypot(m_radius * sweep, Norm(rise));
    return m_move.PlanPosition(0.0, std::max(v0, 0.0), m_length, ramps);
}

Point PathProfile::PointAt(double s, Point* direction) const {
    const double share = m_length > 0.0 ? s / m_length : 0.0;
    if (!m_arc) {
        if (direction)
            *direction = Times(Minus(m_end, m_start), 1.0 / m_length);
        return Plus(m_start, Times(Minus(m_end, m_start), share));
    }
    const double a = m_sweep * share;
    const Point radial = Plus(Times(m_u, std::cos(a)), Times(m_v, std::sin(a)));
    if (direction) {
        const Point tangent = Plus(Times(m_u, -std::sin(a)), Times(m_v, std::cos(a)));
        *direction = Times(Plus(Times(tangent, m_radius * m_sweep), m_rise), 1.0 / m_length);
    }
    return Plus(Plus(m_centre, Times(radial, m_radius)), Times(m_rise, share));
}

Point PathProfile::At(double t, Point* velocity) const {
    const Sample s = m_move.At(t);
    Point direction{};
    // The end point exactly once the path is travelled.
    const Point p = t >= Duration() ? m_end : PointAt(s.position, &direction);
    if (velocity)
        *velocity = Times(direction, s.velocity);
    return p;
}

} // namespace motion
