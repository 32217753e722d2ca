/*
 * Counts and writes the rows of expanded geometry. ExpandedRows charges each batch against the
 * run's row limit before its rows reach the CSV. Each entity kind has a count function paired with
 * a writer that follows the same rules, so a caller can reserve a whole entity first. PolylineRows
 * instead reserves vertex by vertex as Add is called, and End must follow the last Add once.
 * Points go from an entity's own plane to world coordinates with the world option, and then
 * through the block placement.
 */
#include "engine/expansion/expanded_rows.h"

#include <algorithm>
#include <cmath>
#include <limits>

#include "engine/files/io_failure.h"
#include "engine/geometry/bulge_arcs.h"

namespace vernolak {

// The limit is enforced only with one of these options; without them Reserve returns at once and
// taken_ stays 0.
ExpandedRows::ExpandedRows(CsvOutput& output, ConversionReport& report,
                           const ConversionOptions& options)
    : output_(output),
      report_(report),
      options_(options),
      limited_(options.blocks || options.arcTolerance > 0.0 || options.splineTolerance > 0.0 ||
               options.curveTolerance > 0.0 || options.inserts) {}

void ExpandedRows::Reserve(std::uint64_t count) {
    if (prepaid_ || !limited_) return;
    // taken_ never passes the limit, so the subtraction cannot wrap.
    if (count > options_.maxRows - taken_) {
        // The check comes before the addition, so a refused batch leaves taken_ unchanged.
        // Example: a limit of 10 with 8 taken refuses 3, since 3 > 2.
        throw IoFailure(ConversionStep::RowLimit, std::string(), std::error_code());
    }
    taken_ += count;
}

// Only vertex rows are added to the report's row count; separator rows are not.
void ExpandedRows::WriteVertex(Point3 point, bool closing) {
    WriteVertexRow(output_, point.x, point.y, point.z, nullptr, closing);
    ++report_.rows;
}

void ExpandedRows::WriteSeparator() { WriteSeparatorRow(output_); }

int NestedStretch(int outer, int inner) {
    const int sum = outer + inner;  // each within kMostStretch: no overflow
    // Example: outer 4000 and inner 200 give 4200, which clamps to 4096; -4096 and -10 give -4096.
    return sum > kMostStretch ? kMostStretch : sum < -kMostStretch ? -kMostStretch : sum;
}

double ToleranceInBlock(double tolerance, int stretch) {
    // NaN, 0 and negative tolerances pass through unchanged. Example: 0.01 with stretch 3 gives
    // 0.01 * 2^-3 = 0.00125.
    if (!(tolerance > 0.0)) return tolerance;
    // A tolerance too fine for a double stays above 0: its points are
    // counted (and refused by the row limit), not left out.
    return std::fmax(std::ldexp(tolerance, -stretch), std::numeric_limits<double>::denorm_min());
}

bool PolylineRows::HasArcs(const PolylineShape& shape, double arcTolerance) {
    // Arc points come only from lightweight or 2D polylines, and only with a positive tolerance.
    return arcTolerance > 0.0 && (shape.lightweight || IsTwoDimensional(shape.flags));
}

PolylineRows::PolylineRows(ExpandedRows& rows, const PolylineShape& shape,
                           const AffineMap& placement, int stretch)
    : rows_(rows), shape_(shape), placement_(placement) {
    const ConversionOptions& options = rows.options();
    if (HasArcs(shape, options.arcTolerance)) {
        arcTolerance_ = ToleranceInBlock(options.arcTolerance, stretch);
    }
    // The own-to-world map and elevation are set only with the world option; a lightweight
    // polyline keeps each vertex's own Z.
    if (options.world && (shape.lightweight || IsTwoDimensional(shape.flags))) {
        ownToWorld_ = ArbitraryAxisMap(shape.extrusion);
        if (!shape.lightweight) elevation_ = shape.elevation;
    }
}

void PolylineRows::Emit(Point3 own, bool closing) {
    // The elevation replaces Z in the polyline's own plane, so it is applied before the
    // own-to-world map and the placement.
    if (elevation_) own.z = *elevation_;
    rows_.WriteVertex(Apply(placement_, Apply(ownToWorld_, own)), closing);
}

void PolylineRows::EmitArc(const VertexData& from, Point3 to) {
    if (arcTolerance_ == 0.0) return;
    const BulgeArc arc(from.point, to, from.bulge, arcTolerance_);
    for (std::uint64_t k = 1; k <= arc.PointCount(); ++k) Emit(arc.PointAt(k));
}

void PolylineRows::Add(const VertexData& vertex) {
    // This vertex's row and the arc points of the previous vertex's bulge are reserved as one
    // batch before anything is written, so a refused batch writes none of them. The first vertex
    // has no arc before it.
    std::uint64_t count = 1;
    if (hasVertex_ && arcTolerance_ > 0.0) {
        count = SaturatingAdd(
            count,
            BulgeArc(previous_.point, vertex.point, previous_.bulge, arcTolerance_).PointCount());
    }
    rows_.Reserve(count);
    if (hasVertex_) {
        EmitArc(previous_, vertex.point);
    } else {
        first_ = vertex;
        hasVertex_ = true;
    }
    Emit(vertex.point);
    previous_ = vertex;
}

void PolylineRows::End() {
    // The separator row is reserved and written even without vertices, but the report counts only
    // a polyline with vertices. Example: a closed polyline of 3 vertices without arcs reserves 3
    // rows in Add and 2 here, matching Count's 3 + 1 + 1.
    const bool closes = (shape_.flags & 1) != 0 && hasVertex_;
    std::uint64_t count = 1;
    if (closes) {
        count = SaturatingAdd(count, 1);
        if (arcTolerance_ > 0.0) {
            count = SaturatingAdd(
                count, BulgeArc(previous_.point, first_.point, previous_.bulge, arcTolerance_)
                           .PointCount());
        }
    }
    rows_.Reserve(count);
    if (closes) {
        EmitArc(previous_, first_.point);
        Emit(first_.point, true);
    }
    rows_.WriteSeparator();
    if (hasVertex_) {
        ++(shape_.lightweight ? rows_.report().lightweightPolylines : rows_.report().polylines);
    }
}

std::uint64_t PolylineRows::Count(const PolylineShape& shape, const VertexData* vertices,
                                  std::uint64_t count, double arcTolerance) {
    // This must equal what Add and End reserve together: count + 1 rows, one more when closed with
    // vertices, plus the arc points of each bulge between neighbours and, when closed, from the
    // last vertex back to the first.
    std::uint64_t rows = SaturatingAdd(count, 1);
    if (count == 0) return rows;
    const bool arcs = HasArcs(shape, arcTolerance);
    if ((shape.flags & 1) != 0) rows = SaturatingAdd(rows, 1);
    if (!arcs) return rows;
    for (std::uint64_t i = 0; i + 1 < count; ++i) {
        rows = SaturatingAdd(rows, BulgeArc(vertices[i].point, vertices[i + 1].point,
                                            vertices[i].bulge, arcTolerance)
                                       .PointCount());
    }
    if ((shape.flags & 1) != 0) {
        const VertexData& last = vertices[count - 1];
        rows = SaturatingAdd(
            rows, BulgeArc(last.point, vertices[0].point, last.bulge, arcTolerance).PointCount());
    }
    return rows;
}

std::uint64_t PolylineRows::Count(const PolylineShape& shape,
                                  const LightweightPolylineData& lightweight, double arcTolerance) {
    // As for vertices in an array, each vertex visited once in turn.
    const std::uint64_t count = lightweight.vertices.size();
    std::uint64_t rows = SaturatingAdd(count, 1);
    if (count == 0) return rows;
    const bool closed = (shape.flags & 1) != 0;
    if (closed) rows = SaturatingAdd(rows, 1);
    if (!HasArcs(shape, arcTolerance)) return rows;
    VertexData first, previous;
    bool started = false;
    lightweight.ForEachVertex([&](const VertexData& vertex) {
        if (started) {
            rows = SaturatingAdd(
                rows,
                BulgeArc(previous.point, vertex.point, previous.bulge, arcTolerance).PointCount());
        } else {
            first = vertex;
            started = true;
        }
        previous = vertex;
    });
    // first and previous are set here, because count > 0 made the walk visit at least one vertex.
    if (closed) {
        rows = SaturatingAdd(
            rows, BulgeArc(previous.point, first.point, previous.bulge, arcTolerance).PointCount());
    }
    return rows;
}

void WriteLineRows(ExpandedRows& rows, const LineData& line, const AffineMap& placement) {
    rows.WriteVertex(Apply(placement, line.start));
    rows.WriteVertex(Apply(placement, line.end));
    rows.WriteSeparator();
}

void WritePointRows(ExpandedRows& rows, Point3 location, const AffineMap& placement) {
    rows.WriteVertex(Apply(placement, location));
    rows.WriteSeparator();
}

void WriteTextRows(ExpandedRows& rows, const TextData& text, const AffineMap& placement) {
    // An MTEXT's point is in world coordinates already.
    const bool toWorld = rows.options().world && !text.mtext;
    WritePointRows(rows,
                   toWorld ? Apply(ArbitraryAxisMap(text.extrusion), text.location) : text.location,
                   placement);
}

std::uint64_t ReferenceRowCount(std::int32_t columns, std::int32_t rows) {
    // Counts below 2 count as one cell. Example: 3 columns and 0 rows give 3 * 1 * kPointRows = 6
    // rows.
    const auto cells = [](std::int32_t n) { return n > 1 ? static_cast<std::uint64_t>(n) : 1u; };
    return SaturatingMultiply(SaturatingMultiply(cells(columns), cells(rows)), kPointRows);
}

void WriteReferenceRows(ExpandedRows& rows, InsertPlacement reference, std::int32_t columns,
                        std::int32_t rowCount, double columnSpacing, double rowSpacing,
                        const AffineMap& placement, const DxfInput& input) {
    const AffineMap toWorld =
        rows.options().world ? ArbitraryAxisMap(reference.extrusion) : AffineMap{};
    std::uint64_t cells = 0;
    for (std::int32_t row = 0; row < std::max(rowCount, 1); ++row) {
        for (std::int32_t column = 0; column < std::max(columns, 1); ++column) {
            // A reference of many cells is stopped soon when the caller asks.
            if ((++cells & 0xFFF) == 0) input.ThrowIfCancelled();
            // The cell offsets are set on a copy of the placement passed in, and CellInsertion
            // reads them.
            reference.cellX = column * columnSpacing;
            reference.cellY = row * rowSpacing;
            rows.WriteVertex(Apply(placement, Apply(toWorld, CellInsertion(reference))));
            rows.WriteSeparator();
        }
    }
}

namespace {

AffineMap CurveToWorld(const CurveShape& shape, bool world) {
    // An ellipse's points are kept as they are; only a circle or an arc goes through its
    // extrusion's arbitrary-axis map.
    if (world && shape.kind != CurveKind::Ellipse) return ArbitraryAxisMap(shape.extrusion);
    return AffineMap{};
}

}  // namespace

std::uint64_t CurveRowCount(const CurveShape& shape, double tolerance) {
    const CurvePoints curve(shape, tolerance);
    if (!curve.Readable()) return 0;
    // A closed curve repeats its first point, so it takes one more row beside the separator. An
    // unreadable curve takes 0 rows, as WriteCurveRows writes nothing for it.
    return SaturatingAdd(curve.PointCount(), curve.Closed() ? 2 : 1);
}

void WriteCurveRows(ExpandedRows& rows, const CurveShape& shape, double tolerance,
                    const AffineMap& placement, const DxfInput& input) {
    const CurvePoints curve(shape, tolerance);
    if (!curve.Readable()) return;
    const AffineMap toWorld = CurveToWorld(shape, rows.options().world);
    const auto emit = [&](Point3 own, bool closing) {
        rows.WriteVertex(Apply(placement, Apply(toWorld, own)), closing);
    };
    const std::uint64_t count = curve.PointCount();
    for (std::uint64_t k = 0; k < count; ++k) {
        // A fine tolerance may ask for many points: a stop is heeded soon.
        if ((k & 0xFFFF) == 0xFFFF) input.ThrowIfCancelled();
        emit(curve.PointAt(k), false);
    }
    if (curve.Closed()) emit(curve.PointAt(0), true);
    rows.WriteSeparator();
}

void SetCurveCenter(RowWords& words, const CurveShape& shape, bool world,
                    const AffineMap& placement) {
    const Point3 center = Apply(placement, Apply(CurveToWorld(shape, world), shape.center));
    words.hasCenter = true;
    words.center[0] = center.x;
    words.center[1] = center.y;
    words.center[2] = center.z;
}

std::uint64_t SplineRowCount(const SplineData& spline, SplineForm form, double tolerance) {
    // This must match WriteSplineRows: the sampled points or the fit points plus the separator,
    // and 0 for an unreadable spline, which writes no separator either.
    switch (form) {
        case SplineForm::Curve:
            return SaturatingAdd(SplinePoints(spline, tolerance).Count(), 1);
        case SplineForm::FitPoints:
            return SaturatingAdd(spline.fitPoints.size(), 1);
        case SplineForm::Unreadable:
            break;
    }
    return 0;
}

void WriteSplineRows(ExpandedRows& rows, const SplineData& spline, SplineForm form,
                     double tolerance, const AffineMap& placement) {
    const auto emit = [&](Point3 point) { rows.WriteVertex(Apply(placement, point)); };
    if (form == SplineForm::Curve) {
        SplinePoints(spline, tolerance).ForEach(emit);
    } else if (form == SplineForm::FitPoints) {
        for (const Point3& point : spline.fitPoints) emit(point);
    } else {
        return;
    }
    rows.WriteSeparator();
}

}  // namespace vernolak
