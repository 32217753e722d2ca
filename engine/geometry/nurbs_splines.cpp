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

namespace {

// A bound of the curve's second derivative from the homogeneous control
// points a[0 ... p] of a piece (moved so that the curve's points lie within
// reach of the origin) and the control points of its first and second
// derivatives d1[0 ... p - 1] and the differences of those; then the pieces
// of even parameter steps over length that keep the chords within
// tolerance: a chord over a step h strays at most h^2 / 8 times the bound.
struct DerivativeHulls {
    double pointFirst = 0.0, weightFirst = 0.0, pointSecond = 0.0, weightSecond = 0.0;
    double reach = 0.0, lightest = std::numeric_limits<double>::infinity();
};

std::uint64_t PiecesWithin(const DerivativeHulls& hulls, double length, double tolerance) {
    // C = H / W: C' = (H' - W' C) / W and C'' = (H'' - 2 W' C' - W'' C) / W,
    // with |C| <= reach and W >= the lightest weight.
    const double first = (hulls.pointFirst + hulls.weightFirst * hulls.reach) / hulls.lightest;
    const double second =
        (hulls.pointSecond + 2.0 * hulls.weightFirst * first + hulls.weightSecond * hulls.reach) /
        hulls.lightest;
    const double pieces = std::ceil(length * std::sqrt(second / (8.0 * tolerance)));
    if (!(pieces < 0x1p64)) return kMostCount;
    return pieces < 1.0 ? 1 : static_cast<std::uint64_t>(pieces);
}

// A rational Bezier piece of degree p over [from, to]: its homogeneous
// control points.
struct BezierPiece {
    std::array<Homogeneous, kMostSplineDegree + 1> h{};
    double from = 0.0, to = 0.0;
};

// The hulls of a Bezier piece: its derivatives' control points are
// p / length times the differences of its own.
DerivativeHulls BezierHulls(const BezierPiece& piece, std::size_t p) {
    DerivativeHulls hulls;
    const Homogeneous& o = piece.h[0];
    const double ox = o.x / o.w, oy = o.y / o.w, oz = o.z / o.w;
    std::array<Homogeneous, kMostSplineDegree + 1> a{};
    for (std::size_t r = 0; r <= p; ++r) {
        const Homogeneous& q = piece.h[r];
        a[r] = {q.x - q.w * ox, q.y - q.w * oy, q.z - q.w * oz, q.w};
        hulls.reach = std::fmax(hulls.reach, Length(a[r].x / q.w, a[r].y / q.w, a[r].z / q.w));
        hulls.lightest = std::fmin(hulls.lightest, q.w);
    }
    const double length = piece.to - piece.from;
    const double f1 = static_cast<double>(p) / length;
    std::array<Homogeneous, kMostSplineDegree> d1{};
    for (std::size_t r = 0; r < p; ++r) {
        d1[r] = {f1 * (a[r + 1].x - a[r].x), f1 * (a[r + 1].y - a[r].y), f1 * (a[r + 1].z - a[r].z),
                 f1 * (a[r + 1].w - a[r].w)};
        hulls.pointFirst = std::fmax(hulls.pointFirst, Length(d1[r].x, d1[r].y, d1[r].z));
        hulls.weightFirst = std::fmax(hulls.weightFirst, std::fabs(d1[r].w));
    }
    const double f2 = static_cast<double>(p - 1) / length;
    for (std::size_t r = 0; r + 1 < p; ++r) {
        hulls.pointSecond = std::fmax(
            hulls.pointSecond,
            f2 * Length(d1[r + 1].x - d1[r].x, d1[r + 1].y - d1[r].y, d1[r + 1].z - d1[r].z));
        hulls.weightSecond = std::fmax(hulls.weightSecond, f2 * std::fabs(d1[r + 1].w - d1[r].w));
    }
    return hulls;
}

// Splits a Bezier piece at the middle of its parameter (de Casteljau).
void SplitInHalves(const BezierPiece& piece, std::size_t p, BezierPiece& left, BezierPiece& right) {
    std::array<Homogeneous, kMostSplineDegree + 1> d = piece.h;
    const double middle = piece.from + (piece.to - piece.from) / 2.0;
    left.from = piece.from;
    left.to = right.from = middle;
    right.to = piece.to;
    left.h[0] = d[0];
    right.h[p] = d[p];
    for (std::size_t level = 1; level <= p; ++level) {
        for (std::size_t r = 0; r + level <= p; ++r) {
            d[r] = {(d[r].x + d[r + 1].x) / 2.0, (d[r].y + d[r + 1].y) / 2.0,
                    (d[r].z + d[r + 1].z) / 2.0, (d[r].w + d[r + 1].w) / 2.0};
        }
        left.h[level] = d[0];
        right.h[p - level] = d[p - level];
    }
}

}  // namespace

