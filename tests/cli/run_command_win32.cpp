// Starts the converter with CreateProcessW on Windows: a UTF-16 command line
// quoted by the rules that CommandLineToArgvW undoes, the test's environment
// with the given assignments, and stdout and stderr in files of the folder.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>

#include <map>
#include <sstream>

#include "engine/files/platform_files.h"
#include "run_command.h"

namespace vernolak::testing {
namespace {

std::wstring Wide(const std::string& utf8) { return Utf8Path(utf8).wstring(); }

// One argument as CommandLineToArgvW reads it back: in quotation marks,
// with the backslashes before a quotation mark (and before the closing
// mark) doubled and each quotation mark escaped.
std::wstring QuoteArgument(const std::wstring& argument) {
    std::wstring quoted = L"\"";
    std::size_t backslashes = 0;
    for (wchar_t c : argument) {
        if (c == L'\\') {
            ++backslashes;
            continue;
        }
        quoted.append(c == L'"' ? 2 * backslashes + 1 : backslashes, L'\\');
        backslashes = 0;
        quoted += c;
    }
    quoted.append(2 * backslashes, L'\\');
    return quoted + L"\"";
}

// The environment block: the test's own variables with the assignments put
// in or replaced, sorted without regard to case as Windows keeps it.
std::wstring EnvironmentBlock(const std::string& assignments) {
    struct IgnoreCase {
        bool operator()(const std::wstring& a, const std::wstring& b) const {
            return ::CompareStringOrdinal(a.data(), static_cast<int>(a.size()), b.data(),
                                          static_cast<int>(b.size()), TRUE) == CSTR_LESS_THAN;
        }
    };
    std::map<std::wstring, std::wstring, IgnoreCase> variables;
    wchar_t* strings = ::GetEnvironmentStringsW();
    for (const wchar_t* entry = strings; *entry != L'\0'; entry += wcslen(entry) + 1) {
        const std::wstring text = entry;
        const std::size_t equals = text.find(L'=', 1);  // "=C:=C:\..." names start with '='
        if (equals != std::wstring::npos)
            variables[text.substr(0, equals)] = text.substr(equals + 1);
    }
    ::FreeEnvironmentStringsW(strings);
    std::istringstream words(assignments);
    for (std::string word; words >> word;) {
        const std::size_t equals = word.find('=');
        if (equals != std::string::npos) {
            variables[Wide(word.substr(0, equals))] = Wide(word.substr(equals + 1));
        }
    }
    std::wstring block;
    for (const auto& [name, value] : variables) block += name + L"=" + value + L'\0';
    return block + L'\0';
}

HANDLE InheritableFile(const std::string& path) {
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    return ::CreateFileW(Wide(path).c_str(), GENERIC_WRITE, FILE_SHARE_READ | FILE_SHARE_WRITE,
                         &inherit, CREATE_ALWAYS, FILE_ATTRIBUTE_NORMAL, nullptr);
}

// What a program prints in the C runtime's text mode ends its lines with
// CR LF in a file; the tests compare lines.
std::string WithoutCarriageReturns(std::string text) {
    std::string lines;
    for (std::size_t i = 0; i < text.size(); ++i) {
        if (text[i] != '\r' || i + 1 == text.size() || text[i + 1] != '\n') lines += text[i];
    }
    return lines;
}

}  // namespace

CommandResult RunProgram(const std::string& program, const TempFolder& folder,
                         const std::vector<std::string>& arguments, const std::string& environment,
                         const std::string& standardInput) {
    const std::wstring application = Wide(program);
    std::wstring commandLine = QuoteArgument(application);
    for (const std::string& argument : arguments)
        commandLine += L" " + QuoteArgument(Wide(argument));
    std::wstring block = EnvironmentBlock(environment);

    const HANDLE out = InheritableFile(folder / ".stdout");
    const HANDLE err = InheritableFile(folder / ".stderr");
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    startup.dwFlags = STARTF_USESTDHANDLES;
    SECURITY_ATTRIBUTES inherit{sizeof inherit, nullptr, TRUE};
    const HANDLE in =
        standardInput.empty()
            ? nullptr
            : ::CreateFileW(Wide(folder / standardInput).c_str(), GENERIC_READ, FILE_SHARE_READ,
                            &inherit, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
    startup.hStdInput = in;
    startup.hStdOutput = out;
    startup.hStdError = err;
    PROCESS_INFORMATION process{};
    const bool started =
        ::CreateProcessW(application.c_str(), commandLine.data(), nullptr, nullptr, TRUE,
                         CREATE_UNICODE_ENVIRONMENT | CREATE_NO_WINDOW, block.data(),
                         folder.path().wstring().c_str(), &startup, &process);
    ::CloseHandle(out);
    ::CloseHandle(err);
    if (in != nullptr) ::CloseHandle(in);
    if (!started) return {-1, "", "CreateProcessW failed", ""};
    DWORD exitCode = 0;
    ::WaitForSingleObject(process.hProcess, INFINITE);
    ::GetExitCodeProcess(process.hProcess, &exitCode);
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    const std::string outBytes = ReadBytes(folder / ".stdout");
    return {static_cast<int>(exitCode), WithoutCarriageReturns(outBytes),
            WithoutCarriageReturns(ReadBytes(folder / ".stderr")), outBytes};
}

std::string MissingFileReason() {
    return std::error_code(ERROR_FILE_NOT_FOUND, SystemErrorCategory()).message();
}

std::string MissingFolderReason() {
    return std::error_code(ERROR_PATH_NOT_FOUND, SystemErrorCategory()).message();
}

}  // namespace vernolak::testing
