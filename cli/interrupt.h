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
#include <span>
#include <string>

namespace vernolak::cli {

// Where a conversion's CSV file stands, as far as an interrupt is concerned.
enum class OutputState : int {
    None,     // not created, finished, or its removal already told
    Writing,  // being written: to be removed
    Removed,  // removed after a stop request, and the user not yet told
};

// The CSV file of one conversion and the line that tells the user it was
// removed. The texts are fixed before the watch starts; the state changes as
// the conversion goes.
struct OutputRecord {
    std::string path;
    std::string removedLine;
    std::atomic<OutputState> state{OutputState::None};
};
static_assert(std::atomic<OutputState>::is_always_lock_free);

// Starts watching over the records, which must outlive the process's
// conversions, and returns the flag. Call once, before the conversions start.
const std::atomic<bool>& WatchInterrupts(std::span<OutputRecord> records);

// The exit status after an interrupt: 128 + SIGINT, as shells report it.
inline constexpr int kInterruptedExitStatus = 130;

}  // namespace vernolak::cli
