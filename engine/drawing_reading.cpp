/*
 * Reads a DXF drawing pair by pair in one pass and hands each section's entities to one of two
 * sinks. Entities of BLOCKS go to a sink that fills the block library (with the blocks option) and
 * the block census; entities of ENTITIES go to a sink that writes their CSV rows through
 * ExpandedRows. ReadSectionEntities serves both: it recognises each entity name, reads or skips
 * the entity by the options, decodes its words and calls the matching sink method.
 * ReadDrawingAsItComes walks the sections in order: HEADER sets the code page, a BLOCKS section
 * counts only before ENTITIES, and the library is finished once, just before ENTITIES is read.
 * Sections after the first ENTITIES are passed over.
 */
#include "engine/drawing_reading.h"

#include <optional>

#include "engine/expansion/block_library.h"
#include "engine/expansion/expanded_rows.h"
#include "engine/reading/block_census.h"
#include "engine/reading/drawing_entities.h"
#include "engine/reading/drawing_header.h"
#include "engine/reading/drawing_text.h"
#include "engine/text/plain_text.h"

namespace vernolak {
namespace {

// Which of CIRCLE, ARC and ELLIPSE name is.
bool CurveKindOf(const DxfLine& name, CurveKind& kind) {
    // Sets kind and returns true only for these three names; for any other name kind is left as it
    // was and the result is false.
    if (NamesEntity(name, "CIRCLE")) {
        kind = CurveKind::Circle;
    } else if (NamesEntity(name, "ARC")) {
        kind = CurveKind::Arc;
    } else if (NamesEntity(name, "ELLIPSE")) {
        kind = CurveKind::Ellipse;
    } else {
        return false;
    }
    return true;
}

// Ellipse leaves the switch so that the function ends in a return; any value outside the three
// enumerators also maps to Ellipse.
EntityKind CurveEntityKind(CurveKind kind) {
    switch (kind) {
        case CurveKind::Circle:
            return EntityKind::Circle;
        case CurveKind::Arc:
            return EntityKind::Arc;
        case CurveKind::Ellipse:
            break;
    }
    return EntityKind::Ellipse;
}

// Where the entities of a section go.
class EntitySink {
  public:
    virtual void BeginBlock(const BlockHeader& header) = 0;
    virtual void EndBlock() = 0;
    virtual void BeginPolyline(const PolylineHeader& header) = 0;
    virtual void AddVertex(const VertexData& vertex) = 0;
    virtual void EndPolyline() = 0;
    virtual void AddLightweightPolyline(const LightweightPolylineData& polyline) = 0;
    virtual void SkipLightweightPolyline() = 0;
    virtual void AddInsert(const InsertData& insert) = 0;
    virtual void AddSpline(SplineData&& spline, const EntityWords& words) = 0;
    virtual void SkipSpline() = 0;
    virtual void AddLine(const LineData& line) = 0;
    virtual void SkipLine() = 0;
    virtual void AddPoint(const PointData& point) = 0;
    virtual void SkipPoint() = 0;
    virtual void AddCurve(const CurveData& curve) = 0;
    virtual void SkipCurve() = 0;
    virtual void AddText(const TextData& text) = 0;
    virtual void SkipText() = 0;

