// The file system on Windows, through the wide-character API. Paths arrive as
// UTF-8 and become UTF-16 here, so every name the file system can hold works,
// whatever the system's ANSI code page.
//
// How the rules of the converter map onto Windows:
// - The drawing is opened for reading while other programs may read it but
//   not write it; a drawing that another program holds open for writing
//   cannot be opened.
// - The CSV file is created or emptied for writing while other programs may
//   read it but not write it.
// - A file with the read-only attribute is neither replaced nor deleted.
// - A directory at a path is never a file.
// - The system's reason for a failure is its own error code, with the
//   system's own message text.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <cstring>
#include <string>
#include <utility>

#include "engine/files/platform_files.h"

namespace vernolak {
namespace {

// Windows error codes with the system's own message texts. The standard
// library's system category does not take its messages from the system on
// every Windows runtime, so the engine keeps a category of its own.
class WindowsErrorCategory final : public std::error_category {
  public:
    const char* name() const noexcept override { return "windows"; }
    std::string message(int code) const override {
        wchar_t* text = nullptr;
        const DWORD length = ::FormatMessageW(
            FORMAT_MESSAGE_ALLOCATE_BUFFER | FORMAT_MESSAGE_FROM_SYSTEM |
                FORMAT_MESSAGE_IGNORE_INSERTS,
            nullptr, static_cast<DWORD>(code), 0, reinterpret_cast<wchar_t*>(&text), 0, nullptr);
        std::string message;
        if (length != 0 && text != nullptr) {
            std::wstring wide(text, length);
            while (!wide.empty() && (wide.back() == L'\n' || wide.back() == L'\r' ||
                                     wide.back() == L' ' || wide.back() == L'.')) {
                wide.pop_back();
            }
            message = ToUtf8(wide);
        }
        if (text != nullptr) ::LocalFree(text);
        return message.empty() ? "Windows error " + std::to_string(code) : message;
    }
    std::error_condition default_error_condition(int code) const noexcept override {
        switch (code) {
            case ERROR_FILE_NOT_FOUND:
            case ERROR_PATH_NOT_FOUND:
            case ERROR_INVALID_DRIVE:
            case ERROR_BAD_NETPATH:
            case ERROR_BAD_NET_NAME:
                return std::errc::no_such_file_or_directory;
            case ERROR_ACCESS_DENIED:
                return std::errc::permission_denied;
            case ERROR_SHARING_VIOLATION:
            case ERROR_LOCK_VIOLATION:
                return std::errc::device_or_resource_busy;
            case ERROR_DISK_FULL:
            case ERROR_HANDLE_DISK_FULL:
                return std::errc::no_space_on_device;
            case ERROR_INVALID_NAME:
            case ERROR_BAD_PATHNAME:
            case ERROR_DIRECTORY:
                return std::errc::invalid_argument;
            case ERROR_FILENAME_EXCED_RANGE:
                return std::errc::filename_too_long;
            case ERROR_WRITE_PROTECT:
                return std::errc::read_only_file_system;
            case ERROR_NOT_ENOUGH_MEMORY:
            case ERROR_OUTOFMEMORY:
                return std::errc::not_enough_memory;
            default:
                return std::error_condition(code, *this);
        }
    }

    static std::string ToUtf8(const std::wstring& wide) {
        if (wide.empty()) return {};
        const int size = ::WideCharToMultiByte(
            CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), nullptr, 0, nullptr, nullptr);
        std::string text(static_cast<std::size_t>(size), '\0');
        ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(),
                              size, nullptr, nullptr);
        return text;
    }
};

const std::error_category& WindowsCategory() { return SystemErrorCategory(); }

std::error_code LastError() {
    // Read the code before anything else runs: the first use of the category
    // initialises it, and that may call the system and reset the code.
    const DWORD code = ::GetLastError();
    return std::error_code(static_cast<int>(code), WindowsCategory());
}

