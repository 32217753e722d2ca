// Interrupts on Windows: Ctrl+C, Ctrl+Break and the closing of the console
// window (or the end of the session). The handler runs on a thread of its
// own. Windows cannot delete a file that a conversion still holds open, so
// instead of removing the files itself the handler lets the conversions stop
// (each removes its own CSV file) and waits for them before the process ends.
//
// A conversion that waits in a read for a writer that has stalled (a pipe,
// the console) would not see the flag until the writer goes on; the handler
// breaks such reads off (CancelSynchronousIo) on every converting thread.
// A thread may be just about to start its read when the flag is set, so the
// handler goes on breaking reads off until the conversions have stopped.
#define WIN32_LEAN_AND_MEAN
#include <windows.h>

#include <array>

#include "cli/arguments.h"
#include "cli/interrupt.h"

namespace vernolak::cli {
namespace {

std::atomic<bool> interrupted{false};
std::span<OutputRecord> outputs;

// The threads that convert: each worker, and the main thread with -j 1. A
// slot, once taken, keeps its handle open until the process ends, so the
// handler never uses a handle closed under it.
struct ConvertingThread {
    std::atomic<HANDLE> handle{nullptr};
    std::atomic<bool> converting{false};
};
std::array<ConvertingThread, kMostJobs + 1> threads;
thread_local ConvertingThread* thisThread = nullptr;

// The system ends a process 5 s after a close event; the runs check the
// flag once per read block, which takes far less.
constexpr DWORD kStopWaitMilliseconds = 4000;

bool AnyOutputInProgress() {
    for (const OutputRecord& output : outputs) {
        if (output.state.load() == OutputState::Writing) return true;
    }
    return false;
}

// Breaks off the reads that converting threads wait in; true when any
// thread still converts.
bool BreakOffWaitingReads() {
    bool any = false;
    for (ConvertingThread& thread : threads) {
        if (!thread.converting.load()) continue;
        any = true;
        if (const HANDLE handle = thread.handle.load()) ::CancelSynchronousIo(handle);
    }
    return any;
}

void WaitForConversionsToStop() {
    for (DWORD waited = 0; waited < kStopWaitMilliseconds; waited += 20) {
        const bool converting = BreakOffWaitingReads();
        if (!converting && !AnyOutputInProgress()) break;
        ::Sleep(20);
    }
}

BOOL WINAPI OnConsoleControl(DWORD event) {
    switch (event) {
        case CTRL_C_EVENT:
        case CTRL_BREAK_EVENT:
            if (!interrupted.exchange(true)) {
                // The conversions stop and report it; those that wait for
                // bytes are woken.
                for (DWORD waited = 0; waited < kStopWaitMilliseconds && BreakOffWaitingReads();
                     waited += 20) {
                    ::Sleep(20);
                }
                return TRUE;
            }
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

StopRequest WatchInterrupts(std::span<OutputRecord> records) {
    outputs = records;
    ::SetConsoleCtrlHandler(OnConsoleControl, TRUE);
    return {&interrupted, -1};
}

bool StopRequested() { return interrupted.load(); }

void StartConvertingOnThisThread() {
    if (thisThread == nullptr) {
        HANDLE handle = nullptr;
        if (!::DuplicateHandle(::GetCurrentProcess(), ::GetCurrentThread(), ::GetCurrentProcess(),
                               &handle, THREAD_TERMINATE, FALSE, 0)) {
            return;  // this thread's reads are not broken off; the flag still stops it
        }
        for (ConvertingThread& slot : threads) {
            HANDLE none = nullptr;
            if (slot.handle.compare_exchange_strong(none, handle)) {
                thisThread = &slot;
                break;
            }
        }
        if (thisThread == nullptr) {
            ::CloseHandle(handle);
            return;
        }
    }
    thisThread->converting.store(true);
}

void StopConvertingOnThisThread() {
    if (thisThread != nullptr) thisThread->converting.store(false);
}

void EndAsTheStopAsks() {}

}  // namespace vernolak::cli
