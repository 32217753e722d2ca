// SPLINE entities as points: the NURBS curve of a degree, a knot vector,
// control points and weights, evaluated with de Boor's algorithm over the
// knot domain [u(degree), u(control count)] and cut into pieces short enough
// that the curve nowhere strays more than a tolerance from the chords
// between the points written.
#pragma once

#include <cstdint>
#include <vector>

#include "engine/geometry/transforms.h"

namespace vernolak {

// What a SPLINE entity holds, as read: degree (group 71), flags (70), knots
// (40), weights (41), control points (10/20/30), fit points (11/21/31).
struct SplineData {
    std::int32_t degree = 0;
    std::int32_t flags = 0;
    std::vector<double> knots;
    std::vector<double> weights;
    std::vector<Point3> controlPoints;
    std::vector<Point3> fitPoints;
};

enum class SplineForm {
    Curve,       // a readable NURBS curve
    FitPoints,   // fit points and no control points: written as they are
    Unreadable,  // passed over
};

// The highest degree evaluated; a higher one counts as unreadable, since each
// point costs the square of the degree.
inline constexpr std::int32_t kMostSplineDegree = 32;

// Curve when the degree is 1 ... kMostSplineDegree, there are more control
// points than the degree, the knots number control points + degree + 1 and
// never decrease, the domain is not empty, every weight (one per control
// point, or none for all 1) is above 0 and every number is finite.
SplineForm ClassifySpline(const SplineData& spline);

// The points of a readable curve: the first and last are the curve's ends
// (the end control points themselves where the knots are clamped), and
// within each knot span the points are evenly spaced in the parameter, as
// many as a bound of the curve's second derivative on that span asks for
// the tolerance: a chord over a parameter step h strays at most h^2 / 8
// times that bound from the curve.
class SplinePoints {
  public:
    // spline must be of the form Curve.
    SplinePoints(const SplineData& spline, double tolerance);

    // The number of points, saturating at the largest count.
    std::uint64_t Count() const { return count_; }

    // Calls emit(Point3) for every point in order.
    template <typename Emit>
    void ForEach(Emit&& emit) const {
        const std::int32_t p = spline_.degree;
        const std::size_t n = spline_.controlPoints.size();
        emit(StartPoint());
        for (std::size_t span = static_cast<std::size_t>(p); span < n; ++span) {
            const std::uint64_t pieces = pieces_[span - static_cast<std::size_t>(p)];
            if (pieces == 0) continue;
            const double a = spline_.knots[span];
            const double b = spline_.knots[span + 1];
            for (std::uint64_t m = 1; m < pieces; ++m) {
                const double fraction = static_cast<double>(m) / static_cast<double>(pieces);
                emit(Evaluate(span, a + (b - a) * fraction));
            }
            emit(span == lastSpan_ ? EndPoint() : Evaluate(span, b));
        }
    }

  private:
    Point3 Evaluate(std::size_t span, double u) const;
    Point3 StartPoint() const;
    Point3 EndPoint() const;

    const SplineData& spline_;
    std::vector<std::uint64_t> pieces_;  // per span from u(degree) on; 0 for an empty span
    std::size_t lastSpan_ = 0;
    std::uint64_t count_ = 0;
};

}  // namespace vernolak
