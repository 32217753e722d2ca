// What the reading of a drawing as it comes hands on to the rows: the
// numbers of each entity that writing its points takes, as read and not yet
// placed. One home for them, so that the readers fill them in and the
// expansion into rows takes them without either knowing the other.
#pragma once

#include <cstddef>
#include <cstdint>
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
// X and Y only (its Z is the elevation), in blocks of at most a fixed size
// that a polyline of millions of vertices never copies as a whole to grow;
// the bulges of a block's vertices only from the first one that is not 0
// on. 16 bytes a vertex, 24 where bulges are (twice that for a moment
// while a block grows).
class LightweightVertices {
  public:
    // A new vertex, with its X.
    void Start(double x) {
        if (count_ >= kBlockVertices && count_ % kBlockVertices == 0) AddBlock();
        std::vector<double>& xy = count_ < kBlockVertices ? first_ : more_.back();
        ++count_;
        const double pair[2] = {x, 0.0};
        xy.insert(xy.end(), pair, pair + 2);
    }
    double& LastY() { return XyOf(LastBlock()).back(); }
    // The latest vertex's bulge, and a value for it.
    double LastBulge() const;
    void SetLastBulge(double bulge);

    std::uint64_t size() const { return count_; }
    bool empty() const { return count_ == 0; }

    // Calls visit(const VertexData&) for each vertex in order, elevation
    // as its Z.
    template <class Visit>
    void ForEach(double elevation, Visit&& visit) const {
        for (std::size_t block = 0; block <= more_.size() && count_ != 0; ++block) {
            const std::vector<double>& xy = XyOf(block);
            const std::vector<double>* bulges = BulgesOf(block);
            const std::size_t bulgeCount = bulges == nullptr ? 0 : bulges->size();
            for (std::size_t v = 0; 2 * v < xy.size(); ++v) {
                const VertexData vertex{{xy[2 * v], xy[2 * v + 1], elevation},
                                        v < bulgeCount ? (*bulges)[v] : 0.0};
                visit(vertex);
            }
        }
    }

  private:
    static constexpr std::uint64_t kBlockVertices = 8192;
    void AddBlock();
    std::size_t LastBlock() const {
        return static_cast<std::size_t>((count_ - 1) / kBlockVertices);
    }
    std::vector<double>& XyOf(std::size_t block) { return block == 0 ? first_ : more_[block - 1]; }
    const std::vector<double>& XyOf(std::size_t block) const {
        return block == 0 ? first_ : more_[block - 1];
    }
    const std::vector<double>* BulgesOf(std::size_t block) const {
        if (block == 0) return &firstBulges_;
        return block <= moreBulges_.size() ? &moreBulges_[block - 1] : nullptr;
    }

    // The first block in place, so that the short polylines that most are
    // cost no more than their vertices.
    std::vector<double> first_;        // X, Y of each vertex
    std::vector<double> firstBulges_;  // up to its last bulge that is not 0
    std::vector<std::vector<double>> more_, moreBulges_;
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

// A TEXT or an MTEXT: its first alignment point (a TEXT's in its own
// coordinate system, of extrusion 210/220/230; an MTEXT's in world
// coordinates) and its string. The string is read as the drawing's bytes
// (an MTEXT's chunks, group 3, joined before its group 1) and becomes the
// plain text as the run decodes it. Of a string longer than kMostTextBytes
// the first kMostTextBytes are kept, and a value line too long to be kept
// (DxfLine::kLongLineBytes) is lost: either marks the text cut.
struct TextData {
    bool mtext = false;
    Point3 location;
    Point3 extrusion{0.0, 0.0, 1.0};
    std::string text;
    bool cut = false;
    EntityWords words;
};

struct BlockHeader {
    std::string name;
    bool nameTooLong = false;
    Point3 base;
};

}  // namespace vernolak
