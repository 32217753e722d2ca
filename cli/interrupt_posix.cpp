// Interrupts on POSIX systems: SIGINT and SIGTERM.
#include <signal.h>

#include "cli/interrupt.h"

namespace vernolak::cli {
namespace {

// A signal handler can reach only static storage; a lock-free atomic is safe
// to set from it.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) {
    interrupted.store(true, std::memory_order_relaxed);
    // The next SIGINT or SIGTERM takes its default course and ends the
    // process, also when a conversion waits on a pipe for good.
    ::signal(SIGINT, SIG_DFL);
    ::signal(SIGTERM, SIG_DFL);
}

}  // namespace

const std::atomic<bool>& WatchInterrupts() {
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // File calls go on after the signal; the run checks the flag
        // between blocks.
        action.sa_flags = SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    static_cast<void>(installed);
    return interrupted;
}

}  // namespace vernolak::cli
