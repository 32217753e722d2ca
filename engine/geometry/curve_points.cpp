#include "engine/geometry/curve_points.h"

#include <cmath>
#include <limits>

#include "engine/geometry/bulge_arcs.h"
#include "engine/numbers/portable_math.h"

namespace vernolak {
namespace {

constexpr double kTurn = 6.283185307179586;
constexpr double kDegree = 0.017453292519943295;

bool Finite(Point3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

// An angle in degrees as radians in [0, 2 pi): whole turns come off in
// degrees, exactly, so that large angles keep their digits.
double RadiansOfDegrees(double degrees) {
    double reduced = std::fmod(degrees, 360.0);
    if (reduced < 0.0) reduced += 360.0;
    if (reduced >= 360.0) reduced = 0.0;
    return reduced * kDegree;
}

}  // namespace

CurvePoints::CurvePoints(const CurveShape& shape, double tolerance) : shape_(shape) {
    double radius = 0.0;
    switch (shape.kind) {
        case CurveKind::Circle:
        case CurveKind::Arc: {
            radius = shape.radius;
            if (!(radius > 0.0) || !std::isfinite(radius) || !Finite(shape.center)) return;
            if (shape.kind == CurveKind::Circle) {
                start_ = 0.0;
                sweep_ = kTurn;
                closed_ = true;
                break;
            }
            if (!std::isfinite(shape.startAngle) || !std::isfinite(shape.endAngle)) return;
            // The sweep goes counter-clockwise from start to end, in degrees
            // first; an end equal to its start sweeps nothing.
            double degrees = 0.0;
            if (shape.startAngle != shape.endAngle) {
                degrees = std::fmod(shape.endAngle, 360.0) - std::fmod(shape.startAngle, 360.0);
                degrees = std::fmod(degrees, 360.0);
                if (degrees <= 0.0) degrees += 360.0;
            }
            start_ = RadiansOfDegrees(shape.startAngle);
            end_ = RadiansOfDegrees(shape.endAngle);
            sweep_ = degrees * kDegree;
            break;
        }
        case CurveKind::Ellipse: {
            const Point3& a = shape.majorAxis;
            const Point3& n = shape.extrusion;
            radius = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
            if (!(radius > 0.0) || !std::isfinite(radius) || !Finite(shape.center) ||
                !(shape.ratio > 0.0) || !(shape.ratio <= 1.0) ||
                !std::isfinite(shape.startParameter) || !std::isfinite(shape.endParameter)) {
                return;
            }
            // The minor axis: square to the extrusion and the major axis, its
            // length the major one's times the ratio (an extrusion that does
            // not stand square on the major axis still gives its side).
            const Point3 side{n.y * a.z - n.z * a.y, n.z * a.x - n.x * a.z, n.x * a.y - n.y * a.x};
            const double sideLength =
                std::sqrt(side.x * side.x + side.y * side.y + side.z * side.z);
            if (!(sideLength > 0.0) || !std::isfinite(sideLength)) return;
            const double scale = shape.ratio * radius / sideLength;
            minorAxis_ = {side.x * scale, side.y * scale, side.z * scale};
            if (!Finite(minorAxis_)) return;
            double sweep = 0.0;
            if (shape.startParameter != shape.endParameter) {
                sweep = std::fmod(shape.endParameter - shape.startParameter, kTurn);
                if (sweep <= 0.0) sweep += kTurn;
            }
            start_ = shape.startParameter;
            end_ = shape.endParameter;
            sweep_ = sweep;
            // A sweep within a few units in the last place of a whole turn
            // is the whole ellipse, on either side of it: 2 pi as written
            // with 15 digits (6.28318530717959) lies just past a turn and
            // leaves a sweep of almost nothing.
            closed_ = kTurn - sweep_ <= 1e-12 || sweep_ <= 1e-12;
            if (closed_) sweep_ = kTurn;
            break;
        }
    }
    // An ellipse is an affine image of its major axis' circle: a chord over
    // a step of its parameter strays at most as far as that circle's does.
    parts_ = ArcSegmentCount(sweep_, radius, tolerance);
    if (closed_ && parts_ < 3) parts_ = 3;
    points_ = closed_ ? parts_
                      : (parts_ == std::numeric_limits<std::uint64_t>::max() ? parts_ : parts_ + 1);
    readable_ = true;
}

Point3 CurvePoints::AtAngle(double angle) const {
    const double c = PortableCos(angle);
    const double s = PortableSin(angle);
    const Point3& o = shape_.center;
    if (shape_.kind != CurveKind::Ellipse) {
        return {o.x + shape_.radius * c, o.y + shape_.radius * s, o.z};
    }
    const Point3& a = shape_.majorAxis;
    const Point3& b = minorAxis_;
    return {o.x + a.x * c + b.x * s, o.y + a.y * c + b.y * s, o.z + a.z * c + b.z * s};
}

Point3 CurvePoints::PointAt(std::uint64_t k) const {
    if (!closed_ && k + 1 == points_) return AtAngle(end_);
    if (k == 0) return AtAngle(start_);
    const double fraction = static_cast<double>(k) / static_cast<double>(parts_);
    return AtAngle(start_ + sweep_ * fraction);
}

}  // namespace vernolak
