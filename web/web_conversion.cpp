// The page's entry into the engine: one conversion of the drawing that the
// worker's glue (worker.js) feeds to the module, with the page's options in
// and the run's report out, each as one JavaScript object whose fields are
// listed once, here. The polylines are kept for the preview up to a cap on
// their points.
//
// The page's engine does not catch C++ exceptions (catching them the
// JavaScript way would route every call that may throw through JavaScript,
// and waiting for the drawing's slices could not go through those calls): a
// failure leaves the module as a JavaScript exception holding the address of
// the thrown object. The glue hands that address to VernolakReportThrown,
// which tells the page what failed just as a caught failure would, and then
// discards the module.
#include <emscripten.h>
#include <emscripten/bind.h>
#include <emscripten/val.h>

#include <cstdint>
#include <new>
#include <stdexcept>
#include <string>
#include <typeinfo>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/drawing_warnings.h"
#include "engine/files/io_failure.h"

namespace {

using emscripten::val;

// What the page asks for. A new option is a member here, a field in the
// bindings below, and a property of the worker's request.
struct PageOptions {
    std::string decimalSeparator = ".";  // one byte
    bool lineEndsAny = false;            // also end lines at a lone LF
    bool lightweightPolylines = false;   // also convert LWPOLYLINE entities
    bool blocks = false;                 // expand block references (INSERT)
    bool world = false;                  // 2D polylines in world coordinates
    double arcTolerance = 0;             // points on bulges' arcs when above 0
    double splineTolerance = 0;          // SPLINE entities as points when above 0
    double maxRows = 0;                  // the engine's limit when 0 or less
    std::string encoding;                // the names' code page; empty: the drawing's own
    int previewPoints = 0;               // the preview keeps at most this many points
    // The drawing's words in the CSV and the filter, as the converter's
    // options take them: "" is the default of each.
    std::string columns;         // --columns
    std::string fieldSeparator;  // ",", ";" or "\t"; "" by the default rule
    bool noSeparatorRows = false;
    bool byteOrderMark = false;
    std::string layers;         // --layers
    std::string excludeLayers;  // --exclude-layers
    std::string space;          // "model", "paper" or "" for both
    // Entities beyond polylines and splines.
    bool lines = false;         // LINE entities as polylines of their two ends
    bool points = false;        // POINT entities as polylines of one vertex
    double curveTolerance = 0;  // CIRCLE, ARC and ELLIPSE entities as points when above 0
    bool texts = false;         // TEXT and MTEXT entities as polylines of one vertex
    bool inserts = false;       // block references as polylines of one vertex
};

// What the page is told. A new field is a member here, a field in the
// bindings below, and its use in the page. Counts are doubles: JavaScript's
// numbers, exact up to 2^53.
struct PageReport {
    bool succeeded = false;
    std::string failedStep = vernolak::StepName(vernolak::ConversionStep::None);
    std::string failedPath;
    std::string error;  // the system's reason, in English
    double rows = 0;
    double polylines = 0;
    double lightweightPolylines = 0;
    double lightweightPolylinesSkipped = 0;
    double bulges = 0;
    double blockReferencesSkipped = 0;
    double splinesSkipped = 0;
    // Lines, circles/arcs/ellipses, points and texts left out for want of
    // their options, texts written, and texts whose string was cut short.
    double linesSkipped = 0;
    double curvesSkipped = 0;
    double pointsSkipped = 0;
    double textsSkipped = 0;
    double texts = 0;
    double textsCut = 0;
    double blockReferences = 0;
    double splines = 0;
    double fitPointSplines = 0;
    double unreadableSplines = 0;
    double maxRows = 0;                // the limit of a RowLimit failure
    std::string codePage;              // the code page the names were read in ("ANSI_932")
    double undecodableTexts = 0;       // byte sequences of names written as U+FFFD
    val missingBlocks = val::array();  // block names, UTF-8 bytes
    val selfContainingBlocks = val::array();
    val blocksNestedTooDeep = val::array();
    // How many blocks each list above stands for: it names the first few.
    double missingBlockCount = 0;
    double selfContainingBlockCount = 0;
    double blocksNestedTooDeepCount = 0;
    val layers = val::array();    // {name (the drawing's bytes), polylines, rows, kept}
    std::string badColumns;       // a column list the engine refuses: the name at fault
    val warnings = val::array();  // the engine's names, most telling first
    val points = val::null();     // X, Y pairs, NaN NaN after each polyline
    double verticesSeen = 0;
    // Lines, points and circles/arcs/ellipses written, and curves that make
    // no curve.
    double lines = 0;
    double pointEntities = 0;  // POINT entities written ("points" are the preview's)
    double curves = 0;
    double unreadableCurves = 0;
    // Block references written as points, and those with attributes left
    // out for want of the option.
    double inserts = 0;
    double attributedReferencesSkipped = 0;
};

// Keeps X and Y of the rows for the preview, a NaN pair after each polyline,
// up to maxPoints pairs; counts what it leaves out.
class PreviewPoints : public vernolak::RowObserver {
  public:
    explicit PreviewPoints(std::size_t maxPoints) : maxPoints_(maxPoints) {}