// The UTF-16 form of a UTF-8 path; a path that is not valid UTF-8 gives an
// empty text, which no file system call accepts.
std::wstring WidePath(const std::string& path) {
    if (path.empty()) return {};
    const int size = ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(),
                                           static_cast<int>(path.size()), nullptr, 0);
    if (size <= 0) return {};
    std::wstring wide(static_cast<std::size_t>(size), L'\0');
    ::MultiByteToWideChar(CP_UTF8, MB_ERR_INVALID_CHARS, path.data(), static_cast<int>(path.size()),
                          wide.data(), size);
    return wide;
}

HANDLE Handle(FileHandle file) { return reinterpret_cast<HANDLE>(file); }

FileHandle FromHandle(HANDLE handle) {
    return handle == INVALID_HANDLE_VALUE ? kNoFile : reinterpret_cast<FileHandle>(handle);
}

DWORD Attributes(const std::string& path) {
    const std::wstring wide = WidePath(path);
    return wide.empty() ? INVALID_FILE_ATTRIBUTES : ::GetFileAttributesW(wide.c_str());
}

// The chunk size of one ReadFile or WriteFile call, which count in 32 bits.
constexpr std::size_t kLargestTransfer = 1u << 30;

}  // namespace

// Opening waits for no writer on Windows: wake is not needed.
FileHandle OpenFileForReading(const std::string& path, std::error_code& error, FileHandle) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        error = std::error_code(ERROR_INVALID_NAME, WindowsCategory());
        return kNoFile;
    }
    const HANDLE file =
        ::CreateFileW(wide.c_str(), GENERIC_READ, FILE_SHARE_READ, nullptr, OPEN_EXISTING,
                      FILE_ATTRIBUTE_NORMAL | FILE_FLAG_SEQUENTIAL_SCAN, nullptr);
    if (file == INVALID_HANDLE_VALUE) error = LastError();
    return FromHandle(file);
}

FileHandle CreateFileForWriting(const std::string& path, std::error_code& error) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        error = std::error_code(ERROR_INVALID_NAME, WindowsCategory());
        return kNoFile;
    }
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0 &&
        (attributes & FILE_ATTRIBUTE_READONLY) != 0) {
        error = std::error_code(ERROR_ACCESS_DENIED, WindowsCategory());
        return kNoFile;
    }
    const HANDLE file = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                      CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
    if (file == INVALID_HANDLE_VALUE) error = LastError();
    return FromHandle(file);
}

namespace {

// Eight letters that differ from run to run and from attempt to attempt.
std::wstring TemporarySuffix(unsigned attempt) {
    LARGE_INTEGER now{};
    ::QueryPerformanceCounter(&now);
    unsigned long long mixed = static_cast<unsigned long long>(now.QuadPart) ^
                               (static_cast<unsigned long long>(::GetCurrentProcessId()) << 21) ^
                               (static_cast<unsigned long long>(::GetCurrentThreadId()) << 40) ^
                               (attempt * 0x9E3779B97F4A7C15ull);
    std::wstring suffix;
    for (int i = 0; i < 8; ++i) {
        mixed ^= mixed >> 29;
        mixed *= 0xBF58476D1CE4E5B9ull;
        suffix += L"abcdefghijklmnopqrstuvwxyz234567"[mixed >> 59];
    }
    return suffix;
}

std::string NarrowPath(const std::wstring& wide) {
    if (wide.empty()) return {};
    const int size = ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()),
                                           nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(size), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, wide.data(), static_cast<int>(wide.size()), text.data(), size,
                          nullptr, nullptr);
    return text;
}

// The volume and file number of an open file or folder.
std::string IdentityOf(HANDLE handle) {
    BY_HANDLE_FILE_INFORMATION information{};
    if (!::GetFileInformationByHandle(handle, &information)) return {};
    return std::to_string(information.dwVolumeSerialNumber) + ":" +
           std::to_string(information.nFileIndexHigh) + ":" +
           std::to_string(information.nFileIndexLow);
}