double StandardToKnot(double s, double scale, double spanStart, double spanEnd) {
    const double t = std::fmin(scale * s / ((1.0 - s) + scale * s), 1.0);
    return spanStart + (spanEnd - spanStart) * t;
}

namespace {

// A rational span whose weights differ runs through its parameter at very
// uneven speed, and one bound for the whole span asks for the step that its
// fastest part needs everywhere. Such a span is cut in halves, again and
// again while the halves' bounds ask for clearly fewer pieces than the
// whole's, each part then getting its own even steps.
struct Refinement {
    std::vector<SplinePart>& parts;
    std::uint64_t& count;
    std::uint64_t splitsLeft;
    std::size_t degree;
    double tolerance;
    // The span being cut, its ends in the parameter and the scale of its
    // standard form.
    std::size_t span;
    double spanStart, spanEnd, scale;
};

void Refine(Refinement& state, const BezierPiece& piece, std::uint64_t pieces, int depth) {
    constexpr int kMostDepth = 48;
    const std::size_t p = state.degree;
    if (pieces > 1 && depth < kMostDepth && state.splitsLeft > 0) {
        BezierPiece left, right;
        SplitInHalves(piece, p, left, right);
        if (left.from < left.to && right.from < right.to) {
            const std::uint64_t leftPieces =
                PiecesWithin(BezierHulls(left, p), left.to - left.from, state.tolerance);
            const std::uint64_t rightPieces =
                PiecesWithin(BezierHulls(right, p), right.to - right.from, state.tolerance);
            // Halves that save less than an eighth are not worth their cut.
            if (leftPieces < kMostCount / 2 && rightPieces < kMostCount / 2 &&
                leftPieces + rightPieces <= pieces - pieces / 8) {
                --state.splitsLeft;
                Refine(state, left, leftPieces, depth + 1);
                Refine(state, right, rightPieces, depth + 1);
                return;
            }
        }
    }
    SplinePart part;
    part.span = state.span;
    part.from = piece.from == 0.0
                    ? state.spanStart
                    : StandardToKnot(piece.from, state.scale, state.spanStart, state.spanEnd);
    part.to = piece.to == 1.0
                  ? state.spanEnd
                  : StandardToKnot(piece.to, state.scale, state.spanStart, state.spanEnd);
    part.pieces = pieces;
    part.standardFrom = piece.from;
    part.standardTo = piece.to;
    part.scale = state.scale;
    state.parts.push_back(part);
    state.count = SaturatingAdd(state.count, pieces);
}

}  // namespace

