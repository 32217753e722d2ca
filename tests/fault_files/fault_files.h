// A file layer for tests that makes chosen file operations of a run fail, as
// SQLite tests its I/O: it takes the place of the engine's platform file
// layer at link time (the library vernolak_engine_faulty) and passes every
// call on to the system's layer unless the plan says that this one fails.
// It counts the operations, keeps the handles open so far, and can make
// reads short.
#pragma once

#include <cstddef>
#include <cstdint>
#include <system_error>
#include <vector>

namespace vernolak::testing {

enum class FileOperation {
    OpenInput,
    SameFileCheck,
    CreateOutput,
    Read,
    Write,
    Close,
    Replace,  // the finished CSV takes its name
    Delete,
};

struct FaultPlan {
    std::uint64_t failAt = 0;   // the 1-based operation that fails; 0: none
    bool lasting = false;       // every operation from failAt on fails too
    std::size_t readLimit = 0;  // when not 0, a read returns at most this many bytes
};

struct OperationRecord {
    FileOperation operation;
    bool onOutput;  // a read, write or close of the output file's handle
    bool failed;
};

// Starts a new run: sets the plan and forgets the operations counted so far.
void StartFaultPlan(const FaultPlan& plan);
// Every operation since StartFaultPlan, in order.
const std::vector<OperationRecord>& RecordedOperations();
// Handles opened and not yet closed.
int OpenHandles();
// The error that a failing operation of each kind reports, as the system
// would: EACCES to open, EIO to read, ENOSPC to write, EIO to close.
std::error_code InjectedError(FileOperation operation);

}  // namespace vernolak::testing