// The path of an open file with every symbolic link and junction on the way
// resolved (in the \\?\ form); empty when the system cannot tell.
std::wstring FinalPath(HANDLE file) {
    std::wstring path(MAX_PATH, L'\0');
    for (int attempt = 0; attempt < 4; ++attempt) {
        const DWORD size =
            ::GetFinalPathNameByHandleW(file, path.data(), static_cast<DWORD>(path.size()),
                                        FILE_NAME_NORMALIZED | VOLUME_NAME_DOS);
        if (size == 0) return {};
        if (size < path.size()) {
            path.resize(size);
            return path;
        }
        path.resize(size);  // the size asked for, its terminating null included
    }
    return {};
}

HANDLE OpenForIdentity(const std::wstring& path) {
    return ::CreateFileW(path.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                         nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
}

}  // namespace

// Opening waits for no reader on Windows: wake is not needed.
bool CreateReplacementFile(const std::string& path, ReplacementFile& replacement,
                           std::error_code& error, FileHandle) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) {
        error = std::error_code(ERROR_INVALID_NAME, WindowsCategory());
        return false;
    }
    // The file that the temporary file replaces, beside which it is made.
    std::wstring target = wide;
    const DWORD attributes = ::GetFileAttributesW(wide.c_str());
    if (attributes != INVALID_FILE_ATTRIBUTES) {
        if ((attributes & FILE_ATTRIBUTE_DIRECTORY) != 0) {
            error = std::error_code(ERROR_ACCESS_DENIED, WindowsCategory());
            return false;
        }
        // A device (NUL, CON) takes the CSV as it comes. A file that another
        // program holds open for writing, or without leave to write or to
        // delete it, could not be replaced: refused before anything is
        // written.
        HANDLE probe =
            ::CreateFileW(wide.c_str(), GENERIC_WRITE | DELETE, FILE_SHARE_READ | FILE_SHARE_DELETE,
                          nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (probe == INVALID_HANDLE_VALUE && ::GetLastError() == ERROR_ACCESS_DENIED) {
            // A device grants no leave to delete.
            probe = ::CreateFileW(wide.c_str(), GENERIC_WRITE, FILE_SHARE_READ, nullptr,
                                  OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
            if (probe != INVALID_HANDLE_VALUE && ::GetFileType(probe) == FILE_TYPE_DISK) {
                ::CloseHandle(probe);
                ::SetLastError(ERROR_ACCESS_DENIED);
                probe = INVALID_HANDLE_VALUE;
            }
        }
        if (probe == INVALID_HANDLE_VALUE) {
            error = LastError();
            return false;
        }
        const DWORD type = ::GetFileType(probe);
        if (type != FILE_TYPE_DISK) {
            replacement = {FromHandle(probe), path, path, false};
            return true;
        }
        // A CSV path that is a symbolic link keeps its link: the file it
        // leads to is replaced.
        if (std::wstring resolved = FinalPath(probe); !resolved.empty())
            target = std::move(resolved);
        ::CloseHandle(probe);
        if ((attributes & FILE_ATTRIBUTE_READONLY) != 0) {
            error = std::error_code(ERROR_ACCESS_DENIED, WindowsCategory());
            return false;
        }
    }
    for (unsigned attempt = 0;; ++attempt) {
        const std::wstring temporary = target + L".vernolak-" + TemporarySuffix(attempt) + L".tmp";
        const HANDLE file = ::CreateFileW(temporary.c_str(), GENERIC_WRITE, FILE_SHARE_READ,
                                          nullptr, CREATE_NEW, FILE_ATTRIBUTE_NORMAL, nullptr);
        if (file != INVALID_HANDLE_VALUE) {
            replacement = {FromHandle(file), NarrowPath(temporary),
                           target == wide ? path : NarrowPath(target), true};
            return true;
        }
        const DWORD code = ::GetLastError();
        if ((code != ERROR_FILE_EXISTS && code != ERROR_ALREADY_EXISTS) || attempt == 100) {
            error = std::error_code(static_cast<int>(code), WindowsCategory());
            return false;
        }
    }
}

bool CommitReplacementFile(const ReplacementFile& replacement, std::error_code& error) {
    if (!replacement.temporary) return true;
    if (!::MoveFileExW(WidePath(replacement.writtenPath).c_str(),
                       WidePath(replacement.targetPath).c_str(), MOVEFILE_REPLACE_EXISTING)) {
        error = LastError();
        return false;
    }
    return true;
}

void DiscardReplacementFile(const ReplacementFile& replacement) {
    if (replacement.temporary) ::DeleteFileW(WidePath(replacement.writtenPath).c_str());
}

// A console or a pipe cannot be waited on together with the stop; the
// caller breaks a waiting write off instead.
bool WaitForOutput(FileHandle, FileHandle) { return true; }

bool IsStreamFile(FileHandle file) { return ::GetFileType(Handle(file)) != FILE_TYPE_DISK; }

std::string OutputFileIdentity(const std::string& path) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) return {};
    if (const HANDLE file = OpenForIdentity(wide); file != INVALID_HANDLE_VALUE) {
        const std::string identity = IdentityOf(file);
        ::CloseHandle(file);
        return identity.empty() ? identity : "file " + identity;
    }
    // Not there yet: its folder and its name, whose letter case Windows
    // folds.
    const std::size_t slash = wide.find_last_of(L"\\/:");
    const std::wstring folder = slash == std::wstring::npos ? L"." : wide.substr(0, slash + 1);
    std::wstring name = slash == std::wstring::npos ? wide : wide.substr(slash + 1);
    const HANDLE opened = OpenForIdentity(folder);
    if (opened == INVALID_HANDLE_VALUE) return {};
    const std::string identity = IdentityOf(opened);
    ::CloseHandle(opened);
    if (identity.empty() || name.empty()) return {};
    ::CharUpperBuffW(name.data(), static_cast<DWORD>(name.size()));
    return "name " + identity + "/" + NarrowPath(name);
}

