// The user's or the system's request to stop: Ctrl+C, SIGTERM and SIGHUP on
// POSIX systems, Ctrl+C, Ctrl+Break and the closing of the console on
// Windows.
//
// The first request sets a flag that every running conversion checks once
// per read block: each stops, removes its CSV file and reports it. A request
// that ends the process at once (a second one, as a supervisor that signals
// the whole process group delivers it, or SIGPIPE) first removes every CSV
// file still being written, so that no partial file is ever left behind,
// where it would look complete.
#pragma once

#include <atomic>
#include <cstddef>
#include <string>

namespace vernolak::cli {

// A CSV file that a conversion is writing, and the line that tells the user
// it was removed.
struct OutputInProgress {
    std::string path;
    std::string removedLine;
};

// Starts watching, with room for `slots` conversions at once, and returns the
// flag. Call once, before the conversions start.
const std::atomic<bool>& WatchInterrupts(std::size_t slots);

// Marks the CSV file of the conversion on slot as being written, or none
// (nullptr). The record must stay alive and unchanged while it is marked.
void SetOutputInProgress(std::size_t slot, const OutputInProgress* output);

// The exit status after an interrupt: 128 + SIGINT, as shells report it.
inline constexpr int kInterruptedExitStatus = 130;

}  // namespace vernolak::cli
