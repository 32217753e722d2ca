// The page's entry into the engine: one conversion of the drawing that the
// worker's glue (worker.js) has put on the module, with the options of the
// page, the run's report handed back to the glue, and the polylines kept for
// the preview up to a cap on their points.
#include <emscripten.h>

#include <cstdint>
#include <string>
#include <vector>

#include "engine/conversion_run.h"

namespace {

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

// Hands the report and the preview's points to the glue, which posts them to
// the page. The 64-bit counts go as doubles, exact up to 2^53.
EM_JS(void, PassReport,
      (int succeeded, int failedStep, const char* error, double rows, double polylines,
       double lightweightPolylines, double lightweightPolylinesSkipped, int lineFeedInsideLine,
       int binaryDxf, int dwgFile, int entitiesSectionFound, const double* points, int pointCount,
       double verticesSeen),
      {
          Module["vernolakReport"]({
              succeeded : succeeded != 0,
              failedStep : failedStep,
              error : UTF8ToString(error),
              rows : rows,
              polylines : polylines,
              lightweightPolylines : lightweightPolylines,
              lightweightPolylinesSkipped : lightweightPolylinesSkipped,
              lineFeedInsideLine : lineFeedInsideLine != 0,
              binaryDxf : binaryDxf != 0,
              dwgFile : dwgFile != 0,
              entitiesSectionFound : entitiesSectionFound != 0,
              points : HEAPF64.slice(points >> 3, (points >> 3) + 2 * pointCount),
              verticesSeen : verticesSeen
          });
      });

}  // namespace

// Converts the drawing that the glue has opened. lineEndsAny selects the
// reading that also ends lines at a lone LF; lightweight also converts
// LWPOLYLINE entities; maxPoints caps the points kept for the preview.
extern "C" EMSCRIPTEN_KEEPALIVE void VernolakConvert(int decimalSeparator, int lineEndsAny,
                                                     int lightweight, int maxPoints,
                                                     int blockSize) {
    vernolak::ConversionOptions options;
    options.decimalSeparator = static_cast<char>(decimalSeparator);
    options.lineEnds = lineEndsAny != 0 ? vernolak::LineEnds::Any : vernolak::LineEnds::Legacy;
    options.lightweightPolylines = lightweight != 0;
    options.outputBlockSize = static_cast<std::size_t>(blockSize);
    PreviewPoints preview(static_cast<std::size_t>(maxPoints));
    options.rowObserver = &preview;
    const vernolak::ConversionReport report =
        vernolak::ConvertDxfToCsvWithReport("drawing.dxf", "drawing", options);
    const std::string error = report.error ? report.error.message() : std::string();
    PassReport(report.succeeded, static_cast<int>(report.failedStep), error.c_str(),
               static_cast<double>(report.rows), static_cast<double>(report.polylines),
               static_cast<double>(report.lightweightPolylines),
               static_cast<double>(report.lightweightPolylinesSkipped), report.lineFeedInsideLine,
               report.binaryDxf, report.dwgFile, report.entitiesSectionFound,
               preview.coordinates().data(), static_cast<int>(preview.coordinates().size() / 2),
               static_cast<double>(preview.seen()));
}
