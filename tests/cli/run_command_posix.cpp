// Starts the converter through the shell on POSIX systems.
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "run_command.h"

namespace vernolak::testing {
namespace {

std::string ShellQuote(const std::string& text) {
    std::string quoted = "'";
    for (char c : text) {
        if (c == '\'') {
            quoted += "'\\''";
        } else {
            quoted += c;
        }
    }
    return quoted + "'";
}

}  // namespace

CommandResult RunProgram(const std::string& program, const TempFolder& folder,
                         const std::vector<std::string>& arguments, const std::string& environment,
                         const std::string& standardInput) {
    // VERNOLAK_CONVERT_LAUNCHER: the emulator of a cross build, or empty.
    std::string command = "cd " + ShellQuote(folder.path().string()) + " && env " + environment +
                          " " + VERNOLAK_CONVERT_LAUNCHER + " " + ShellQuote(program);
    for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
    command += " >" + ShellQuote(folder / ".stdout") + " 2>" + ShellQuote(folder / ".stderr");
    command += " <" + (standardInput.empty() ? "/dev/null" : ShellQuote(folder / standardInput));
    const int status = std::system(command.c_str());
    const std::string out = ReadBytes(folder / ".stdout");
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, ReadBytes(folder / ".stderr"), out};
}

std::string MissingFileReason() { return std::system_category().message(ENOENT); }
std::string MissingFolderReason() { return std::system_category().message(ENOENT); }

}  // namespace vernolak::testing
