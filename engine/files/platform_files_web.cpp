// The file system of the page's worker: the drawing is the user's File,
// which the page reads slice by slice and hands to the worker, and the CSV
// goes out to the page in chunks, so neither is ever whole in memory. The
// worker's glue (web/worker.js) puts the current run's reader and writer on
// the module object as vernolakDrawing and vernolakCsv; these functions
// only call them.
//
// A read waits for the page's next slice: the module is built with
// emscripten's Asyncify, which unwinds the engine's stack while the slice
// is on its way and rewinds it when it has come. Only the functions on the
// way to this read are made able to do so; the line search and the number
// rules below them run as they are.
//
// How the rules of the converter map onto the page: there is one drawing
// and one CSV per run, so every handle is one of two constants and a path
// only names the file in messages; the CSV is never the drawing; a removed
// CSV is one that the page drops.
#include <emscripten.h>

#include <cerrno>

#include "engine/files/platform_files.h"

namespace vernolak {
namespace {

constexpr FileHandle kDrawing = 1;
constexpr FileHandle kCsv = 2;

// Copies up to size bytes of the drawing from where the last read ended into
// buffer; returns the count (0 at the end) or -1 when the browser cannot read
// the file (it changed or went away since the user picked it). The glue's
// read resolves to the bytes, or to null for a file that cannot be read.
EM_ASYNC_JS(int, ReadDrawingSlice, (char* buffer, int size), {
    let bytes = null;
    try {
        bytes = await Module["vernolakDrawing"].read(size);
    } catch (error) {
        // A read that fails in any way is the file's failure: the engine
        // must hear of it, or it would wait for ever.
    }
    if (!bytes) return -1;
    HEAPU8.set(bytes, buffer);
    return bytes.length;
});

// Starts a CSV; returns false when the page has no writer.
EM_JS(int, BeginCsv, (), { return Module["vernolakCsv"] ? 1 : 0; });

// Hands size bytes at bytes on to the page's writer.
EM_JS(void, PassCsvBytes, (const char* bytes, int size),
      { Module["vernolakCsv"].write(HEAPU8, bytes, size); });

// Hands the last bytes on; the CSV is complete.
EM_JS(void, FinishCsv, (), { Module["vernolakCsv"].finish(); });

// The CSV will not be complete: the page drops what it has.
EM_JS(void, DiscardCsv, (), { Module["vernolakCsv"].discard(); });

// Chunks of the CSV are handed on in sizes that EM_JS passes as int.
constexpr std::size_t kLargestPass = std::size_t{1} << 30;

}  // namespace

FileHandle OpenFileForReading(const std::string&, std::error_code&, FileHandle) { return kDrawing; }

FileHandle CreateFileForWriting(const std::string&, std::error_code& error) {
    if (BeginCsv() == 0) {
        error = std::make_error_code(std::errc::operation_not_supported);
        return kNoFile;
    }
    return kCsv;
}

// The page keeps the CSV until it is complete: it is its own temporary file.
bool CreateReplacementFile(const std::string& path, ReplacementFile& replacement,
                           std::error_code& error, FileHandle) {
    const FileHandle file = CreateFileForWriting(path, error);
    if (file == kNoFile) return false;
    replacement = {file, path, path, false};
    return true;
}

bool CommitReplacementFile(const ReplacementFile&, std::error_code&) { return true; }

// Only a CSV that was started and not finished is dropped: a run's empty or
// finished output has nothing of the page's to drop.
void DiscardReplacementFile(const ReplacementFile& replacement) {
    if (replacement.file != kNoFile) DiscardCsv();
}

bool WaitForOutput(FileHandle, FileHandle) { return true; }

bool IsStreamFile(FileHandle) { return false; }

std::string OutputFileIdentity(const std::string&) { return {}; }

// A page has no standard streams.
FileHandle OpenStandardStream(StandardStream, std::error_code& error) {
    error = std::make_error_code(std::errc::operation_not_supported);
    return kNoFile;
}

std::ptrdiff_t ReadFile(FileHandle file, char* buffer, std::size_t size, std::error_code& error) {
    if (file != kDrawing) {
        error = std::make_error_code(std::errc::bad_file_descriptor);
        return -1;
    }
    const int count =
        ReadDrawingSlice(buffer, static_cast<int>(size < kLargestPass ? size : kLargestPass));
    if (count < 0) {
        error = std::make_error_code(std::errc::io_error);
        return -1;
    }
    return count;
}

// The page's reads never wait on a writer.
bool WaitForInput(FileHandle, FileHandle) { return true; }

bool WriteFile(FileHandle file, const char* bytes, std::size_t size, std::error_code& error) {
    if (file != kCsv) {
        error = std::make_error_code(std::errc::bad_file_descriptor);
        return false;
    }
    while (size > 0) {
        const std::size_t part = size < kLargestPass ? size : kLargestPass;
        PassCsvBytes(bytes, static_cast<int>(part));
        bytes += part;
        size -= part;
    }
    return true;
}

bool CloseFile(FileHandle file, std::error_code&) {
    if (file == kCsv) FinishCsv();
    return true;
}

bool IsExistingFile(const std::string&) { return false; }

bool IsSameFile(FileHandle, const std::string&) { return false; }

void DeleteFileIfPresent(const std::string&) { DiscardCsv(); }

const std::error_category& SystemErrorCategory() { return std::generic_category(); }

char DefaultDecimalSeparator() { return '.'; }

}  // namespace vernolak
