// The arc that a bulge (group 42 of a vertex) makes of the segment to the
// next vertex, as points on it: the bulge is the tangent of a quarter of the
// arc's angle, positive counter-clockwise. Worked out in the polyline's own
// plane (X and Y; Z goes evenly from one vertex to the other).
#pragma once

#include <cstdint>

#include "engine/geometry/transforms.h"

namespace vernolak {

class BulgeArc {
  public:
    // The arc from start to end; a straight segment (no points) for a bulge
    // of zero, a segment of no length, or values that are not finite.
    BulgeArc(Point3 start, Point3 end, double bulge, double tolerance);

    // How many points lie between the two vertices: the arc is cut into the
    // fewest equal parts whose chords stay within the tolerance of the arc.
    // Saturates at the largest count for a tolerance too fine for the
    // numbers.
    std::uint64_t PointCount() const { return points_; }

    // Point k of 1 ... PointCount(), evenly spaced by angle from start.
    Point3 PointAt(std::uint64_t k) const;

  private:
    Point3 start_, end_;
    double centerX_ = 0.0, centerY_ = 0.0, radius_ = 0.0;
    double startAngle_ = 0.0, sweep_ = 0.0;
    std::uint64_t points_ = 0;
};

// The parts of an arc of angle sweep (radians) and radius whose chords keep
// within tolerance of it, at least 1; saturates at the largest count.
std::uint64_t ArcSegmentCount(double sweep, double radius, double tolerance);

}  // namespace vernolak