    void OnVertexRow(double X, double Y, double) override {
        ++seen_;
        if (Full()) return;
        coordinates_.push_back(X);
        coordinates_.push_back(Y);
    }
    void OnSeparatorRow() override {
        if (Full()) return;
        coordinates_.push_back(__builtin_nan(""));
        coordinates_.push_back(__builtin_nan(""));
    }

    const std::vector<double>& coordinates() const { return coordinates_; }
    std::uint64_t seen() const { return seen_; }

  private:
    bool Full() const { return coordinates_.size() / 2 >= maxPoints_; }

    std::size_t maxPoints_;
    std::vector<double> coordinates_;
    std::uint64_t seen_ = 0;
};

// Block names, decoded by the engine, each a Uint8Array of UTF-8 bytes.
val ArrayOf(const std::vector<std::string>& names) {
    val array = val::array();
    for (const std::string& name : names) {
        const auto* bytes = reinterpret_cast<const unsigned char*>(name.data());
        array.call<void>(
            "push",
            val::global("Uint8Array").new_(emscripten::typed_memory_view(name.size(), bytes)));
    }
    return array;
}

// The limit on the rows of a run that expands blocks or writes arc and spline
// points: the page's, or the engine's own when the page sets none.
std::uint64_t MaxRowsOf(const PageOptions& asked) {
    if (asked.maxRows >= 1 && asked.maxRows < 0x1p64) {
        return static_cast<std::uint64_t>(asked.maxRows);
    }
    return vernolak::kDefaultMaxRows;
}

PageReport PageReportOf(const vernolak::ConversionReport& report) {
    PageReport page;
    page.succeeded = report.succeeded;
    page.failedStep = vernolak::StepName(report.failedStep);
    page.failedPath = report.failedPath;
    page.error = report.error ? report.error.message() : std::string();
    page.rows = static_cast<double>(report.rows);
    page.polylines = static_cast<double>(report.polylines);
    page.lightweightPolylines = static_cast<double>(report.lightweightPolylines);
    page.lightweightPolylinesSkipped = static_cast<double>(report.lightweightPolylinesSkipped);
    page.bulges = static_cast<double>(report.bulges);
    page.blockReferencesSkipped = static_cast<double>(report.blockReferencesSkipped);
    page.splinesSkipped = static_cast<double>(report.splinesSkipped);
    page.linesSkipped = static_cast<double>(report.linesSkipped);
    page.curvesSkipped = static_cast<double>(report.curvesSkipped);
    page.pointsSkipped = static_cast<double>(report.pointsSkipped);
    page.textsSkipped = static_cast<double>(report.textsSkipped);
    page.texts = static_cast<double>(report.texts);
    page.textsCut = static_cast<double>(report.textsCut);
    page.blockReferences = static_cast<double>(report.blockReferences);
    page.splines = static_cast<double>(report.splines);
    page.fitPointSplines = static_cast<double>(report.fitPointSplines);
    page.unreadableSplines = static_cast<double>(report.unreadableSplines);
    page.lines = static_cast<double>(report.lines);
    page.pointEntities = static_cast<double>(report.points);
    page.curves = static_cast<double>(report.curves);
    page.unreadableCurves = static_cast<double>(report.unreadableCurves);
    page.inserts = static_cast<double>(report.inserts);
    page.attributedReferencesSkipped = static_cast<double>(report.attributedReferencesSkipped);
    page.codePage = vernolak::CodePageName(report.codePage);
    page.undecodableTexts = static_cast<double>(report.decoding.undecodable);
    page.missingBlocks = ArrayOf(report.missingBlocks);
    page.selfContainingBlocks = ArrayOf(report.selfContainingBlocks);
    page.blocksNestedTooDeep = ArrayOf(report.blocksNestedTooDeep);
    page.missingBlockCount = static_cast<double>(report.missingBlockCount);
    page.selfContainingBlockCount = static_cast<double>(report.selfContainingBlockCount);
    page.blocksNestedTooDeepCount = static_cast<double>(report.blocksNestedTooDeepCount);
    std::vector<std::string> names;
    for (const vernolak::ConversionReport::Layer& layer : report.layers)
        names.push_back(layer.name);
    const val layerNames = ArrayOf(names);
    for (std::size_t i = 0; i < report.layers.size(); ++i) {
        val layer = val::object();
        layer.set("name", layerNames[i]);
        layer.set("polylines", static_cast<double>(report.layers[i].polylines));
        layer.set("rows", static_cast<double>(report.layers[i].rows));
        layer.set("kept", report.layers[i].kept);
        page.layers.call<void>("push", layer);
    }
    for (const vernolak::DrawingWarning warning : vernolak::DrawingWarnings(report)) {
        page.warnings.call<void>("push", std::string(vernolak::DrawingWarningName(warning)));
    }
    return page;
}

void PassReport(const PageReport& report) { val::module_property("vernolakReport")(val(report)); }

// Without exceptions caught, the library's allocation ends the module when
// memory runs out, unless a handler throws: then the failure reaches the
// page as std::bad_alloc, and the page can say that memory ran out.
[[noreturn]] void ThrowBadAlloc() { throw std::bad_alloc(); }

// emscripten's record in front of every object that C++ code throws while
// exceptions are thrown the JavaScript way: the address that leaves the
// module points just past it.
struct ThrownRecord {
    std::size_t referenceCount;
    const std::type_info* type;
    void (*destructor)(void*);
    std::uint8_t caught;
    std::uint8_t rethrown;
};

}  // namespace

