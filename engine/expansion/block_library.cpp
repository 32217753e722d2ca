/*
 * Holds the block definitions read from a DXF drawing and expands references to them into output
 * rows. While reading, BeginBlock opens a block and each Add call appends the entity to a per-kind
 * store and an Item to the flat list items_, so that a block is the slice from firstItem of
 * itemCount items; entities that arrive outside a kept block are dropped. Finish must run after
 * the last block: it binds every stored reference to its block by name and marks the blocks that
 * reach themselves. For each reference from outside the library, Resolve builds it, CountRows
 * gives how many rows its expansion writes and WriteRows writes them. Counting and writing both
 * walk nested references down to kMostBlockNesting and share memoized per-placement results in
 * placed_.
 */
#include "engine/expansion/block_library.h"

#include <algorithm>

#include "engine/files/io_failure.h"
#include "engine/numbers/bit_cast.h"
#include "engine/reading/drawing_entities.h"
#include "engine/reading/drawing_text.h"

namespace vernolak {

// Index 0 of words_ and of attributes_ is an empty entry made here, so 0 can stand for "no words
// kept" and "no attributes" wherever an index is stored.
BlockLibrary::BlockLibrary(const ConversionOptions& options)
    : options_(options),
      keepsWords_(UsesRowWords(options)),
      filter_(options),
      words_(1),
      attributes_(1) {}

// Returns the index of the copy in words_, or 0, the shared empty entry, when the options keep no
// row words; the first words kept get index 1.
std::uint32_t BlockLibrary::KeepWords(const EntityWords& words) {
    if (!keepsWords_) return 0;
    words_.push_back(words);
    return static_cast<std::uint32_t>(words_.size() - 1);
}

// Words on layer "0" take the layer of whatever places them; any other layer is the entity's own.
// The index must come from KeepWords.
std::string_view BlockLibrary::LayerOf(std::uint32_t words, std::string_view placingLayer) const {
    const std::string& own = words_[words].layer;
    return own == "0" ? placingLayer : std::string_view(own);
}

// A filter that keeps everything answers without building a string.
bool BlockLibrary::KeepsLayer(std::string_view layer) {
    return filter_.KeepsAll() || filter_.KeepsLayer(std::string(layer));
}

// Builds the memo key for placed_: block 3 at depth 2 packs to 3 << 8 | 2 = 770 in the first
// field, with the stretch kept beside it.
BlockLibrary::PlacedKey BlockLibrary::KeyOf(std::int32_t block, int depth, std::string_view layer,
                                            int stretch) {
    PlacedKey key{static_cast<std::uint64_t>(block) << 8 | static_cast<unsigned>(depth), 0,
                  stretch};
    // Only a filter makes what a block writes depend on the layer it takes on.
    if (!filter_.KeepsAll()) {
        // emplace leaves an existing entry alone, so each distinct layer gets one id in order of
        // first use, the first being 0; with no filter every layer shares 0.
        key.layer =
            layerIds_.emplace(std::string(layer), static_cast<std::uint32_t>(layerIds_.size()))
                .first->second;
    }
    return key;
}

// Counts a step in the caller's counter and reads the cancel flag only at steps 4096, 8192 and so
// on, so the check stays cheap in long loops; a set flag throws IoFailure with
// ConversionStep::Cancelled.
void BlockLibrary::HeedStop(std::uint64_t& steps) const {
    if (++steps % 4096 != 0 || options_.cancelRequested == nullptr) return;
    if (options_.cancelRequested->load(std::memory_order_relaxed)) {
        throw IoFailure(ConversionStep::Cancelled, std::string(),
                        std::make_error_code(std::errc::operation_canceled));
    }
}

namespace {

// A name kept for a block or a reference.
std::string_view NameOf(const std::string& name, bool tooLong) {
    // Every name too long to keep becomes the same "...", so such names cannot be told apart.
    return tooLong ? std::string_view("...") : std::string_view(name);
}

// Compares bit patterns, so 0 and -0 differ and a NaN matches only a NaN with the same bits.
bool SameBits(double a, double b) { return BitCast<std::uint64_t>(a) == BitCast<std::uint64_t>(b); }
bool SameBits(const Point3& a, const Point3& b) {
    return SameBits(a.x, b.x) && SameBits(a.y, b.y) && SameBits(a.z, b.z);
}

// A reference that its insertion point, name and words say all of: every
// other number as a reference without them has it, bit for bit (a rotation
// of -0 is kept as it was read).
bool IsUsual(const BlockReference& reference) {
    const BlockReference usual;
    const InsertPlacement& placement = reference.placement;
    // Insertion, name, block, words and attributes are left out: StoredReference keeps them for
    // every reference.
    return SameBits(placement.base, usual.placement.base) &&
           SameBits(placement.scale, usual.placement.scale) &&
           SameBits(placement.rotationDegrees, usual.placement.rotationDegrees) &&
           SameBits(placement.extrusion, usual.placement.extrusion) &&
           SameBits(placement.cellX, usual.placement.cellX) &&
           SameBits(placement.cellY, usual.placement.cellY) && reference.columns == usual.columns &&
           reference.rows == usual.rows && SameBits(reference.columnSpacing, usual.columnSpacing) &&
           SameBits(reference.rowSpacing, usual.rowSpacing);
}

}  // namespace

// Name ids can run past the table until BeginBlock or AddInsert grows it; such ids, and names that
// no kept block has, give -1.
std::int32_t BlockLibrary::BlockOfName(std::uint32_t name) const {
    return name < blockOfName_.size() ? blockOfName_[name] : -1;
}

void BlockLibrary::BeginBlock(const BlockHeader& header) {
    // Closing the previous block first also ends any polyline still taking vertices.
    EndBlock();
    const std::uint32_t name = names_.Add(NameOf(header.name, header.nameTooLong));
    // Grows with -1 so that every name id has a slot.
    if (blockOfName_.size() < names_.size()) blockOfName_.resize(names_.size(), -1);
    // The first block of a name is the one that references find.
    if (header.nameTooLong || blockOfName_[name] >= 0) return;
    current_ = static_cast<std::int32_t>(blocks_.size());
    blockOfName_[name] = current_;
    Block block;
    block.base = header.base;
    block.name = name;
    // The block's items start at the current end of items_, because the items of one block are
    // appended one after another until the next block begins.
    block.firstItem = items_.size();
    blocks_.push_back(block);
}

void BlockLibrary::EndBlock() {
    EndPolyline();
    current_ = -1;
}

// Precondition: current_ >= 0; every caller returns before this when no block is open.
void BlockLibrary::AddItem(Kind kind, std::size_t index) {
    items_.push_back({kind, static_cast<std::uint32_t>(index)});
    ++blocks_[static_cast<std::size_t>(current_)].itemCount;
}

// Vertices follow through AddVertex until another call ends the polyline; outside a kept block
// polylineOpen_ stays false, so they are ignored.
void BlockLibrary::BeginPolyline(const PolylineHeader& header) {
    EndPolyline();
    if (current_ < 0) return;
    StoredPolyline polyline;
    polyline.shape.flags = header.flags;
    polyline.shape.elevation = header.elevationPoint.z;
    polyline.shape.extrusion = header.extrusion;
    polyline.firstVertex = vertices_.size();
    polyline.words = KeepWords(header.words);
    // The item's index is the position the polyline takes in polylines_ on the next line.
    AddItem(Kind::Polyline, polylines_.size());
    polylines_.push_back(polyline);
    polylineOpen_ = true;
}

void BlockLibrary::AddVertex(const VertexData& vertex) {
    if (!polylineOpen_) return;
    vertices_.push_back(vertex);
    ++polylines_.back().vertexCount;
}

// Stores the row count at the library's arc tolerance once; curved marks the polylines whose count
// depends on tolerance, so CountBlockRows recounts only those when a stretched placement changes
// the tolerance.
void BlockLibrary::NoteCurves(StoredPolyline& polyline) const {
    polyline.rows = PolylineRows::Count(polyline.shape, vertices_.data() + polyline.firstVertex,
                                        polyline.vertexCount, options_.arcTolerance);
    // The negated test also returns for a NaN tolerance.
    if (!(options_.arcTolerance > 0.0)) return;
    // Only lightweight or two-dimensional polylines are marked; the others always keep the count
    // just made.
    if (!polyline.shape.lightweight && !IsTwoDimensional(polyline.shape.flags)) return;
    for (std::uint64_t v = 0; v < polyline.vertexCount; ++v) {
        // Any non-zero bulge marks the polyline: bulges 0, 0.5, 0 mark it.
        if (vertices_[polyline.firstVertex + v].bulge != 0.0) polyline.curved = true;
    }
}

// Runs before any other entity, block or Finish is taken, so the open polyline is counted once its
// last vertex is in.
void BlockLibrary::EndPolyline() {
    if (!polylineOpen_) return;
    polylineOpen_ = false;
    // back() is the open polyline, since nothing else appends to polylines_ while it is open.
    NoteCurves(polylines_.back());
}

// All vertices arrive in one call, so the polyline is complete and counted before it is stored;
// polylineOpen_ is never set.
void BlockLibrary::AddLightweightPolyline(const LightweightPolylineData& lightweight) {
    EndPolyline();
    if (current_ < 0) return;
    StoredPolyline polyline;
    polyline.shape.lightweight = true;
    polyline.shape.flags = lightweight.flags;
    polyline.shape.extrusion = lightweight.extrusion;
    polyline.firstVertex = vertices_.size();
    polyline.vertexCount = lightweight.vertices.size();
    vertices_.reserve(vertices_.size() + lightweight.vertices.size());
    lightweight.ForEachVertex([&](const VertexData& vertex) { vertices_.push_back(vertex); });
    NoteCurves(polyline);
    polyline.words = KeepWords(lightweight.words);
    AddItem(Kind::Polyline, polylines_.size());
    polylines_.push_back(polyline);
}

void BlockLibrary::AddInsert(const InsertData& insert) {
    EndPolyline();
    if (current_ < 0) return;
    BlockReference reference;
    // The name is added even if no block has it yet; Finish binds it, since a block may be defined
    // after a block that refers to it.
    reference.name = names_.Add(NameOf(insert.name, insert.nameTooLong));
    if (blockOfName_.size() < names_.size()) blockOfName_.resize(names_.size(), -1);
    reference.placement = insert.placement;
    reference.columns = insert.columns;
    reference.rows = insert.rows;
    reference.columnSpacing = insert.columnSpacing;
    reference.rowSpacing = insert.rowSpacing;
    reference.words = KeepWords(insert.words);
    StoredReference stored;
    stored.insertion = reference.placement.insertion;
    stored.name = reference.name;
    stored.words = reference.words;
    // Only references whose placement differs from the default keep a full copy; stored.unusual is
    // that copy's 1-based index and 0 means the default.
    if (!IsUsual(reference)) {
        unusualReferences_.push_back(reference);
        stored.unusual = static_cast<std::uint32_t>(unusualReferences_.size());
    }
    // Maps this reference's index in references_ to the index of its attributes in attributes_,
    // whose entry 0 stays the empty list.
    if (!insert.attributes.empty()) {
        attributesOfReference_.emplace(static_cast<std::uint32_t>(references_.size()),
                                       static_cast<std::uint32_t>(attributes_.size()));
        attributes_.push_back(insert.attributes);
    }
    AddItem(Kind::Reference, references_.size());
    references_.push_back(stored);
}

// Rebuilds a full reference from its compact form: the default or the unusual copy, then the
// fields StoredReference keeps. stored.block is set only by Finish.
BlockReference BlockLibrary::ReferenceAt(std::uint32_t index) const {
    const StoredReference& stored = references_[index];
    BlockReference reference;
    if (stored.unusual != 0) reference = unusualReferences_[stored.unusual - 1];
    reference.placement.insertion = stored.insertion;
    reference.name = stored.name;
    reference.block = stored.block;
    reference.words = stored.words;
    // With no attributes in the library the lookup is skipped; a reference not in the map gets 0,
    // the empty list.
    if (!attributesOfReference_.empty()) {
        const auto found = attributesOfReference_.find(index);
        reference.attributes = found != attributesOfReference_.end() ? found->second : 0;
    }
    return reference;
}

void BlockLibrary::AddLine(const LineData& line) {
    EndPolyline();
    if (current_ < 0) return;
    AddItem(Kind::Line, lines_.size());
    lines_.push_back({line.start, line.end, KeepWords(line.words)});
}

void BlockLibrary::AddPoint(const PointData& point) {
    EndPolyline();
    if (current_ < 0) return;
    AddItem(Kind::Point, points_.size());
    points_.push_back({point.location, KeepWords(point.words)});
}

void BlockLibrary::AddCurve(const CurveData& curve) {
    EndPolyline();
    if (current_ < 0) return;
    AddItem(Kind::Curve, curves_.size());
    curves_.push_back({curve.shape, KeepWords(curve.words)});
}

void BlockLibrary::AddText(const TextData& text) {
    EndPolyline();
    if (current_ < 0) return;
    AddItem(Kind::Text, texts_.size());
    StoredText stored;
    stored.data.mtext = text.mtext;
    stored.data.location = text.location;
    stored.data.extrusion = text.extrusion;
    // The text is needed only for row words, so it is dropped when they are not kept.
    if (keepsWords_) stored.data.text = text.text;
    stored.words = KeepWords(text.words);
    texts_.push_back(std::move(stored));
}

void BlockLibrary::AddSpline(SplineData&& spline, SplineForm form, const EntityWords& words) {
    EndPolyline();
    if (current_ < 0) return;
    const std::uint64_t rows = SplineRowCount(spline, form, options_.splineTolerance);
    // A spline of form Unreadable is not stored and leaves no item.
    if (form == SplineForm::Unreadable) return;
    AddItem(Kind::Spline, splines_.size());
    splines_.push_back({std::move(spline), form, rows, KeepWords(words)});
}

// Must follow the last block: references are bound by name only here, so a reference to a block
// defined later still finds it, and the self-containment walk needs those bindings.
void BlockLibrary::Finish() {
    EndBlock();
    for (StoredReference& reference : references_) reference.block = BlockOfName(reference.name);
    FindBlocksThatContainThemselves();
}

BlockReference BlockLibrary::Resolve(const InsertData& insert, ConversionReport& report) {
    BlockReference reference;
    // A name that the library does not hold names no block: noted, not kept,
    // however many such references ENTITIES holds.
    const std::string_view name = NameOf(insert.name, insert.nameTooLong);
    // Find does not add the name, so an unknown name leaves name at kNone with no block bound, and
    // it is reported once through NoteMissing.
    reference.name = names_.Find(name);
    if (reference.name == BlockNames::kNone) {
        NoteMissing(name, report);
    } else {
        reference.block = BlockOfName(reference.name);
    }
    reference.placement = insert.placement;
    reference.columns = insert.columns;
    reference.rows = insert.rows;
    reference.columnSpacing = insert.columnSpacing;
    reference.rowSpacing = insert.rowSpacing;
    return reference;
}

void BlockLibrary::FindBlocksThatContainThemselves() {
    // Tarjan's strongly connected components, without recursion (chains of
    // references may be as long as the drawing): a block in a component of
    // more than one block, or that refers to itself, contains itself.
    constexpr std::uint32_t kUnvisited = UINT32_MAX;
    const std::size_t count = blocks_.size();
    // order is each block's visit number; low is the smallest visit number reachable through
    // blocks that are still on the stack.
    std::vector<std::uint32_t> order(count, kUnvisited), low(count, 0);
    std::vector<bool> onStack(count, false);
    std::vector<std::uint32_t> stack;
    // A frame holds the block being walked and the position in items_ of its next item, standing
    // in for the call stack of the recursive form.
    struct Frame {
        std::uint32_t block;
        std::uint64_t nextItem;
    };
    std::vector<Frame> frames;
    std::uint32_t counter = 0;
    std::uint64_t steps = 0;
    const auto visit = [&](std::uint32_t block) {
        order[block] = low[block] = counter++;
        stack.push_back(block);
        onStack[block] = true;
        frames.push_back({block, blocks_[block].firstItem});
    };
    for (std::uint32_t root = 0; root < count; ++root) {
        if (order[root] != kUnvisited) continue;
        visit(root);
        while (!frames.empty()) {
            Frame& frame = frames.back();
            const std::uint32_t block = frame.block;
            const Block& data = blocks_[block];
            bool descended = false;
            // frame is still valid here: the only push to frames is in visit, and the break
            // follows it at once.
            while (frame.nextItem < data.firstItem + data.itemCount) {
                HeedStop(steps);
                const Item item = items_[frame.nextItem++];
                if (item.kind != Kind::Reference) continue;
                const std::int32_t target = references_[item.index].block;
                // An unbound reference (-1) is an edge to nothing.
                if (target < 0) continue;
                const auto next = static_cast<std::uint32_t>(target);
                // A block that refers to itself is a component of one, which the size test below
                // would miss.
                if (next == block) blocks_[block].containsItself = true;
                if (order[next] == kUnvisited) {
                    visit(next);
                    descended = true;
                    // Suspends this block; its frame resumes at nextItem, already past this
                    // reference, once next is finished.
                    break;
                }
                // A target that is visited but off the stack lies in a finished component and is
                // ignored.
                if (onStack[next]) low[block] = std::min(low[block], order[next]);
            }
            if (descended) continue;
            frames.pop_back();
            if (!frames.empty()) {
                const std::uint32_t parent = frames.back().block;
                // Passing low up after the child's frame is popped does what min(low[v], low[w])
                // does after the recursive call.
                low[parent] = std::min(low[parent], low[block]);
            }
            // Only a block whose low equals its own visit number roots a component; the others
            // stay on the stack for their root.
            if (low[block] != order[block]) continue;
            std::vector<std::uint32_t> component;
            // Pops down to and including block: with stack 0, 1, 2 and root 1 the component is {2,
            // 1}.
            for (std::uint32_t member = kUnvisited; member != block;) {
                member = stack.back();
                stack.pop_back();
                onStack[member] = false;
                component.push_back(member);
            }
            if (component.size() > 1) {
                for (const std::uint32_t member : component) blocks_[member].containsItself = true;
            }
        }
    }
}

void BlockLibrary::Note(std::set<std::uint32_t>& noted, std::vector<std::string>& names,
                        std::uint64_t& count, std::uint32_t name) const {
    // Counts each name once per set, and keeps at most kNamedBlocks names for the report while the
    // count goes on rising.
    if (!noted.insert(name).second) return;
    ++count;
    if (names.size() < kNamedBlocks) names.emplace_back(names_[name]);
}

void BlockLibrary::NoteMissing(std::string_view name, ConversionReport& report) {
    // Deduplicates by the name's KeyHash, so a missing name is counted once however often it is
    // referenced.
    if (!notedMissing_.Insert(BlockNames::KeyHash(name))) return;
    ++report.missingBlockCount;
    if (report.missingBlocks.size() < kNamedBlocks) report.missingBlocks.emplace_back(name);
}

std::uint64_t BlockLibrary::CountRows(const BlockReference& reference, const EntityWords& placing,
                                      ConversionReport& report) {
    // A top-level reference starts at depth 1, unstretched, on its entity's layer.
    return CountRows(reference, 1, placing.layer, 0, report);
}

void BlockLibrary::WriteRows(const BlockReference& reference, const EntityWords& placing,
                             std::string_view name, const std::vector<std::string>& attributes,
                             ExpandedRows& rows, DxfInput& input) {
    // blockPath lives here and is shared by pointer through every nested Placing; the attributes
    // and name are the top-level insert's.
    std::string blockPath;
    const Placing outer{placing.layer, placing.paperSpace, &blockPath, 0, &attributes, name};
    WriteRows(reference, 1, AffineMap{}, outer, rows, input);
}

std::uint64_t BlockLibrary::ReferenceRows(const BlockReference& reference, std::string_view layer) {
    // A reference writes its own rows only when inserts are asked for and its layer passes the
    // filter.
    if (!options_.inserts || !KeepsLayer(layer)) return 0;
    return vernolak::ReferenceRowCount(reference.columns, reference.rows);
}

std::uint64_t BlockLibrary::CountRows(const BlockReference& reference, int depth,
                                      std::string_view layer, int stretch,
                                      ConversionReport& report) {
    // A reference too deeply nested writes nothing, not even its own rows.
    const std::uint64_t own = depth > kMostBlockNesting ? 0 : ReferenceRows(reference, layer);
    if (reference.block < 0) {
        // A reference of ENTITIES to a name that no block has was noted as
        // it was resolved.
        if (reference.name != BlockNames::kNone) NoteMissing(names_[reference.name], report);
        return own;
    }
    const Block& block = blocks_[static_cast<std::size_t>(reference.block)];
    // A self-containing block adds nothing beyond the reference's own rows, and its name is
    // reported once.
    if (block.containsItself) {
        Note(notedSelfContaining_, report.selfContainingBlocks, report.selfContainingBlockCount,
             block.name);
        return own;
    }
    // Tested after self-containment, so a too-deep reference to a self-containing block is
    // reported as self-containing.
    if (depth > kMostBlockNesting) {
        Note(notedTooDeep_, report.blocksNestedTooDeep, report.blocksNestedTooDeepCount,
             block.name);
        return 0;
    }
    // A count that is missing, 0 or negative counts as 1.
    const auto cells = [](std::int32_t n) { return n > 1 ? static_cast<std::uint64_t>(n) : 1u; };
    // The stretch for the block's contents comes from the outer stretch and this reference's
    // placement.
    const int inner = NestedStretch(stretch, StretchExponent(reference.placement));
    return SaturatingAdd(
        own, SaturatingMultiply(SaturatingMultiply(cells(reference.columns), cells(reference.rows)),
                                CountBlockRows(reference.block, depth, layer, inner, report)));
}

std::uint64_t BlockLibrary::CountBlockRows(std::int32_t block, int depth, std::string_view layer,
                                           int stretch, ConversionReport& report) {
    // Memoized: the same block, depth, filtered layer and stretch are counted once, however many
    // references place them.
    const PlacedKey key = KeyOf(block, depth, layer, stretch);
    // Placed entries stay where they are while the counts of the blocks
    // that this one refers to add theirs.
    Placed& placed = placed_[key];
    // A block being counted cannot be reached again from within itself, since CountRows stops at
    // self-containing blocks, so counted serves only as the memo flag.
    if (placed.counted) return placed.rows;
    const Block& data = blocks_[static_cast<std::size_t>(block)];
    std::uint64_t rows = 0;
    std::uint64_t steps = 0;
    for (std::uint64_t i = data.firstItem; i < data.firstItem + data.itemCount; ++i) {
        HeedStop(steps);
        const Item item = items_[i];
        switch (item.kind) {
            case Kind::Polyline: {
                const StoredPolyline& polyline = polylines_[item.index];
                if (!KeepsLayer(LayerOf(polyline.words, layer))) break;
                // Unstretched or straight polylines reuse the count from NoteCurves; curved ones
                // under a stretch are recounted at the tolerance for that stretch.
                rows = SaturatingAdd(
                    rows, stretch == 0 || !polyline.curved
                              ? polyline.rows
                              : PolylineRows::Count(
                                    polyline.shape, vertices_.data() + polyline.firstVertex,
                                    polyline.vertexCount,
                                    ToleranceInBlock(options_.arcTolerance, stretch)));
                break;
            }
            case Kind::Spline: {
                const StoredSpline& spline = splines_[item.index];
                if (!KeepsLayer(LayerOf(spline.words, layer))) break;
                rows = SaturatingAdd(
                    rows,
                    stretch == 0 || spline.form != SplineForm::Curve
                        ? spline.rows
                        : SplineRowCount(spline.data, spline.form,
                                         ToleranceInBlock(options_.splineTolerance, stretch)));
                break;
            }
            case Kind::Line:
                if (KeepsLayer(LayerOf(lines_[item.index].words, layer))) {
                    // Lines, points and texts each add a fixed number of rows.
                    rows = SaturatingAdd(rows, kLineRows);
                }
                break;
            case Kind::Point:
                if (KeepsLayer(LayerOf(points_[item.index].words, layer))) {
                    rows = SaturatingAdd(rows, kPointRows);
                }
                break;
            case Kind::Text:
                if (KeepsLayer(LayerOf(texts_[item.index].words, layer))) {
                    rows = SaturatingAdd(rows, kTextRows);
                }
                break;
            case Kind::Curve: {
                const StoredCurve& curve = curves_[item.index];
                if (!KeepsLayer(LayerOf(curve.words, layer))) break;
                // Curves are always counted at the tolerance for the current stretch.
                rows = SaturatingAdd(
                    rows,
                    CurveRowCount(curve.shape, ToleranceInBlock(options_.curveTolerance, stretch)));
                break;
            }
            case Kind::Reference: {
                const BlockReference reference = ReferenceAt(item.index);
                // A nested reference counts at depth + 1 on its own layer, or on this one when its
                // own is "0", and CountRows adds its own rows.
                rows = SaturatingAdd(
                    rows, CountRows(reference, depth + 1, LayerOf(reference.words, layer), stretch,
                                    report));
                break;
            }
        }
    }
    placed.rows = rows;
    placed.counted = true;
    return rows;
}

void BlockLibrary::WriteRows(const BlockReference& reference, int depth, const AffineMap& outer,
                             const Placing& outerPlacing, ExpandedRows& rows, DxfInput& input) {
    // Nothing is written beyond the nesting limit, matching the 0 that CountRows gives there.
    if (depth > kMostBlockNesting) return;
    // The reference's own rows go before those of its block.
    WriteReferenceRows(reference, outer, outerPlacing, rows, input);
    if (reference.block < 0) return;
    const Block& block = blocks_[static_cast<std::size_t>(reference.block)];
    Placing placing = outerPlacing;
    // Only the stretch changes for the block's contents; layer, path and attributes carry over.
    placing.stretch = NestedStretch(outerPlacing.stretch, StretchExponent(reference.placement));
    // Counted before: a reference that writes nothing is not walked, so that
    // no number of empty references can keep the run busy.
    if (block.containsItself || CountBlockRows(reference.block, depth, placing.layer,
                                               placing.stretch, rows.report()) == 0) {
        return;
    }
    // Appends "/name" to the shared path for the rows of this block and those nested in it; the
    // resize at the end restores it, so the next sibling reference sees the path as before.
    std::string& path = *placing.blockPath;
    const std::size_t pathBefore = path.size();
    if (keepsWords_) {
        if (!path.empty()) path += '/';
        path += DrawingText(names_[block.name], rows.report());
    }
    // Counts below 1 write one cell, as cells() counts them in CountRows.
    const std::int32_t columns = std::max(reference.columns, 1);
    const std::int32_t rowCount = std::max(reference.rows, 1);
    InsertPlacement placement = reference.placement;
    // The block's own base point replaces the one the insert carried.
    placement.base = block.base;
    for (std::int32_t row = 0; row < rowCount; ++row) {
        for (std::int32_t column = 0; column < columns; ++column) {
            // Columns 2, rows 3, column spacing 5 and row spacing 4 give cells (0,0), (5,0),
            // (0,4), (5,4), (0,8), (5,8).
            placement.cellX = column * reference.columnSpacing;
            placement.cellY = row * reference.rowSpacing;
            // Each copy is placed by the outer map composed with this cell's insert map.
            WriteBlockRows(reference.block, depth, Compose(outer, InsertMap(placement)), placing,
                           rows, input);
        }
    }
    path.resize(pathBefore);
}

void BlockLibrary::WriteReferenceRows(const BlockReference& reference, const AffineMap& outer,
                                      const Placing& placing, ExpandedRows& rows, DxfInput& input) {
    // Uses the same test as the count, so written rows match the counted ones.
    if (ReferenceRows(reference, placing.layer) == 0) return;
    std::string referencePath;
    if (keepsWords_) {
        // A copy, so the shared path is left untouched.
        referencePath = *placing.blockPath;
        if (!referencePath.empty()) referencePath += '/';
        // The name as the library keeps it, the same as the rows of its
        // block take; a reference of ENTITIES to a name that no block has
        // gives it as written.
        const std::string_view name =
            reference.name != BlockNames::kNone ? names_[reference.name] : placing.referenceName;
        referencePath += DrawingText(name, rows.report());
        RowWords row;
        row.entity = &words_[reference.words];
        row.layer = placing.layer;
        row.blockPath = referencePath;
        row.kind = EntityKind::Insert;
        row.paperSpace = placing.paperSpace;
        // The top-level insert's attributes come through placing; nested references get nullptr
        // and use their own entry in attributes_.
        row.attributes =
            placing.attributes != nullptr ? placing.attributes : &attributes_[reference.attributes];
        rows.Begin(row);
    }
    vernolak::WriteReferenceRows(rows, reference.placement, reference.columns, reference.rows,
                                 reference.columnSpacing, reference.rowSpacing, outer, input);
}

std::span<const BlockLibrary::Item> BlockLibrary::WritingItems(std::int32_t block, int depth,
                                                               std::string_view layer, int stretch,
                                                               ConversionReport& report) {
    const Block& data = blocks_[static_cast<std::size_t>(block)];
    // placed.writing is 0 when not yet listed, 1 when every item writes (the block's own slice of
    // items_ is returned), and n ≥ 2 for the list at writingLists_[n - 2].
    Placed& placed = placed_[KeyOf(block, depth, layer, stretch)];
    if (placed.writing == 0) placed.writing = ListWritingItems(data, depth, layer, stretch, report);
    if (placed.writing == 1)
        return {items_.data() + data.firstItem, static_cast<std::size_t>(data.itemCount)};
    return writingLists_[placed.writing - 2];
}

std::uint32_t BlockLibrary::ListWritingItems(const Block& data, int depth, std::string_view layer,
                                             int stretch, ConversionReport& report) {
    // Keeps only items that write rows: entities whose layer passes the filter and references
    // whose CountRows is non-zero, so empty references are never walked.
    std::vector<Item> writing;
    for (std::uint64_t i = data.firstItem; i < data.firstItem + data.itemCount; ++i) {
        const Item item = items_[i];
        bool writes = true;
        switch (item.kind) {
            case Kind::Polyline:
                writes = KeepsLayer(LayerOf(polylines_[item.index].words, layer));
                break;
            case Kind::Spline:
                writes = KeepsLayer(LayerOf(splines_[item.index].words, layer));
                break;
            case Kind::Line:
                writes = KeepsLayer(LayerOf(lines_[item.index].words, layer));
                break;
            case Kind::Point:
                writes = KeepsLayer(LayerOf(points_[item.index].words, layer));
                break;
            case Kind::Text:
                writes = KeepsLayer(LayerOf(texts_[item.index].words, layer));
                break;
            case Kind::Curve:
                writes = KeepsLayer(LayerOf(curves_[item.index].words, layer));
                break;
            case Kind::Reference: {
                const BlockReference reference = ReferenceAt(item.index);
                writes = CountRows(reference, depth + 1, LayerOf(reference.words, layer), stretch,
                                   report) != 0;
                break;
            }
        }
        if (writes) writing.push_back(item);
    }
    if (writing.size() == data.itemCount) return 1;
    writingLists_.push_back(std::move(writing));
    // Returns 1 when nothing was dropped; the first filtered list makes the size 1 and returns 2,
    // which maps back to index 0.
    return static_cast<std::uint32_t>(writingLists_.size() + 1);
}

void BlockLibrary::WriteBlockRows(std::int32_t block, int depth, const AffineMap& placement,
                                  const Placing& placing, ExpandedRows& rows, DxfInput& input) {
    // Starts the row words for one entity when words are kept; its layer follows LayerOf against
    // the placing layer.
    const auto begin = [&](std::uint32_t words, EntityKind kind, bool closed,
                           const CurveShape* curve = nullptr, std::string_view text = {}) {
        if (!keepsWords_) return;
        RowWords row;
        row.entity = &words_[words];
        row.layer = LayerOf(words, placing.layer);
        row.blockPath = *placing.blockPath;
        row.kind = kind;
        row.closed = closed;
        row.paperSpace = placing.paperSpace;
        if (curve != nullptr) SetCurveCenter(row, *curve, options_.world, placement);
        row.text = text;
        rows.Begin(row);
    };
    for (const Item item :
         WritingItems(block, depth, placing.layer, placing.stretch, rows.report())) {
        switch (item.kind) {
            case Kind::Polyline: {
                // A long expansion still stops soon when the caller asks.
                input.ThrowIfCancelled();
                const StoredPolyline& polyline = polylines_[item.index];
                begin(polyline.words,
                      polyline.shape.lightweight ? EntityKind::LightweightPolyline
                                                 : EntityKind::Polyline,
                      (polyline.shape.flags & 1) != 0);
                PolylineRows writer(rows, polyline.shape, placement, placing.stretch);
                for (std::uint64_t v = 0; v < polyline.vertexCount; ++v) {
                    writer.Add(vertices_[polyline.firstVertex + v]);
                }
                writer.End();
                break;
            }
            case Kind::Spline: {
                input.ThrowIfCancelled();
                const StoredSpline& spline = splines_[item.index];
                begin(spline.words, EntityKind::Spline, (spline.data.flags & 1) != 0);
                WriteSplineRows(rows, spline.data, spline.form,
                                ToleranceInBlock(options_.splineTolerance, placing.stretch),
                                placement);
                break;
            }
            case Kind::Line: {
                const StoredLine& stored = lines_[item.index];
                begin(stored.words, EntityKind::Line, false);
                LineData line;
                line.start = stored.start;
                line.end = stored.end;
                WriteLineRows(rows, line, placement);
                break;
            }
            case Kind::Point: {
                const StoredPoint& stored = points_[item.index];
                begin(stored.words, EntityKind::Point, false);
                WritePointRows(rows, stored.location, placement);
                break;
            }
            case Kind::Text: {
                const StoredText& stored = texts_[item.index];
                begin(stored.words, stored.data.mtext ? EntityKind::MText : EntityKind::Text, false,
                      nullptr, stored.data.text);
                WriteTextRows(rows, stored.data, placement);
                break;
            }
            case Kind::Curve: {
                input.ThrowIfCancelled();
                const StoredCurve& stored = curves_[item.index];
                const CurveKind kind = stored.shape.kind;
                begin(stored.words,
                      kind == CurveKind::Circle ? EntityKind::Circle
                      : kind == CurveKind::Arc  ? EntityKind::Arc
                                                : EntityKind::Ellipse,
                      CurvePoints(stored.shape, 1.0).Closed(), &stored.shape);
                WriteCurveRows(rows, stored.shape,
                               ToleranceInBlock(options_.curveTolerance, placing.stretch),
                               placement, input);
                break;
            }
            case Kind::Reference: {
                const BlockReference reference = ReferenceAt(item.index);
                // Nested placing: the reference's layer, the shared path and this stretch, but no
                // outer attributes or name, so nested references take both from the library;
                // WriteRows derives their own stretch.
                const Placing inner{LayerOf(reference.words, placing.layer),
                                    placing.paperSpace,
                                    placing.blockPath,
                                    placing.stretch,
                                    nullptr,
                                    {}};
                WriteRows(reference, depth + 1, placement, inner, rows, input);
                break;
            }
        }
    }
}

}  // namespace vernolak
