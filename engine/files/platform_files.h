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
