/*
 * Maps Column values to and from their command-line names and header titles, parses a user's
 * comma-separated column list and layer-pattern list, and names entity kinds. kColumnNames is
 * indexed by a Column's value, so ColumnName, ColumnTitle and ColumnOfName all rely on its order
 * matching the enum. ParseColumnList splits its text with ForEachItem and resolves each item
 * through the attr: prefix or ColumnOfName. It stops at the first fault and leaves both outputs
 * empty when one occurs.
 */
#include "engine/row_words.h"

namespace vernolak {
namespace {

struct ColumnNames {
    std::string_view name;
    std::string_view title;
};

// One entry per named column, at the index of its Column value, X through Text. The names are all
// lower case, which ColumnOfName relies on because it lowers only the user's bytes. Attribute, at
// index kColumnCount, has no entry.
constexpr ColumnNames kColumnNames[kColumnCount] = {
    {"x", "X"},
    {"y", "Y"},
    {"z", "Z"},
    {"layer", "Layer"},
    {"handle", "Handle"},
    {"entity", "Entity"},
    {"polyline", "Polyline"},
    {"vertex", "Vertex"},
    {"closed", "Closed"},
    {"block", "Block"},
    {"space", "Space"},
    {"cx", "CX"},
    {"cy", "CY"},
    {"cz", "CZ"},
    {"text", "TEXT"},
};

char LowerAscii(char c) { return c >= 'A' && c <= 'Z' ? static_cast<char>(c - 'A' + 'a') : c; }

}  // namespace

std::string_view ColumnName(Column column) {
    // Attribute sits one past the table's last entry, so it is answered before the index is used.
    if (column == Column::Attribute) return "attr";
    return kColumnNames[static_cast<std::size_t>(column)].name;
}

std::string_view ColumnTitle(Column column) {
    if (column == Column::Attribute) return "";
    return kColumnNames[static_cast<std::size_t>(column)].title;
}

bool ColumnOfName(std::string_view name, Column& column) {
    for (std::size_t i = 0; i < kColumnCount; ++i) {
        const std::string_view known = kColumnNames[i].name;
        // Only names of equal length are compared byte by byte: "LAYER" lowers to "layer" and
        // yields Column::Layer, while "attr" matches nothing and yields false.
        if (known.size() != name.size()) continue;
        bool same = true;
        for (std::size_t k = 0; k < name.size() && same; ++k)
            same = LowerAscii(name[k]) == known[k];
        if (same) {
            column = static_cast<Column>(i);
            return true;
        }
    }
    return false;
}

namespace {

std::string_view TrimBlanks(std::string_view text) {
    while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
    while (!text.empty() && (text.back() == ' ' || text.back() == '\t')) text.remove_suffix(1);
    return text;
}

// Calls take(item) for each comma-separated item, blanks around it dropped.
template <typename Take>
void ForEachItem(std::string_view text, Take&& take) {
    // take is called at least once, so an empty text gives one empty item, and "x,,y," gives "x",
    // "", "y" and "".
    for (;;) {
        const std::size_t comma = text.find(',');
        take(TrimBlanks(text.substr(0, comma)));
        if (comma == std::string_view::npos) return;
        text.remove_prefix(comma + 1);
    }
}

}  // namespace

bool SameAttributeTag(std::string_view a, std::string_view b) {
    if (a.size() != b.size()) return false;
    for (std::size_t i = 0; i < a.size(); ++i) {
        if (LowerAscii(a[i]) != LowerAscii(b[i])) return false;
    }
    return true;
}

ColumnListFault ParseColumnList(std::string_view text, std::vector<Column>& columns,
                                std::string& offending) {
    std::vector<std::string> attributeTags;
    const ColumnListFault fault = ParseColumnList(text, columns, attributeTags, offending);
    // Tags are refused only after a full parse, so a fault found by the four-argument overload
    // wins. For example, "x, Attr: Foo" ends as Unknown with offending "attr:Foo": the tag as
    // trimmed, behind a lower-case prefix.
    if (fault != ColumnListFault::None || attributeTags.empty()) return fault;
    columns.clear();
    offending = "attr:" + attributeTags.front();
    return ColumnListFault::Unknown;
}

ColumnListFault ParseColumnList(std::string_view text, std::vector<Column>& columns,
                                std::vector<std::string>& attributeTags, std::string& offending) {
    columns.clear();
    attributeTags.clear();
    ColumnListFault fault = ColumnListFault::None;
    bool seen[kColumnCount] = {};
    bool rowColumn = false;
    ForEachItem(text, [&](std::string_view name) {
        // After the first fault the remaining items are ignored, so offending names the first bad
        // item only.
        if (fault != ColumnListFault::None) return;
        // Only a text that is all blanks has its lone empty item skipped, and it then fails with
        // NoRowColumn below. An empty item in "x,,y" reaches ColumnOfName and is Unknown with an
        // empty offending.
        if (name.empty() && TrimBlanks(text).empty()) return;
        constexpr std::string_view kAttributePrefix = "attr:";
        if (name.size() >= kAttributePrefix.size() &&
            SameAttributeTag(name.substr(0, kAttributePrefix.size()), kAttributePrefix)) {
            // Blanks after the prefix are dropped too, so "attr: TAG" gives the tag "TAG" and
            // "attr:  " gives EmptyAttributeTag.
            const std::string_view tag = TrimBlanks(name.substr(kAttributePrefix.size()));
            if (tag.empty()) {
                fault = ColumnListFault::EmptyAttributeTag;
                offending = name;
                return;
            }
            for (const std::string& known : attributeTags) {
                if (!SameAttributeTag(known, tag)) continue;
                fault = ColumnListFault::Repeated;
                offending = name;
                return;
            }
            attributeTags.emplace_back(tag);
            columns.push_back(Column::Attribute);
            return;
        }
        Column column;
        if (!ColumnOfName(name, column)) {
            fault = ColumnListFault::Unknown;
            offending = name;
            return;
        }
        if (seen[static_cast<std::size_t>(column)]) {
            fault = ColumnListFault::Repeated;
            offending = name;
            return;
        }
        seen[static_cast<std::size_t>(column)] = true;
        columns.push_back(column);
        // Attribute columns and the other word columns do not count here, so "layer,handle" alone
        // fails with NoRowColumn.
        rowColumn = rowColumn || column == Column::X || column == Column::Y ||
                    column == Column::Z || column == Column::Entity || column == Column::Polyline ||
                    column == Column::Vertex;
    });
    if (fault == ColumnListFault::None && !rowColumn) fault = ColumnListFault::NoRowColumn;
    // On any fault both outputs are left empty; offending is written only on a fault.
    if (fault != ColumnListFault::None) {
        columns.clear();
        attributeTags.clear();
    }
    return fault;
}

std::vector<std::string> SplitLayerPatterns(std::string_view text) {
    std::vector<std::string> patterns;
    ForEachItem(text, [&](std::string_view pattern) {
        // Empty items are dropped, so "" gives no patterns and " a , ,b" gives "a" and "b".
        if (!pattern.empty()) patterns.emplace_back(pattern);
    });
    return patterns;
}

std::string_view EntityKindName(EntityKind kind) {
    switch (kind) {
        case EntityKind::Polyline:
            return "POLYLINE";
        case EntityKind::LightweightPolyline:
            return "LWPOLYLINE";
        case EntityKind::Spline:
            return "SPLINE";
        case EntityKind::Line:
            return "LINE";
        case EntityKind::Point:
            return "POINT";
        case EntityKind::Circle:
            return "CIRCLE";
        case EntityKind::Arc:
            return "ARC";
        case EntityKind::Ellipse:
            return "ELLIPSE";
        case EntityKind::Text:
            return "TEXT";
        case EntityKind::MText:
            return "MTEXT";
        case EntityKind::Insert:
            return "INSERT";
    }
    // Reached only for a value outside the enumerators.
    return "POLYLINE";
}

}  // namespace vernolak
