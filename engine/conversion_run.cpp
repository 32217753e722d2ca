#include "engine/conversion_run.h"

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string_view>
#include <utility>
#include <vector>

#include "engine/drawing_reading.h"
#include "engine/files/io_failure.h"
#include "engine/numbers/extended.h"
#include "engine/output/csv_output.h"
#include "engine/reading/block_census.h"
#include "engine/reading/drawing_entities.h"
#include "engine/reading/drawing_header.h"
#include "engine/reading/drawing_text.h"
#include "engine/reading/entity_readers.h"
#include "engine/reading/group_pairs.h"
#include "engine/reading/input_lines.h"

namespace vernolak {
namespace {

struct Vertex {
    double X = 0.0, Y = 0.0, Z = 0.0;
    VertexTexts texts;  // what the parse knew of their CSV texts
};

// Passes over everything before the entities: up to the group-2 pair naming
// ENTITIES, a group-0 EOF pair, or the end of the input. Writes nothing; the
// census learns which blocks hold polylines. Returns true when it stopped at
// ENTITIES.
bool ScanToEntities(DxfInput& input, DxfLine& CodeLine, DxfLine& ValueLine, BlockCensus& census,
                    CsvOutput& output, const ConversionOptions& options, ConversionReport& report) {
    // A CSV that takes the drawing's words takes their code page from the
    // header, which comes before any name.
    const bool listsLayers = UsesRowWords(output);
    LayerTableNames layerTable;
    std::string layer;
    DrawingHeaderScan header;
    for (;;) {
        ReadGroupPair(input, CodeLine, ValueLine);
        const std::int32_t code = ParseGroupCode(CodeLine);
        census.OnPair(code, ValueLine);
        if (listsLayers && header.OnPair(code, ValueLine)) {
            report.codePage = DrawingCodePage(header.header(), options);
        }
        if (listsLayers && layerTable.OnPair(code, ValueLine, layer)) {
            NoteLayer(output, DrawingText(layer, report));
        }
        if (code == 2 && ValueHasKeyword(ValueLine, "ENTITIES")) return true;
        if (code == 0 && ValueHasKeyword(ValueLine, "EOF")) return false;
        if (AtEndOfInput(input)) return false;
    }
}

// The binary form of DXF starts with this sentinel line; its 0x1A byte ends
// the legacy reading at once.
constexpr std::string_view kBinaryDxfSentinel = "AutoCAD Binary DXF";

// A DWG file starts with its version as six ASCII bytes: "AC" and four
// digits or dots ("AC1015", "AC1.50", "AC2.10"). A drawing in text starts
// with a group code, never with letters.
bool StartsWithDwgMagic(std::string_view bytes) {
    if (bytes.size() < 6 || bytes.substr(0, 2) != "AC") return false;
    for (const char c : bytes.substr(2, 4)) {
        if ((c < '0' || c > '9') && c != '.') return false;
    }
    return true;
}

// The words of the polyline the classic reading is in, when the CSV takes
// them: a VERTEX belongs to the POLYLINE header read last, and the filter's
// answer for that header holds for its vertices and its SEQEND.
struct ClassicWords {
    bool used = false;
    EntityWords words;
    bool kept = true;
    // What the output's rows carry while this polyline is open; before any
    // header, layer 0 and nothing else.
    RowWords row{nullptr, "0", {}, EntityKind::Polyline, false, false};

    // The header just read opens a polyline of these words, decoded here.
    void Begin(CsvOutput& output, EntityKind kind, bool closed, ConversionReport& report) {
        DecodeEntityWords(words, report);
        kept = KeepsEntity(output, words.layer, words.paperSpace);
        row = RowWords();
        row.entity = &words;
        row.layer = words.layer;
        row.kind = kind;
        row.closed = closed;
        row.paperSpace = words.paperSpace;
        BeginRows(output, row);
    }

