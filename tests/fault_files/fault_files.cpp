/*
 * Stands in for the engine's file functions. Each counted call gets a 1-based number, and the call
 * whose number the plan picks fails with an injected error; every other call is passed on to the
 * same function compiled under vernolak_system. The plan, the operation records and the two handle
 * sets are shared state at namespace scope. StartFaultPlan resets the plan and the records but
 * leaves the handle sets alone, so OpenHandles still reports a handle that an earlier run never
 * closed. Except in CloseFile, Fails runs before the real call, so a failed operation never
 * reaches the system.
 */
#include "fault_files.h"

#include <set>
#include <string>

#include "engine/files/platform_files.h"

// The system's layer (system_files.cpp).
namespace vernolak_system {
using FileHandle = std::intptr_t;
// Each declaration matches an engine function of the same name. The linker resolves it to the copy
// that system_files.cpp compiles into vernolak_system.
FileHandle OpenFileForReading(const std::string& path, std::error_code& error, FileHandle wake);
FileHandle CreateFileForWriting(const std::string& path, std::error_code& error);
std::ptrdiff_t ReadFile(FileHandle file, char* buffer, std::size_t size, std::error_code& error);
bool WaitForInput(FileHandle file, FileHandle wake);
bool WriteFile(FileHandle file, const char* bytes, std::size_t size, std::error_code& error);
bool CloseFile(FileHandle file, std::error_code& error);
enum class StandardStream { Input, Output };  // the system layer's own copy of the type
FileHandle OpenStandardStream(StandardStream stream, std::error_code& error);
bool IsExistingFile(const std::string& path);
bool IsSameFile(FileHandle file, const std::string& path);
void DeleteFileIfPresent(const std::string& path);
char DefaultDecimalSeparator();
struct ReplacementFile {  // the system layer's own copy of the type
    FileHandle file = -1;
    std::string writtenPath;
    std::string targetPath;
    bool temporary = false;
};
bool CreateReplacementFile(const std::string& path, ReplacementFile& replacement,
                           std::error_code& error, FileHandle wake);
bool CommitReplacementFile(const ReplacementFile& replacement, std::error_code& error);
void DiscardReplacementFile(const ReplacementFile& replacement);
bool WaitForOutput(FileHandle file, FileHandle wake);
bool IsStreamFile(FileHandle file);
std::string OutputFileIdentity(const std::string& path);
}  // namespace vernolak_system

namespace vernolak::testing {
namespace {

// The state of the test layer; tests run on one thread.
FaultPlan plan;
// Holds one record per counted call, in call order, so the record at index i is operation number
// i+1.
std::vector<OperationRecord> operations;
// Holds the handles returned by successful opens and creates that have not yet been passed to
// CloseFile.
std::set<FileHandle> openHandles;
// Holds only the handles made for writing. Membership here sets onOutput on reads, writes and
// closes of that handle.
std::set<FileHandle> outputHandles;

// Counts an operation; true when the plan makes it fail.
bool Fails(FileOperation operation, bool onOutput = false) {
    // Numbers run from 1 since the last StartFaultPlan. With failAt 3, only the third call fails;
    // if lasting is also set, the third call and every later one fail. A failAt of 0 fails
    // nothing.
    const std::uint64_t number = operations.size() + 1;
    const bool failed =
        plan.failAt != 0 && (number == plan.failAt || (plan.lasting && number > plan.failAt));
    // Failed calls are recorded too, so the records show where the run met its fault.
    operations.push_back({operation, onOutput, failed});
    return failed;
}

}  // namespace

// The handle sets are left untouched here on purpose, so a leak from one run stays visible through
// OpenHandles.
void StartFaultPlan(const FaultPlan& newPlan) {
    plan = newPlan;
    operations.clear();
}

const std::vector<OperationRecord>& RecordedOperations() { return operations; }

int OpenHandles() { return static_cast<int>(openHandles.size()); }

// SameFileCheck, Read, Replace and Close leave the switch and share the EIO below.
std::error_code InjectedError(FileOperation operation) {
    switch (operation) {
        case FileOperation::OpenInput:
        case FileOperation::CreateOutput:
        case FileOperation::Delete:
            return std::make_error_code(std::errc::permission_denied);
        case FileOperation::Write:
            return std::make_error_code(std::errc::no_space_on_device);
        case FileOperation::SameFileCheck:
        case FileOperation::Read:
        case FileOperation::Replace:
        case FileOperation::Close:
            break;
    }
    return std::make_error_code(std::errc::io_error);
}

}  // namespace vernolak::testing

