// The rows of a drawing read as it comes: every row counted against the
// run's limit before it is written, and the rows of one polyline or spline
// (arc points between vertices, the move to world coordinates and into a
// block reference's place), counted and written by the same rules.
#pragma once

#include <cstdint>
#include <optional>

#include "engine/conversion_options.h"
#include "engine/geometry/nurbs_splines.h"
#include "engine/geometry/transforms.h"
#include "engine/output/csv_output.h"
#include "engine/reading/entity_data.h"
#include "engine/reading/input_lines.h"

namespace vernolak {

inline constexpr std::uint64_t kMostRows = UINT64_MAX;

inline std::uint64_t SaturatingAdd(std::uint64_t a, std::uint64_t b) {
    return a > kMostRows - b ? kMostRows : a + b;
}
inline std::uint64_t SaturatingMultiply(std::uint64_t a, std::uint64_t b) {
    return b != 0 && a > kMostRows / b ? kMostRows : a * b;
}

class ExpandedRows {
  public:
    ExpandedRows(CsvOutput& output, ConversionReport& report, const ConversionOptions& options);

    // Takes count rows from what the limit leaves; raises IoFailure
    // (RowLimit) when they would go beyond it. Within a Prepaid scope the
    // rows have been taken already and nothing is counted.
    void Reserve(std::uint64_t count);
    // The words of the rows that follow, up to the next separator row.
    void Begin(const RowWords& words) { BeginRows(output_, words); }
    // Whether the CSV takes an entity on layer in the given space.
    bool Keeps(const std::string& layer, bool paperSpace) {
        return KeepsEntity(output_, layer, paperSpace);
    }
    void WriteVertex(Point3 point, bool closing = false);
    void WriteSeparator();

    ConversionReport& report() { return report_; }
    const ConversionOptions& options() const { return options_; }

    class Prepaid {
      public:
        explicit Prepaid(ExpandedRows& rows) : rows_(rows), before_(rows.prepaid_) {
            rows.prepaid_ = true;
        }
        ~Prepaid() { rows_.prepaid_ = before_; }
        Prepaid(const Prepaid&) = delete;
        Prepaid& operator=(const Prepaid&) = delete;

      private:
        ExpandedRows& rows_;
        bool before_;
    };

  private:
    CsvOutput& output_;
    ConversionReport& report_;
    const ConversionOptions& options_;
    const std::string path_;
    std::uint64_t taken_ = 0;
    bool limited_ = false;
    bool prepaid_ = false;
};

// The stretch of a placement that nests references: the sum of their
// StretchExponent values, kept within +-kMostStretch so that it stays a
// count of doublings that a tolerance can be divided by.
inline constexpr int kMostStretch = 4096;
int NestedStretch(int outer, int inner);

// A tolerance of the drawing's units as it holds in a block placed with
// the given stretch: tolerance * 2^-stretch (0 stays 0, no curve points).
double ToleranceInBlock(double tolerance, int stretch);

// How a polyline's own points become written ones.
struct PolylineShape {
    bool lightweight = false;
    std::int32_t flags = 0;  // group 70: bit 0 closed; 8, 16, 64 not 2D
    double elevation = 0.0;  // the Z of a 2D POLYLINE's own point
    Point3 extrusion{0.0, 0.0, 1.0};
};

// The rows of one polyline, vertex by vertex: a vertex row for each vertex,
// the arc points of a bulge before the vertex it leads to (2D polylines with
// an arc tolerance), the first vertex again for a closed one (after the arc
// of the last vertex's bulge), then the separator row. Each point goes to
// world coordinates with the world option (2D polylines: N * (x, y,
// elevation); a lightweight one's points carry their elevation as Z), then
// through placement. The arc tolerance holds where the rows are written: a
// placement of the given stretch gets the points that it asks for.
class PolylineRows {
  public:
    PolylineRows(ExpandedRows& rows, const PolylineShape& shape, const AffineMap& placement,
                 int stretch = 0);

    void Add(const VertexData& vertex);
    void End();

    // The rows that the vertices give, the separator row included.
    static std::uint64_t Count(const PolylineShape& shape, const VertexData* vertices,
                               std::uint64_t count, double arcTolerance);
    static std::uint64_t Count(const PolylineShape& shape,
                               const LightweightPolylineData& lightweight, double arcTolerance);

  private:
    void Emit(Point3 own, bool closing = false);
    void EmitArc(const VertexData& from, Point3 to);
    static bool HasArcs(const PolylineShape& shape, double arcTolerance);

    ExpandedRows& rows_;
    const PolylineShape& shape_;
    const AffineMap& placement_;
    AffineMap ownToWorld_;
    std::optional<double> elevation_;  // replaces Z on the way to world coordinates
    double arcTolerance_ = 0.0;        // 0: no arcs
    bool hasVertex_ = false;
    VertexData first_, previous_;
};

// The rows of a LINE: its two ends through placement, then the separator
// row (rows already reserved).
inline constexpr std::uint64_t kLineRows = 3;
void WriteLineRows(ExpandedRows& rows, const LineData& line, const AffineMap& placement);

// The rows of a POINT: its location through placement, then the separator
// row (rows already reserved).
inline constexpr std::uint64_t kPointRows = 2;
void WritePointRows(ExpandedRows& rows, Point3 location, const AffineMap& placement);

// The rows of a TEXT or MTEXT: its first alignment point (a TEXT's from its
// own coordinate system to world coordinates with the world option) through
// placement, then the separator row (rows already reserved).
inline constexpr std::uint64_t kTextRows = kPointRows;
void WriteTextRows(ExpandedRows& rows, const TextData& text, const AffineMap& placement);

// The rows of a block reference: for each cell, rows outer and columns
// inner, a polyline of one vertex at the cell's insertion point (see
// CellInsertion; counts below 1 count as 1), in the reference's own plane,
// to world coordinates with the world option, then through placement; input
// is asked now and then whether the caller has stopped the run (rows
// already reserved).
std::uint64_t ReferenceRowCount(std::int32_t columns, std::int32_t rows);
void WriteReferenceRows(ExpandedRows& rows, InsertPlacement reference, std::int32_t columns,
                        std::int32_t rowCount, double columnSpacing, double rowSpacing,
                        const AffineMap& placement, const DxfInput& input);

// The rows of a CIRCLE, ARC or ELLIPSE: its points along the curve within
// tolerance (the first point again for a whole circle or ellipse), then the
// separator row; nothing for one that makes no curve. With the world option
// a circle or an arc goes from its own plane to world coordinates, then
// each point through placement; input is asked now and then whether the
// caller has stopped the run (rows already reserved).
std::uint64_t CurveRowCount(const CurveShape& shape, double tolerance);
void WriteCurveRows(ExpandedRows& rows, const CurveShape& shape, double tolerance,
                    const AffineMap& placement, const DxfInput& input);
// Where the centre of the curve is written: its row words' centre.
void SetCurveCenter(RowWords& words, const CurveShape& shape, bool world,
                    const AffineMap& placement);

// The rows of a spline of the given form: its points and the separator row;
// nothing for an unreadable one.
std::uint64_t SplineRowCount(const SplineData& spline, SplineForm form, double tolerance);
void WriteSplineRows(ExpandedRows& rows, const SplineData& spline, SplineForm form,
                     double tolerance, const AffineMap& placement);

}  // namespace vernolak
