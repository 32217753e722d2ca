// Runs the planned conversions, several at once, and prints what each did in
// the order of the inputs, whatever order they end in.
#pragma once

#include <vector>

#include "cli/arguments.h"

namespace vernolak::cli {

// Runs every conversion on `jobs` threads (each conversion on one) and
// returns the exit status: 0 when all converted, 1 when any failed, and
// kInterruptedExitStatus after an interrupt, which stops the conversions
// under way (their CSV files are removed) and starts no more.
int RunConversions(const std::vector<Conversion>& conversions, const Arguments& arguments,
                   unsigned jobs, Language language);

}  // namespace vernolak::cli
