// Interrupts on POSIX systems: SIGINT, SIGTERM and SIGHUP stop the
// conversions; a second one ends the process at once after removing the
// temporary files being written. SIGPIPE and SIGXFSZ are ignored, so that
// the write they would end the process at fails instead, and its
// conversion cleans up as after any failed write.
//
// A conversion that waits in a read for a writer that has stalled would not
// see the flag until the writer goes on. A signal reaches one thread only,
// and a read restarted after it (or one entered just after the flag was set)
// waits on, so the stop does not rely on interrupting reads: the first
// request also writes a byte into a pipe of the process's own, whose read
// end every waiting read of a drawing polls together with the drawing. The
// byte stays unread, so the pipe stays readable for every later read too,
// whatever thread it is on and whenever it starts.
#include <fcntl.h>
#include <poll.h>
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
// The signal of the first request; 0 until then.
std::atomic<int> stopSignal{0};
static_assert(std::atomic<int>::is_always_lock_free);
// The pipe that turns readable at the first request; -1 when it could not be
// made (the flag still stops the runs between blocks).
int wakeRead = -1;
int wakeWrite = -1;

// A line for the user, unless standard error does not take it at once: the
// process is about to end and must not wait for a stalled reader.
void Tell(const std::string& line) {
    pollfd watched{STDERR_FILENO, POLLOUT, 0};
    if (::poll(&watched, 1, 0) != 1 || (watched.revents & POLLOUT) == 0) return;
    [[maybe_unused]] const ssize_t written = ::write(STDERR_FILENO, line.data(), line.size());
}

// Removes the temporary files being written and tells of every conversion
// left unfinished that the user has not heard of yet: the process ends
// before the conversions print their own lines. Only async-signal-safe
// calls: lstat, unlink, write.
void RemoveOutputsInProgress() {
    for (OutputRecord& output : outputs) {
        const OutputState state = output.state.load();
        if (state == OutputState::Removed) {
            Tell(output.removedLine);
        } else if (state == OutputState::Writing) {
            // A file already gone was removed by its run, which stopped at
            // the first request and has not said so yet.
            struct stat status;
            if (::lstat(output.writtenPath.c_str(), &status) != 0) {
                if (errno == ENOENT) Tell(output.removedLine);
                continue;
            }
            // As after a failed run: only a regular file is removed; a FIFO
            // or a device that the CSV went to stays.
            if (!S_ISREG(status.st_mode)) continue;
            if (::unlink(output.writtenPath.c_str()) == 0 || errno == ENOENT) {
                Tell(output.removedLine);
            }
        }
    }
}

extern "C" void OnSignal(int signal) {
    // The thread that the signal interrupted may be about to read errno.
    const int savedErrno = errno;
    // The first request lets the conversions stop and say so.
    int none = 0;
    stopSignal.compare_exchange_strong(none, signal);
    if (!interrupted.exchange(true)) {
        if (wakeWrite >= 0) {
            [[maybe_unused]] const ssize_t written = ::write(wakeWrite, "", 1);
        }
        errno = savedErrno;
        return;
    }
    RemoveOutputsInProgress();
    // The signal's default course ends the process, with the status that
    // tells the caller which signal it was.
    ::signal(signal, SIG_DFL);
    ::raise(signal);
}

}  // namespace

StopRequest WatchInterrupts(std::span<OutputRecord> records) {
    outputs = records;
    int ends[2];
    if (wakeWrite < 0 && ::pipe(ends) == 0) {
        // Descriptors 0 to 2 are the standard streams, also when one was
        // closed at the start: the pipe goes above them, so that a read of
        // "-" never reads the pipe.
        for (int& end : ends) {
            if (end > STDERR_FILENO) continue;
            const int moved = ::fcntl(end, F_DUPFD, STDERR_FILENO + 1);
            if (moved < 0) continue;
            ::close(end);
            end = moved;
        }
        for (const int end : ends) ::fcntl(end, F_SETFD, FD_CLOEXEC);
        // The handler never waits on a full pipe (it never is: one byte).
        ::fcntl(ends[1], F_SETFL, ::fcntl(ends[1], F_GETFL) | O_NONBLOCK);
        wakeRead = ends[0];
        wakeWrite = ends[1];
    }
    struct sigaction action = {};
    action.sa_handler = OnSignal;
    sigemptyset(&action.sa_mask);
    // While one handler removes the files, the others wait.
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) sigaddset(&action.sa_mask, signal);
    // File calls go on after the signal (a short write to the terminal is
    // not lost): the runs check the flag between blocks, and a waiting read
    // wakes through the pipe, not through the signal.
    action.sa_flags = SA_RESTART;
    // A write to a pipe whose reader has gone, or past the file-size limit,
    // fails with EPIPE or EFBIG: the conversion reports it and cleans up.
    ::signal(SIGPIPE, SIG_IGN);
    ::signal(SIGXFSZ, SIG_IGN);
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        // A signal that the caller ignores stays ignored (nohup, a shell's
        // background job).
        struct sigaction previous = {};
        if (::sigaction(signal, nullptr, &previous) == 0 && previous.sa_handler == SIG_IGN) {
            continue;
        }
        ::sigaction(signal, &action, nullptr);
    }
    return {&interrupted, wakeRead};
}

bool StopRequested() { return interrupted.load(); }

// POSIX needs no thread of its own: the pipe wakes every waiting read.
void StartConvertingOnThisThread() {}
void StopConvertingOnThisThread() {}

void EndAsTheStopAsks() {
    const int signal = stopSignal.load();
    if (signal != SIGTERM && signal != SIGHUP) return;
    struct sigaction fallback = {};
    fallback.sa_handler = SIG_DFL;
    sigemptyset(&fallback.sa_mask);
    ::sigaction(signal, &fallback, nullptr);
    sigset_t set;
    sigemptyset(&set);
    sigaddset(&set, signal);
    ::pthread_sigmask(SIG_UNBLOCK, &set, nullptr);
    ::raise(signal);
}

}  // namespace vernolak::cli
