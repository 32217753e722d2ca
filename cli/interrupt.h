// The user's or the system's request to stop: Ctrl+C, SIGTERM and SIGHUP on
// POSIX systems, Ctrl+C, Ctrl+Break and the closing of the console on
// Windows.
//
// The first request sets a flag that every running conversion checks once
// per read block: each stops, removes its CSV file and reports it. A
// conversion waiting for bytes that a stalled writer holds back (a pipe, a
// FIFO, a terminal) stops at once too, whichever thread the request reached.
// A graceful stop by SIGTERM or SIGHUP ends the process by that signal once
// the conversions have cleaned up, so that the caller knows why. A request
// that ends the process at once (a second one, as a supervisor that signals
// the whole process group delivers it) first removes every temporary file
// still being written, so that nothing partial is ever left behind; the CSV
// files of those conversions stay as they were. A closed pipe (SIGPIPE) and
// a file-size limit (SIGXFSZ) end no process: the write fails, and its
// conversion fails as after a full disk.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string>

namespace vernolak::cli {

// Where a conversion's CSV file stands, as far as an interrupt is concerned.
enum class OutputState : int {
    None,     // not created, finished, or its removal already told
    Writing,  // being written into writtenPath: to be removed
    Removed,  // removed after a stop request, and the user not yet told
};

// The CSV file of one conversion and the line that tells the user it was
// not written. The texts are fixed before the watch starts, but for the
// written file's path, which is fixed before the state turns to Writing; the
// state changes as the conversion goes.
struct OutputRecord {
    std::string path;
    std::string writtenPath;  // the temporary file (or FIFO, device) written into
    std::string removedLine;
    std::atomic<OutputState> state{OutputState::None};
};
static_assert(std::atomic<OutputState>::is_always_lock_free);

// What the conversions watch: the flag, and a descriptor that turns readable
// once the flag is set (see ConversionOptions::cancelWake; -1 on Windows,
// where a waiting read is broken off instead).
struct StopRequest {
    const std::atomic<bool>* requested;
    std::intptr_t wake;
};

// Starts watching over the records and returns what the conversions watch.
// A handler may read the records at any moment until the process ends, so
// they must never be freed. Call once, before the conversions start.
StopRequest WatchInterrupts(std::span<OutputRecord> records);

// True once a stop has been asked for.
bool StopRequested();

// Marks the calling thread as running a conversion, or no longer: on
// Windows a stop request breaks off a read that such a thread waits in.
void StartConvertingOnThisThread();
void StopConvertingOnThisThread();

// The exit status after an interrupt: 128 + SIGINT, as shells report it.
inline constexpr int kInterruptedExitStatus = 130;

// After a graceful stop, once the output is flushed: a stop by SIGTERM or
// SIGHUP ends the process by that signal, with its default course; after
// any other the caller exits with kInterruptedExitStatus.
void EndAsTheStopAsks();

}  // namespace vernolak::cli