  protected:
    // Protected and non-virtual: a sink is never destroyed through an EntitySink pointer, only as
    // the concrete object it was made as.
    ~EntitySink() = default;
};

// The ATTRIBs that follow a reference (the cursor at the group-0 pair after
// it) and the SEQEND that ends them: whether any came, and the values of the
// options' attribute tags when the run writes references, the first ATTRIB
// of a tag giving it. Only those values are kept, however many ATTRIBs
// come. False at the end of the input.
bool ReadReferenceAttributes(PairCursor& cursor, InsertData& insert,
                             const ConversionOptions& options, ConversionReport& report) {
    const std::vector<std::string>& tags = options.attributeTags;
    // Values are kept only when references themselves are written and tags were asked for.
    // Otherwise each ATTRIB is skipped whole, but it still marks the reference as attributed.
    const bool keeps = options.inserts && !tags.empty();
    // One slot per asked-for tag, in the options' order; a slot stays empty when no ATTRIB of that
    // tag comes.
    if (keeps) insert.attributes.assign(tags.size(), std::string());
    // Marks the tags already filled, so that a later ATTRIB with the same tag cannot replace the
    // first one's value.
    std::vector<bool> found(keeps ? tags.size() : 0, false);
    bool more = true;
    // The loop stops at the first group-0 pair that is not an ATTRIB, or when the input ends.
    while (more && cursor.code() == 0 && NamesEntity(cursor.value(), "ATTRIB")) {
        insert.attributed = true;
        if (!keeps) {
            more = SkipEntity(cursor);
            continue;
        }
        AttributeData attribute;
        more = ReadAttributeData(cursor, attribute);
        // The tag is only compared: what it holds that does not decode is
        // no concern of the CSV's.
        DecodeStats unused;
        const std::string tag = DecodeDrawingText(attribute.tag, report.codePage, unused);
        for (std::size_t i = 0; i < tags.size(); ++i) {
            // With tags {"A","B"} and the ATTRIBs A=1, A=2, B=3: A=1 fills slot 0; A=2 finds slot
            // 0 taken and B not matching, so it is dropped; B=3 fills slot 1. The result is
            // {"1","3"}.
            if (found[i] || !SameAttributeTag(tags[i], tag)) continue;
            found[i] = true;
            insert.attributes[i] = DrawingText(attribute.value, report);
            break;
        }
    }
    // SEQEND is consumed only after at least one ATTRIB. A SEQEND after a reference with no
    // ATTRIBs is left to the section loop, which passes it over as an unknown name.
    if (insert.attributed && more && cursor.code() == 0 && NamesEntity(cursor.value(), "SEQEND")) {
        more = SkipEntity(cursor);
    }
    return more;
}

// bulge == bulge is false for NaN, so a NaN bulge is not counted; a zero bulge is not counted
// either.
bool HasBulge(const VertexData& vertex) {
    return vertex.bulge != 0.0 && vertex.bulge == vertex.bulge;
}

// A text's string from the drawing's bytes to its plain text; a text cut
// short is counted.
void TakePlainText(TextData& text, ConversionReport& report) {
    // First the drawing's bytes are decoded by the code page, then the mtext flag (set before the
    // text was read) picks which plain-text rule applies.
    const std::string decoded = DrawingText(text.text, report);
    text.text = text.mtext ? PlainTextOfMText(decoded) : PlainTextOfText(decoded);
    if (text.cut) ++report.textsCut;
}

// Reads the entities of a section up to its ENDSEC (or the next SECTION or
// EOF, left in the cursor for the caller); false at the end of the input.
// The words of each entity are decoded as read, before either sink sees
// them.
bool ReadSectionEntities(PairCursor& cursor, EntitySink& sink, const ConversionOptions& options,
                         ConversionReport& report) {
    // The cursor arrives on the section's name pair; this step moves past it.
    bool more = cursor.Next();
    bool polylineOpen = false;
    std::int32_t polylineFlags = 0;
    while (more) {
        // Only group-0 pairs start entities; every other pair between them is stepped over.
        if (cursor.code() != 0) {
            more = cursor.Next();
            continue;
        }
        const DxfLine& name = cursor.value();
        // An open POLYLINE takes VERTEX entities. Any other group-0 name ends it: a SEQEND is
        // consumed as its end, while any other name goes on to be handled below as usual.
        if (polylineOpen) {
            if (NamesEntity(name, "VERTEX")) {
                VertexData vertex;
                std::int32_t vertexFlags = 0;
                more = ReadVertexData(cursor, vertex, vertexFlags);
                // Vertices that IsSplineFrameVertex picks out, judged by the polyline's and the
                // vertex's flags, are read but never reach the sink.
                if (!IsSplineFrameVertex(polylineFlags, vertexFlags)) sink.AddVertex(vertex);
                continue;
            }
            sink.EndPolyline();
            polylineOpen = false;
            if (NamesEntity(name, "SEQEND")) {
                more = SkipEntity(cursor);
                continue;
            }
        }
        // These names end the section without being consumed, so the caller's section loop sees
        // them next; true because input remains.
        if (NamesEntity(name, "ENDSEC") || NamesEntity(name, "EOF") ||
            NamesEntity(name, "SECTION")) {
            return true;
        }
        if (NamesEntity(name, "POLYLINE")) {
            PolylineHeader header;
            more = ReadPolylineHeaderData(cursor, header);
            // Kept for judging the vertices that follow this header.
            polylineFlags = header.flags;
            DecodeEntityWords(header.words, report);
            sink.BeginPolyline(header);
            polylineOpen = true;
        } else if (NamesEntity(name, "LWPOLYLINE")) {
            // Each optional kind is either read and handed to the sink, or reported to the sink's
            // Skip method and skipped whole. This lets each sink count what the options left out.
            if (options.lightweightPolylines) {
                LightweightPolylineData polyline;
                more = ReadLightweightPolylineData(cursor, polyline);
                DecodeEntityWords(polyline.words, report);
                sink.AddLightweightPolyline(polyline);
            } else {
                sink.SkipLightweightPolyline();
                more = SkipEntity(cursor);
            }
        } else if (NamesEntity(name, "INSERT")) {
            InsertData insert;
            more = ReadInsertData(cursor, insert);
            DecodeEntityWords(insert.words, report);
            // The ATTRIBs and SEQEND after an INSERT are read here whatever the options are, so
            // they are never taken for entities of their own. The insert still reaches the sink
            // when the input ends among them.
            if (more) more = ReadReferenceAttributes(cursor, insert, options, report);
            sink.AddInsert(insert);
        } else if (NamesEntity(name, "SPLINE")) {
            // A tolerance of zero, a negative one or NaN turns splines off.
            if (options.splineTolerance > 0.0) {
                SplineData spline;
                EntityWords words;
                more = ReadSplineData(cursor, spline, words);
                DecodeEntityWords(words, report);
                sink.AddSpline(std::move(spline), words);
            } else {
                sink.SkipSpline();
                more = SkipEntity(cursor);
            }
        } else if (NamesEntity(name, "LINE")) {
            if (options.lines) {
                LineData line;
                more = ReadLineData(cursor, line);
                DecodeEntityWords(line.words, report);
                sink.AddLine(line);
            } else {
                sink.SkipLine();
                more = SkipEntity(cursor);
            }
        } else if (NamesEntity(name, "POINT")) {
            if (options.points) {
                PointData point;
                more = ReadPointData(cursor, point);
                DecodeEntityWords(point.words, report);
                sink.AddPoint(point);
            } else {
                sink.SkipPoint();
                more = SkipEntity(cursor);
            }
        } else if (CurveKind kind; CurveKindOf(name, kind)) {
            if (options.curveTolerance > 0.0) {
                CurveData curve;
                more = ReadCurveData(cursor, kind, curve);
                DecodeEntityWords(curve.words, report);
                sink.AddCurve(curve);
            } else {
                sink.SkipCurve();
                more = SkipEntity(cursor);
            }
        } else if (const bool mtext = NamesEntity(name, "MTEXT");
                   mtext || NamesEntity(name, "TEXT")) {
            if (options.texts) {
                TextData text;
                text.mtext = mtext;
                more = ReadTextData(cursor, text);
                DecodeEntityWords(text.words, report);
                TakePlainText(text, report);
                sink.AddText(text);
            } else {
                sink.SkipText();
                more = SkipEntity(cursor);
            }
        } else if (NamesEntity(name, "BLOCK")) {
            // BLOCK and ENDBLK are passed on in any section; the ENTITIES sink ignores them.
            BlockHeader header;
            more = ReadBlockHeader(cursor, header);
            sink.BeginBlock(header);
        } else if (NamesEntity(name, "ENDBLK")) {
            sink.EndBlock();
            more = SkipEntity(cursor);
        } else {
            // Names this reader does not know are skipped whole.
            more = SkipEntity(cursor);
        }
    }
    // The input ended inside a polyline: it is still ended, so its rows are finished. False tells
    // the caller the input is exhausted.
    if (polylineOpen) sink.EndPolyline();
    return false;
}

// A curve whose numbers make none is counted in the report.
bool CountReadableCurve(const CurveData& curve, ConversionReport& report) {
    // The points are built with a fixed 1.0 only to ask Readable(); the points themselves are
    // dropped.
    if (CurvePoints(curve.shape, 1.0).Readable()) return true;
    ++report.unreadableCurves;
    return false;
}

// A spline's form, counted in the report.
SplineForm ClassifyAndCount(const SplineData& spline, ConversionReport& report) {
    const SplineForm form = ClassifySpline(spline);
    switch (form) {
        case SplineForm::Curve:
            ++report.splines;
            break;
        case SplineForm::FitPoints:
            ++report.fitPointSplines;
            break;
        case SplineForm::Unreadable:
            ++report.unreadableSplines;
            break;
    }
    return form;
}

// BLOCKS: kept in the library with the blocks option, else only counted
// for the warning about references left out.
class BlocksSink final : public EntitySink {
  public:
    // library is null without the blocks option. The census is fed in either case, so that
    // references left unexpanded can still be warned about.
    BlocksSink(BlockLibrary* library, BlockCensus& census, ConversionReport& report)
        : library_(library), census_(census), report_(report) {}

