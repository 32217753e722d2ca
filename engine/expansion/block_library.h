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
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/expansion/expanded_rows.h"
#include "engine/reading/entity_data.h"
#include "engine/reading/input_lines.h"

namespace vernolak {

// A reference, resolved: its block (or none) and its placement.
struct BlockReference {
    std::int32_t block = -1;  // -1: no block of that name
    std::uint32_t name = 0;   // index into the library's names as written
    InsertPlacement placement;
    std::int32_t columns = 1, rows = 1;
    double columnSpacing = 0.0, rowSpacing = 0.0;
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
    void AddSpline(SplineData&& spline, SplineForm form);

    // Resolves the references of the blocks and finds the blocks that
    // contain themselves. Called once, after the section.
    void Finish();

    // A reference of ENTITIES, resolved against the finished library.
    BlockReference Resolve(const InsertData& insert);

    // The rows that reference writes when it stands at depth (1 for one in
    // ENTITIES), saturating; notes in report the missing, self-containing
    // and too deeply nested blocks that it meets.
    std::uint64_t CountRows(const BlockReference& reference, int depth, ConversionReport& report);

    // Writes the rows of reference placed by outer (its rows counted first).
    void WriteRows(const BlockReference& reference, int depth, const AffineMap& outer,
                   ExpandedRows& rows, DxfInput& input);

  private:
    enum class Kind : std::uint8_t { Polyline, Spline, Reference };
    struct Item {
        Kind kind;
        std::uint32_t index;
    };
    struct StoredPolyline {
        PolylineShape shape;
        std::uint64_t firstVertex = 0, vertexCount = 0;
        std::uint64_t rows = 0;
    };
    struct StoredSpline {
        SplineData data;
        SplineForm form;
        std::uint64_t rows;
    };
    struct Block {
        Point3 base;
        std::uint64_t firstItem = 0, itemCount = 0;
        std::uint32_t name = 0;
        bool containsItself = false;
    };

    void AddItem(Kind kind, std::size_t index);
    std::uint32_t NameIndex(const std::string& name);
    std::uint64_t CountBlockRows(std::int32_t block, int depth, ConversionReport& report);
    void WriteBlockRows(std::int32_t block, int depth, const AffineMap& placement,
                        ExpandedRows& rows, DxfInput& input);
    // The items of a block placed at depth that write rows: a block read
    // again and again is walked over these only, so that references that
    // write nothing cost nothing however many there are.
    const std::vector<Item>& WritingItems(std::int32_t block, int depth, ConversionReport& report);
    void FindBlocksThatContainThemselves();
    static void Note(std::set<std::uint32_t>& noted, std::vector<std::string>& names,
                     std::uint32_t name, const std::vector<std::string>& written);

    // Raises IoFailure (Cancelled) once the caller asks the run to stop,
    // looking at the flag every few thousand steps of a long pass.
    void HeedStop(std::uint64_t& steps) const;

    const ConversionOptions& options_;
    std::vector<Block> blocks_;
    std::vector<Item> items_;  // the blocks' entities, block after block
    std::vector<StoredPolyline> polylines_;
    std::vector<VertexData> vertices_;
    std::vector<StoredSpline> splines_;
    std::vector<BlockReference> references_;
    std::vector<std::string> names_;                            // block names as written, each once
    std::unordered_map<std::string, std::uint32_t> nameIndex_;  // case-blind key -> names_
    std::unordered_map<std::uint32_t, std::int32_t> blockOfName_;
    std::int32_t current_ = -1;  // the block being read
    bool polylineOpen_ = false;
    std::unordered_map<std::uint64_t, std::uint64_t> rowsOfBlock_;       // (block, depth) -> rows
    std::unordered_map<std::uint64_t, std::vector<Item>> writingItems_;  // (block, depth)
    std::set<std::uint32_t> notedMissing_, notedSelfContaining_, notedTooDeep_;
};

}  // namespace vernolak
