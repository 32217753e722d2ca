// The one entry point of the conversion engine: a DXF drawing in, a CSV file
// of its polyline vertices out.
#pragma once

#include <string>

#include "engine/conversion_options.h"

namespace vernolak {

// Converts the drawing at DxfPath (opened exactly as given) into CsvBasePath
// followed by ".csv". Returns true when the whole drawing was read and the CSV
// file written; on false the CSV file that the run created has been removed
// again, and a file that was at the output path and was not replaced is
// untouched. Never throws. Establishes the extended-precision arithmetic that
// the number rules need for the length of the call and restores the caller's.
bool ConvertDxfToCsv(const std::string& DxfPath, const std::string& CsvBasePath,
                     const ConversionOptions& options = {});

// The same run, reporting what failed and what was written.
ConversionReport ConvertDxfToCsvWithReport(const std::string& DxfPath,
                                           const std::string& CsvBasePath,
                                           const ConversionOptions& options = {});

}  // namespace vernolak
