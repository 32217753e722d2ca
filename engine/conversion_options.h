// The words of a conversion that every part of the engine shares: what a run
// is asked to do (its options and limits), and what it did (its report and
// the step at which it failed). The run itself is in conversion_run.h.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <functional>
#include <optional>
#include <string>
#include <system_error>
#include <vector>

#include "engine/row_observer.h"
#include "engine/row_words.h"
#include "engine/text/code_pages.h"
#include "engine/text/drawing_text.h"

namespace vernolak {

// Which bytes end a line of the drawing.
enum class LineEnds {
    Legacy,  // CR LF and a lone CR; LF is an ordinary byte (the classic reading)
    Any,     // CR LF, a lone CR and a lone LF
};

// The CSV goes to its file in whole blocks of this many bytes (the window's
// block), or a multiple of it up to kLargestOutputBlockSize.
inline constexpr std::size_t kOutputBlockUnit = 128;
inline constexpr std::size_t kLargestOutputBlockSize = std::size_t{256} << 20;
// The block size for a front end that wants few system calls.
inline constexpr std::size_t kLargeOutputBlockSize = std::size_t{1} << 20;

// The most rows a run that expands block references or writes arc and spline
// points may write, unless its options say otherwise.
inline constexpr std::uint64_t kDefaultMaxRows = 100'000'000;
// The bytes of a TEXT's or an MTEXT's string that a run keeps: a text is a
// label or a note, and a text of megabytes must not hold a run's memory.
inline constexpr std::size_t kMostTextBytes = std::size_t{1} << 20;
// References nested deeper than this write nothing (a warning).
inline constexpr int kMostBlockNesting = 32;

// The block names that each warning list of a report holds; the rest are
// counted.
inline constexpr std::size_t kNamedBlocks = 10;

struct ConversionOptions {
    char decimalSeparator = '.';  // the one byte between integer and fraction digits
    LineEnds lineEnds = LineEnds::Legacy;
    // Also convert lightweight polylines (LWPOLYLINE entities), which the
    // classic reading takes for POLYLINE headers and writes no row for.
    bool lightweightPolylines = false;
    // Reading drawings as they come; all off is the classic reading, and
    // any of them reads the drawing by its sections and entities instead:
    // - blocks: every INSERT writes the polylines of its block (nested ones
    //   too), placed by the reference;
    // - world: 2D polylines go from their own coordinate system (elevation
    //   and extrusion direction) to world coordinates;
    // - arcTolerance > 0: a vertex's bulge writes points on its arc, each
    //   chord within this distance of the arc;
    // - splineTolerance > 0: SPLINE entities are written as points, the
    //   curve within this distance of the polyline through them.
    bool blocks = false;
    bool world = false;
    double arcTolerance = 0.0;
    double splineTolerance = 0.0;
    // Entities beyond polylines and splines, each written at its place in
    // the entity order (inside blocks too with blocks), also reading the
    // drawing as it comes:
    // - lines: each LINE as an open polyline of its two ends (10/20/30 and
    //   11/21/31, in world coordinates already);
    // - points: each POINT as a polyline of one vertex (10/20/30, in world
    //   coordinates already);
    // - curveTolerance > 0: each CIRCLE (closed), ARC and ELLIPSE (closed
    //   when whole) as points along it, each chord within this distance of
    //   the curve; circles and arcs in their own plane like 2D polylines.
    bool lines = false;
    bool points = false;
    double curveTolerance = 0.0;
    // - texts: each TEXT and MTEXT as a polyline of one vertex at its first
    //   alignment point (10/20/30: a TEXT's in its own coordinate system
    //   like a 2D polyline's, an MTEXT's in world coordinates), its plain
    //   text in the column text.
    bool texts = false;
    // Block references: inserts writes each INSERT as a polyline of one
    // vertex at its insertion point (10/20/30 in its own plane, to world
    // coordinates with world, placed as the reference is inside blocks), a
    // multiple reference one such polyline per cell, rows outer and columns
    // inner, before the rows of its block with blocks. attributeTags: the
    // tag of each Attribute column of columns, in order, as the user gave
    // it; the ATTRIBs after a reference give their values (the first of a
    // tag, compared case-blind), and only those of these tags are kept.
    bool inserts = false;
    std::vector<std::string> attributeTags = {};
    // With blocks, arcs, splines, curves or inserts: a drawing whose CSV would hold more rows
    // (separator rows included) is refused (ConversionStep::RowLimit), each
    // entity's rows counted before any of them is written.
    std::uint64_t maxRows = kDefaultMaxRows;
    // The code page of the drawing's texts (layer and block names), in place
    // of the one the drawing names: its $DWGCODEPAGE before AutoCAD 2007
    // ($ACADVER below AC1021), UTF-8 from then on.
    std::optional<CodePage> encoding = std::nullopt;
    // When set, the run checks this flag once per read block of the drawing
    // and, once it is true, stops as after a failure (ConversionStep::Cancelled):
    // the CSV file it created is removed. The window never sets it.
    const std::atomic<bool>* cancelRequested = nullptr;
    // With cancelRequested, a descriptor that the caller makes readable once
    // it sets the flag (the read end of a pipe that its signal handler writes
    // to): a read of the drawing that waits for a writer (a pipe, a FIFO, a
    // terminal) waits on it too, so that the stop ends the wait at once. -1:
    // none. Windows has no such wait; there the caller breaks the waiting
    // read off (CancelSynchronousIo) after setting the flag.
    std::intptr_t cancelWake = -1;
    // The CSV is passed to the file in blocks of this many bytes, a multiple
    // of kOutputBlockUnit (anything else is rounded up to one, at most
    // kLargestOutputBlockSize), so that a program reading
    // the file during a run sees whole 128-byte blocks only. The window
    // writes 128 bytes at a time, as the legacy tool did; the command-line
    // converter passes larger blocks for speed.
    std::size_t outputBlockSize = 128;
    // Read the drawing from the process's standard input, or write the CSV
    // to its standard output, instead of the named file. DxfPath, or
    // CsvBasePath as it stands (no ".csv" added), is then only the name that
    // failures are reported under. A CSV on standard
    // output cannot be removed after a failure; the report says it failed.
    bool inputFromStandardInput = false;
    bool outputToStandardOutput = false;
    // When set, sees every vertex, closing and separator row as it is
    // written (the page's preview draws them); it changes no byte of the CSV.
    RowObserver* rowObserver = nullptr;
    // The drawing's own words in the CSV, and which entities it takes.
    // - columns: the CSV's columns in order; empty is X, Y, Z as ever;
    // - fieldSeparator: the byte between fields; 0 takes ',' unless the CSV
    //   has a column beyond X, Y, Z and the decimal separator is ',', then
    //   ';' (the legacy columns keep their legacy pair);
    // - separatorRows: false leaves the empty rows between polylines out;
    // - byteOrderMark: the CSV starts with the UTF-8 byte-order mark;
    // - layers / excludedLayers: patterns ('*' any run of characters, '?'
    //   one, A to Z case-blind) of the layers kept, and of those left out
    //   (the second wins); no patterns in layers keeps every layer;
    // - space: the space whose entities are kept;
    // - listLayers: no CSV is written; the report's layers give, per layer,
    //   what the other options would write on it;
    // - countLayers: the report's layers are filled in as for listLayers,
    //   and the CSV is written too (the page's layer list); alone it changes
    //   no byte of the CSV.
    std::vector<Column> columns = {};
    char fieldSeparator = 0;
    bool separatorRows = true;
    bool byteOrderMark = false;
    std::vector<std::string> layers = {};
    std::vector<std::string> excludedLayers = {};
    SpaceFilter space = SpaceFilter::Both;
    bool listLayers = false;
    bool countLayers = false;
    // Called once the run has created the file that the CSV is written into
    // (a temporary file beside the CSV's name, which takes that name only
    // when the run succeeds; a FIFO or a device written in place), with its
    // path; from then on the file is the run's to remove after a failure.
    // Not for standard output. The command line marks the file for removal
    // should the process be ended at once.
    std::function<void(const std::string& writtenPath)> onOutputCreated = nullptr;
};

// The columns a run writes: the options' own, or X, Y, Z.
std::vector<Column> ColumnsOf(const ConversionOptions& options);
// The field separator a run writes, by the default rule where none is given.
char FieldSeparatorOf(const ConversionOptions& options);
// True when the options ask for anything the legacy CSV does not hold: the
// drawing's words, another dialect, a filter or the layer list.
bool UsesRowWords(const ConversionOptions& options);
// True when the options keep only some entities.
bool FiltersEntities(const ConversionOptions& options);

// The stage of a run at which it failed.
enum class ConversionStep {
    None,
    OpenInput,     // the drawing could not be opened for reading
    SameFile,      // the output path names the drawing itself
    CreateOutput,  // the CSV file could not be created or emptied
    ReadInput,     // reading the drawing failed
    WriteOutput,   // passing CSV bytes to the file failed
    CloseOutput,   // the last CSV bytes or the close failed
    CloseInput,    // closing the drawing failed
    OutOfMemory,   // memory ran out
    Cancelled,     // the caller asked the run to stop
    RowLimit,      // the CSV would hold more rows than ConversionOptions::maxRows
};

// What a run did: its outcome and, after a failure, what failed and why.
struct ConversionReport {
    bool succeeded = false;
    ConversionStep failedStep = ConversionStep::None;
    std::string failedPath;                  // the file the failed step worked on
    std::error_code error;                   // the system's reason
    std::uint64_t rows = 0;                  // vertex rows and closing rows written
    std::uint64_t polylines = 0;             // POLYLINE headers followed by a vertex row
    std::uint64_t lightweightPolylines = 0;  // LWPOLYLINE entities with a vertex row
    bool lineFeedInsideLine = false;         // a line held an LF byte (legacy reading only)