FileHandle OpenStandardStream(StandardStream stream, std::error_code& error) {
    const HANDLE process = ::GetCurrentProcess();
    const HANDLE standard =
        ::GetStdHandle(stream == StandardStream::Input ? STD_INPUT_HANDLE : STD_OUTPUT_HANDLE);
    HANDLE duplicate = INVALID_HANDLE_VALUE;
    if (standard == nullptr || standard == INVALID_HANDLE_VALUE ||
        !::DuplicateHandle(process, standard, process, &duplicate, 0, FALSE,
                           DUPLICATE_SAME_ACCESS)) {
        error = standard == nullptr ? std::error_code(ERROR_INVALID_HANDLE, WindowsCategory())
                                    : LastError();
        return kNoFile;
    }
    return FromHandle(duplicate);
}

std::ptrdiff_t ReadFile(FileHandle file, char* buffer, std::size_t size, std::error_code& error) {
    DWORD count = 0;
    const DWORD wanted = static_cast<DWORD>(size < kLargestTransfer ? size : kLargestTransfer);
    ::SetLastError(ERROR_SUCCESS);
    if (!::ReadFile(Handle(file), buffer, wanted, &count, nullptr)) {
        const DWORD code = ::GetLastError();
        // A pipe whose writer has closed its end is at its end, not broken.
        if (code == ERROR_BROKEN_PIPE) return 0;
        error = std::error_code(static_cast<int>(code), WindowsCategory());
        return -1;
    }
    // Ctrl+C breaks a console read off with nothing read and no failure;
    // that is not the end of the drawing.
    if (count == 0 && ::GetLastError() == ERROR_OPERATION_ABORTED) {
        error = std::error_code(ERROR_OPERATION_ABORTED, WindowsCategory());
        return -1;
    }
    return static_cast<std::ptrdiff_t>(count);
}

// A synchronous pipe or console read cannot be waited on together with
// another object; the caller breaks such a read off with CancelSynchronousIo
// instead.
bool WaitForInput(FileHandle, FileHandle) { return true; }

