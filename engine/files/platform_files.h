// The file system as the engine sees it. Every platform call of the engine
// lives behind these functions, in one source file per platform.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string>
#include <system_error>

namespace vernolak {

// A POSIX descriptor or a Windows handle, whichever the platform uses; -1 is
// neither a valid descriptor nor a valid handle.
using FileHandle = std::intptr_t;
inline constexpr FileHandle kNoFile = -1;

// Opens an existing file for reading only. Returns kNoFile and sets error on
// failure. With wake given, an open that waits for a writer (a FIFO on
// POSIX, which no program has opened for writing yet) ends as soon as wake
// turns readable: kNoFile with operation_canceled.
FileHandle OpenFileForReading(const std::string& path, std::error_code& error,
                              FileHandle wake = kNoFile);

// Creates a file for writing, or empties an existing one. A read-only file
// (the read-only attribute on Windows; no write permission bit for anybody
// on POSIX) is refused, as is a directory. Returns kNoFile and sets error on
// failure.
FileHandle CreateFileForWriting(const std::string& path, std::error_code& error);

// A CSV in the making: written into a new file beside the file it is to
// replace, and given that file's name only once it is complete, so that a
// reader sees the older file or the whole new one, never a part, and a run
// that fails leaves the older file as it was.
struct ReplacementFile {
    FileHandle file = kNoFile;
    // The file being written: the temporary file, or the path itself when it
    // names a FIFO or a device, which is written in place.
    std::string writtenPath;
    // The file that the temporary file replaces: the path, or the file its
    // symbolic links lead to (the links stay links).
    std::string targetPath;
    bool temporary = false;
};

// Opens the file that is to replace the file at path once complete: a new
// file in the target's folder, created exclusively with the mode a new file
// gets and named after the target ("plan.csv.vernolak-XXXXXXXX.tmp"). A
// FIFO or a device at path is opened for writing in place. A directory, a
// read-only file, or a file that cannot be opened for writing (locked,
// access denied) at path is refused before anything is made, as is a folder
// that cannot take a new file. Returns false and sets error on failure;
// nothing is left behind then. With wake given, the open of a FIFO that
// waits for a reader ends as soon as wake turns readable: false with
// operation_canceled.
bool CreateReplacementFile(const std::string& path, ReplacementFile& replacement,
                           std::error_code& error, FileHandle wake = kNoFile);

// Gives the closed temporary file the target's name in one step (the older
// file goes with it); nothing to do for a file written in place. Returns
// false and sets error on failure; the temporary file is still there then.
bool CommitReplacementFile(const ReplacementFile& replacement, std::error_code& error);

// Removes the temporary file; a file written in place stays. Never fails.
void DiscardReplacementFile(const ReplacementFile& replacement);

// Waits until a write to file would take bytes without waiting, or until
// wake turns readable, whichever comes first; returns false in the second
// case. For a pipe, a FIFO or a terminal whose reader may stall; returns true
// at once where the system cannot wait on both.
bool WaitForOutput(FileHandle file, FileHandle wake);

// True when writes to file may wait for a reader (a pipe, a FIFO, a
// terminal, a socket) rather than go to a file on disk.
bool IsStreamFile(FileHandle file);

// The identity of the file that path would write, for telling whether two
// paths write the same file: the device and file number of an existing file
// (through symbolic links, "..", hard links), else those of its folder and
// its name (letter case folded where the file system folds it). Empty when
// it cannot be told.
std::string OutputFileIdentity(const std::string& path);

// The process's standard input or output, for the command line's "-".
enum class StandardStream { Input, Output };

// A handle of its own on a standard stream (a duplicate), which CloseFile
// closes without closing the process's stream. Returns kNoFile and sets
// error on failure.
FileHandle OpenStandardStream(StandardStream stream, std::error_code& error);

// Reads up to size bytes; returns the count (0 at the end) or -1 with error set.
std::ptrdiff_t ReadFile(FileHandle file, char* buffer, std::size_t size, std::error_code& error);

// Waits until a read of file would not wait (bytes have come, or the end)
// or until wake turns readable, whichever comes first; returns false in the
// second case. For a pipe, a FIFO or a terminal, whose reads wait for a
// writer; a file on disk is ready at once. A wait that fails leaves the read
// to tell. Where the system cannot wait on both (Windows, the page), returns
// true at once.
bool WaitForInput(FileHandle file, FileHandle wake);

// Writes all size bytes; returns false with error set when the file refuses them.
bool WriteFile(FileHandle file, const char* bytes, std::size_t size, std::error_code& error);

// Closes the handle; returns false with error set when the close reports a failure.
bool CloseFile(FileHandle file, std::error_code& error);

// True when an entry that is not a directory stands at path.
bool IsExistingFile(const std::string& path);

// True when path names the same file as the open handle (same device and
// inode, or volume and file index, whatever the spelling: hard links,
// symbolic links, ./x and x, short names, letter case where it does not
// matter), and also when the check itself fails for another reason than
// nothing standing at path: a file that might be the drawing is never emptied.
bool IsSameFile(FileHandle file, const std::string& path);

// Deletes the file at path unless nothing, a directory or a special file
// (a FIFO, a device, a socket) stands there or the file is read-only. Never
// fails: a file that cannot be deleted stays.
void DeleteFileIfPresent(const std::string& path);

// The category of the system's own error codes, with the system's texts:
// errno values on POSIX, Windows error codes on Windows.
const std::error_category& SystemErrorCategory();

// The decimal symbol of the user's numeric locale as one byte; '.' when it
// cannot be read or is longer than one byte. Reads the environment the way the
// C library resolves LC_ALL, LC_NUMERIC and LANG, without changing the
// process locale.
char DefaultDecimalSeparator();

}  // namespace vernolak