    void BeginBlock(const BlockHeader& header) override {
        if (library_) library_->BeginBlock(header);
        census_.BeginBlock(header.name);
    }
    void EndBlock() override {
        if (library_) library_->EndBlock();
        census_.EndBlock();
    }
    void BeginPolyline(const PolylineHeader& header) override {
        if (library_) library_->BeginPolyline(header);
        // Marks the current block as holding an entity that would write rows. A POLYLINE is noted
        // whatever the options are.
        census_.NoteWrittenEntity();
    }
    void AddVertex(const VertexData& vertex) override {
        // Bulges inside block definitions are counted too, whether or not blocks are kept.
        if (HasBulge(vertex)) ++report_.bulges;
        if (library_) library_->AddVertex(vertex);
    }
    void EndPolyline() override {
        if (library_) library_->EndPolyline();
    }
    void AddLightweightPolyline(const LightweightPolylineData& polyline) override {
        polyline.ForEachVertex([&](const VertexData& vertex) {
            if (HasBulge(vertex)) ++report_.bulges;
        });
        if (library_) library_->AddLightweightPolyline(polyline);
        census_.NoteWrittenEntity();
    }
    void SkipLightweightPolyline() override {}
    void AddInsert(const InsertData& insert) override {
        if (library_) library_->AddInsert(insert);
        // Notes the block named by a reference inside the current block.
        census_.NoteReference(insert.name);
    }
    void AddSpline(SplineData&& spline, const EntityWords& words) override {
        const SplineForm form = ClassifyAndCount(spline, report_);
        // An unreadable spline writes nothing, so it does not count as content of its block.
        if (form != SplineForm::Unreadable) census_.NoteWrittenEntity();
        if (library_) library_->AddSpline(std::move(spline), form, words);
    }
    void SkipSpline() override {}
    void AddLine(const LineData& line) override {
        census_.NoteWrittenEntity();
        if (library_) library_->AddLine(line);
    }
    void SkipLine() override {}
    void AddPoint(const PointData& point) override {
        census_.NoteWrittenEntity();
        if (library_) library_->AddPoint(point);
    }
    void SkipPoint() override {}
    void AddCurve(const CurveData& curve) override {
        // An unreadable curve is counted in the report, then kept out of both the census and the
        // library.
        if (!CountReadableCurve(curve, report_)) return;
        census_.NoteWrittenEntity();
        if (library_) library_->AddCurve(curve);
    }
    void SkipCurve() override {}
    void AddText(const TextData& text) override {
        census_.NoteWrittenEntity();
        if (library_) library_->AddText(text);
    }
    void SkipText() override {}

