#include "engine/geometry/nurbs_splines.h"

#include <algorithm>
#include <array>
#include <cmath>
#include <limits>

namespace vernolak {
namespace {

constexpr std::uint64_t kMostCount = std::numeric_limits<std::uint64_t>::max();

std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > kMostCount - b ? kMostCount : a + b;
}

// A control point in homogeneous form: the weighted point and its weight.
struct Homogeneous {
    double x, y, z, w;
};

double Weight(const SplineData& spline, std::size_t i) {
    return spline.weights.empty() ? 1.0 : spline.weights[i];
}

bool Finite(Point3 p) { return std::isfinite(p.x) && std::isfinite(p.y) && std::isfinite(p.z); }

double Length(double x, double y, double z) { return std::sqrt(x * x + y * y + z * z); }

}  // namespace

SplineForm ClassifySpline(const SplineData& spline) {
    const std::size_t n = spline.controlPoints.size();
    if (n == 0) {
        if (spline.fitPoints.empty()) return SplineForm::Unreadable;
        return std::all_of(spline.fitPoints.begin(), spline.fitPoints.end(), Finite)
                   ? SplineForm::FitPoints
                   : SplineForm::Unreadable;
    }
    const std::int32_t p = spline.degree;
    if (p < 1 || p > kMostSplineDegree) return SplineForm::Unreadable;
    const auto degree = static_cast<std::size_t>(p);
    if (n <= degree || spline.knots.size() != n + degree + 1) return SplineForm::Unreadable;
    if (!spline.weights.empty() && spline.weights.size() != n) return SplineForm::Unreadable;
    for (const double w : spline.weights) {
        if (!(w > 0.0) || !std::isfinite(w)) return SplineForm::Unreadable;
    }
    for (std::size_t i = 0; i < spline.knots.size(); ++i) {
        if (!std::isfinite(spline.knots[i])) return SplineForm::Unreadable;
        if (i > 0 && spline.knots[i] < spline.knots[i - 1]) return SplineForm::Unreadable;
    }
    if (!(spline.knots[degree] < spline.knots[n])) return SplineForm::Unreadable;
    if (!std::all_of(spline.controlPoints.begin(), spline.controlPoints.end(), Finite)) {
        return SplineForm::Unreadable;
    }
    return SplineForm::Curve;
}

