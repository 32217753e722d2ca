// The third stage of reading a drawing: the bodies of POLYLINE, VERTEX and
// LWPOLYLINE entities. Each reader starts after the group-0 pair that opened
// its entity and stops after the next group-0 pair, at the end of the input,
// or at the first failure of any kind, which it absorbs. The last pair it read
// stays in CodeLine and ValueLine for the caller to handle next.
#pragma once

#include <cstdint>
#include <string>

#include "engine/numbers/number_text.h"
#include "engine/reading/input_lines.h"
#include "engine/row_words.h"

namespace vernolak {

// Stores a coordinate value line into target; false on an overflow, which
// ends the entity. An empty line changes nothing; a parse failure stores +0.
// Every reader of real-number groups takes it, so that a value reads the
// same wherever it stands.
bool StoreCoordinate(const DxfLine& ValueLine, double& target);
// The same, keeping the value's CSV text in text where the parse knows it.
bool StoreCoordinate(const DxfLine& ValueLine, double& target, CoordinateText& text);

// Sets PolylineClosed when a group 70 value parses to an odd integer. When
// words is given, it takes the header's layer, handle and space.
void ReadPolylineHeader(DxfInput& input, bool& PolylineClosed, DxfLine& CodeLine,
                        DxfLine& ValueLine, EntityWords* words = nullptr);

// Sets X, Y and Z from groups 10, 20 and 30 (zero when absent or unparsable).
// An overflowing coordinate ends the reader with that coordinate unchanged.
// When hasBulge is given, sets it when a group 42 holds a bulge other than 0
// (for the run's count; it changes nothing else). When texts is given, it
// keeps the CSV texts of X, Y and Z where the parse knows them.
void ReadVertex(DxfInput& input, double& X, double& Y, double& Z, DxfLine& CodeLine,
                DxfLine& ValueLine, bool* hasBulge = nullptr, VertexTexts* texts = nullptr);

// The body of a lightweight polyline, handed out one vertex at a time so that
// memory does not grow with the vertex count and each row can be written as
// soon as its vertex is complete. The groups are read as follows:
// - each group 10 starts a vertex with its X; the vertex is complete at the
//   next group 10 or at the end of the entity;
// - group 20 is the Y of the latest vertex; one before the first group 10
//   belongs to no vertex and is passed over;
// - group 38 is the elevation, the Z of every vertex whose group 10 follows
//   it; 0 until one comes;
// - group 70 closes the polyline when its value parses to an odd integer,
//   wherever it stands in the entity;
// - every other group (90 vertex count, 40 to 43 widths and bulge, 210 to 230
//   extrusion, ...) is passed over.
// Coordinate values follow ReadVertex: an empty value line changes nothing, a
// parse failure gives +0, and an overflow leaves the coordinate as it was and
// ends the entity, like a failure of the input. The reader does not know
// about rows; the caller writes them between its calls, outside the reader's
// absorbing of failures.
class LightweightPolylineReader {
  public:
    // When words is given, it takes the entity's layer, handle and space.
    LightweightPolylineReader(DxfInput& input, DxfLine& CodeLine, DxfLine& ValueLine,
                              EntityWords* words = nullptr)
        : input_(input), CodeLine_(CodeLine), ValueLine_(ValueLine), words_(words) {}

    // Reads on to the end of the next vertex and returns it; false once the
    // entity has no further vertex. When texts is given, it gets the CSV
    // texts of X, Y and Z where the parse knows them.
    bool ReadNextVertex(double& X, double& Y, double& Z, VertexTexts* texts = nullptr);

    // Whether a group 70 read so far closes the polyline; final once
    // ReadNextVertex has returned false.
    bool Closed() const { return closed_; }
    // The groups 42 read so far that hold a bulge other than 0 (counted
    // only; a bulge changes no row).
    std::uint64_t Bulges() const { return bulges_; }

  private:
    DxfInput& input_;
    DxfLine& CodeLine_;
    DxfLine& ValueLine_;
    EntityWords* words_;
    double X_ = 0.0, Y_ = 0.0, Z_ = 0.0;  // the vertex being read
    double elevation_ = 0.0;
    VertexTexts texts_;  // of X_, Y_ and Z_
    CoordinateText elevationText_;
    bool vertexStarted_ = false;  // a group 10 has started the vertex above
    bool closed_ = false;
    std::uint64_t bulges_ = 0;
    bool ended_ = false;  // a group-0 pair, the end of the input or a failure
};

}  // namespace vernolak