  private:
    BlockLibrary* library_;
    BlockCensus& census_;
    ConversionReport& report_;
};

// ENTITIES: written as read, each entity that the filter keeps.
class EntitiesSink final : public EntitySink {
  public:
    EntitiesSink(ExpandedRows& rows, BlockLibrary* library, BlockCensus& census, DxfInput& input)
        : rows_(rows), report_(rows.report()), library_(library), census_(census), input_(input) {}

    void BeginBlock(const BlockHeader&) override {}
    void EndBlock() override {}
    void BeginPolyline(const PolylineHeader& header) override {
        // shape_ and words_ are members, not locals, because the vertices and the end come in
        // later calls. The row that Begin starts also points at words_.
        shape_ = PolylineShape();
        shape_.flags = header.flags;
        shape_.elevation = header.elevationPoint.z;
        shape_.extrusion = header.extrusion;
        words_ = header.words;
        // When the filter drops the polyline, polyline_ stays empty, and AddVertex and EndPolyline
        // only count bulges. polyline_ is empty on entry, because ReadSectionEntities ends each
        // polyline before the next one begins.
        if (!Begin(EntityKind::Polyline, (header.flags & 1) != 0)) return;
        polyline_.emplace(rows_, shape_, kIdentity);
    }
    void AddVertex(const VertexData& vertex) override {
        // Bulges are counted whether or not the filter keeps the polyline.
        if (HasBulge(vertex)) ++report_.bulges;
        if (polyline_) polyline_->Add(vertex);
    }
    void EndPolyline() override {
        if (!polyline_) return;
        polyline_->End();
        polyline_.reset();
    }
    void AddLightweightPolyline(const LightweightPolylineData& polyline) override {
        PolylineShape shape;
        shape.lightweight = true;
        shape.flags = polyline.flags;
        shape.extrusion = polyline.extrusion;
        polyline.ForEachVertex([&](const VertexData& vertex) {
            if (HasBulge(vertex)) ++report_.bulges;
        });
        words_ = polyline.words;
        if (!Begin(EntityKind::LightweightPolyline, (polyline.flags & 1) != 0)) return;
        // The whole row count is reserved before the first row is written, and the Prepaid guard
        // covers the writing. Every writer in this sink keeps this reserve-then-Prepaid order.
        rows_.Reserve(PolylineRows::Count(shape, polyline, rows_.options().arcTolerance));
        const ExpandedRows::Prepaid prepaid(rows_);
        PolylineRows writer(rows_, shape, kIdentity);
        polyline.ForEachVertex([&](const VertexData& vertex) { writer.Add(vertex); });
        writer.End();
    }
    void SkipLightweightPolyline() override { ++report_.lightweightPolylinesSkipped; }
    void AddInsert(const InsertData& insert) override {
        const ConversionOptions& options = rows_.options();
        // No library means the blocks option is off, so no block is expanded.
        if (library_ == nullptr) {
            // What is left out of a reference is told: its point and
            // attributes without inserts, what its block holds without
            // blocks.
            if (options.inserts) {
                AddReferenceRows(insert);
            } else if (insert.attributed) {
                ++report_.attributedReferencesSkipped;
            }
            // Counts references whose block the census says would have written rows. A reference
            // whose name was too long is never counted.
            if (!insert.nameTooLong && census_.WouldWrite(insert.name)) {
                ++report_.blockReferencesSkipped;
            }
            return;
        }
        // The space filter applies to the reference itself, before anything is expanded. For
        // example, with the Model filter, a reference in paper space returns here.
        const SpaceFilter space = options.space;
        if (space != SpaceFilter::Both &&
            insert.words.paperSpace != (space == SpaceFilter::Paper)) {
            return;
        }
        // inserts counts only references whose own layer and space pass the filter.
        // blockReferences counts every reference that reaches expansion.
        if (options.inserts && rows_.Keeps(insert.words.layer, insert.words.paperSpace)) {
            ++report_.inserts;
        }
        const BlockReference reference = library_->Resolve(insert, report_);
        rows_.Reserve(library_->CountRows(reference, insert.words, report_));
        ++report_.blockReferences;
        const ExpandedRows::Prepaid prepaid(rows_);
        library_->WriteRows(reference, insert.words, insert.nameTooLong ? "..." : insert.name,
                            insert.attributes, rows_, input_);
    }
    void AddSpline(SplineData&& spline, const EntityWords& words) override {
        const SplineForm form = ClassifyAndCount(spline, report_);
        words_ = words;
        if (!Begin(EntityKind::Spline, (spline.flags & 1) != 0)) return;
        const double tolerance = rows_.options().splineTolerance;
        rows_.Reserve(SplineRowCount(spline, form, tolerance));
        const ExpandedRows::Prepaid prepaid(rows_);
        WriteSplineRows(rows_, spline, form, tolerance, kIdentity);
    }
    void SkipSpline() override { ++report_.splinesSkipped; }
    void AddLine(const LineData& line) override {
        words_ = line.words;
        if (!Begin(EntityKind::Line, false)) return;
        rows_.Reserve(kLineRows);
        const ExpandedRows::Prepaid prepaid(rows_);
        WriteLineRows(rows_, line, kIdentity);
        ++report_.lines;
    }
    void SkipLine() override { ++report_.linesSkipped; }
    void AddPoint(const PointData& point) override {
        words_ = point.words;
        if (!Begin(EntityKind::Point, false)) return;
        rows_.Reserve(kPointRows);
        const ExpandedRows::Prepaid prepaid(rows_);
        WritePointRows(rows_, point.location, kIdentity);
        ++report_.points;
    }
    void SkipPoint() override { ++report_.pointsSkipped; }
    void AddCurve(const CurveData& curve) override {
        if (!CountReadableCurve(curve, report_)) return;
        words_ = curve.words;
        // Whether the row is closed comes from the curve's own points, and the shape is passed so
        // that Begin can set the row's center.
        if (!Begin(CurveEntityKind(curve.shape.kind), CurvePoints(curve.shape, 1.0).Closed(),
                   &curve.shape)) {
            return;
        }
        const double tolerance = rows_.options().curveTolerance;
        rows_.Reserve(CurveRowCount(curve.shape, tolerance));
        const ExpandedRows::Prepaid prepaid(rows_);
        WriteCurveRows(rows_, curve.shape, tolerance, kIdentity, input_);
        ++report_.curves;
    }
    void SkipCurve() override { ++report_.curvesSkipped; }
    void AddText(const TextData& text) override {
        words_ = text.words;
        if (!Begin(text.mtext ? EntityKind::MText : EntityKind::Text, false, nullptr, text.text)) {
            return;
        }
        rows_.Reserve(kTextRows);
        const ExpandedRows::Prepaid prepaid(rows_);
        WriteTextRows(rows_, text, kIdentity);
        ++report_.texts;
    }
    void SkipText() override { ++report_.textsSkipped; }

