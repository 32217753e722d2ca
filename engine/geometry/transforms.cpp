/*
 * Builds and applies the affine maps that place points. Apply and Compose work on the 3 x 4 matrix
 * and pass a map marked identity straight through. ArbitraryAxisMap turns an extrusion direction
 * into the axes of the object coordinate system. InsertMap builds a block reference's rotation,
 * scale and translation in the reference's own plane, then composes the extrusion map after it.
 * CellInsertion and InsertMap both take cosine and sine from TurnOf and work the cell offset out
 * the same way.
 */
#include "engine/geometry/transforms.h"

#include <cmath>
#include <numbers>

#include "engine/numbers/portable_math.h"

namespace vernolak {
namespace {

Point3 Cross(Point3 a, Point3 b) {
    return {a.y * b.z - a.z * b.y, a.z * b.x - a.x * b.z, a.x * b.y - a.y * b.x};
}

// A zero vector would divide 0 by 0 and give NaN components, so callers pass only vectors that are
// not zero.
Point3 Normalized(Point3 a) {
    const double length = std::sqrt(a.x * a.x + a.y * a.y + a.z * a.z);
    return {a.x / length, a.y / length, a.z / length};
}

// Each argument becomes a column, so Apply takes (1, 0, 0) to xAxis; the offset column keeps its
// default 0.
AffineMap Linear(Point3 xAxis, Point3 yAxis, Point3 zAxis) {
    AffineMap map;
    const Point3 columns[3] = {xAxis, yAxis, zAxis};
    for (int c = 0; c < 3; ++c) {
        map.m[0][c] = columns[c].x;
        map.m[1][c] = columns[c].y;
        map.m[2][c] = columns[c].z;
    }
    map.identity = false;
    return map;
}

}  // namespace

Point3 Apply(const AffineMap& map, Point3 p) {
    if (map.identity) return p;
    const auto& m = map.m;
    return {m[0][0] * p.x + m[0][1] * p.y + m[0][2] * p.z + m[0][3],
            m[1][0] * p.x + m[1][1] * p.y + m[1][2] * p.z + m[1][3],
            m[2][0] * p.x + m[2][1] * p.y + m[2][2] * p.z + m[2][3]};
}

AffineMap Compose(const AffineMap& outer, const AffineMap& inner) {
    if (outer.identity) return inner;
    if (inner.identity) return outer;
    AffineMap result;
    result.identity = false;
    for (int r = 0; r < 3; ++r) {
        for (int c = 0; c < 4; ++c) {
            // The inner map has an implicit fourth row (0, 0, 0, 1). Only the offset column
            // therefore adds outer's own offset to outer's linear part times inner's offset.
            double sum = c == 3 ? outer.m[r][3] : 0.0;
            for (int k = 0; k < 3; ++k) sum += outer.m[r][k] * inner.m[k][c];
            result.m[r][c] = sum;
        }
    }
    return result;
}

AffineMap ArbitraryAxisMap(Point3 extrusion) {
    const bool finite =
        std::isfinite(extrusion.x) && std::isfinite(extrusion.y) && std::isfinite(extrusion.z);
    // A direction along +Z, such as (0, 0, 5), normalises to the default and so gives the
    // identity. (0, 0, -1) takes the full path: world Y is chosen, giving xAxis (-1, 0, 0) and
    // yAxis (0, 1, 0), a mirror in x.
    if (!finite || (extrusion.x == 0.0 && extrusion.y == 0.0 && extrusion.z == 0.0) ||
        (extrusion.x == 0.0 && extrusion.y == 0.0 && extrusion.z > 0.0)) {
        return AffineMap();
    }
    // Scaled first, so that a tiny or huge direction neither underflows nor
    // overflows when it is normalised.
    const double largest = std::fmax(std::fabs(extrusion.x),
                                     std::fmax(std::fabs(extrusion.y), std::fabs(extrusion.z)));
    // After the division the largest component has magnitude 1.
    const Point3 zAxis =
        Normalized({extrusion.x / largest, extrusion.y / largest, extrusion.z / largest});
    // 1/64: the threshold of the arbitrary axis algorithm.
    constexpr double kThreshold = 1.0 / 64.0;
    // Near the world Z axis the cross product with Z would be tiny, so world Y is crossed instead.
    const Point3 worldAxis = std::fabs(zAxis.x) < kThreshold && std::fabs(zAxis.y) < kThreshold
                                 ? Point3{0.0, 1.0, 0.0}
                                 : Point3{0.0, 0.0, 1.0};
    const Point3 xAxis = Normalized(Cross(worldAxis, zAxis));
    const Point3 yAxis = Normalized(Cross(zAxis, xAxis));
    return Linear(xAxis, yAxis, zAxis);
}

int StretchExponent(const InsertPlacement& placement) {
    const Point3 s = placement.scale;
    const double largest = std::fmax(std::fabs(s.x), std::fmax(std::fabs(s.y), std::fabs(s.z)));
    if (!(largest > 0.0) || !std::isfinite(largest)) return 0;
    int exponent = 0;
    // largest = fraction * 2^exponent with fraction in [1/2, 1).
    const double fraction = std::frexp(largest, &exponent);
    // For 4, frexp gives 0.5 and 3, so the result is 2. For 3, it gives 0.75 and 2, so the result
    // is 2, since 2^2 = 4 >= 3.
    return fraction == 0.5 ? exponent - 1 : exponent;
}

namespace {

struct Turn {
    double c, s;
};

Turn TurnOf(double degrees) {
    // Whole turns go first, in degrees, where the remainder is exact: a large
    // angle in radians would keep few of its digits below a turn.
    const double radians = std::fmod(degrees, 360.0) * (std::numbers::pi / 180.0);
    return {PortableCos(radians), PortableSin(radians)};
}

}  // namespace

Point3 CellInsertion(const InsertPlacement& placement) {
    const Point3 i = placement.insertion;
    // With no cell offset the insertion point is returned as it stands, without any trigonometry.
    if (placement.cellX == 0.0 && placement.cellY == 0.0) return i;
    const auto [c, s] = TurnOf(placement.rotationDegrees);
    return {i.x + c * placement.cellX - s * placement.cellY,
            i.y + s * placement.cellX + c * placement.cellY, i.z};
}

AffineMap InsertMap(const InsertPlacement& placement) {
    const auto [c, s] = TurnOf(placement.rotationDegrees);
    const Point3 scale = placement.scale;
    // Rz * S, then the translation that takes the base point to the
    // insertion point (plus the rotated cell offset), all in the reference's
    // own plane.
    AffineMap own;
    own.identity = false;
    own.m[0][0] = c * scale.x;
    own.m[0][1] = -s * scale.y;
    own.m[0][2] = 0.0;
    own.m[1][0] = s * scale.x;
    own.m[1][1] = c * scale.y;
    own.m[1][2] = 0.0;
    own.m[2][0] = 0.0;
    own.m[2][1] = 0.0;
    own.m[2][2] = scale.z;
    const Point3 b = placement.base;
    const Point3 i = placement.insertion;
    const double ox = i.x + c * placement.cellX - s * placement.cellY;
    const double oy = i.y + s * placement.cellX + c * placement.cellY;
    // The offsets are chosen so that the base point maps to (ox, oy, i.z). With no rotation, scale
    // 2 and base (1, 0), ox - 2 maps the base to ox.
    own.m[0][3] = ox - (own.m[0][0] * b.x + own.m[0][1] * b.y);
    own.m[1][3] = oy - (own.m[1][0] * b.x + own.m[1][1] * b.y);
    own.m[2][3] = i.z - own.m[2][2] * b.z;
    // The extrusion map is applied after the map in the reference's own plane, as N in the
    // header's formula.
    return Compose(ArbitraryAxisMap(placement.extrusion), own);
}

}  // namespace vernolak
