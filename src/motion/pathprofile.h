#pragma once
// An interpolated path of two or three axes: a straight line, an arc about a centre in the plane of the
// first two coordinates (with a straight rise of the third: a helix), or a circular arc through three points
// in space, travelled along the move profile of its length, so that the path speed follows the planner's
// ramps.

#include "motion/moveprofile.h"

#include <array>

namespace motion {

using Point = std::array<double, 3>;

class PathProfile {
public:
    // From start to end at speed v0 (along the path, at least 0); false for a path of no length.
    bool PlanLine(const Point& start, const Point& end, double v0, const Ramps& ramps);
    // The arc from start about centre to the angle of end (clockwise or not; end on start: a whole turn),
    // with turns whole turns more; false when end lies off the circle by more than tolerance, or the radius
    // is 0.
    bool PlanArc(const Point& start, const Point& end, const Point& centre, bool clockwise, double v0,
                 const Ramps& ramps, double tolerance, int turns = 0);
    // The arc from start through aux to end, in their plane; false for points on one line.
    bool PlanCircleThrough(const Point& start, const Point& aux, const Point& end, double v0,
                           const Ramps& ramps);

    // The point at time t, and its velocity.
    Point At(double t, Point* velocity = nullptr) const;
    double Duration() const { return m_move.Duration(); }
    // The unit direction the path starts in.
    Point StartDirection() const {
        Point d{};
        PointAt(0.0, &d);
        return d;
    }
    double Length() const { return m_length; }

private:
    // An arc about centre from start (along u at angle 0, toward v) over sweep, rising by rise.
    bool Plan(const Point& start, const Point& end, const Point& centre, const Point& u, const Point& v,
              double sweep, const Point& rise, double v0, const Ramps& ramps);
    Point PointAt(double s, Point* direction) const;

    Point m_start{}, m_end{}, m_centre{};
    Point m_u{}, m_v{}, m_rise{};
    bool m_arc = false;
    double m_radius = 0.0, m_sweep = 0.0;
    double m_length = 0.0;
    MoveProfile m_move; // the distance travelled along the path
};

} // namespace motion
