// Starts the converter through the shell from a test built with emscripten
// and run under node: node's child_process runs the command, as system()
// does on POSIX systems (emscripten's own system() cannot start processes).
#include <emscripten.h>

#include <cerrno>
#include <system_error>

#include "run_command.h"
#include "shell_command.h"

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

}  // namespace

CommandResult RunProgram(const std::string& program, const TempFolder& folder,
                         const std::vector<std::string>& arguments, const std::string& environment,
                         const std::string& standardInput) {
    const int status = RunShellCommand(
        ShellCommand(program, folder, arguments, environment, standardInput).c_str());
    const std::string out = ReadBytes(folder / ".stdout");
    return {status, out, ReadBytes(folder / ".stderr"), out};
}

std::string MissingFileReason() { return std::system_category().message(ENOENT); }
std::string MissingFolderReason() { return std::system_category().message(ENOENT); }

}  // namespace vernolak::testing