// Converts the drawing that the glue feeds, with the options on the module
// (vernolakOptions); the report goes to the glue's vernolakReport. Returns
// only once the whole drawing is read: it waits for each slice.
extern "C" EMSCRIPTEN_KEEPALIVE void VernolakConvert() {
    std::set_new_handler(ThrowBadAlloc);
    const PageOptions asked = val::module_property("vernolakOptions").as<PageOptions>();
    vernolak::ConversionOptions options;
    options.decimalSeparator = asked.decimalSeparator.size() == 1 ? asked.decimalSeparator[0] : '.';
    options.lineEnds = asked.lineEndsAny ? vernolak::LineEnds::Any : vernolak::LineEnds::Legacy;
    options.lightweightPolylines = asked.lightweightPolylines;
    options.blocks = asked.blocks;
    options.world = asked.world;
    options.arcTolerance = asked.arcTolerance > 0 ? asked.arcTolerance : 0.0;
    options.splineTolerance = asked.splineTolerance > 0 ? asked.splineTolerance : 0.0;
    options.maxRows = MaxRowsOf(asked);
    // A name the engine does not know leaves the drawing's own code page.
    options.encoding = vernolak::CodePageNamed(asked.encoding);
    options.outputBlockSize = vernolak::kLargeOutputBlockSize;
    PreviewPoints preview(
        static_cast<std::size_t>(asked.previewPoints > 0 ? asked.previewPoints : 0));
    options.rowObserver = &preview;
    // The page lists every drawing's layers.
    options.countLayers = true;
    if (!asked.columns.empty()) {
        std::string offending;
        if (vernolak::ParseColumnList(asked.columns, options.columns, options.attributeTags,
                                      offending) != vernolak::ColumnListFault::None) {
            PageReport page = PageReportOf(vernolak::ConversionReport());
            page.failedStep = "bad-columns";
            page.badColumns = offending;
            PassReport(page);
            return;
        }
    }
    if (asked.fieldSeparator.size() == 1) options.fieldSeparator = asked.fieldSeparator[0];
    options.separatorRows = !asked.noSeparatorRows;
    options.byteOrderMark = asked.byteOrderMark;
    options.layers = vernolak::SplitLayerPatterns(asked.layers);
    options.excludedLayers = vernolak::SplitLayerPatterns(asked.excludeLayers);
    options.space = asked.space == "model"   ? vernolak::SpaceFilter::Model
                    : asked.space == "paper" ? vernolak::SpaceFilter::Paper
                                             : vernolak::SpaceFilter::Both;
    options.lines = asked.lines;
    options.points = asked.points;
    options.curveTolerance = asked.curveTolerance > 0 ? asked.curveTolerance : 0.0;
    options.texts = asked.texts;
    options.inserts = asked.inserts;
    const vernolak::ConversionReport report =
        vernolak::ConvertDxfToCsvWithReport("drawing.dxf", "drawing", options);
    PageReport page = PageReportOf(report);
    page.maxRows = static_cast<double>(options.maxRows);
    const std::vector<double>& points = preview.coordinates();
    page.points = val::global("Float64Array")
                      .new_(val(emscripten::typed_memory_view(points.size(), points.data())));
    page.verticesSeen = static_cast<double>(preview.seen());
    PassReport(page);
}

