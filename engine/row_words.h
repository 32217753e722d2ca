// What a row carries beside its coordinates: the columns a CSV may hold, and
// the words of the entity that a row comes from (its layer, handle, kind and
// space), with where it stands (its polyline's closed flag, the blocks that
// place it). One home for them, so that the reading fills them in, the
// expansion passes them on and the output writes them without any of them
// reaching back.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace vernolak {

// The columns of a CSV, in the order the user may name them.
enum class Column : std::uint8_t {
    X,
    Y,
    Z,
    Layer,
    Handle,
    Entity,
    Polyline,
    Vertex,
    Closed,
    Block,
    Space,
    CenterX,
    CenterY,
    CenterZ,
    Text,
    // An attribute value of a block reference (attr:TAG): not among the
    // named columns; the options' attribute tags say which, in order.
    Attribute,
};
// The columns that have a name of their own (Attribute is none of them).
inline constexpr std::size_t kColumnCount = 15;

// The kinds of entity that write rows.
enum class EntityKind : std::uint8_t {
    Polyline,
    LightweightPolyline,
    Spline,
    Line,
    Point,
    Circle,
    Arc,
    Ellipse,
    Text,
    MText,
    Insert,
};

// The spaces an entity may stand in; Both keeps every entity (a filter).
enum class SpaceFilter : std::uint8_t { Both, Model, Paper };

// What an entity says of itself beside its geometry, as read: its layer
// (group 8, "0" where it names none), its handle (group 5, empty where it
// has none) and its space (group 67 is 1 in paper space). The texts are
// already in the form the CSV takes.
struct EntityWords {
    std::string layer = "0";
    std::string handle;
    bool paperSpace = false;
};

// The words of the rows of one polyline or spline as they are written: the
// entity's own, the layer that counts for it (inside a block, an entity on
// layer 0 takes the layer of the reference that places it), and the names
// of the blocks that place it, the outermost first, joined by '/'.
struct RowWords {
    const EntityWords* entity = nullptr;
    std::string_view layer;
    std::string_view blockPath;
    EntityKind kind = EntityKind::Polyline;
    bool closed = false;
    bool paperSpace = false;
    // The centre of a circle, arc or ellipse, where its rows are written.
    bool hasCenter = false;
    double center[3] = {0.0, 0.0, 0.0};
    // The plain text of a TEXT or MTEXT, on its row; empty on other rows.
    std::string_view text = {};
    // The attribute values of a block reference, one per attribute column
    // in order (empty where it has none of that tag); null on other rows.
    const std::vector<std::string>* attributes = nullptr;
};

// The name a column takes on the command line ("layer") and in the CSV's
// header row ("Layer"); a Column from a name in any letter case, false for
// none.
std::string_view ColumnName(Column column);
std::string_view ColumnTitle(Column column);
bool ColumnOfName(std::string_view name, Column& column);

// What is wrong with a list of column names.
enum class ColumnListFault : std::uint8_t {
    None,
    Unknown,            // a name that is no column (in offending)
    Repeated,           // a column named twice (in offending)
    NoRowColumn,        // empty, or none of x, y, z, entity, polyline, vertex: its
                        // rows could look like separator rows
    EmptyAttributeTag,  // attr: with no tag after it
};

// The columns of a comma-separated list of names (blanks around them and
// letter case do not matter). "attr:TAG" (the prefix in any letter case) is
// an Attribute column, its tag as given (blanks around it dropped) added to
// attributeTags; a tag named twice, in any letter case, is a repeated
// column. The overload without attributeTags refuses attribute columns as
// unknown.
ColumnListFault ParseColumnList(std::string_view text, std::vector<Column>& columns,
                                std::vector<std::string>& attributeTags, std::string& offending);
ColumnListFault ParseColumnList(std::string_view text, std::vector<Column>& columns,
                                std::string& offending);

// Whether two attribute tags are the same: ASCII letters compared
// case-blind, every other byte as it is (UTF-8 texts).
bool SameAttributeTag(std::string_view a, std::string_view b);

// The patterns of a comma-separated list, blanks around each dropped, empty
// ones left out.
std::vector<std::string> SplitLayerPatterns(std::string_view text);

// "POLYLINE", "LWPOLYLINE", "SPLINE", "LINE", "POINT", "CIRCLE", "ARC",
// "ELLIPSE", "TEXT", "MTEXT" or "INSERT".
std::string_view EntityKindName(EntityKind kind);

}  // namespace vernolak
