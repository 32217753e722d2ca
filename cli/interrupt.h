// The user's request to stop: Ctrl+C and SIGTERM on POSIX systems, Ctrl+C
// and Ctrl+Break on Windows. The first request sets a flag that the running
// conversion checks once per read block; a second one ends the process at
// once, the way it would end without this watch.
#pragma once

#include <atomic>

namespace vernolak::cli {

// Starts watching and returns the flag; later calls return the same flag.
const std::atomic<bool>& WatchInterrupts();

// The exit status after an interrupt: 128 + SIGINT, as shells report it.
inline constexpr int kInterruptedExitStatus = 130;

}  // namespace vernolak::cli