// Reports the failure whose thrown object is at address, as the run reports
// one that it catches: a failing file operation with its step, path and
// reason; memory running out (std::bad_alloc, and std::length_error, which
// the containers throw for sizes past what memory could ever hold). Anything
// else is no failure of the engine's own: the report says only that the run
// failed.
extern "C" EMSCRIPTEN_KEEPALIVE void VernolakReportThrown(std::uintptr_t address) {
    const auto* record = reinterpret_cast<const ThrownRecord*>(address) - 1;
    const std::type_info& type = *record->type;
    vernolak::ConversionReport report;
    if (type == typeid(vernolak::IoFailure)) {
        const auto& failure = *reinterpret_cast<const vernolak::IoFailure*>(address);
        report.failedStep = failure.step();
        report.failedPath = failure.path();
        report.error = failure.error();
    } else if (type == typeid(std::bad_alloc) || type == typeid(std::bad_array_new_length) ||
               type == typeid(std::length_error)) {
        report.failedStep = vernolak::ConversionStep::OutOfMemory;
        report.failedPath = "drawing.dxf";
        report.error = std::make_error_code(std::errc::not_enough_memory);
    }
    PageReport page = PageReportOf(report);
    if (report.failedStep == vernolak::ConversionStep::None) page.failedStep = "unknown";
    // The row limit leaves the engine as a thrown failure: its figure comes
    // from the options that the run had.
    page.maxRows =
        static_cast<double>(MaxRowsOf(val::module_property("vernolakOptions").as<PageOptions>()));
    PassReport(page);
}

