// The reading of drawings as they come (block references, world
// coordinates, arcs, splines): group pairs taken one entity at a time, and
// the numbers of the entities that reading needs, collected as read. The
// geometry that turns them into points lives elsewhere. Coordinates and
// other real numbers go through the same parse as the classic vertex
// reader: an empty value line changes nothing, a parse failure gives +0,
// and an overflow leaves the number as it was and ends the entity's groups.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "engine/geometry/nurbs_splines.h"
#include "engine/reading/entity_data.h"
#include "engine/reading/input_lines.h"

namespace vernolak {

// The group pairs of a drawing with the group code of the pair last read.
class PairCursor {
  public:
    explicit PairCursor(DxfInput& input) : input_(input) {}

    // Reads the next pair; false at the end of the input.
    bool Next();
    std::int32_t code() const { return code_; }
    const DxfLine& value() const { return ValueLine_; }

  private:
    DxfInput& input_;
    DxfLine CodeLine_, ValueLine_;
    std::int32_t code_ = -1;
};

// Whether a value line names the entity, section or keyword upperName: its
// text up to the first NUL byte, blanks around it dropped, equal to the name
// in any case. A line too long to hold names nothing.
bool NamesEntity(const DxfLine& value, std::string_view upperName);

// A block name as written (up to its first NUL byte) and its key for
// case-blind comparison: ASCII letters upper-cased, the second bytes of
// Shift-JIS characters left as they are.
std::string BlockNameOf(const DxfLine& value);
std::string CaseBlindKey(std::string_view name);

// Each reader starts after the group-0 pair that opened its entity and
// reads to the next group-0 pair, which it leaves in the cursor (true), or
// to the end of the input (false).
bool ReadPolylineHeaderData(PairCursor& cursor, PolylineHeader& header);
// flags: the vertex's group 70, every value that parses OR-ed together.
bool ReadVertexData(PairCursor& cursor, VertexData& vertex, std::int32_t& flags);
bool ReadLightweightPolylineData(PairCursor& cursor, LightweightPolylineData& polyline);
bool ReadInsertData(PairCursor& cursor, InsertData& insert);
// The spline's layer, handle and space go to words.
bool ReadLineData(PairCursor& cursor, LineData& line);
bool ReadPointData(PairCursor& cursor, PointData& point);
bool ReadAttributeData(PairCursor& cursor, AttributeData& attribute);
// kind says which of CIRCLE, ARC and ELLIPSE is read.
bool ReadCurveData(PairCursor& cursor, CurveKind kind, CurveData& curve);
// text.mtext says which of TEXT and MTEXT is read.
bool ReadTextData(PairCursor& cursor, TextData& text);
bool ReadSplineData(PairCursor& cursor, SplineData& spline, EntityWords& words);
bool ReadBlockHeader(PairCursor& cursor, BlockHeader& block);
// Passes over the groups of an entity.
bool SkipEntity(PairCursor& cursor);

}  // namespace vernolak
