// The run's reading of a drawing as it comes, for the options that ask for
// it (block references, world coordinates, arcs, splines): the drawing is
// read by its sections and entities. BLOCKS is kept as block references need
// it (with the blocks option) and ENTITIES is written entity by entity in
// its order: a POLYLINE with its VERTEX entities up to SEQEND or the next
// other entity, LWPOLYLINE with the lightweight option, SPLINE with a
// spline tolerance, and INSERT with the blocks option. Everything else is
// passed over.
#pragma once

#include "engine/conversion_options.h"
#include "engine/output/csv_output.h"
#include "engine/reading/input_lines.h"

namespace vernolak {

// True when the options ask for the reading below rather than the classic one.
bool ReadsDrawingAsItComes(const ConversionOptions& options);

// Reads the whole drawing and writes its rows after the header row; fills in
// the report's counts. Raises IoFailure as the classic reading does, and
// IoFailure (RowLimit) before the rows that would pass options.maxRows.
void ReadDrawingAsItComes(DxfInput& input, CsvOutput& output, const ConversionOptions& options,
                          ConversionReport& report);

}  // namespace vernolak
