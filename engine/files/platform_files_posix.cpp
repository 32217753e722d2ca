// The file system on POSIX systems.
//
// How the rules of the converter map onto POSIX:
// - Read-only: a file whose permission bits let nobody write (no w bit for
//   owner, group or others) counts as read-only. It is neither replaced nor
//   deleted, also when the process could write it anyway (root).
// - Sharing: POSIX has no mandatory share modes; the drawing is opened
//   read-only and the CSV file write-only, and other programs are not locked
//   out.
// - A directory at a path is never a file: opening it as the drawing, creating
//   the output over it and deleting it all fail or do nothing. FIFOs and
//   devices are read and written like files but never deleted.
// - An output path whose folder does not exist fails with the system's ENOENT.
#include <fcntl.h>
#include <langinfo.h>
#include <locale.h>
#include <poll.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdint>
#include <cstring>
#include <ctime>

#include "engine/files/platform_files.h"

namespace vernolak {
namespace {

std::error_code LastError() { return std::error_code(errno, std::system_category()); }

int Descriptor(FileHandle file) { return static_cast<int>(file); }

bool IsReadOnly(const struct stat& status) {
    return (status.st_mode & (S_IWUSR | S_IWGRP | S_IWOTH)) == 0;
}

// The folder part of a path, with its trailing slash; empty for a bare name.
std::string FolderOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? std::string() : path.substr(0, slash + 1);
}

std::string NameOf(const std::string& path) {
    const std::size_t slash = path.rfind('/');
    return slash == std::string::npos ? path : path.substr(slash + 1);
}

// The path that path's symbolic links lead to; path itself when it names no
// link. A link whose target does not exist yet leads to that target, which
// the CSV then creates. Follows as many links as the system would.
bool FollowLinks(std::string path, std::string& target, std::error_code& error) {
    for (int links = 0; links <= 40; ++links) {
        struct stat status;
        if (::lstat(path.c_str(), &status) != 0 || !S_ISLNK(status.st_mode)) {
            target = path;
            return true;
        }
        char link[PATH_MAX];
        const ssize_t size = ::readlink(path.c_str(), link, sizeof link);
        if (size < 0 || static_cast<std::size_t>(size) == sizeof link) {
            error = size < 0 ? LastError() : std::make_error_code(std::errc::filename_too_long);
            return false;
        }
        const std::string next(link, static_cast<std::size_t>(size));
        path = next.starts_with('/') ? next : FolderOf(path) + next;
    }
    error = std::make_error_code(std::errc::too_many_symbolic_link_levels);
    return false;
}

// Eight letters that differ from run to run and from attempt to attempt.
std::string TemporarySuffix(unsigned attempt) {
    timespec now{};
    ::clock_gettime(CLOCK_REALTIME, &now);
    std::uint64_t mixed = static_cast<std::uint64_t>(now.tv_nsec) ^
                          (static_cast<std::uint64_t>(now.tv_sec) << 30) ^
                          (static_cast<std::uint64_t>(::getpid()) << 17) ^
                          (reinterpret_cast<std::uintptr_t>(&now) << 7) ^
                          (std::uint64_t{attempt} * 0x9E3779B97F4A7C15u);
    std::string suffix;
    for (int i = 0; i < 8; ++i) {
        mixed ^= mixed >> 29;
        mixed *= 0xBF58476D1CE4E5B9u;
        suffix += "abcdefghijklmnopqrstuvwxyz234567"[mixed >> 59];
    }
    return suffix;
}

// A temporary name stays within the system's longest name.
constexpr std::size_t kLongestKeptName = 200;

}  // namespace

FileHandle OpenFileForReading(const std::string& path, std::error_code& error, FileHandle wake) {
    // Opening a FIFO waits until a program opens it for writing, and a stop
    // could not reach that wait: with a stop to heed, the FIFO is opened
    // without waiting and the writer waited for beside the stop. (Linux
    // reports no hang-up on such a FIFO until a writer has come and gone.)
    const int flags = O_RDONLY | O_CLOEXEC | (wake != kNoFile ? O_NONBLOCK : 0);
    int fd;
    do {
        fd = ::open(path.c_str(), flags);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = LastError();
        return kNoFile;
    }
    struct stat status;
    if (::fstat(fd, &status) != 0 || S_ISDIR(status.st_mode)) {
        error =
            S_ISDIR(status.st_mode) ? std::make_error_code(std::errc::is_a_directory) : LastError();
        ::close(fd);
        return kNoFile;
    }
    if (wake != kNoFile) {
        if (S_ISFIFO(status.st_mode) && !WaitForInput(fd, wake)) {
            ::close(fd);
            error = std::make_error_code(std::errc::operation_canceled);
            return kNoFile;
        }
        // Reads wait for their bytes as usual.
        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
    }
    return fd;
}