    // What the drawing turned out to be, for the warnings of a front end.
    // None of these changes a byte of the CSV.
    bool binaryDxf = false;                         // starts with the binary DXF sentinel
    bool dwgFile = false;                           // starts with a DWG version magic (AC1015 ...)
    bool entitiesSectionFound = false;              // a group-2 ENTITIES pair was read
    std::uint64_t lightweightPolylinesSkipped = 0;  // LWPOLYLINE entities left without rows
    // Vertices with a bulge other than 0 among those read (by the reading as
    // it comes: in BLOCKS and ENTITIES, each vertex of the file once).
    std::uint64_t bulges = 0;
    // Left out for want of an option: INSERT entities of ENTITIES whose
    // block (or a block it refers to) holds what --blocks would write, and
    // SPLINE entities of ENTITIES.
    std::uint64_t blockReferencesSkipped = 0;
    std::uint64_t splinesSkipped = 0;
    // With blocks: INSERT entities of ENTITIES that were expanded; block
    // names (as written, each once) that references named but no block
    // has, blocks that contain themselves, and references cut off below
    // kMostBlockNesting levels (their blocks named). Such references write
    // nothing.
    std::uint64_t blockReferences = 0;
    std::vector<std::string> missingBlocks;
    std::vector<std::string> selfContainingBlocks;
    std::vector<std::string> blocksNestedTooDeep;
    // Each list above names its first kNamedBlocks blocks only; these count
    // them all, each name once (the missing ones by a hash of the name, so
    // that millions of them cost no memory).
    std::uint64_t missingBlockCount = 0;
    std::uint64_t selfContainingBlockCount = 0;
    std::uint64_t blocksNestedTooDeepCount = 0;
    // With splines: SPLINE entities written as curves, as their fit points
    // (no control points), and passed over as unreadable.
    std::uint64_t splines = 0;
    std::uint64_t fitPointSplines = 0;
    std::uint64_t unreadableSplines = 0;
    // Entities beyond polylines and splines: LINE and POINT entities of
    // ENTITIES written, and left out for want of their option.
    std::uint64_t lines = 0;
    std::uint64_t linesSkipped = 0;
    std::uint64_t points = 0;
    std::uint64_t pointsSkipped = 0;
    // CIRCLE, ARC and ELLIPSE entities of ENTITIES written, left out for
    // want of the option, and left out anywhere for numbers that make no
    // curve (a radius or an axis of no length, an ellipse's ratio beyond
    // (0, 1], numbers that are not finite).
    std::uint64_t curves = 0;
    std::uint64_t curvesSkipped = 0;
    std::uint64_t unreadableCurves = 0;
    // TEXT and MTEXT entities of ENTITIES written, left out for want of the
    // option, and read anywhere with their string cut short (longer than
    // kMostTextBytes, or on a value line too long to be kept).
    std::uint64_t texts = 0;
    std::uint64_t textsSkipped = 0;
    std::uint64_t textsCut = 0;
    // With inserts: INSERT entities of ENTITIES written as rows (a multiple
    // reference once, whatever its cells); without it and without blocks,
    // those of ENTITIES that carry attributes (ATTRIBs after them), left
    // out.
    std::uint64_t inserts = 0;
    std::uint64_t attributedReferencesSkipped = 0;

