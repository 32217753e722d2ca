// Runs the planned conversions, several at once, and prints what each did in
// the order of the inputs, whatever order they end in.
#pragma once

#include <functional>
#include <thread>
#include <vector>

#include "cli/arguments.h"

namespace vernolak::cli {

// Starts a thread that runs work, or throws std::system_error when the
// system cannot (tests put one in that fails).
using ThreadStarter = std::thread (*)(std::function<void()> work);
std::thread StartSystemThread(std::function<void()> work);

// Runs every conversion on `jobs` threads (each conversion on one) and
// returns the exit status: 0 when all converted, 1 when any failed, and
// kInterruptedExitStatus after an interrupt, which stops the conversions
// under way (their CSV files are removed) and starts no more. A thread that
// cannot be made ends the batch as a failure: the conversions under way
// finish, no other one starts, and the user is told which were left.
int RunConversions(const std::vector<Conversion>& conversions, const Arguments& arguments,
                   unsigned jobs, Language language, ThreadStarter startThread = StartSystemThread);

}  // namespace vernolak::cli