    // After an entity with words of its own (a lightweight polyline), the
    // rows that follow belong to this polyline again: the other entity's
    // words are gone with it.
    void Resume(CsvOutput& output) const { BeginRows(output, row); }
};

// Writes the rows of one lightweight polyline as its vertices are read: a row
// per vertex, the first vertex again when the polyline is closed, and the
// separator row. The polyline keeps its own closed flag and first vertex, so
// the state of an old-style polyline around it stays as it was. A closed one
// without vertices gets no closing row: it has no vertex to repeat.
void ConvertLightweightPolyline(DxfInput& input, CsvOutput& output, DxfLine& CodeLine,
                                DxfLine& ValueLine, ConversionReport& report) {
    LightweightPolylineReader reader(input, CodeLine, ValueLine);
    Vertex first;
    Vertex vertex;
    bool hasVertex = false;
    while (reader.ReadNextVertex(vertex.X, vertex.Y, vertex.Z, &vertex.texts)) {
        WriteVertexRow(output, vertex.X, vertex.Y, vertex.Z, &vertex.texts);
        ++report.rows;
        if (!hasVertex) {
            first = vertex;
            hasVertex = true;
            ++report.lightweightPolylines;
        }
    }
    if (reader.Closed() && hasVertex) {
        WriteVertexRow(output, first.X, first.Y, first.Z, &first.texts);
        ++report.rows;
    }
    WriteSeparatorRow(output);
    report.bulges += reader.Bulges();
}

// The same when the CSV takes the polyline's words: they (and its closed
// flag) may stand anywhere in the entity, so its vertices are read whole
// before any row is written, and a polyline the filter leaves out writes
// none.
void ConvertLightweightPolylineWithWords(DxfInput& input, CsvOutput& output, DxfLine& CodeLine,
                                         DxfLine& ValueLine, ConversionReport& report) {
    ClassicWords words;
    LightweightPolylineReader reader(input, CodeLine, ValueLine, &words.words);
    std::vector<Vertex> vertices;
    Vertex vertex;
    while (reader.ReadNextVertex(vertex.X, vertex.Y, vertex.Z, &vertex.texts)) {
        vertices.push_back(vertex);
    }
    report.bulges += reader.Bulges();
    words.Begin(output, EntityKind::LightweightPolyline, reader.Closed(), report);
    if (!words.kept) return;
    for (const Vertex& row : vertices) {
        WriteVertexRow(output, row.X, row.Y, row.Z, &row.texts);
        ++report.rows;
    }
    if (!vertices.empty()) {
        ++report.lightweightPolylines;
        if (reader.Closed()) {
            const Vertex& first = vertices.front();
            WriteVertexRow(output, first.X, first.Y, first.Z, &first.texts, true);
            ++report.rows;
        }
    }
    WriteSeparatorRow(output);
}

// Writes the row of one VERTEX entity; the first vertex after a POLYLINE
// header is kept for a closed polyline's closing row.
void ConvertVertex(DxfInput& input, CsvOutput& output, DxfLine& CodeLine, DxfLine& ValueLine,
                   ConversionReport& report, bool& AwaitFirstVertex, Vertex& FirstVertex,
                   bool kept) {
    Vertex vertex;
    bool hasBulge = false;
    ReadVertex(input, vertex.X, vertex.Y, vertex.Z, CodeLine, ValueLine, &hasBulge, &vertex.texts);
    if (hasBulge) ++report.bulges;
    if (!kept) return;
    WriteVertexRow(output, vertex.X, vertex.Y, vertex.Z, &vertex.texts);
    ++report.rows;
    if (AwaitFirstVertex) {
        FirstVertex = vertex;
        AwaitFirstVertex = false;
        ++report.polylines;
    }
}

// Follows POLYLINE, VERTEX and SEQEND entities (and LWPOLYLINE entities when
// asked to) to a group-0 EOF pair or the end of the input, writing a row for
// every vertex, the first vertex again at the end of a closed polyline, and a
// separator row at every SEQEND and after every lightweight polyline. Counts,
// for the run's warnings, the splines, lines, points, circles, arcs,
// ellipses and texts and the block references (whose blocks
// hold polylines, as the census found) that it passes over, and bulges.
void RunEntityLoop(DxfInput& input, CsvOutput& output, DxfLine& CodeLine, DxfLine& ValueLine,
                   const ConversionOptions& options, ConversionReport& report,
                   BlockCensus& census) {
    bool ReadNext = true;
    bool AwaitReferenceName = false;  // an INSERT's group 2 names its block
    bool AwaitAttribute = false;      // the entity after an INSERT may be its ATTRIB
    bool AwaitFirstVertex = false;
    bool PolylineClosed = false;
    Vertex FirstVertex;
    bool endAfterThisPair = false;
    ClassicWords words;
    words.used = UsesRowWords(output);
    while (!endAfterThisPair) {
        // A pair left behind by a body reader is dropped at the end of input.
        if (AtEndOfInput(input)) return;
        if (ReadNext) {
            ReadGroupPair(input, CodeLine, ValueLine);
        } else {
            ReadNext = true;
        }
        if (const std::int32_t code = ParseGroupCode(CodeLine); code != 0) {
            if (code == 2 && AwaitReferenceName) {
                AwaitReferenceName = false;
                if (census.WouldWrite(BlockNameOf(ValueLine))) ++report.blockReferencesSkipped;
            }
            continue;
        }
        AwaitReferenceName = false;
        const bool afterReference = std::exchange(AwaitAttribute, false);

        // A value of exactly VERTEX, by far the most frequent, contains none
        // of the other keywords: its answers are known without the searches.
        const bool plainVertex = ValueLine == "VERTEX";
        endAfterThisPair = !plainVertex && ValueHasKeyword(ValueLine, "EOF");
        // LWPOLYLINE contains POLYLINE, so it has to be tested first.
        if (plainVertex) {
            ConvertVertex(input, output, CodeLine, ValueLine, report, AwaitFirstVertex, FirstVertex,
                          words.kept);
            ReadNext = false;
        } else if (options.lightweightPolylines && ValueHasKeyword(ValueLine, "LWPOLYLINE")) {
            if (words.used) {
                ConvertLightweightPolylineWithWords(input, output, CodeLine, ValueLine, report);
                words.Resume(output);
            } else {
                ConvertLightweightPolyline(input, output, CodeLine, ValueLine, report);
            }
            ReadNext = false;
        } else if (ValueHasKeyword(ValueLine, "POLYLINE")) {
            // The legacy reading takes a lightweight polyline for a header
            // and writes no row for it: counted for the run's warning.
            if (!options.lightweightPolylines && ValueHasKeyword(ValueLine, "LWPOLYLINE")) {
                ++report.lightweightPolylinesSkipped;
            }
            if (words.used) {
                words.words = EntityWords();
                ReadPolylineHeader(input, PolylineClosed, CodeLine, ValueLine, &words.words);
                words.Begin(output, EntityKind::Polyline, PolylineClosed, report);
            } else {
                ReadPolylineHeader(input, PolylineClosed, CodeLine, ValueLine);
            }
            AwaitFirstVertex = true;
            ReadNext = false;
        } else if (ValueHasKeyword(ValueLine, "VERTEX")) {
            ConvertVertex(input, output, CodeLine, ValueLine, report, AwaitFirstVertex, FirstVertex,
                          words.kept);
            ReadNext = false;
        } else if (ValueHasKeyword(ValueLine, "SEQEND")) {
            if (!words.kept) continue;
            if (PolylineClosed) {
                WriteVertexRow(output, FirstVertex.X, FirstVertex.Y, FirstVertex.Z,
                               &FirstVertex.texts, true);
                ++report.rows;
            }
            WriteSeparatorRow(output);
        } else if (NamesEntity(ValueLine, "SPLINE")) {
            ++report.splinesSkipped;
        } else if (NamesEntity(ValueLine, "LINE")) {
            ++report.linesSkipped;
        } else if (NamesEntity(ValueLine, "POINT")) {
            ++report.pointsSkipped;
        } else if (NamesEntity(ValueLine, "CIRCLE") || NamesEntity(ValueLine, "ARC") ||
                   NamesEntity(ValueLine, "ELLIPSE")) {
            ++report.curvesSkipped;
        } else if (NamesEntity(ValueLine, "TEXT") || NamesEntity(ValueLine, "MTEXT")) {
            ++report.textsSkipped;
        } else if (NamesEntity(ValueLine, "INSERT")) {
            AwaitReferenceName = !ValueLine.IsLong();
            AwaitAttribute = true;
        } else if (afterReference && NamesEntity(ValueLine, "ATTRIB")) {
            ++report.attributedReferencesSkipped;
        }
    }
}

// Releases the files after a failure: closes the output (a second close
// releases it when the first one's last write fails), then the input.
void CleanUpAfterFailure(DxfInput& input, CsvOutput& output) {
    if (output.IsOpen()) {
        try {
            CloseCsvOutput(output);
        } catch (...) {
            try {
                CloseCsvOutput(output);
            } catch (...) {
            }
        }
    }
    if (input.IsOpen()) {
        try {
            input.Close();
        } catch (...) {
        }
    }
}

}  // namespace

ConversionReport ConvertDxfToCsvWithReport(const std::string& DxfPath,
                                           const std::string& CsvBasePath,
                                           const ConversionOptions& options) {
    const ExtendedArithmeticScope arithmetic;
    ConversionReport report;
    report.codePage = options.encoding.value_or(kDefaultDrawingCodePage);
    const std::string CsvPath = options.outputToStandardOutput ? CsvBasePath : CsvBasePath + ".csv";
    DxfInput input;
    CsvOutput output;
    bool createdOutput = false;
    try {
        DxfLine CodeLine, ValueLine;
        input = options.inputFromStandardInput
                    ? OpenDxfStandardInput(DxfPath, options.lineEnds, options.cancelRequested,
                                           options.cancelWake)
                    : OpenDxfInput(DxfPath, options.lineEnds, options.cancelRequested,
                                   options.cancelWake);
        if (options.listLayers) {
            output = CreateDiscardingCsvOutput(CsvPath);
        } else if (options.outputToStandardOutput) {
            output =
                CreateCsvStandardOutput(CsvPath, options.decimalSeparator, options.outputBlockSize);
        } else {
            // Emptying the output would destroy the drawing before it was read.
            if (input.IsSameFileAs(CsvPath)) {
                throw IoFailure(ConversionStep::SameFile, CsvPath, std::error_code());
            }
            output = CreateCsvOutput(CsvPath, options.decimalSeparator, options.outputBlockSize,
                                     options.cancelWake);
            createdOutput = true;
            if (options.onOutputCreated) options.onOutputCreated(WrittenPath(output));
        }
        if (UsesRowWords(options)) UseRowWords(output, options);
        WatchStop(output, options.cancelRequested, options.cancelWake);
        WriteHeaderRow(output);
        WatchRows(output, options.rowObserver);
        if (ReadsDrawingAsItComes(options)) {
            ReadDrawingAsItComes(input, output, options, report);
        } else {
            BlockCensus census(options.lightweightPolylines, false);
            report.entitiesSectionFound =
                ScanToEntities(input, CodeLine, ValueLine, census, output, options, report);
            RunEntityLoop(input, output, CodeLine, ValueLine, options, report, census);
        }
        // A request that came after the last read still keeps the file from
        // being finished.
        input.ThrowIfCancelled();
        CloseCsvOutput(output);
        input.Close();
        report.layers = TakeLayers(output);
        report.layerFilter = !options.layers.empty() || !options.excludedLayers.empty();
        report.entityFilter = FiltersEntities(options);
        // Only a CSV that is whole takes its name.
        if (createdOutput) FinishCsvOutput(output);
        report.succeeded = true;
    } catch (const IoFailure& failure) {
        report.failedStep = failure.step();
        report.failedPath = failure.path();
        report.error = failure.error();
    } catch (const std::bad_alloc&) {
        report.failedStep = ConversionStep::OutOfMemory;
        report.failedPath = DxfPath;
        report.error = std::make_error_code(std::errc::not_enough_memory);
    } catch (const std::length_error&) {
        report.failedStep = ConversionStep::OutOfMemory;
        report.failedPath = DxfPath;
        report.error = std::make_error_code(std::errc::not_enough_memory);
    } catch (...) {
        report.failedStep = ConversionStep::ReadInput;
        report.failedPath = DxfPath;
    }
    report.lineFeedInsideLine = input.LineFeedInsideLine();
    report.binaryDxf = input.LeadingBytes().starts_with(kBinaryDxfSentinel);
    report.dwgFile = StartsWithDwgMagic(input.LeadingBytes());
    if (!report.succeeded) {
        CleanUpAfterFailure(input, output);
        if (createdOutput) DiscardCsvOutput(output);
    }
    return report;
}

bool ConvertDxfToCsv(const std::string& DxfPath, const std::string& CsvBasePath,
                     const ConversionOptions& options) {
    try {
        return ConvertDxfToCsvWithReport(DxfPath, CsvBasePath, options).succeeded;
    } catch (...) {
        return false;  // only the report itself could not be made
    }
}

}  // namespace vernolak
