// Circles, arcs and ellipses as points: every point on its curve, every
// chord within the tolerance of it, the ends of an arc exact, the sense of
// turning counter-clockwise, and numbers that make no curve refused.
#include "engine/geometry/curve_points.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>
#include <numbers>

namespace vernolak {
namespace {

constexpr double kPi = std::numbers::pi;

CurveShape Circle(double radius) {
    CurveShape shape;
    shape.kind = CurveKind::Circle;
    shape.center = {3.0, -2.0, 7.0};
    shape.radius = radius;
    return shape;
}

CurveShape Arc(double radius, double start, double end) {
    CurveShape shape = Circle(radius);
    shape.kind = CurveKind::Arc;
    shape.startAngle = start;
    shape.endAngle = end;
    return shape;
}

CurveShape Ellipse(double ratio, double start, double end) {
    CurveShape shape;
    shape.kind = CurveKind::Ellipse;
    shape.center = {1.0, 2.0, 3.0};
    shape.majorAxis = {0.0, 8.0, 6.0};  // length 10, out of the XY plane
    shape.extrusion = {1.0, 0.0, 0.0};
    shape.ratio = ratio;
    shape.startParameter = start;
    shape.endParameter = end;
    return shape;
}

// The distance of p from the centre in the circle's plane, and its angle.
double Radius(const CurveShape& s, Point3 p) {
    return std::hypot(p.x - s.center.x, p.y - s.center.y);
}
double AngleOf(const CurveShape& s, Point3 p) {
    return std::atan2(p.y - s.center.y, p.x - s.center.x);
}

TEST(CurvePoints, CirclesAndArcsAreTheFewestEvenPartsWithinTheTolerance) {
    struct Case {
        CurveShape shape;
        double tolerance;
        double sweepDegrees;
    };
    const Case cases[] = {
        {Circle(5.0), 0.5, 360.0},         {Circle(1000.0), 0.01, 360.0},
        {Arc(10.0, 30, 120), 0.1, 90.0},   {Arc(10.0, 350, 10), 0.001, 20.0},
        {Arc(4.0, -90, 1e15), 0.05, 10.0},  // 1e15 degrees is 280
        {Arc(2.0, 10, 10.5), 1.0, 0.5},
    };
    for (const Case& c : cases) {
        const CurvePoints curve(c.shape, c.tolerance);
        ASSERT_TRUE(curve.Readable());
        const bool whole = c.shape.kind == CurveKind::Circle;
        EXPECT_EQ(curve.Closed(), whole);
        const std::uint64_t parts = whole ? curve.PointCount() : curve.PointCount() - 1;
        const double r = c.shape.radius;
        const double step = c.sweepDegrees * kPi / 180.0 / static_cast<double>(parts);
        // Within the tolerance, and one part fewer would not be.
        EXPECT_LE(r * (1.0 - std::cos(step / 2.0)), c.tolerance * (1.0 + 1e-12));
        if (parts > 1) {
            const double wider = c.sweepDegrees * kPi / 180.0 / static_cast<double>(parts - 1);
            EXPECT_GT(r * (1.0 - std::cos(wider / 2.0)), c.tolerance);
        }
        for (std::uint64_t k = 0; k < curve.PointCount(); ++k) {
            const Point3 p = curve.PointAt(k);
            EXPECT_NEAR(Radius(c.shape, p), r, 1e-12 * r);
            EXPECT_EQ(p.z, c.shape.center.z);
            if (k == 0) continue;
            // Counter-clockwise, each step the same angle.
            const double turn = std::remainder(
                AngleOf(c.shape, p) - AngleOf(c.shape, curve.PointAt(k - 1)), 2.0 * kPi);
            EXPECT_NEAR(turn, step, 1e-9);
        }
    }
}

TEST(CurvePoints, ACircleStartsAtAngleZeroAndAnArcsEndsAreExact) {
    const CurvePoints circle(Circle(5.0), 0.01);
    EXPECT_EQ(circle.PointAt(0).x, 8.0);
    EXPECT_EQ(circle.PointAt(0).y, -2.0);

    // The ends are those of the angles as written, whatever the parts.
    const CurveShape arc = Arc(10.0, 90.0, 180.0);
    const CurvePoints points(arc, 0.01);
    const Point3 first = points.PointAt(0);
    const Point3 last = points.PointAt(points.PointCount() - 1);
    EXPECT_NEAR(first.x, 3.0, 1e-14);
    EXPECT_EQ(first.y, 8.0);
    EXPECT_EQ(last.x, -7.0);
    EXPECT_NEAR(last.y, -2.0, 1e-14);
}

TEST(CurvePoints, EllipsesKeepTheirChordsWithinTheTolerance) {
    struct Case {
        double ratio, start, end, tolerance;
        bool closed;
    };
    const Case cases[] = {
        {0.5, 0.0, 2.0 * kPi, 0.01, true},
        {1.0, 0.0, 2.0 * kPi, 0.1, true},
        {0.05, 1.0, 2.5, 0.001, false},
        {0.3, 5.0, 1.0, 0.02, false},  // across parameter 0
        // 2 pi as CAD programs write it, a hair past a whole turn.
        {0.6, 0.0, 6.28318530717959, 0.01, true},
        {0.6, 1.0, 1.0 + 6.28318530717959, 0.01, true},
    };
    for (const Case& c : cases) {
        const CurveShape shape = Ellipse(c.ratio, c.start, c.end);
        const CurvePoints curve(shape, c.tolerance);
        ASSERT_TRUE(curve.Readable());
        EXPECT_EQ(curve.Closed(), c.closed);
        // Each point on the ellipse: its coordinates along the axes.
        const auto axes = [&](Point3 p) {
            const double u = ((p.y - 2.0) * 8.0 + (p.z - 3.0) * 6.0) / 100.0;  // cos t
            const double v = ((p.y - 2.0) * -6.0 + (p.z - 3.0) * 8.0) / (100.0 * c.ratio);
            return std::pair<double, double>{u, v};
        };
        const std::uint64_t n = curve.PointCount();
        for (std::uint64_t k = 0; k < n; ++k) {
            const Point3 p = curve.PointAt(k);
            const auto [u, v] = axes(p);
            EXPECT_NEAR(u * u + v * v, 1.0, 1e-9);
            EXPECT_EQ(p.x, 1.0);
            // The middle of each chord lies within the tolerance of the
            // curve: the point of the ellipse halfway in parameter is the
            // farthest from the chord.
            const Point3 q = curve.PointAt(c.closed && k + 1 == n ? 0 : k + 1);
            if (!c.closed && k + 1 == n) break;
            const auto [u1, v1] = axes(q);
            const double t0 = std::atan2(v, u);
            double t1 = std::atan2(v1, u1);
            if (t1 <= t0) t1 += 2.0 * kPi;
            const double tm = (t0 + t1) / 2.0;
            const Point3 mid{1.0, 2.0 + 8.0 * std::cos(tm) - 6.0 * c.ratio * std::sin(tm),
                             3.0 + 6.0 * std::cos(tm) + 8.0 * c.ratio * std::sin(tm)};
            const double cy = q.y - p.y, cz = q.z - p.z;
            const double across =
                std::fabs((mid.y - p.y) * cz - (mid.z - p.z) * cy) / std::hypot(cy, cz);
            EXPECT_LE(across, c.tolerance * (1.0 + 1e-9));
        }
        if (!c.closed) {
            // The ends exact: at the parameters as written.
            const Point3 last = curve.PointAt(n - 1);
            EXPECT_NEAR(last.y, 2.0 + 8.0 * std::cos(c.end) - 6.0 * c.ratio * std::sin(c.end),
                        1e-13);
        }
    }
}

TEST(CurvePoints, NumbersThatMakeNoCurveAreRefusedAndFineTolerancesSaturate) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    const CurveShape refused[] = {
        Circle(0.0),
        Circle(-1.0),
        Circle(nan),
        Circle(inf),
        Arc(1.0, nan, 10.0),
        Ellipse(0.0, 0.0, 1.0),
        Ellipse(1.5, 0.0, 1.0),
        Ellipse(nan, 0.0, 1.0),
        Ellipse(0.5, 0.0, inf),
    };
    for (const CurveShape& shape : refused) EXPECT_FALSE(CurvePoints(shape, 0.1).Readable());
    // A radius beyond any tolerance asks for more points than can be
    // counted: the count saturates, for the row limit to refuse.
    EXPECT_EQ(CurvePoints(Circle(1e300), 1e-300).PointCount(),
              std::numeric_limits<std::uint64_t>::max());
}

}  // namespace
}  // namespace vernolak