bool WriteFile(FileHandle file, const char* bytes, std::size_t size, std::error_code& error) {
    while (size > 0) {
        DWORD count = 0;
        const DWORD wanted = static_cast<DWORD>(size < kLargestTransfer ? size : kLargestTransfer);
        if (!::WriteFile(Handle(file), bytes, wanted, &count, nullptr)) {
            error = LastError();
            return false;
        }
        if (count == 0) {  // a write that takes nothing would loop for ever
            error = std::error_code(ERROR_WRITE_FAULT, WindowsCategory());
            return false;
        }
        bytes += count;
        size -= count;
    }
    return true;
}

bool CloseFile(FileHandle file, std::error_code& error) {
    if (!::CloseHandle(Handle(file))) {
        error = LastError();
        return false;
    }
    return true;
}

bool IsExistingFile(const std::string& path) {
    const DWORD attributes = Attributes(path);
    return attributes != INVALID_FILE_ATTRIBUTES && (attributes & FILE_ATTRIBUTE_DIRECTORY) == 0;
}

bool IsSameFile(FileHandle file, const std::string& path) {
    const std::wstring wide = WidePath(path);
    if (wide.empty()) return false;
    // No access is asked for, so this open succeeds whatever the sharing of
    // the open drawing.
    const HANDLE named =
        ::CreateFileW(wide.c_str(), 0, FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                      nullptr, OPEN_EXISTING, FILE_FLAG_BACKUP_SEMANTICS, nullptr);
    if (named == INVALID_HANDLE_VALUE) return false;
    // The 128-bit file identity where the file system gives one (ReFS file
    // indexes do not fit into 64 bits); the volume serial number and the
    // 64-bit file index elsewhere.
    bool same = false;
    FILE_ID_INFO openId{}, otherId{};
    if (::GetFileInformationByHandleEx(Handle(file), FileIdInfo, &openId, sizeof openId) &&
        ::GetFileInformationByHandleEx(named, FileIdInfo, &otherId, sizeof otherId)) {
        same = openId.VolumeSerialNumber == otherId.VolumeSerialNumber &&
               std::memcmp(&openId.FileId, &otherId.FileId, sizeof openId.FileId) == 0;
    } else {
        BY_HANDLE_FILE_INFORMATION open{}, other{};
        same = ::GetFileInformationByHandle(Handle(file), &open) &&
               ::GetFileInformationByHandle(named, &other) &&
               open.dwVolumeSerialNumber == other.dwVolumeSerialNumber &&
               open.nFileIndexHigh == other.nFileIndexHigh &&
               open.nFileIndexLow == other.nFileIndexLow;
    }
    ::CloseHandle(named);
    return same;
}

void DeleteFileIfPresent(const std::string& path) {
    const DWORD attributes = Attributes(path);
    if (attributes == INVALID_FILE_ATTRIBUTES ||
        (attributes & (FILE_ATTRIBUTE_DIRECTORY | FILE_ATTRIBUTE_READONLY)) != 0) {
        return;
    }
    ::DeleteFileW(WidePath(path).c_str());
}

const std::error_category& SystemErrorCategory() {
    static const WindowsErrorCategory category;
    return category;
}

char DefaultDecimalSeparator() {
    wchar_t symbol[8] = {};
    if (::GetLocaleInfoEx(LOCALE_NAME_USER_DEFAULT, LOCALE_SDECIMAL, symbol, 8) != 2) return '.';
    // The CSV file carries the symbol as the one byte that the system's ANSI
    // code page gives it; a symbol that needs more bytes falls back to '.'.
    // Where the ANSI code page is UTF-8 the call takes no flags and reports
    // no lossy conversion; every one-byte result there is ASCII.
    const bool utf8 = ::GetACP() == CP_UTF8;
    char bytes[4] = {};
    BOOL lossy = FALSE;
    const int size = ::WideCharToMultiByte(CP_ACP, utf8 ? 0 : WC_NO_BEST_FIT_CHARS, symbol, 1,
                                           bytes, 4, nullptr, utf8 ? nullptr : &lossy);
    return size == 1 && !lossy ? bytes[0] : '.';
}

}  // namespace vernolak
