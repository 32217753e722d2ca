// The BLOCKS section as block references need it: per block its base point
// and its entities in order, reduced to what writing them takes (the
// vertices with their bulges and the shape of each polyline, the splines'
// numbers, the references with their placement), in a few flat arrays.
// Once the section is read, references are resolved by name (case-blind),
// blocks that contain themselves are found, and the rows that a reference
// would write are counted (per block and nesting depth, once) before any
// is written.
#pragma once

#include <cstdint>
#include <set>
#include <span>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/expansion/block_names.h"
#include "engine/expansion/expanded_rows.h"
#include "engine/output/entity_filter.h"
#include "engine/reading/entity_data.h"
#include "engine/reading/input_lines.h"

namespace vernolak {

// A reference, resolved: its block (or none) and its placement.
struct BlockReference {
    std::int32_t block = -1;  // -1: no block of that name
    // Index into the library's names as written; BlockNames::kNone for a
    // missing block's name that only a reference of ENTITIES gives (noted
    // when the reference is resolved).
    std::uint32_t name = 0;
    InsertPlacement placement;
    std::int32_t columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;
    std::uint32_t words = 0;       // index into the library's entity words
    std::uint32_t attributes = 0;  // index into the library's attribute values
};

class BlockLibrary {
  public:
    // The options decide what a block keeps: polylines always, lightweight
    // polylines and splines when the run writes them.
    explicit BlockLibrary(const ConversionOptions& options);

    // The reading of the section; entities outside a block are dropped.
    void BeginBlock(const BlockHeader& header);
    void EndBlock();
    void BeginPolyline(const PolylineHeader& header);
    void AddVertex(const VertexData& vertex);
    void EndPolyline();
    void AddLightweightPolyline(const LightweightPolylineData& polyline);
    void AddInsert(const InsertData& insert);
    void AddLine(const LineData& line);
    void AddPoint(const PointData& point);
    void AddCurve(const CurveData& curve);
    void AddText(const TextData& text);
    void AddSpline(SplineData&& spline, SplineForm form, const EntityWords& words);

    // Resolves the references of the blocks and finds the blocks that
    // contain themselves. Called once, after the section.
    void Finish();

    // A reference of ENTITIES, resolved against the finished library; one
    // to a missing block is noted in report.
    BlockReference Resolve(const InsertData& insert, ConversionReport& report);

    // The rows that a reference of ENTITIES with the given words writes,
    // saturating; notes in report the missing, self-containing and too
    // deeply nested blocks that it meets. An entity on layer 0 in a block
    // takes the layer of the reference that places it, through every level,
    // and the filter of the options is asked with that layer. Arc and spline
    // points are counted for the tolerance where they are written (see
    // NestedStretch).
    std::uint64_t CountRows(const BlockReference& reference, const EntityWords& placing,
                            ConversionReport& report);

    // Writes the rows of that reference (its rows counted first); its name
    // is as written and its attribute values are those read after it.
    void WriteRows(const BlockReference& reference, const EntityWords& placing,
                   std::string_view name, const std::vector<std::string>& attributes,
                   ExpandedRows& rows, DxfInput& input);

  private:
    enum class Kind : std::uint8_t { Polyline, Spline, Reference, Line, Point, Curve, Text };
    struct Item {
        Kind kind;
        std::uint32_t index;
    };
    struct StoredPolyline {
        PolylineShape shape;
        std::uint64_t firstVertex = 0, vertexCount = 0;
        std::uint64_t rows = 0;  // where the block is not stretched
        std::uint32_t words = 0;
        bool curved = false;  // arc points: the rows depend on the stretch
    };
    struct StoredLine {
        Point3 start, end;
        std::uint32_t words = 0;
    };
    struct StoredPoint {
        Point3 location;
        std::uint32_t words = 0;
    };
    struct StoredCurve {
        CurveShape shape;
        std::uint32_t words = 0;
    };
    struct StoredText {
        TextData data;  // its string only when the CSV has the drawing's words
        std::uint32_t words = 0;
    };
    struct StoredSpline {
        SplineData data;
        SplineForm form;
        std::uint64_t rows;
        std::uint32_t words = 0;
    };
    // Where the rows being written stand: the layer an entity on layer 0
    // takes, the space of the reference in ENTITIES, the names of the
    // blocks that place them, and the stretch of the placement of the
    // references around them.
    struct Placing {
        std::string_view layer;
        bool paperSpace = false;
        std::string* blockPath = nullptr;
        int stretch = 0;
        // Of a reference of ENTITIES, which the library does not keep.
        const std::vector<std::string>* attributes = nullptr;
        std::string_view referenceName;
    };
    // (block, depth, layer taken on, stretch) -> a count or the writing
    // items. The stretch changes the count of a block with arcs or splines
    // only, and takes a few thousand values at most, so that no number of
    // references can make the counting long.
    struct PlacedKey {
        std::uint64_t blockAndDepth;
        std::uint32_t layer;
        std::int32_t stretch;
        bool operator==(const PlacedKey&) const = default;
    };
    struct PlacedKeyHash {
        std::size_t operator()(const PlacedKey& key) const {
            return std::hash<std::uint64_t>()((key.blockAndDepth * 31 + key.layer) * 8209 +
                                              static_cast<std::uint64_t>(key.stretch));
        }
    };
    // A reference of a block as kept: the usual one (scale 1, no rotation,
    // the extrusion +Z, one cell) in its insertion point, name and words;
    // any other with its whole placement among the library's unusual ones.
    struct StoredReference {
        Point3 insertion;
        std::uint32_t name = 0;
        std::int32_t block = -1;
        std::uint32_t words = 0;
        std::uint32_t unusual = 0;  // 0, or 1 + its index in unusualReferences_
    };
    struct Block {
        Point3 base;
        std::uint64_t firstItem = 0, itemCount = 0;
        std::uint32_t name = 0;
        bool containsItself = false;
    };

