// Starts the converter through the shell from a test built with emscripten
// and run under node: node's child_process runs the command, as system()
// does on POSIX systems (emscripten's own system() cannot start processes).
#include <emscripten.h>

#include <cerrno>
#include <system_error>

#include "run_command.h"

namespace vernolak::testing {
namespace {

// Returns the exit status of the command, or -1 when it was killed or could
// not be started.
EM_JS(int, RunShellCommand, (const char* command), {
    var options = new Object();
    options.stdio = 'inherit';
    var result =
        require('child_process').spawnSync('/bin/sh', [ '-c', UTF8ToString(command) ], options);
    return result.status == null ? -1 : result.status;
});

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
    // VERNOLAK_CONVERT_LAUNCHER: node (scripts/node-run.sh) for the converter.
    std::string command = "cd " + ShellQuote(folder.path().string()) + " && env " + environment +
                          " " + VERNOLAK_CONVERT_LAUNCHER + " " + ShellQuote(program);
    for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
    command += " >" + ShellQuote(folder / ".stdout") + " 2>" + ShellQuote(folder / ".stderr");
    command += " <" + (standardInput.empty() ? "/dev/null" : ShellQuote(folder / standardInput));
    const int status = RunShellCommand(command.c_str());
    const std::string out = ReadBytes(folder / ".stdout");
    return {status, out, ReadBytes(folder / ".stderr"), out};
}

std::string MissingFileReason() { return std::system_category().message(ENOENT); }
std::string MissingFolderReason() { return std::system_category().message(ENOENT); }

}  // namespace vernolak::testing
