// Interrupts on POSIX systems: SIGINT, SIGTERM and SIGHUP stop the
// conversions; a second one, or SIGPIPE, ends the process at once after
// removing the CSV files being written.
#include <signal.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "cli/interrupt.h"

namespace vernolak::cli {
namespace {

// A signal handler can reach only static storage and lock-free atomics.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);
std::span<OutputRecord> outputs;

void Tell(const std::string& line) {
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

// Removes the CSV files being written and tells of every removal that the
// user has not heard of yet: the process ends before the conversions print
// their own lines. Only async-signal-safe calls: lstat, unlink, write.
void RemoveOutputsInProgress() {
    for (OutputRecord& output : outputs) {
        const OutputState state = output.state.load();
        if (state == OutputState::Removed) {
            Tell(output.removedLine);
        } else if (state == OutputState::Writing) {
            // A file already gone was removed by its run, which stopped at
            // the first request and has not said so yet.
            struct stat status;
            if (::lstat(output.path.c_str(), &status) != 0) {
                if (errno == ENOENT) Tell(output.removedLine);
                continue;
            }
            // As after a failed run: only a regular file is removed; a FIFO
            // or a device that the CSV went to stays.
            if (!S_ISREG(status.st_mode)) continue;
            if (::unlink(output.path.c_str()) == 0 || errno == ENOENT) Tell(output.removedLine);
        }
    }
}

extern "C" void OnSignal(int signal) {
    // The first request lets the conversions stop between blocks and say so.
    if (signal != SIGPIPE && !interrupted.exchange(true)) return;
    RemoveOutputsInProgress();
    // The signal's default course ends the process, with the status that
    // tells the caller which signal it was.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

const std::atomic<bool>& WatchInterrupts(std::span<OutputRecord> records) {
    outputs = records;
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // While one handler removes the files, the others wait.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) sigaddset(&action.sa_mask, signal);
    // File calls go on after the signal; the runs check the flag between
    // blocks.
    action.sa_flags = SA_RESTART;
    for (const int signal : {SIGINT, SIGTERM, SIGHUP, SIGPIPE}) {
        // A signal that the caller ignores stays ignored (nohup, a shell's
        // background job; with SIGPIPE ignored a write to a closed pipe
        // fails and the run reports it).
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
    return interrupted;
}

}  // namespace vernolak::cli