EMSCRIPTEN_BINDINGS(vernolak_page) {
    emscripten::value_object<PageOptions>("PageOptions")
        .field("decimalSeparator", &PageOptions::decimalSeparator)
        .field("lineEndsAny", &PageOptions::lineEndsAny)
        .field("lightweightPolylines", &PageOptions::lightweightPolylines)
        .field("blocks", &PageOptions::blocks)
        .field("world", &PageOptions::world)
        .field("arcTolerance", &PageOptions::arcTolerance)
        .field("splineTolerance", &PageOptions::splineTolerance)
        .field("maxRows", &PageOptions::maxRows)
        .field("encoding", &PageOptions::encoding)
        .field("previewPoints", &PageOptions::previewPoints)
        .field("columns", &PageOptions::columns)
        .field("fieldSeparator", &PageOptions::fieldSeparator)
        .field("noSeparatorRows", &PageOptions::noSeparatorRows)
        .field("byteOrderMark", &PageOptions::byteOrderMark)
        .field("layers", &PageOptions::layers)
        .field("excludeLayers", &PageOptions::excludeLayers)
        .field("space", &PageOptions::space)
        .field("lines", &PageOptions::lines)
        .field("points", &PageOptions::points)
        .field("curveTolerance", &PageOptions::curveTolerance)
        .field("texts", &PageOptions::texts)
        .field("inserts", &PageOptions::inserts);
    emscripten::value_object<PageReport>("PageReport")
        .field("succeeded", &PageReport::succeeded)
        .field("failedStep", &PageReport::failedStep)
        .field("failedPath", &PageReport::failedPath)
        .field("error", &PageReport::error)
        .field("rows", &PageReport::rows)
        .field("polylines", &PageReport::polylines)
        .field("lightweightPolylines", &PageReport::lightweightPolylines)
        .field("lightweightPolylinesSkipped", &PageReport::lightweightPolylinesSkipped)
        .field("bulges", &PageReport::bulges)
        .field("blockReferencesSkipped", &PageReport::blockReferencesSkipped)
        .field("splinesSkipped", &PageReport::splinesSkipped)
        .field("linesSkipped", &PageReport::linesSkipped)
        .field("curvesSkipped", &PageReport::curvesSkipped)
        .field("pointsSkipped", &PageReport::pointsSkipped)
        .field("textsSkipped", &PageReport::textsSkipped)
        .field("texts", &PageReport::texts)
        .field("textsCut", &PageReport::textsCut)
        .field("blockReferences", &PageReport::blockReferences)
        .field("splines", &PageReport::splines)
        .field("fitPointSplines", &PageReport::fitPointSplines)
        .field("unreadableSplines", &PageReport::unreadableSplines)
        .field("maxRows", &PageReport::maxRows)
        .field("codePage", &PageReport::codePage)
        .field("undecodableTexts", &PageReport::undecodableTexts)
        .field("missingBlocks", &PageReport::missingBlocks)
        .field("selfContainingBlocks", &PageReport::selfContainingBlocks)
        .field("blocksNestedTooDeep", &PageReport::blocksNestedTooDeep)
        .field("missingBlockCount", &PageReport::missingBlockCount)
        .field("selfContainingBlockCount", &PageReport::selfContainingBlockCount)
        .field("blocksNestedTooDeepCount", &PageReport::blocksNestedTooDeepCount)
        .field("layers", &PageReport::layers)
        .field("badColumns", &PageReport::badColumns)
        .field("warnings", &PageReport::warnings)
        .field("points", &PageReport::points)
        .field("verticesSeen", &PageReport::verticesSeen)
        .field("lines", &PageReport::lines)
        .field("pointEntities", &PageReport::pointEntities)
        .field("curves", &PageReport::curves)
        .field("unreadableCurves", &PageReport::unreadableCurves)
        .field("inserts", &PageReport::inserts)
        .field("attributedReferencesSkipped", &PageReport::attributedReferencesSkipped);
}