SplinePoints::SplinePoints(const SplineData& spline, double tolerance) : spline_(spline) {
    const auto p = static_cast<std::size_t>(spline.degree);
    const std::size_t n = spline.controlPoints.size();
    const std::vector<double>& u = spline.knots;
    pieces_.assign(n - p, 0);
    count_ = 1;
    for (std::size_t span = p; span < n; ++span) {
        if (!(u[span] < u[span + 1])) continue;
        lastSpan_ = span;
        // The span's control points, moved so that the first lies at the
        // origin (the bounds below grow with the distance from it), in
        // homogeneous form.
        const Point3 origin = spline.controlPoints[span - p];
        std::array<Homogeneous, kMostSplineDegree + 1> a{};
        double reach = 0.0;  // the farthest moved control point: bounds the curve
        double lightest = std::numeric_limits<double>::infinity();
        for (std::size_t r = 0; r <= p; ++r) {
            const std::size_t i = span - p + r;
            const Point3 q = spline.controlPoints[i];
            const double w = Weight(spline, i);
            const double x = q.x - origin.x, y = q.y - origin.y, z = q.z - origin.z;
            a[r] = {w * x, w * y, w * z, w};
            reach = std::fmax(reach, Length(x, y, z));
            lightest = std::fmin(lightest, w);
        }
        // The control points of the first and second derivatives on this
        // span (B-splines of degree p - 1 and p - 2), whose convex hulls hold
        // the derivatives; a term over a zero knot difference belongs to a
        // basis function that is zero everywhere.
        std::array<Homogeneous, kMostSplineDegree> d1{};
        for (std::size_t r = 0; r < p; ++r) {
            const std::size_t i = span - p + r;
            const double gap = u[i + p + 1] - u[i + 1];
            const double f = gap > 0.0 ? static_cast<double>(p) / gap : 0.0;
            d1[r] = {f * (a[r + 1].x - a[r].x), f * (a[r + 1].y - a[r].y),
                     f * (a[r + 1].z - a[r].z), f * (a[r + 1].w - a[r].w)};
        }
        double pointFirst = 0.0, weightFirst = 0.0, pointSecond = 0.0, weightSecond = 0.0;
        for (std::size_t r = 0; r < p; ++r) {
            pointFirst = std::fmax(pointFirst, Length(d1[r].x, d1[r].y, d1[r].z));
            weightFirst = std::fmax(weightFirst, std::fabs(d1[r].w));
        }
        for (std::size_t r = 0; r + 1 < p; ++r) {
            const std::size_t i = span - p + r;
            const double gap = u[i + p + 1] - u[i + 2];
            const double f = gap > 0.0 ? static_cast<double>(p - 1) / gap : 0.0;
            pointSecond = std::fmax(
                pointSecond,
                f * Length(d1[r + 1].x - d1[r].x, d1[r + 1].y - d1[r].y, d1[r + 1].z - d1[r].z));
            weightSecond = std::fmax(weightSecond, f * std::fabs(d1[r + 1].w - d1[r].w));
        }
        // C = H / W: C' = (H' - W' C) / W and C'' = (H'' - 2 W' C' - W'' C) / W,
        // with |C| <= reach and W >= the lightest weight on the span.
        const double first = (pointFirst + weightFirst * reach) / lightest;
        const double second =
            (pointSecond + 2.0 * weightFirst * first + weightSecond * reach) / lightest;
        const double pieces =
            std::ceil((u[span + 1] - u[span]) * std::sqrt(second / (8.0 * tolerance)));
        std::uint64_t count = kMostCount;
        if (pieces < 0x1p64) count = pieces < 1.0 ? 1 : static_cast<std::uint64_t>(pieces);
        pieces_[span - p] = count;
        count_ = SaturatingAdd(count_, count);
    }
}

Point3 SplinePoints::Evaluate(std::size_t span, double u) const {
    const auto p = static_cast<std::size_t>(spline_.degree);
    const std::vector<double>& knots = spline_.knots;
    std::array<Homogeneous, kMostSplineDegree + 1> d{};
    for (std::size_t r = 0; r <= p; ++r) {
        const std::size_t i = span - p + r;
        const Point3 q = spline_.controlPoints[i];
        const double w = Weight(spline_, i);
        d[r] = {w * q.x, w * q.y, w * q.z, w};
    }
    // de Boor's algorithm on the homogeneous points.
    for (std::size_t level = 1; level <= p; ++level) {
        for (std::size_t r = p; r >= level; --r) {
            const std::size_t i = span - p + r;
            const double alpha = (u - knots[i]) / (knots[i + p + 1 - level] - knots[i]);
            d[r] = {(1.0 - alpha) * d[r - 1].x + alpha * d[r].x,
                    (1.0 - alpha) * d[r - 1].y + alpha * d[r].y,
                    (1.0 - alpha) * d[r - 1].z + alpha * d[r].z,
                    (1.0 - alpha) * d[r - 1].w + alpha * d[r].w};
        }
    }
    const Homogeneous h = d[p];
    if (spline_.weights.empty()) return {h.x, h.y, h.z};
    return {h.x / h.w, h.y / h.w, h.z / h.w};
}

Point3 SplinePoints::StartPoint() const {
    const auto p = static_cast<std::size_t>(spline_.degree);
    // Knots 1 ... degree all equal: the curve starts at the first control point.
    if (spline_.knots[1] == spline_.knots[p]) return spline_.controlPoints.front();
    for (std::size_t span = p;; ++span) {
        if (spline_.knots[span] < spline_.knots[span + 1]) return Evaluate(span, spline_.knots[p]);
    }
}

Point3 SplinePoints::EndPoint() const {
    const auto p = static_cast<std::size_t>(spline_.degree);
    const std::size_t n = spline_.controlPoints.size();
    if (spline_.knots[n] == spline_.knots[n + p - 1]) return spline_.controlPoints.back();
    return Evaluate(lastSpan_, spline_.knots[n]);
}

}  // namespace vernolak