    // The layers of the drawing (those of its LAYER table, then any others
    // its entities name), each once, in that order, with what the run wrote
    // on them (polylines and rows of data, separator rows not counted) and
    // whether the options' filter keeps them. Filled in when the options use
    // the drawing's words.
    struct Layer {
        std::string name;
        std::uint64_t polylines = 0;
        std::uint64_t rows = 0;
        bool kept = true;
    };
    std::vector<Layer> layers;
    bool layerFilter = false;   // the options keep or leave out layers by pattern
    bool entityFilter = false;  // the options keep only some entities (layers or space)
    // The code page of the drawing's texts (from its header, which the
    // reading as it comes reads, and the classic reading when the CSV takes
    // the drawing's words), and what decoding them met: the texts the
    // report and the CSV take from the drawing (block names, layer names)
    // are UTF-8, each byte sequence that is no character of the page a
    // U+FFFD. Decode with DecodeDrawingText(bytes, codePage, decoding).
    CodePage codePage = kDefaultDrawingCodePage;
    DecodeStats decoding;
};

// A short English phrase for a step, such as "cannot create the output".
const char* DescribeStep(ConversionStep step);

// A stable name for a step ("read-input", "out-of-memory", ...), for front
// ends that pass the report on as text (the page's worker).
const char* StepName(ConversionStep step);

}  // namespace vernolak
