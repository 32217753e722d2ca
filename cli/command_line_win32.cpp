// The converter's command line on Windows.
//
// - Arguments: the UTF-16 command line, split by the system's own rules
//   (CommandLineToArgvW) and turned into UTF-8, so that a file name works
//   whatever the ANSI code page can spell. The narrow argv of the C runtime
//   would hold the ANSI bytes, with ? for every character the code page lacks.
// - Patterns: cmd.exe passes *.dxf on unchanged, so the program expands it,
//   as Windows programs do. The file system also matches a pattern against
//   the short 8.3 names (*.dxf finds plan.dxf_old through PLAN~1.DXF), so
//   every hit is checked against its long name again.
// - Output: a console gets UTF-16 through WriteConsoleW, which shows every
//   character whatever the console's code page; a file or a pipe gets UTF-8,
//   the one byte form that loses nothing.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
// shellapi.h needs windows.h first.
#include <shellapi.h>

#include <algorithm>
#include <cstdarg>
#include <string_view>
#include <utility>

#include "cli/command_line.h"
#include "engine/files/platform_files.h"

namespace vernolak {
namespace {

std::string ToUtf8(std::wstring_view wide) {
    if (wide.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                          nullptr, nullptr);
    return text;
}

std::wstring ToWide(std::string_view text) {
    if (text.empty()) return {};
    const int size =
        ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, text.data(), static_cast<int>(text.size()), wide.data(),
                          size);
    return wide;
}

bool SameCharacterIgnoringCase(wchar_t a, wchar_t b) {
    return a == b || ::CompareStringOrdinal(&a, 1, &b, 1, TRUE) == CSTR_EQUAL;
}

// The wildcard rules of the command interpreter on a long file name: * stands
// for any run of characters, ? for exactly one, letter case does not matter,
// and a pattern ending in .* also takes a name without any dot (*.* is every
// file, plan.* takes plan).
bool MatchesPattern(std::wstring_view name, std::wstring_view pattern) {
    if (pattern.size() >= 2 && pattern.substr(pattern.size() - 2) == L".*" &&
        name.find(L'.') == std::wstring_view::npos &&
        MatchesPattern(name, pattern.substr(0, pattern.size() - 2))) {
        return true;
    }
    std::size_t n = 0, p = 0;
    std::size_t starPattern = std::wstring_view::npos, starName = 0;
    while (n < name.size()) {
        if (p < pattern.size() && pattern[p] == L'*') {
            starPattern = p++;
            starName = n;
        } else if (p < pattern.size() &&
                   (pattern[p] == L'?' || SameCharacterIgnoringCase(pattern[p], name[n]))) {
            ++p;
            ++n;
        } else if (starPattern != std::wstring_view::npos) {
            p = starPattern + 1;
            n = ++starName;
        } else {
            return false;
        }
    }
    while (p < pattern.size() && pattern[p] == L'*') ++p;
    return p == pattern.size();
}

bool LessIgnoringCase(const std::wstring& a, const std::wstring& b) {
    const int order = ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                             static_cast<int>(b.size()), TRUE);
    return order == CSTR_LESS_THAN || (order == CSTR_EQUAL && a < b);
}

// The files that one INPUT names: itself when it holds no wildcard in its
// name part, else the files that match, or the reason why none does.
void Expand(const std::string& input, std::vector<InputFile>& files) {
    const std::size_t cut = input.find_last_of("\\/:");
    const std::size_t nameStart = cut == std::string::npos ? 0 : cut + 1;
    const std::string_view namePattern = std::string_view(input).substr(nameStart);
    if (namePattern.find_first_of("*?") == std::string_view::npos) {
        files.push_back({input, {}});
        return;
    }
    const std::wstring pattern = ToWide(namePattern);
    WIN32_FIND_DATAW found{};
    const HANDLE search =
        ::FindFirstFileExW(ToWide(input).c_str(), FindExInfoBasic, &found, FindExSearchNameMatch,
                           nullptr, FIND_FIRST_EX_LARGE_FETCH);
    if (search == INVALID_HANDLE_VALUE) {
        const DWORD reason = ::GetLastError();
        files.push_back({input, std::error_code(static_cast<int>(reason), SystemErrorCategory())});
        return;
    }
    std::vector<std::wstring> names;
    do {
        if ((found.dwFileAttributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
            MatchesPattern(found.cFileName, pattern)) {
            names.emplace_back(found.cFileName);
        }
    } while (::FindNextFileW(search, &found));
    ::FindClose(search);
    if (names.empty()) {
        files.push_back({input, std::error_code(ERROR_FILE_NOT_FOUND, SystemErrorCategory())});
        return;
    }
    std::sort(names.begin(), names.end(), LessIgnoringCase);
    const std::string folder = input.substr(0, nameStart);
    for (const std::wstring& name : names) files.push_back({folder + ToUtf8(name), {}});
}

// The console behind stdout or stderr, or nullptr when it goes to a file or
// a pipe.
HANDLE ConsoleOf(std::FILE* stream) {
    const HANDLE handle = ::GetStdHandle(stream == stderr ? STD_ERROR_HANDLE : STD_OUTPUT_HANDLE);
    DWORD mode = 0;
    if (handle == nullptr || handle == INVALID_HANDLE_VALUE || !::GetConsoleMode(handle, &mode)) {
        return nullptr;
    }
    return handle;
}

}  // namespace

