// Circles, arcs and ellipses as points along them. A circle or an arc lies
// in its own plane (its centre, start and end in the coordinates that its
// extrusion gives), an ellipse in world coordinates: centre, the end of its
// major axis relative to the centre, the ratio of its minor axis to its
// major one and the parameters where it starts and ends.
#pragma once

#include <cstdint>

#include "engine/geometry/transforms.h"

namespace vernolak {

enum class CurveKind : std::uint8_t { Circle, Arc, Ellipse };

struct CurveShape {
    CurveKind kind = CurveKind::Circle;
    Point3 center;
    double radius = 0.0;                      // circle, arc
    double startAngle = 0.0, endAngle = 0.0;  // arc, in degrees
    Point3 majorAxis;                         // ellipse
    double ratio = 1.0;                       // ellipse
    double startParameter = 0.0;              // ellipse, in radians
    double endParameter = 6.283185307179586;  // ellipse, in radians
    Point3 extrusion{0.0, 0.0, 1.0};
};

class CurvePoints {
  public:
    // The points of shape whose chords keep within tolerance of it (in the
    // units where they are written): circles and arcs cut into the fewest
    // equal parts of their angle, counter-clockwise, a circle from angle 0;
    // an ellipse into equal steps of its parameter, as few as its major
    // axis asks for. A shape with a radius or an axis of no length, a ratio
    // beyond (0, 1] or numbers that are not finite is unreadable.
    CurvePoints(const CurveShape& shape, double tolerance);

    bool Readable() const { return readable_; }
    // A whole circle or ellipse: its first point is written again to close it.
    bool Closed() const { return closed_; }
    // The points along the curve, 0 ... PointCount() - 1; an arc's last
    // point is its end, exactly. Saturates at the largest count.
    std::uint64_t PointCount() const { return points_; }
    // Point k in the shape's own coordinates (its plane for a circle or an
    // arc, world coordinates for an ellipse).
    Point3 PointAt(std::uint64_t k) const;

  private:
    Point3 AtAngle(double angle) const;

    CurveShape shape_;
    Point3 minorAxis_;
    double start_ = 0.0, sweep_ = 0.0, end_ = 0.0;
    std::uint64_t parts_ = 0, points_ = 0;
    bool readable_ = false, closed_ = false;
};

}  // namespace vernolak
