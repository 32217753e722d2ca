// Interrupts on Windows: Ctrl+C and Ctrl+Break in the console. The handler
// runs on a thread of its own, which the atomic flag allows.
#include <windows.h>

#include "cli/interrupt.h"

namespace vernolak::cli {
namespace {

std::atomic<bool> interrupted{false};

BOOL WINAPI OnConsoleControl(DWORD event) {
    if (event != CTRL_C_EVENT && event != CTRL_BREAK_EVENT) return FALSE;
    // A second request goes on to the default handler, which ends the process.
    return interrupted.exchange(true) ? FALSE : TRUE;
}

}  // namespace

const std::atomic<bool>& WatchInterrupts() {
    static const bool installed = SetConsoleCtrlHandler(OnConsoleControl, TRUE) != 0;
    static_cast<void>(installed);
    return interrupted;
}

}  // namespace vernolak::cli
