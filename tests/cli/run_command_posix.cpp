// Starts the converter through the shell on POSIX systems.
#include <sys/wait.h>

#include <cerrno>
#include <cstdlib>
#include <system_error>

#include "run_command.h"
#include "shell_command.h"

namespace vernolak::testing {

// Builds the shell line with ShellCommand, runs it through the shell, then reads back the files
// its redirections wrote.
CommandResult RunProgram(const std::string& program, const TempFolder& folder,
                         const std::vector<std::string>& arguments, const std::string& environment,
                         const std::string& standardInput) {
    const int status =
        std::system(ShellCommand(program, folder, arguments, environment, standardInput).c_str());
    const std::string out = ReadBytes(folder / ".stdout");
    // A process killed by a signal has no exit status and gives -1; out and outBytes match, as
    // POSIX has no text mode.
    return {WIFEXITED(status) ? WEXITSTATUS(status) : -1, out, ReadBytes(folder / ".stderr"), out};
}

// POSIX reports a missing file and a missing folder with the same ENOENT.
std::string MissingFileReason() { return std::system_category().message(ENOENT); }
std::string MissingFolderReason() { return std::system_category().message(ENOENT); }

}  // namespace vernolak::testing