namespace vernolak {

using testing::Fails;
using testing::FileOperation;
using testing::InjectedError;

// The injected failure returns before the system is called, so no real handle exists that would
// need closing.
FileHandle OpenFileForReading(const std::string& path, std::error_code& error, FileHandle wake) {
    if (Fails(FileOperation::OpenInput)) {
        error = InjectedError(FileOperation::OpenInput);
        return kNoFile;
    }
    const FileHandle file = vernolak_system::OpenFileForReading(path, error, wake);
    if (file != kNoFile) testing::openHandles.insert(file);
    return file;
}

FileHandle CreateFileForWriting(const std::string& path, std::error_code& error) {
    if (Fails(FileOperation::CreateOutput)) {
        error = InjectedError(FileOperation::CreateOutput);
        return kNoFile;
    }
    const FileHandle file = vernolak_system::CreateFileForWriting(path, error);
    if (file != kNoFile) {
        testing::openHandles.insert(file);
        testing::outputHandles.insert(file);
    }
    return file;
}

// The failure check comes first: a failing read is counted, but nothing is read and no bytes reach
// the buffer.
std::ptrdiff_t ReadFile(FileHandle file, char* buffer, std::size_t size, std::error_code& error) {
    if (Fails(FileOperation::Read, testing::outputHandles.count(file) != 0)) {
        error = InjectedError(FileOperation::Read);
        return -1;
    }
    // readLimit forces short reads. With a limit of 1, a 4096-byte request returns at most one
    // byte, which exercises the caller's loop.
    if (testing::plan.readLimit != 0 && size > testing::plan.readLimit) {
        size = testing::plan.readLimit;
    }
    return vernolak_system::ReadFile(file, buffer, size, error);
}

// Waiting is not counted, so it never shifts the numbers that failAt refers to.
bool WaitForInput(FileHandle file, FileHandle wake) {
    return vernolak_system::WaitForInput(file, wake);
}

bool WriteFile(FileHandle file, const char* bytes, std::size_t size, std::error_code& error) {
    if (Fails(FileOperation::Write, testing::outputHandles.count(file) != 0)) {
        error = InjectedError(FileOperation::Write);
        return false;
    }
    return vernolak_system::WriteFile(file, bytes, size, error);
}

bool CloseFile(FileHandle file, std::error_code& error) {
    // A failing close releases the handle all the same, as POSIX close does.
    const bool failed = Fails(FileOperation::Close, testing::outputHandles.count(file) != 0);
    testing::openHandles.erase(file);
    testing::outputHandles.erase(file);
    // The real close runs even when the call is marked as failing, so the descriptor is released.
    // After that, the system's error is replaced by the injected one.
    const bool closed = vernolak_system::CloseFile(file, error);
    if (failed) {
        error = InjectedError(FileOperation::Close);
        return false;
    }
    return closed;
}

// The value is cast through int between the two copies of StandardStream, which only works while
// both list their enumerators in the same order. Like IsExistingFile and DefaultDecimalSeparator,
// this call is not counted.
FileHandle OpenStandardStream(StandardStream stream, std::error_code& error) {
    return vernolak_system::OpenStandardStream(
        static_cast<vernolak_system::StandardStream>(static_cast<int>(stream)), error);
}

bool IsExistingFile(const std::string& path) { return vernolak_system::IsExistingFile(path); }

bool IsSameFile(FileHandle file, const std::string& path) {
    // A check that fails cannot rule out that path is the drawing.
    if (Fails(FileOperation::SameFileCheck)) return true;
    return vernolak_system::IsSameFile(file, path);
}

void DeleteFileIfPresent(const std::string& path) {
    if (Fails(FileOperation::Delete)) return;  // the file stays, silently
    vernolak_system::DeleteFileIfPresent(path);
}

char DefaultDecimalSeparator() { return vernolak_system::DefaultDecimalSeparator(); }

namespace {
// Copies the fields one by one, because the engine's ReplacementFile and the system's copy are
// distinct types.
vernolak_system::ReplacementFile SystemReplacement(const ReplacementFile& replacement) {
    return {replacement.file, replacement.writtenPath, replacement.targetPath,
            replacement.temporary};
}
}  // namespace

// Creating a replacement counts as a CreateOutput, just as CreateFileForWriting does.
bool CreateReplacementFile(const std::string& path, ReplacementFile& replacement,
                           std::error_code& error, FileHandle wake) {
    if (Fails(FileOperation::CreateOutput)) {
        error = InjectedError(FileOperation::CreateOutput);
        return false;
    }
    vernolak_system::ReplacementFile made;
    // When the system call fails, its own error is returned, replacement is left unchanged, and no
    // handle is tracked.
    if (!vernolak_system::CreateReplacementFile(path, made, error, wake)) return false;
    replacement = {made.file, made.writtenPath, made.targetPath, made.temporary};
    testing::openHandles.insert(made.file);
    testing::outputHandles.insert(made.file);
    return true;
}

bool CommitReplacementFile(const ReplacementFile& replacement, std::error_code& error) {
    if (Fails(FileOperation::Replace)) {
        error = InjectedError(FileOperation::Replace);
        return false;
    }
    return vernolak_system::CommitReplacementFile(SystemReplacement(replacement), error);
}

void DiscardReplacementFile(const ReplacementFile& replacement) {
    // A replacement that is not temporary has nothing to delete, and it returns before Fails, so
    // it uses no operation number.
    if (!replacement.temporary) return;
    if (Fails(FileOperation::Delete)) return;  // the file stays, silently
    vernolak_system::DiscardReplacementFile(SystemReplacement(replacement));
}

// Like waiting for input, these calls pass straight through without being counted.
bool WaitForOutput(FileHandle file, FileHandle wake) {
    return vernolak_system::WaitForOutput(file, wake);
}

bool IsStreamFile(FileHandle file) { return vernolak_system::IsStreamFile(file); }

std::string OutputFileIdentity(const std::string& path) {
    return vernolak_system::OutputFileIdentity(path);
}

}  // namespace vernolak