    void AddItem(Kind kind, std::size_t index);
    BlockReference ReferenceAt(std::uint32_t index) const;
    std::int32_t BlockOfName(std::uint32_t name) const;
    void NoteMissing(std::string_view name, ConversionReport& report);
    std::uint32_t KeepWords(const EntityWords& words);
    // The layer that counts for an entity of the given words placed so.
    std::string_view LayerOf(std::uint32_t words, std::string_view placingLayer) const;
    bool KeepsLayer(std::string_view layer);
    PlacedKey KeyOf(std::int32_t block, int depth, std::string_view layer, int stretch);
    void NoteCurves(StoredPolyline& polyline) const;
    // stretch: of the placement around the reference or block.
    std::uint64_t CountRows(const BlockReference& reference, int depth, std::string_view layer,
                            int stretch, ConversionReport& report);
    std::uint64_t CountBlockRows(std::int32_t block, int depth, std::string_view layer, int stretch,
                                 ConversionReport& report);
    void WriteRows(const BlockReference& reference, int depth, const AffineMap& outer,
                   const Placing& placing, ExpandedRows& rows, DxfInput& input);
    void WriteBlockRows(std::int32_t block, int depth, const AffineMap& placement,
                        const Placing& placing, ExpandedRows& rows, DxfInput& input);
    // The rows of the reference itself with inserts (none when the filter
    // leaves its layer out).
    std::uint64_t ReferenceRows(const BlockReference& reference, std::string_view layer);
    void WriteReferenceRows(const BlockReference& reference, const AffineMap& outer,
                            const Placing& placing, ExpandedRows& rows, DxfInput& input);
    // The items of a block placed at depth that write rows: a block read
    // again and again is walked over these only, so that references that
    // write nothing cost nothing however many there are.
    // The span stays valid while the library lives: a list is never moved
    // in memory once made.
    std::span<const Item> WritingItems(std::int32_t block, int depth, std::string_view layer,
                                       int stretch, ConversionReport& report);
    // The writing items of a block placed so: 1 for all of the block's own,
    // else 2 + the index of their list in writingLists_.
    std::uint32_t ListWritingItems(const Block& data, int depth, std::string_view layer,
                                   int stretch, ConversionReport& report);
    void FindBlocksThatContainThemselves();
    void Note(std::set<std::uint32_t>& noted, std::vector<std::string>& names, std::uint64_t& count,
              std::uint32_t name) const;

    // Raises IoFailure (Cancelled) once the caller asks the run to stop,
    // looking at the flag every few thousand steps of a long pass.
    void HeedStop(std::uint64_t& steps) const;

    const ConversionOptions& options_;
    const bool keepsWords_;  // the CSV takes the entities' words
    EntityFilter filter_;
    std::vector<EntityWords> words_;                           // [0]: an entity that says nothing
    std::unordered_map<std::string, std::uint32_t> layerIds_;  // for the keys, when filtering
    std::vector<Block> blocks_;
    std::vector<Item> items_;  // the blocks' entities, block after block
    std::vector<StoredPolyline> polylines_;
    std::vector<VertexData> vertices_;
    std::vector<StoredSpline> splines_;
    std::vector<StoredLine> lines_;
    std::vector<StoredPoint> points_;
    std::vector<StoredCurve> curves_;
    std::vector<StoredText> texts_;
    std::vector<StoredReference> references_;
    std::vector<BlockReference> unusualReferences_;
    // The attribute values of references, those of the run's tags only
    // ([0]: none), and of each reference that has them, its entry: kept
    // only when the run writes attribute columns.
    std::vector<std::vector<std::string>> attributes_;
    std::unordered_map<std::uint32_t, std::uint32_t> attributesOfReference_;
    BlockNames names_;                       // of blocks and of their references
    std::vector<std::int32_t> blockOfName_;  // per name: its first block, or -1
    std::int32_t current_ = -1;              // the block being read
    bool polylineOpen_ = false;
    // What a block placed so writes: its rows once counted, and its writing
    // items once asked for, which are its own items where all of them write
    // (as they mostly do), else a list of their own.
    struct Placed {
        std::uint64_t rows = 0;
        bool counted = false;
        // 0: not yet asked for; 1: the block's items; 2 + i: writingLists_[i]
        std::uint32_t writing = 0;
    };
    std::unordered_map<PlacedKey, Placed, PlacedKeyHash> placed_;
    std::vector<std::vector<Item>> writingLists_;
    std::set<std::uint32_t> notedSelfContaining_, notedTooDeep_;
    KeyHashSet notedMissing_;  // BlockNames::KeyHash of each
};

}  // namespace vernolak
