/*
 * Turns a finished run's report into the warnings a front end shows, and names each warning. At
 * most one of four problems with the file itself is chosen by precedence. After it comes one
 * warning for each non-zero count, set flag or non-empty list, in a fixed order. The enum's order
 * plays no part in the order of the list.
 */
#include "engine/drawing_warnings.h"

namespace vernolak {

std::vector<DrawingWarning> DrawingWarnings(const ConversionReport& report) {
    std::vector<DrawingWarning> warnings;
    // A failed run gets no warnings at all, even when its counts are set.
    if (!report.succeeded) return warnings;
    // Only the first of these four that holds is reported; for example, a binary DXF that also has
    // no ENTITIES section gets BinaryDxf alone.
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
    if (report.blockReferencesSkipped != 0) {
        warnings.push_back(DrawingWarning::BlockReferencesLeftOut);
    }
    if (report.splinesSkipped != 0) warnings.push_back(DrawingWarning::SplinesLeftOut);
    // The push order sets the order front ends show, so AttributedReferencesLeftOut comes here,
    // after SplinesLeftOut, though it is last in the enum.
    if (report.attributedReferencesSkipped != 0) {
        warnings.push_back(DrawingWarning::AttributedReferencesLeftOut);
    }
    if (!report.missingBlocks.empty()) warnings.push_back(DrawingWarning::MissingBlocks);
    if (!report.selfContainingBlocks.empty()) {
        warnings.push_back(DrawingWarning::SelfContainingBlocks);
    }
    if (!report.blocksNestedTooDeep.empty()) warnings.push_back(DrawingWarning::NestingTooDeep);
    if (report.fitPointSplines != 0) warnings.push_back(DrawingWarning::FitPointSplines);
    if (report.unreadableSplines != 0) warnings.push_back(DrawingWarning::UnreadableSplines);
    if (report.unreadableCurves != 0) warnings.push_back(DrawingWarning::UnreadableCurves);
    if (report.linesSkipped != 0) warnings.push_back(DrawingWarning::LinesLeftOut);
    if (report.curvesSkipped != 0) warnings.push_back(DrawingWarning::CurvesLeftOut);
    if (report.pointsSkipped != 0) warnings.push_back(DrawingWarning::PointsLeftOut);
    if (report.textsSkipped != 0) warnings.push_back(DrawingWarning::TextsLeftOut);
    if (report.textsCut != 0) warnings.push_back(DrawingWarning::TextsCut);
    // Given whenever a layer filter is in use, even when rows were written.
    if (report.layerFilter) warnings.push_back(DrawingWarning::LayersKept);
    // Only when an entity filter is in use and not one row was written; a drawing with nothing to
    // write and no filter gets no such warning.
    if (report.entityFilter && report.rows == 0) {
        warnings.push_back(DrawingWarning::FilterKeptNothing);
    }
    if (report.decoding.undecodable != 0) warnings.push_back(DrawingWarning::UndecodableTexts);
    return warnings;
}

// Every enumerator has its own name; only a value outside them falls through to "unknown".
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
        case DrawingWarning::BlockReferencesLeftOut:
            return "block-references-left-out";
        case DrawingWarning::SplinesLeftOut:
            return "splines-left-out";
        case DrawingWarning::MissingBlocks:
            return "missing-blocks";
        case DrawingWarning::SelfContainingBlocks:
            return "self-containing-blocks";
        case DrawingWarning::NestingTooDeep:
            return "nesting-too-deep";
        case DrawingWarning::FitPointSplines:
            return "fit-point-splines";
        case DrawingWarning::UnreadableSplines:
            return "unreadable-splines";
        case DrawingWarning::UnreadableCurves:
            return "unreadable-curves";
        case DrawingWarning::LinesLeftOut:
            return "lines-left-out";
        case DrawingWarning::CurvesLeftOut:
            return "curves-left-out";
        case DrawingWarning::PointsLeftOut:
            return "points-left-out";
        case DrawingWarning::TextsLeftOut:
            return "texts-left-out";
        case DrawingWarning::TextsCut:
            return "texts-cut";
        case DrawingWarning::LayersKept:
            return "layers-kept";
        case DrawingWarning::FilterKeptNothing:
            return "filter-kept-nothing";
        case DrawingWarning::UndecodableTexts:
            return "undecodable-texts";
        case DrawingWarning::AttributedReferencesLeftOut:
            return "attributed-references-left-out";
    }
    return "unknown";
}

}  // namespace vernolak
