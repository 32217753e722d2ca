// The converter's command line on POSIX systems: the arguments are bytes
// already (UTF-8 in any current locale), the shell expands patterns, and the
// terminal takes the bytes as they are.
#include <fcntl.h>
#include <locale.h>
#include <poll.h>
#include <sched.h>
#include <unistd.h>
#if __has_include(<libintl.h>)
#include <libintl.h>
#endif

#include <atomic>
#include <cerrno>
#include <cstdarg>
#include <cstdlib>
#include <filesystem>
#include <string_view>
#include <thread>

#include "cli/command_line.h"
#include "cli/interrupt.h"

namespace vernolak {

CommandLine::CommandLine(int argc, char** argv) : texts_(argv, argv + argc) {
    // A standard stream that the caller closed stays closed to the program,
    // but its descriptor is taken, so that no file the program opens becomes
    // standard input, output or error: /dev/null opened the wrong way round,
    // which fails every read or write as the closed stream did (EBADF).
    for (const int stream : {STDIN_FILENO, STDOUT_FILENO, STDERR_FILENO}) {
        if (::fcntl(stream, F_GETFD) >= 0 || errno != EBADF) continue;
        const int placeholder =
            ::open("/dev/null", (stream == STDIN_FILENO ? O_WRONLY : O_RDONLY) | O_CLOEXEC);
        if (placeholder >= 0 && placeholder != stream) {
            ::dup2(placeholder, stream);
            ::close(placeholder);
        }
    }
    // The system's reasons for a failure (strerror) in the user's language,
    // as Windows gives them, and in UTF-8 like every other text of the
    // program; numbers are untouched (LC_NUMERIC stays "C"), and the decimal
    // separator is read apart.
    ::setlocale(LC_MESSAGES, "");
#if __has_include(<libintl.h>)
    ::bind_textdomain_codeset("libc", "UTF-8");
#endif
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
}

std::vector<InputFile> ExpandInputPatterns(const std::vector<std::string>& inputs) {
    std::vector<InputFile> files;
    for (const std::string& input : inputs) files.push_back({input, {}});
    return files;
}

cli::Language UserLanguage() {
    // The order in which the C library picks the locale of messages.
    for (const char* name : {"LC_ALL", "LC_MESSAGES", "LANG"}) {
        const char* value = std::getenv(name);
        if (value == nullptr || *value == '\0') continue;
        return std::string_view(value).starts_with("ja") ? cli::Language::Japanese
                                                         : cli::Language::English;
    }
    return cli::Language::English;
}

unsigned UsableProcessorCount() {
#if defined(__linux__)
    // The processors of the process's affinity mask (taskset, cgroups), not
    // all of the machine's.
    cpu_set_t set;
    if (::sched_getaffinity(0, sizeof set, &set) == 0) {
        const int count = CPU_COUNT(&set);
        if (count > 0) return static_cast<unsigned>(count);
    }
#endif
    const unsigned count = std::thread::hardware_concurrency();
    return count > 0 ? count : 1;
}

std::string ComparablePath(const std::string& path) {
    std::error_code error;
    std::filesystem::path whole = std::filesystem::absolute(path, error);
    if (error) whole = path;
    return whole.lexically_normal().string();
}

namespace {

// After a stop: true when stream takes bytes within a moment. A stream that
// does not is taken for stalled for the rest of the run.
bool TakesBytes(std::FILE* stream) {
    if (!cli::StopRequested()) return true;
    static std::atomic<bool> stalledOut{false}, stalledError{false};
    const int fd = ::fileno(stream);
    if (fd != STDOUT_FILENO && fd != STDERR_FILENO) return true;
    std::atomic<bool>& stalled = fd == STDOUT_FILENO ? stalledOut : stalledError;
    if (stalled.load()) return false;
    pollfd watched{fd, POLLOUT, 0};
    int ready;
    do {
        ready = ::poll(&watched, 1, 200);
    } while (ready < 0 && errno == EINTR);
    // A failed poll leaves the telling to the write.
    if (ready == 0) stalled.store(true);
    return ready != 0;
}

}  // namespace

void Flush(std::FILE* stream) {
    if (TakesBytes(stream)) std::fflush(stream);
}

void Print(std::FILE* stream, const char* format, ...) {
    if (!TakesBytes(stream)) return;
    va_list arguments;
    va_start(arguments, format);
    std::vfprintf(stream, format, arguments);
    va_end(arguments);
}

}  // namespace vernolak
