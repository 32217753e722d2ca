// Interrupts on POSIX systems: SIGINT and SIGTERM.
#include <signal.h>

#include "cli/interrupt.h"

namespace vernolak::cli {
namespace {

// A signal handler can reach only static storage; a lock-free atomic is safe
// to set from it.
std::atomic<bool> interrupted{false};
static_assert(std::atomic<bool>::is_always_lock_free);

extern "C" void OnInterrupt(int) { interrupted.store(true, std::memory_order_relaxed); }

}  // namespace

const std::atomic<bool>& WatchInterrupts() {
    static const bool installed = [] {
        struct sigaction action = {};
        action.sa_handler = OnInterrupt;
        sigemptyset(&action.sa_mask);
        // The handler gives way to the default after the first signal, so a
        // second Ctrl+C ends a conversion that waits on a pipe for good.
        // SA_RESTART: file calls go on; the flag is checked between blocks.
        action.sa_flags = SA_RESETHAND | SA_RESTART;
        sigaction(SIGINT, &action, nullptr);
        sigaction(SIGTERM, &action, nullptr);
        return true;
    }();
    static_cast<void>(installed);
    return interrupted;
}

}  // namespace vernolak::cli
