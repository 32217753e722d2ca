// SPLINE entities as points: the NURBS curve of a degree, a knot vector,
// control points and weights, evaluated with de Boor's algorithm over the
// knot domain [u(degree), u(control count)] and cut into pieces short enough
// that the curve nowhere strays more than a tolerance from the chords
// between the points written.
#pragma once

#include <cstddef>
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

// A stretch of a knot span, from < to in the parameter, cut into pieces:
// evenly spaced in the parameter itself, or for a part of a rational span
// whose weights differ (scale above 0) in the parameter s of the span's
// standard form, from standardFrom to standardTo (see StandardToKnot).
struct SplinePart {
    std::size_t span = 0;
    double from = 0.0, to = 0.0;
    std::uint64_t pieces = 0;
    double standardFrom = 0.0, standardTo = 0.0, scale = 0.0;
};

// The knot of the standard parameter s in [0, 1] of the span [spanStart,
// spanEnd]: t = scale s / (1 - s + scale s) of the span's own [0, 1].
double StandardToKnot(double s, double scale, double spanStart, double spanEnd);

// The points of a readable curve: the first and last are the curve's ends
// (a control point itself where the end knot is repeated degree times, as
// in a clamped curve), and within each knot span the points are evenly
// spaced in the parameter, as many as a bound of the curve's second
// derivative on that span asks for the tolerance: a chord over a parameter
// step h strays at most h^2 / 8 times that bound from the curve. A span of
// a rational curve whose weights differ is cut into parts, each with a
// bound and even steps of its own, where that takes clearly fewer points.
class SplinePoints {
  public:
    // spline must be of the form Curve.
    SplinePoints(const SplineData& spline, double tolerance);

    // The number of points, saturating at the largest count.
    std::uint64_t Count() const { return count_; }

    // Calls emit(Point3) for every point in order.
    template <typename Emit>
    void ForEach(Emit&& emit) const {
        emit(StartPoint());
        for (std::size_t k = 0; k < parts_.size(); ++k) {
            const SplinePart& part = parts_[k];
            const double a = part.from;
            const double b = part.to;
            for (std::uint64_t m = 1; m < part.pieces; ++m) {
                const double fraction = static_cast<double>(m) / static_cast<double>(part.pieces);
                if (part.scale > 0.0) {
                    const double s =
                        part.standardFrom + (part.standardTo - part.standardFrom) * fraction;
                    emit(Evaluate(part.span, StandardToKnot(s, part.scale, spline_.knots[part.span],
                                                            spline_.knots[part.span + 1])));
                } else {
                    emit(Evaluate(part.span, a + (b - a) * fraction));
                }
            }
            emit(k + 1 == parts_.size() ? EndPoint() : Evaluate(part.span, b));
        }
    }

  private:
    Point3 Evaluate(std::size_t span, double u) const;
    Point3 StartPoint() const;
    Point3 EndPoint() const;

    const SplineData& spline_;
    std::vector<SplinePart> parts_;  // in the order of the parameter
    std::size_t lastSpan_ = 0;
    std::uint64_t count_ = 0;
};

}  // namespace vernolak
