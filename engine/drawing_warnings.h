// What a front end tells the user about a drawing that converted: one rule
// for the converter and the page, so that both give the same warnings in the
// same order. Each front end words them in its own languages and takes any
// count or name from the report.
#pragma once

#include <vector>

#include "engine/conversion_options.h"

namespace vernolak {

enum class DrawingWarning {
    DwgFile,                      // a DWG file, not DXF: nothing in it is text
    BinaryDxf,                    // binary DXF: the text reading ends at its first bytes
    LineFeedLineEnds,             // lines end with LF alone: read as one line
    NoEntitiesSection,            // no ENTITIES section: nothing to convert
    LightweightPolylinesLeftOut,  // LWPOLYLINE entities written as no rows
    BlockReferencesLeftOut,       // INSERTs whose blocks hold polylines, without --blocks
    SplinesLeftOut,               // SPLINE entities, without --splines
    MissingBlocks,                // references to blocks that do not exist (named)
    SelfContainingBlocks,         // blocks that contain themselves (named)
    NestingTooDeep,               // references nested deeper than kMostBlockNesting
    FitPointSplines,              // splines written as their fit points
    UnreadableSplines,            // splines passed over
    UnreadableCurves,             // circles, arcs and ellipses that make no curve
    LinesLeftOut,                 // LINE entities, without --lines
    CurvesLeftOut,                // CIRCLE, ARC and ELLIPSE entities, without --curves
    PointsLeftOut,                // POINT entities, without --points
    TextsLeftOut,                 // TEXT and MTEXT entities, without --texts
    TextsCut,                     // texts whose string was cut short
    LayersKept,                   // a layer filter: the layers found and how many it kept
    FilterKeptNothing,            // a filter under which no row was written
    UndecodableTexts,             // names with bytes that are no character of the code page
    // Entities beyond polylines and splines that the options leave out.
    AttributedReferencesLeftOut,  // INSERTs with attributes, without --inserts
};

// The warnings of a report, most telling first. A DWG or binary DXF file
// explains everything else about its bytes, and a drawing read as one line
// has no ENTITIES section to find, so each of these four replaces those
// after it; a failed run has no warnings (its failure says it all).
std::vector<DrawingWarning> DrawingWarnings(const ConversionReport& report);

// A stable English name for a warning ("dwg-file", ...), for front ends that
// pass warnings on as text (the page's worker).
const char* DrawingWarningName(DrawingWarning warning);

}  // namespace vernolak
