// Interrupts on Windows: Ctrl+C, Ctrl+Break and the closing of the console
// window (or the end of the session). The handler runs on a thread of its
// own. Windows cannot delete a file that a conversion still holds open, so
// instead of removing the files itself the handler lets the conversions stop
// (each removes its own CSV file) and waits for them before the process ends.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include "cli/interrupt.h"

namespace vernolak::cli {
namespace {

std::atomic<bool> interrupted{false};
std::span<OutputRecord> outputs;

// The system ends a process 5 s after a close event; the runs check the
// flag once per read block, which takes far less.
constexpr DWORD kStopWaitMilliseconds = 4000;

bool AnyOutputInProgress() {
    for (const OutputRecord& output : outputs) {
        if (output.state.load() == OutputState::Writing) return true;
    }
    return false;
}

void WaitForConversionsToStop() {
    for (DWORD waited = 0; waited < kStopWaitMilliseconds && AnyOutputInProgress(); waited += 20) {
        ::Sleep(20);
    }
}

BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (!interrupted.exchange(true)) return TRUE;
            // A second request ends the process once the files are gone.
            WaitForConversionsToStop();
            ::ExitProcess(kInterruptedExitStatus);
        case CTRL_CLOSE_EVENT:
        case CTRL_LOGOFF_EVENT:
        case CTRL_SHUTDOWN_EVENT:
            // The process ends when this returns.
            interrupted.store(true);
            WaitForConversionsToStop();
            return TRUE;
        default:
            return FALSE;
    }
}

}  // namespace

const std::atomic<bool>& WatchInterrupts(std::span<OutputRecord> records) {
    outputs = records;
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    return interrupted;
}

}  // namespace vernolak::cli
