#include "engine/drawing_warnings.h"

namespace vernolak {

std::vector<DrawingWarning> DrawingWarnings(const ConversionReport& report) {
    std::vector<DrawingWarning> warnings;
    if (!report.succeeded) return warnings;
    if (report.dwgFile) {
        warnings.push_back(DrawingWarning::DwgFile);
    } else if (report.binaryDxf) {
        warnings.push_back(DrawingWarning::BinaryDxf);
    } else if (report.lineFeedInsideLine) {
        warnings.push_back(DrawingWarning::LineFeedLineEnds);
    } else if (!report.entitiesSectionFound) {
        warnings.push_back(DrawingWarning::NoEntitiesSection);
    }
    if (report.lightweightPolylinesSkipped != 0) {
        warnings.push_back(DrawingWarning::LightweightPolylinesLeftOut);
    }
    return warnings;
}

const char* DrawingWarningName(DrawingWarning warning) {
    switch (warning) {
        case DrawingWarning::DwgFile:
            return "dwg-file";
        case DrawingWarning::BinaryDxf:
            return "binary-dxf";
        case DrawingWarning::LineFeedLineEnds:
            return "line-feed-line-ends";
        case DrawingWarning::NoEntitiesSection:
            return "no-entities-section";
        case DrawingWarning::LightweightPolylinesLeftOut:
            return "lightweight-polylines-left-out";
    }
    return "unknown";
}

}  // namespace vernolak