FileHandle CreateFileForWriting(const std::string& path, std::error_code& error) {
    struct stat status;
    if (::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode) && IsReadOnly(status)) {
        error = std::make_error_code(std::errc::permission_denied);
        return kNoFile;
    }
    int fd;
    do {
        fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC, 0666);
    } while (fd < 0 && errno == EINTR);
    if (fd < 0) {
        error = LastError();
        return kNoFile;
    }
    return fd;
}

bool CreateReplacementFile(const std::string& path, ReplacementFile& replacement,
                           std::error_code& error, FileHandle wake) {
    struct stat status;
    if (::stat(path.c_str(), &status) == 0) {
        if (S_ISDIR(status.st_mode)) {
            error = std::make_error_code(std::errc::is_a_directory);
            return false;
        }
        if (!S_ISREG(status.st_mode)) {
            // A FIFO or a device takes the CSV as it comes; there is no file
            // to replace. Opening a FIFO waits for its reader, which a stop
            // could not reach: with a stop to heed, the open is tried again
            // without waiting until the reader comes or the stop does.
            if (S_ISFIFO(status.st_mode) && wake != kNoFile) {
                for (;;) {
                    const int fd = ::open(path.c_str(), O_WRONLY | O_NONBLOCK | O_CLOEXEC);
                    if (fd >= 0) {
                        ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
                        replacement = {fd, path, path, false};
                        return true;
                    }
                    if (errno == EINTR) continue;
                    if (errno != ENXIO) {
                        error = LastError();
                        return false;
                    }
                    pollfd stop{static_cast<int>(wake), POLLIN, 0};
                    if (::poll(&stop, 1, 50) > 0) {
                        error = std::make_error_code(std::errc::operation_canceled);
                        return false;
                    }
                }
            }
            const FileHandle file = CreateFileForWriting(path, error);
            if (file == kNoFile) return false;
            replacement = {file, path, path, false};
            return true;
        }
        if (IsReadOnly(status)) {
            error = std::make_error_code(std::errc::permission_denied);
            return false;
        }
        // A file that this user may not write is not replaced behind its
        // back; opening it without emptying it changes nothing.
        int probe;
        do {
            probe = ::open(path.c_str(), O_WRONLY | O_CLOEXEC | O_NONBLOCK);
        } while (probe < 0 && errno == EINTR);
        if (probe < 0) {
            error = LastError();
            return false;
        }
        ::close(probe);
    }
    std::string target;
    if (!FollowLinks(path, target, error)) return false;
    std::string name = NameOf(target);
    if (name.size() > kLongestKeptName) name.resize(kLongestKeptName);
    for (unsigned attempt = 0;; ++attempt) {
        const std::string temporary =
            FolderOf(target) + name + ".vernolak-" + TemporarySuffix(attempt) + ".tmp";
        int fd;
        do {
            fd = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
        } while (fd < 0 && errno == EINTR);
        if (fd >= 0) {
            replacement = {fd, temporary, target, true};
            return true;
        }
        if (errno != EEXIST || attempt == 100) {
            error = LastError();
            return false;
        }
    }
}

bool CommitReplacementFile(const ReplacementFile& replacement, std::error_code& error) {
    if (!replacement.temporary) return true;
    if (::rename(replacement.writtenPath.c_str(), replacement.targetPath.c_str()) != 0) {
        error = LastError();
        return false;
    }
    return true;
}

void DiscardReplacementFile(const ReplacementFile& replacement) {
    if (replacement.temporary) ::unlink(replacement.writtenPath.c_str());
}