CommandLine::CommandLine(int argc, char** argv) {
    int count = 0;
    wchar_t** wide = ::CommandLineToArgvW(::GetCommandLineW(), &count);
    if (wide != nullptr) {
        for (int i = 0; i < count; ++i) texts_.push_back(ToUtf8(wide[i]));
        ::LocalFree(wide);
    } else {
        texts_.assign(argv, argv + argc);
    }
    for (std::string& text : texts_) pointers_.push_back(text.data());
    pointers_.push_back(nullptr);
}

std::vector<InputFile> ExpandInputPatterns(const std::vector<std::string>& inputs) {
    std::vector<InputFile> files;
    for (const std::string& input : inputs) Expand(input, files);
    return files;
}

cli::Language UserLanguage() {
    return PRIMARYLANGID(::GetUserDefaultUILanguage()) == LANG_JAPANESE ? cli::Language::Japanese
                                                                        : cli::Language::English;
}

unsigned UsableProcessorCount() {
    // The processors of the process's affinity mask, within its group.
    DWORD_PTR process = 0, system = 0;
    if (::GetProcessAffinityMask(::GetCurrentProcess(), &process, &system) && process != 0) {
        unsigned count = 0;
        for (; process != 0; process &= process - 1) ++count;
        return count;
    }
    return 1;
}

std::string ComparablePath(const std::string& path) {
    // The whole path as the system resolves it (., .., / for \), in upper
    // case as the file system compares names.
    std::wstring wide = ToWide(path);
    const DWORD size = ::GetFullPathNameW(wide.c_str(), 0, nullptr, nullptr);
    if (size != 0) {
        std::wstring full(size, L'\0');
        const DWORD written = ::GetFullPathNameW(wide.c_str(), size, full.data(), nullptr);
        if (written != 0 && written < size) {
            full.resize(written);
            wide = std::move(full);
        }
    }
    if (!wide.empty()) ::CharUpperBuffW(wide.data(), static_cast<DWORD>(wide.size()));
    return ToUtf8(wide);
}

void Print(std::FILE* stream, const char* format, ...) {
    va_list arguments;
    va_start(arguments, format);
    va_list again;
    va_copy(again, arguments);
    const int size = std::vsnprintf(nullptr, 0, format, arguments);
    va_end(arguments);
    std::string text(size > 0 ? static_cast<std::size_t>(size) : 0, '\0');
    if (size > 0) std::vsnprintf(text.data(), text.size() + 1, format, again);
    va_end(again);

    const HANDLE console = ConsoleOf(stream);
    if (console == nullptr) {
        std::fwrite(text.data(), 1, text.size(), stream);
        return;
    }
    std::fflush(stream);
    const std::wstring wide = ToWide(text);
    std::size_t done = 0;
    while (done < wide.size()) {
        // Pieces of a size that every console takes in one call.
        const DWORD piece = static_cast<DWORD>(std::min<std::size_t>(wide.size() - done, 8192));
        DWORD written = 0;
        if (!::WriteConsoleW(console, wide.data() + done, piece, &written, nullptr) ||
            written == 0) {
            return;
        }
        done += written;
    }
}

// A console or pipe write that waits is broken off with the converting
// threads' reads; stdio's buffer is passed on as it stands.
void Flush(std::FILE* stream) { std::fflush(stream); }

}  // namespace vernolak
