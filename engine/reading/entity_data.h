// What the reading of a drawing as it comes hands on to the rows: the
// numbers of each entity that writing its points takes, as read and not yet
// placed. One home for them, so that the readers fill them in and the
// expansion into rows takes them without either knowing the other.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "engine/geometry/curve_points.h"
#include "engine/geometry/transforms.h"
#include "engine/row_words.h"

namespace vernolak {

struct PolylineHeader {
    std::int32_t flags = 0;  // group 70, every value that parses OR-ed together
    Point3 elevationPoint;   // 10/20/30; its Z is the elevation of a 2D polyline
    Point3 extrusion{0.0, 0.0, 1.0};
    EntityWords words;
};

// A 2D polyline: none of the 3D polyline, 3D mesh and polyface flags.
inline bool IsTwoDimensional(std::int32_t flags) { return (flags & (8 | 16 | 64)) == 0; }

// A vertex of a polyline fitted as a spline (polyline flag 4) that is a
// control point of the spline's frame (vertex flag 16): a CAD program draws
// the fitted vertices only.
inline bool IsSplineFrameVertex(std::int32_t polylineFlags, std::int32_t vertexFlags) {
    return (polylineFlags & 4) != 0 && (vertexFlags & 16) != 0;
}

struct VertexData {
    Point3 point;
    double bulge = 0.0;
};

// The vertices of a lightweight polyline as read, which must be kept until
// its end: its elevation and extrusion may follow them. Each is kept as its
// X and Y only (its Z is the elevation), in blocks of a fixed size that a
// polyline of millions of vertices never copies to grow; the bulges of a
// block's vertices only once one of them is not 0. 16 bytes a vertex, 24
// where bulges are.
class LightweightVertices {
  public:
    void Start(double x);  // a new vertex, with its X
    double& LastY() { return At(count_ - 1)[1]; }
    // The latest vertex's bulge, and a value for it.
    double LastBulge() const;
    void SetLastBulge(double bulge);

    std::uint64_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Calls visit(const VertexData&) for each vertex in order, elevation
    // as its Z.
    template <class Visit>
    void ForEach(double elevation, Visit&& visit) const {
        for (std::uint64_t i = 0; i < count_; ++i) {
            const double* xy = At(i);
            const double* bulges = bulges_[i / kBlockVertices].get();
            const VertexData vertex{{xy[0], xy[1], elevation},
                                    bulges == nullptr ? 0.0 : bulges[i % kBlockVertices]};
            visit(vertex);
        }
    }

  private:
    static constexpr std::uint64_t kBlockVertices = 8192;
    double* At(std::uint64_t i) const {
        return blocks_[i / kBlockVertices].get() + 2 * (i % kBlockVertices);
    }

    std::vector<std::unique_ptr<double[]>> blocks_;  // X, Y of each vertex
    std::vector<std::unique_ptr<double[]>> bulges_;  // per block: its bulges, or none
    std::uint64_t count_ = 0;
};

struct LightweightPolylineData {
    std::int32_t flags = 0;
    Point3 extrusion{0.0, 0.0, 1.0};
    double elevation = 0.0;  // the Z of every vertex
    LightweightVertices vertices;
    EntityWords words;

    template <class Visit>
    void ForEachVertex(Visit&& visit) const {
        vertices.ForEach(elevation, visit);
    }
};

struct InsertData {
    std::string name;  // as written
    bool nameTooLong = false;
    InsertPlacement placement;  // its base point is the block's, filled in later
    std::int32_t columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;
    EntityWords words;
    // The ATTRIBs after it: whether any came, and the values of the run's
    // attribute tags, one per tag in order (decoded; empty where none of
    // that tag came). Other tags are not kept.
    bool attributed = false;
    std::vector<std::string> attributes;
};

// An ATTRIB: its tag (group 2) and value (group 1), the first of each, as
// the drawing's bytes.
struct AttributeData {
    std::string tag, value;
};

// A LINE: its two ends, in world coordinates.
struct LineData {
    Point3 start, end;
    EntityWords words;
};

// A POINT: its location, in world coordinates.
struct PointData {
    Point3 location;
    EntityWords words;
};

// A CIRCLE, ARC or ELLIPSE: a circle's or an arc's numbers in its own
// plane, an ellipse's in world coordinates.
struct CurveData {
    CurveShape shape;
    EntityWords words;
};

struct BlockHeader {
    std::string name;
    bool nameTooLong = false;
    Point3 base;
};

}  // namespace vernolak