  private:
    // A reference of ENTITIES where no block is expanded: its own rows only.
    void AddReferenceRows(const InsertData& insert) {
        words_ = insert.words;
        // Reserve comes before Begin here, the reverse of the other writers, because the row is
        // assembled by hand.
        if (!rows_.Keeps(words_.layer, words_.paperSpace)) return;
        rows_.Reserve(ReferenceRowCount(insert.columns, insert.rows));
        referencePath_ = DrawingText(insert.nameTooLong ? "..." : insert.name, report_);
        // The row keeps pointers to words_ and attributes_, so they are members that outlive this
        // call.
        attributes_ = insert.attributes;
        RowWords row;
        row.entity = &words_;
        row.layer = words_.layer;
        row.blockPath = referencePath_;
        row.kind = EntityKind::Insert;
        row.paperSpace = words_.paperSpace;
        row.attributes = &attributes_;
        rows_.Begin(row);
        const ExpandedRows::Prepaid prepaid(rows_);
        WriteReferenceRows(rows_, insert.placement, insert.columns, insert.rows,
                           insert.columnSpacing, insert.rowSpacing, kIdentity, input_);
        ++report_.inserts;
    }

    // The entity whose words are in words_ is about to write its rows:
    // false when the filter leaves it out.
    bool Begin(EntityKind kind, bool closed, const CurveShape* curve = nullptr,
               std::string_view text = {}) {
        // The layer and space filter decides; when it drops the entity, no row is begun.
        if (!rows_.Keeps(words_.layer, words_.paperSpace)) return false;
        RowWords row;
        row.entity = &words_;
        row.layer = words_.layer;
        row.kind = kind;
        row.closed = closed;
        row.paperSpace = words_.paperSpace;
        // The center follows the world option, with no transform applied.
        if (curve != nullptr) SetCurveCenter(row, *curve, rows_.options().world, kIdentity);
        row.text = text;
        rows_.Begin(row);
        return true;
    }

