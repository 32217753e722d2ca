// Points and the affine maps that place them: the arbitrary axis algorithm
// of an entity's extrusion direction and the placement of a block reference.
// Plain IEEE double arithmetic: these are not results of the classic
// reading, whose numbers pass through them unchanged when a map is the
// identity.
#pragma once

namespace vernolak {

struct Point3 {
    double x = 0.0, y = 0.0, z = 0.0;
};

// p -> linear * p + offset, kept as a 3 x 4 matrix. An identity map is marked
// and never applied, so that untransformed values keep every bit (-0 and the
// infinities included).
struct AffineMap {
    double m[3][4] = {{1, 0, 0, 0}, {0, 1, 0, 0}, {0, 0, 1, 0}};
    bool identity = true;
};

Point3 Apply(const AffineMap& map, Point3 p);

// outer after inner: Apply(Compose(outer, inner), p) == Apply(outer, Apply(inner, p)).
AffineMap Compose(const AffineMap& outer, const AffineMap& inner);

// The matrix of the arbitrary axis algorithm of the DXF reference: the
// columns are the object coordinate system's axes in world coordinates for
// the extrusion direction. The default direction (0, 0, 1) gives the
// identity; so does a direction that is zero or not finite, which names no
// plane.
AffineMap ArbitraryAxisMap(Point3 extrusion);

// What places one copy of a block: its base point, and of the reference its
// insertion point, scale factors, rotation (degrees, counter-clockwise) and
// extrusion direction, plus a cell offset of a multiple reference (column and
// row spacing times the cell's column and row, in the reference's own
// plane before the rotation).
struct InsertPlacement {
    Point3 base;
    Point3 insertion;
    Point3 scale{1.0, 1.0, 1.0};
    double rotationDegrees = 0.0;
    Point3 extrusion{0.0, 0.0, 1.0};
    double cellX = 0.0, cellY = 0.0;
};

// W = N * (Rz * S * (p - base) + insertion + Rz * (cellX, cellY, 0)), with N
// the arbitrary axis matrix of the extrusion.
AffineMap InsertMap(const InsertPlacement& placement);

// Where a cell of a reference is inserted, in the reference's own plane:
// insertion + Rz * (cellX, cellY, 0), the insertion point as it stands for
// the first cell. The block's base point lands there.
Point3 CellInsertion(const InsertPlacement& placement);

// How far a placement may lengthen a distance, as a power of two: the
// smallest e with 2^e at least the largest scale factor's magnitude (the
// rotation and extrusion keep lengths); 0 for factors that are all 0 or
// not finite. A chord within 2^-e times a tolerance of its curve in the
// block stays within the tolerance where the reference places it.
int StretchExponent(const InsertPlacement& placement);

}  // namespace vernolak