SplinePoints::SplinePoints(const SplineData& spline, double tolerance) : spline_(spline) {
    const auto p = static_cast<std::size_t>(spline.degree);
    const std::size_t n = spline.controlPoints.size();
    const std::vector<double>& u = spline.knots;
    count_ = 1;
    // Every span may be cut a few times, and a few dozen cuts more go to
    // wherever they are needed first.
    Refinement refinement{
        parts_, count_, 64 + 2 * static_cast<std::uint64_t>(n), p, tolerance, 0, 0.0, 0.0, 0.0};
    for (std::size_t span = p; span < n; ++span) {
        if (!(u[span] < u[span + 1])) continue;
        lastSpan_ = span;
        // The span's control points, moved so that the first lies at the
        // origin (the bounds below grow with the distance from it), in
        // homogeneous form.
        const Point3 origin = spline.controlPoints[span - p];
        std::array<Homogeneous, kMostSplineDegree + 1> a{};
        DerivativeHulls hulls;
        bool evenWeights = true;
        for (std::size_t r = 0; r <= p; ++r) {
            const std::size_t i = span - p + r;
            const Point3 q = spline.controlPoints[i];
            const double w = Weight(spline, i);
            const double x = q.x - origin.x, y = q.y - origin.y, z = q.z - origin.z;
            a[r] = {w * x, w * y, w * z, w};
            hulls.reach = std::fmax(hulls.reach, Length(x, y, z));
            hulls.lightest = std::fmin(hulls.lightest, w);
            evenWeights = evenWeights && w == Weight(spline, span - p);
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
        for (std::size_t r = 0; r < p; ++r) {
            hulls.pointFirst = std::fmax(hulls.pointFirst, Length(d1[r].x, d1[r].y, d1[r].z));
            hulls.weightFirst = std::fmax(hulls.weightFirst, std::fabs(d1[r].w));
        }
        for (std::size_t r = 0; r + 1 < p; ++r) {
            const std::size_t i = span - p + r;
            const double gap = u[i + p + 1] - u[i + 2];
            const double f = gap > 0.0 ? static_cast<double>(p - 1) / gap : 0.0;
            hulls.pointSecond = std::fmax(
                hulls.pointSecond,
                f * Length(d1[r + 1].x - d1[r].x, d1[r + 1].y - d1[r].y, d1[r + 1].z - d1[r].z));
            hulls.weightSecond =
                std::fmax(hulls.weightSecond, f * std::fabs(d1[r + 1].w - d1[r].w));
        }
        const std::uint64_t pieces = PiecesWithin(hulls, u[span + 1] - u[span], tolerance);
        if (evenWeights || pieces <= 1) {
            parts_.push_back({span, u[span], u[span + 1], pieces});
            count_ = SaturatingAdd(count_, pieces);
            continue;
        }
        // The span as a Bezier piece over [0, 1]: control point r is the
        // blossom of the span's start taken p - r times and its end r
        // times, which de Boor's algorithm gives with those parameters level
        // by level.
        BezierPiece bezier;
        bezier.from = 0.0;
        bezier.to = 1.0;
        for (std::size_t k = 0; k <= p; ++k) {
            std::array<Homogeneous, kMostSplineDegree + 1> d{};
            for (std::size_t r = 0; r <= p; ++r) {
                const std::size_t i = span - p + r;
                const Point3 q = spline.controlPoints[i];
                const double w = Weight(spline, i);
                d[r] = {w * q.x, w * q.y, w * q.z, w};
            }
            for (std::size_t level = 1; level <= p; ++level) {
                const double t = level <= p - k ? u[span] : u[span + 1];
                for (std::size_t r = p; r >= level; --r) {
                    const std::size_t i = span - p + r;
                    const double alpha = (t - u[i]) / (u[i + p + 1 - level] - u[i]);
                    d[r] = {(1.0 - alpha) * d[r - 1].x + alpha * d[r].x,
                            (1.0 - alpha) * d[r - 1].y + alpha * d[r].y,
                            (1.0 - alpha) * d[r - 1].z + alpha * d[r].z,
                            (1.0 - alpha) * d[r - 1].w + alpha * d[r].w};
                }
            }
            bezier.h[k] = d[p];
        }
        // Its standard form: the parameter s with t = c s / (1 - s + c s)
        // takes weight k to weight k times c^k, and a c near (w0 / wp)^(1/p)
        // brings the end weights together, which evens the curve's speed
        // out. A power of two keeps the weights exact.
        const int exponent = static_cast<int>(
            std::lround(static_cast<double>(std::ilogb(bezier.h[0].w) - std::ilogb(bezier.h[p].w)) /
                        static_cast<double>(p)));
        for (std::size_t k = 0; k <= p; ++k) {
            const int e = exponent * static_cast<int>(k);
            Homogeneous& h = bezier.h[k];
            h = {std::ldexp(h.x, e), std::ldexp(h.y, e), std::ldexp(h.z, e), std::ldexp(h.w, e)};
        }
        const std::size_t before = parts_.size();
        const std::uint64_t countBefore = count_;
        refinement.span = span;
        refinement.spanStart = u[span];
        refinement.spanEnd = u[span + 1];
        refinement.scale = std::ldexp(1.0, exponent);
        const std::uint64_t whole = PiecesWithin(BezierHulls(bezier, p), 1.0, tolerance);
        Refine(refinement, bezier, whole, 0);
        // Never more than the span's own bound asks for.
        if (count_ - countBefore >= pieces) {
            parts_.resize(before);
            parts_.push_back({span, u[span], u[span + 1], pieces});
            count_ = SaturatingAdd(countBefore, pieces);
        }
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
    const std::vector<double>& u = spline_.knots;
    std::size_t span = p;
    while (!(u[span] < u[span + 1])) ++span;
    // The curve passes through a control point where a knot is repeated
    // degree times: at the start of the first span whose knots
    // u(span - degree + 1) ... u(span) are all equal, through control point
    // span - degree, taken as it stands so that a clamped curve starts
    // exactly at its first control point.
    if (u[span - p + 1] == u[span]) return spline_.controlPoints[span - p];
    return Evaluate(span, u[span]);
}

Point3 SplinePoints::EndPoint() const {
    const auto p = static_cast<std::size_t>(spline_.degree);
    const std::vector<double>& u = spline_.knots;
    // Likewise at the end of the last span when u(span + 1) ... u(span +
    // degree) are all equal: control point span.
    if (u[lastSpan_ + 1] == u[lastSpan_ + p]) return spline_.controlPoints[lastSpan_];
    return Evaluate(lastSpan_, u[lastSpan_ + 1]);
}

}  // namespace vernolak