bool IsStreamFile(FileHandle file) {
    struct stat status;
    return ::fstat(Descriptor(file), &status) == 0 && !S_ISREG(status.st_mode) &&
           !S_ISBLK(status.st_mode);
}

std::string OutputFileIdentity(const std::string& path) {
    struct stat status;
    if (::stat(path.c_str(), &status) == 0) {
        return "file " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino);
    }
    std::string target;
    std::error_code ignored;
    if (!FollowLinks(path, target, ignored)) return {};
    // Not there yet: its folder, as the system resolves it, and its name.
    const std::string folder = FolderOf(target);
    if (::stat(folder.empty() ? "." : folder.c_str(), &status) != 0) return {};
    return "name " + std::to_string(status.st_dev) + ":" + std::to_string(status.st_ino) + "/" +
           NameOf(target);
}

FileHandle OpenStandardStream(StandardStream stream, std::error_code& error) {
    const bool input = stream == StandardStream::Input;
    int fd = ::fcntl(input ? STDIN_FILENO : STDOUT_FILENO, F_DUPFD_CLOEXEC, 0);
    // Where descriptors cannot be duplicated (node's file layer under
    // WebAssembly), the stream is opened again through its device.
    if (fd < 0) fd = ::open(input ? "/dev/stdin" : "/dev/stdout", input ? O_RDONLY : O_WRONLY);
    if (fd < 0) {
        error = LastError();
        return kNoFile;
    }
    return fd;
}

std::ptrdiff_t ReadFile(FileHandle file, char* buffer, std::size_t size, std::error_code& error) {
    for (;;) {
        const ssize_t count = ::read(Descriptor(file), buffer, size);
        if (count >= 0) return count;
        if (errno != EINTR) {
            error = LastError();
            return -1;
        }
    }
}

bool WriteFile(FileHandle file, const char* bytes, std::size_t size, std::error_code& error) {
    while (size > 0) {
        const ssize_t count = ::write(Descriptor(file), bytes, size);
        if (count < 0) {
            if (errno == EINTR) continue;
            error = LastError();
            return false;
        }
        bytes += count;
        size -= static_cast<std::size_t>(count);
    }
    return true;
}

bool CloseFile(FileHandle file, std::error_code& error) {
    // The descriptor is released even when close reports an error, so it is
    // never retried (a retry could close a descriptor opened meanwhile).
    if (::close(Descriptor(file)) != 0 && errno != EINTR) {
        error = LastError();
        return false;
    }
    return true;
}

bool IsExistingFile(const std::string& path) {
    struct stat status;
    return ::stat(path.c_str(), &status) == 0 && !S_ISDIR(status.st_mode);
}

bool IsSameFile(FileHandle file, const std::string& path) {
    struct stat open, named;
    if (::stat(path.c_str(), &named) != 0) {
        // Errors that stop the creation of the output too are no danger;
        // after any other (EIO, ENOMEM) the drawing might stand there.
        return errno != ENOENT && errno != ENOTDIR && errno != EACCES && errno != ENAMETOOLONG &&
               errno != ELOOP;
    }
    if (::fstat(Descriptor(file), &open) != 0) return true;
    return open.st_dev == named.st_dev && open.st_ino == named.st_ino;
}

void DeleteFileIfPresent(const std::string& path) {
    // The run removes what it wrote into; a FIFO or a device that it wrote
    // through is the user's and stays.
    struct stat status;
    if (::stat(path.c_str(), &status) != 0 || !S_ISREG(status.st_mode) || IsReadOnly(status)) {
        return;
    }
    ::unlink(path.c_str());
}

const std::error_category& SystemErrorCategory() { return std::system_category(); }

char DefaultDecimalSeparator() {
    // A locale object of its own: the process locale, which a toolkit may have
    // set, is neither read nor changed.
    const locale_t numeric = ::newlocale(LC_NUMERIC_MASK, "", static_cast<locale_t>(0));
    if (numeric == static_cast<locale_t>(0)) return '.';
    const char* radix = ::nl_langinfo_l(RADIXCHAR, numeric);
    const char separator =
        radix != nullptr && radix[0] != '\0' && radix[1] == '\0' ? radix[0] : '.';
    ::freelocale(numeric);
    return separator;
}

}  // namespace vernolak
