// The one entry point of the conversion engine: a DXF drawing in, a CSV file
// of its polyline vertices out.
#pragma once

#include <string>

#include "engine/conversion_options.h"

namespace vernolak {

// Converts the drawing at DxfPath (opened exactly as given) into CsvBasePath
// followed by ".csv". The CSV is written into a temporary file beside that
// name, which replaces the file there only once the whole drawing has been
// read and written: returns true then. On false the temporary file has been
// removed again and a file that was at the output path is as it was. Never
// throws. Establishes the extended-precision arithmetic that the number
// rules need for the length of the call and restores the caller's.
bool ConvertDxfToCsv(const std::string& DxfPath, const std::string& CsvBasePath,
                     const ConversionOptions& options = {});

// The same run, reporting what failed and what was written.
ConversionReport ConvertDxfToCsvWithReport(const std::string& DxfPath,
                                           const std::string& CsvBasePath,
                                           const ConversionOptions& options = {});

}  // namespace vernolak
