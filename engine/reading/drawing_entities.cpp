/*
 * Reads the group pairs of DXF entities into plain structs and gives the name helpers that the
 * block census uses. PairCursor::Next reads one code line and one value line per call. Each Read
 * function hands an entity's pairs through ReadGroups to a lambda that stores the groups it knows.
 * Reading stops at the next group-0 pair, which stays current in the cursor for the caller. Each
 * returns true when such a pair was reached and false when input ran out.
 */
#include "engine/reading/drawing_entities.h"

#include <algorithm>
#include <memory>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/coordinate_parse.h"
#include "engine/numbers/text_bytes.h"
#include "engine/reading/drawing_text.h"
#include "engine/reading/entity_readers.h"
#include "engine/reading/group_pairs.h"

namespace vernolak {
namespace {

// An integer group: its value when it parses, else 0.
std::int32_t IntegerOf(const DxfLine& value) {
    // An empty value and one that fails to parse both count as 0, so ORing the result into flags
    // then changes nothing.
    if (value.empty()) return 0;
    const ParsedInteger parsed = ParseInteger(value);
    return parsed.succeeded ? parsed.value : 0;
}

// Groups 10/20/30 (plus offset: 11/21/31, 210/220/230 with offset 200).
double* CoordinateOf(Point3& point, std::int32_t code, std::int32_t offset) {
    // With offset 1, code 21 gives &point.y; with offset 200, code 230 gives &point.z. Any other
    // code gives null, which callers test before falling through.
    if (code == 10 + offset) return &point.x;
    if (code == 20 + offset) return &point.y;
    if (code == 30 + offset) return &point.z;
    return nullptr;
}

// Reads the groups of an entity to the next group-0 pair, handing each to
// take(code, value), which returns false once an overflow ends the groups
// that count; the rest are read and passed over.
template <typename Take>
bool ReadGroups(PairCursor& cursor, Take&& take) {
    bool taking = true;
    while (cursor.Next()) {
        // The group-0 pair is consumed here but left in the cursor, so the caller can see which
        // entity comes next.
        if (cursor.code() == 0) return true;
        // Once take returns false, taking stays false: no later group of this entity is stored,
        // yet all are still read up to the group 0.
        if (taking) taking = take(cursor.code(), cursor.value());
    }
    return false;
}

bool ReadNamedBody(PairCursor& cursor, std::string& name, bool& nameTooLong, Point3& point,
                   EntityWords& words, const auto& more) {
    bool named = false;
    return ReadGroups(cursor, [&](std::int32_t code, const DxfLine& value) {
        // Only the first group 2 names the entity; a later one falls through to words, coordinates
        // and more.
        if (code == 2 && !named) {
            named = true;
            // A value too long to hold gives an empty name, so this flag tells that case apart
            // from a truly empty name.
            nameTooLong = value.IsLong();
            name = BlockNameOf(value);
            return true;
        }
        if (TakeEntityWord(code, value, words)) return true;
        if (double* target = CoordinateOf(point, code, 0)) return StoreCoordinate(value, *target);
        return more(code, value);
    });
}

}  // namespace

bool PairCursor::Next() {
    // End of input is tested before reading, so a false return leaves code() and value() at the
    // previous pair.
    if (AtEndOfInput(input_)) return false;
    ReadGroupPair(input_, CodeLine_, ValueLine_);
    code_ = ParseGroupCode(CodeLine_);
    return true;
}

bool NamesEntity(const DxfLine& value, std::string_view upperName) {
    if (value.IsLong()) return false;
    std::string_view text = value.view();
    // Bytes from a NUL on are ignored and spaces are trimmed from both ends, so " insert " names
    // INSERT.
    text = text.substr(0, text.find('\0'));
    while (!text.empty() && text.front() == ' ') text.remove_prefix(1);
    while (!text.empty() && text.back() == ' ') text.remove_suffix(1);
    if (text.size() != upperName.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        // Only text is upper-cased, so upperName must be given in upper case or nothing matches.
        if (AsciiUpper(text[i]) != upperName[i]) return false;
    }
    return true;
}

std::string BlockNameOf(const DxfLine& value) {
    if (value.IsLong()) return {};
    const std::string_view text = value.view();
    // Unlike NamesEntity, this keeps the name's spaces and case and drops only the bytes from a
    // NUL on.
    return std::string(text.substr(0, text.find('\0')));
}

std::string CaseBlindKey(std::string_view name) {
    std::string key(name);
    for (std::size_t i = 0; i < key.size(); ++i) {
        // The byte after a Shift-JIS lead byte is the second half of one character. Folding it,
        // should it share a lowercase ASCII letter's value, would change which character it is.
        if (IsShiftJisLeadByte(static_cast<unsigned char>(key[i]))) {
            ++i;  // its second byte is no letter of its own
        } else {
            key[i] = AsciiUpper(key[i]);
        }
    }
    return key;
}

bool ReadPolylineHeaderData(PairCursor& cursor, PolylineHeader& header) {
    return ReadGroups(cursor, [&](std::int32_t code, const DxfLine& value) {
        // Entity words are tried first, so a code that TakeEntityWord takes never reaches the
        // flags or points below; repeated group 70s are ORed together.
        if (TakeEntityWord(code, value, header.words)) return true;
        if (code == 70) {
            header.flags |= IntegerOf(value);
            return true;
        }
        if (double* target = CoordinateOf(header.elevationPoint, code, 0)) {
            return StoreCoordinate(value, *target);
        }
        if (double* target = CoordinateOf(header.extrusion, code, 200)) {
            return StoreCoordinate(value, *target);
        }
        return true;
    });
}

bool ReadVertexData(PairCursor& cursor, VertexData& vertex, std::int32_t& flags) {
    // Cleared first, so a vertex's flags never carry bits over from whatever the variable held
    // before.
    flags = 0;
    return ReadGroups(cursor, [&](std::int32_t code, const DxfLine& value) {
        if (code == 70) {
            flags |= IntegerOf(value);
            return true;
        }
        if (code == 42) return StoreCoordinate(value, vertex.bulge);
        if (double* target = CoordinateOf(vertex.point, code, 0))
            return StoreCoordinate(value, *target);
        return true;
    });
}

void LightweightVertices::AddBlock() {
    // A block after the first is filled whole: made at its full size.
    more_.emplace_back().reserve(2 * kBlockVertices);
}

double LightweightVertices::LastBulge() const {
    const std::vector<double>* bulges = BulgesOf(LastBlock());
    // The offset of vertex count_ - 1 within the last block. With count_ = kBlockVertices + 1, the
    // last vertex is the first of the second block, at 0. At least one vertex is needed.
    const std::size_t at = (count_ - 1) % kBlockVertices;
    return bulges != nullptr && at < bulges->size() ? (*bulges)[at] : 0.0;
}

void LightweightVertices::SetLastBulge(double bulge) {
    const std::size_t block = LastBlock();
    const std::size_t at = (count_ - 1) % kBlockVertices;
    const std::vector<double>* held = BulgesOf(block);
    // Storage is made only for a bulge that needs it. A vertex past the held bulges reads as 0.0,
    // so a +0.0, whose bits are all zero, need not be stored.
    if (held == nullptr || at >= held->size()) {
        // Kept bit for bit: a bulge of -0 too.
        if (BitCast<std::uint64_t>(bulge) == 0) return;
        // moreBulges_[block - 1] belongs to this block, so the list grows to block entries; any
        // blocks in between get empty lists.
        if (block != 0 && moreBulges_.size() < block) moreBulges_.resize(block);
    }
    std::vector<double>& bulges = block == 0 ? firstBulges_ : moreBulges_[block - 1];
    if (at >= bulges.size()) bulges.resize(at + 1, 0.0);
    bulges[at] = bulge;
}

bool ReadLightweightPolylineData(PairCursor& cursor, LightweightPolylineData& polyline) {
    // Group 10 starts a vertex, 20 is the latest vertex's Y, 42 its bulge;
    // 38, the elevation, is the Z of every vertex wherever it stands (the
    // classic lightweight reader, which writes each vertex as it completes,
    // gives it only to the vertices after it).
    const bool more = ReadGroups(cursor, [&](std::int32_t code, const DxfLine& value) {
        LightweightVertices& vertices = polyline.vertices;
        switch (code) {
            case 10: {
                double x = 0.0;
                const bool read = StoreCoordinate(value, x);
                // A vertex starts even when its X fails to store, so the vertex count follows the
                // group 10s.
                vertices.Start(x);
                return read;
            }
            case 20:
                return vertices.empty() || StoreCoordinate(value, vertices.LastY());
            case 38:
                return StoreCoordinate(value, polyline.elevation);
            case 42: {
                if (vertices.empty()) return true;
                // The bulge is read out, stored into and written back. The sparse storage has no
                // element to store into the way LastY gives one for Y.
                double bulge = vertices.LastBulge();
                const bool read = StoreCoordinate(value, bulge);
                vertices.SetLastBulge(bulge);
                return read;
            }
            case 70:
                // Codes handled in this switch never reach TakeEntityWord; only the default case
                // offers a code to it.
                polyline.flags |= IntegerOf(value);
                return true;
            default:
                if (TakeEntityWord(code, value, polyline.words)) return true;
                break;
        }
        if (double* target = CoordinateOf(polyline.extrusion, code, 200)) {
            return StoreCoordinate(value, *target);
        }
        return true;
    });
    return more;
}

bool ReadInsertData(PairCursor& cursor, InsertData& insert) {
    InsertPlacement& placement = insert.placement;
    // ReadNamedBody reads the first group 2 as the block name and 10/20/30 as the insertion point
    // before these codes are offered.
    return ReadNamedBody(cursor, insert.name, insert.nameTooLong, placement.insertion, insert.words,
                         [&](std::int32_t code, const DxfLine& value) {
                             switch (code) {
                                 case 41:
                                     return StoreCoordinate(value, placement.scale.x);
                                 case 42:
                                     return StoreCoordinate(value, placement.scale.y);
                                 case 43:
                                     return StoreCoordinate(value, placement.scale.z);
                                 case 50:
                                     return StoreCoordinate(value, placement.rotationDegrees);
                                 case 44:
                                     return StoreCoordinate(value, insert.columnSpacing);
                                 case 45:
                                     return StoreCoordinate(value, insert.rowSpacing);
                                 case 70:
                                     // Columns and rows are replaced, not ORed: the last group 70
                                     // or 71 wins.
                                     insert.columns = IntegerOf(value);
                                     return true;
                                 case 71:
                                     insert.rows = IntegerOf(value);
                                     return true;
                                 default:
                                     break;
                             }
                             if (double* target = CoordinateOf(placement.extrusion, code, 200)) {
                                 return StoreCoordinate(value, *target);
                             }
                             return true;
                         });
}

bool ReadLineData(PairCursor& cursor, LineData& line) {
    return ReadGroups(cursor, [&](std::int32_t code, const DxfLine& value) {
        if (TakeEntityWord(code, value, line.words)) return true;
        if (double* target = CoordinateOf(line.start, code, 0)) {
            return StoreCoordinate(value, *target);
        }
        if (double* target = CoordinateOf(line.end, code, 1))
            return StoreCoordinate(value, *target);
        return true;
    });
}

bool ReadPointData(PairCursor& cursor, PointData& point) {
    return ReadGroups(cursor, [&](std::int32_t code, const DxfLine& value) {
        if (TakeEntityWord(code, value, point.words)) return true;
        if (double* target = CoordinateOf(point.location, code, 0)) {
            return StoreCoordinate(value, *target);
        }
        return true;
    });
}

bool ReadAttributeData(PairCursor& cursor, AttributeData& attribute) {
    // Only the first group 2 and the first group 1 count. An attribute reads no entity words or
    // points, and its take never ends early.
    bool tagRead = false, valueRead = false;
    return ReadGroups(cursor, [&](std::int32_t code, const DxfLine& value) {
        if (code == 2 && !tagRead) {
            tagRead = true;
            attribute.tag = ValueText(value);
        } else if (code == 1 && !valueRead) {
            valueRead = true;
            attribute.value = ValueText(value);
        }
        return true;
    });
}

bool ReadCurveData(PairCursor& cursor, CurveKind kind, CurveData& curve) {
    CurveShape& shape = curve.shape;
    shape.kind = kind;
    // An ellipse reads 11/21/31 as its major axis and 40 to 42 as ratio and parameters. It returns
    // before the circle switch, so its 40 is never a radius.
    const bool ellipse = kind == CurveKind::Ellipse;
    return ReadGroups(cursor, [&](std::int32_t code, const DxfLine& value) {
        if (TakeEntityWord(code, value, curve.words)) return true;
        if (double* target = CoordinateOf(shape.center, code, 0)) {
            return StoreCoordinate(value, *target);
        }
        if (double* target = CoordinateOf(shape.extrusion, code, 200)) {
            return StoreCoordinate(value, *target);
        }
        if (ellipse) {
            if (double* target = CoordinateOf(shape.majorAxis, code, 1)) {
                return StoreCoordinate(value, *target);
            }
            switch (code) {
                case 40:
                    return StoreCoordinate(value, shape.ratio);
                case 41:
                    return StoreCoordinate(value, shape.startParameter);
                case 42:
                    return StoreCoordinate(value, shape.endParameter);
                default:
                    return true;
            }
        }
        switch (code) {
            case 40:
                return StoreCoordinate(value, shape.radius);
            case 50:
                // A circle passes over 50 and 51; only an arc stores them.
                return kind == CurveKind::Arc ? StoreCoordinate(value, shape.startAngle) : true;
            case 51:
                return kind == CurveKind::Arc ? StoreCoordinate(value, shape.endAngle) : true;
            default:
                return true;
        }
    });
}

bool ReadTextData(PairCursor& cursor, TextData& text) {
    // An MTEXT's string is its chunks (group 3) in order, then its group 1
    // (the last one, should there be more); a TEXT's is its group 1.
    std::string tail;
    bool tailCut = false;
    const auto keep = [&](std::string& into, const DxfLine& value, bool& cut) {
        // A value too long to hold appends nothing and marks the text cut.
        if (value.IsLong()) {
            cut = true;
            return;
        }
        const std::string_view bytes = ValueText(value);
        // room is what is left under kMostTextBytes, clamped at 0. With into holding
        // kMostTextBytes - 3 bytes and a 5-byte value, 3 bytes are appended and cut is set.
        const std::size_t room = kMostTextBytes - std::min(into.size(), kMostTextBytes);
        if (bytes.size() > room) cut = true;
        into.append(bytes.substr(0, room));
    };
    const bool more = ReadGroups(cursor, [&](std::int32_t code, const DxfLine& value) {
        if (TakeEntityWord(code, value, text.words)) return true;
        if (code == 1) {
            // Each group 1 replaces the one before and clears its cut mark, so only the last one's
            // cut counts.
            tail.clear();
            tailCut = false;
            keep(tail, value, tailCut);
            return true;
        }
        // A TEXT's group 3 is not taken and is passed over below.
        if (code == 3 && text.mtext) {
            keep(text.text, value, text.cut);
            return true;
        }
        // What follows an MTEXT's own groups (its columns, group 101 on)
        // has points of its own.
        if (code == 101 && text.mtext) return false;
        if (double* target = CoordinateOf(text.location, code, 0)) {
            return StoreCoordinate(value, *target);
        }
        if (double* target = CoordinateOf(text.extrusion, code, 200)) {
            return StoreCoordinate(value, *target);
        }
        return true;
    });
    // The tail goes after the chunks and is cut to the room they leave, so the joined string stays
    // within kMostTextBytes.
    if (text.text.size() + tail.size() > kMostTextBytes) text.cut = true;
    text.text.append(tail, 0, kMostTextBytes - std::min(text.text.size(), kMostTextBytes));
    text.cut = text.cut || tailCut;
    return more;
}

bool ReadSplineData(PairCursor& cursor, SplineData& spline, EntityWords& words) {
    return ReadGroups(cursor, [&](std::int32_t code, const DxfLine& value) {
        if (TakeEntityWord(code, value, words)) return true;
        switch (code) {
            case 70:
                // Unlike the polyline readers, a later group 70 replaces the flags rather than
                // ORing into them.
                spline.flags = IntegerOf(value);
                return true;
            case 71:
                spline.degree = IntegerOf(value);
                return true;
            case 40:
                // Each knot and weight is appended, starting at 0.0 and 1.0, before its value is
                // stored.
                spline.knots.push_back(0.0);
                return StoreCoordinate(value, spline.knots.back());
            case 41:
                spline.weights.push_back(1.0);
                return StoreCoordinate(value, spline.weights.back());
            case 10:
                spline.controlPoints.emplace_back();
                // Group 10 starts a control point and 11 a fit point; the 20/30 or 21/31 that
                // follow fill in the rest.
                return StoreCoordinate(value, spline.controlPoints.back().x);
            case 11:
                spline.fitPoints.emplace_back();
                return StoreCoordinate(value, spline.fitPoints.back().x);
            default:
                break;
        }
        // 20/30 and 21/31 complete the latest point of their kind.
        if ((code == 20 || code == 30) && !spline.controlPoints.empty()) {
            // CoordinateOf cannot give null here, since the code was checked to be 20 or 30. A 21
            // or 31 with no fit point yet is passed over.
            return StoreCoordinate(value, *CoordinateOf(spline.controlPoints.back(), code, 0));
        }
        if ((code == 21 || code == 31) && !spline.fitPoints.empty()) {
            return StoreCoordinate(value, *CoordinateOf(spline.fitPoints.back(), code, 1));
        }
        return true;
    });
}

bool ReadBlockHeader(PairCursor& cursor, BlockHeader& block) {
    // A block header's entity words land in this local and are dropped; only the name and base
    // point are kept.
    EntityWords unused;
    return ReadNamedBody(cursor, block.name, block.nameTooLong, block.base, unused,
                         [](std::int32_t, const DxfLine&) { return true; });
}

bool SkipEntity(PairCursor& cursor) {
    // True when another entity's group 0 follows, false at end of input.
    return ReadGroups(cursor, [](std::int32_t, const DxfLine&) { return true; });
}

}  // namespace vernolak