    // Passed to every writer in this sink: top-level entities are not placed through any
    // reference.
    static constexpr AffineMap kIdentity{};
    ExpandedRows& rows_;
    ConversionReport& report_;
    BlockLibrary* library_;
    BlockCensus& census_;
    DxfInput& input_;
    PolylineShape shape_;
    EntityWords words_;
    std::string referencePath_;
    std::vector<std::string> attributes_;
    std::optional<PolylineRows> polyline_;
};

}  // namespace

bool ReadsDrawingAsItComes(const ConversionOptions& options) {
    // Any one of these options selects this reading; lightweightPolylines alone does not.
    return options.blocks || options.world || options.arcTolerance > 0.0 ||
           options.splineTolerance > 0.0 || options.lines || options.points ||
           options.curveTolerance > 0.0 || options.texts || options.inserts;
}

void ReadDrawingAsItComes(DxfInput& input, CsvOutput& output, const ConversionOptions& options,
                          ConversionReport& report) {
    PairCursor cursor(input);
    ExpandedRows rows(output, report, options);
    // Built whether or not blocks are kept, so that skipped references whose blocks would write
    // rows can be counted.
    BlockCensus census(options.lightweightPolylines, options.splineTolerance > 0.0);
    std::optional<BlockLibrary> library;
    if (options.blocks) library.emplace(options);
    bool blocksFinished = false;
    // Layer names are collected only when the output uses row words.
    const bool listsLayers = UsesRowWords(output);
    LayerTableNames layerTable;
    std::string layer;
    bool headerRead = false;
    // A code page from an empty header is set first, so names can decode even when the drawing has
    // no HEADER, or before it comes.
    report.codePage = DrawingCodePage(DrawingHeader(), options);
    bool more = cursor.Next();
    while (more) {
        // The layer table sees only the pairs that reach this loop. The section readers consume
        // HEADER, BLOCKS and ENTITIES themselves.
        if (listsLayers && layerTable.OnPair(cursor.code(), cursor.value(), layer)) {
            NoteLayer(output, DrawingText(layer, report));
        }
        // Outside a section, only SECTION starts something and EOF ends the reading; every other
        // pair is stepped over.
        if (cursor.code() != 0 || !NamesEntity(cursor.value(), "SECTION")) {
            if (cursor.code() == 0 && NamesEntity(cursor.value(), "EOF")) break;
            more = cursor.Next();
            continue;
        }
        more = cursor.Next();
        // A SECTION not followed by a group-2 name is dropped without a step, so the current pair
        // is looked at again; if it is itself a SECTION, it starts a section.
        if (!more || cursor.code() != 2) continue;
        // Only the first HEADER sets the code page.
        if (NamesEntity(cursor.value(), "HEADER") && !headerRead) {
            headerRead = true;
            DrawingHeader header;
            more = ReadDrawingHeader(cursor, header);
            report.codePage = DrawingCodePage(header, options);
        } else if (NamesEntity(cursor.value(), "BLOCKS") && !report.entitiesSectionFound) {
            BlocksSink sink(library ? &*library : nullptr, census, report);
            more = ReadSectionEntities(cursor, sink, options, report);
        } else if (NamesEntity(cursor.value(), "ENTITIES") && !report.entitiesSectionFound) {
            report.entitiesSectionFound = true;
            // The library is finished once, before any reference can be resolved. With no BLOCKS
            // section before ENTITIES, it is finished empty.
            if (library && !blocksFinished) library->Finish();
            blocksFinished = true;
            EntitiesSink sink(rows, library ? &*library : nullptr, census, input);
            more = ReadSectionEntities(cursor, sink, options, report);
        } else {
            more = cursor.Next();
        }
    }
    // The names were compared as written; the user reads them decoded.
    for (std::vector<std::string>* names :
         {&report.missingBlocks, &report.selfContainingBlocks, &report.blocksNestedTooDeep}) {
        for (std::string& name : *names) {
            name = DecodeDrawingText(name, report.codePage, report.decoding);
        }
    }
}

}  // namespace vernolak
