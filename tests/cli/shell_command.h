// The shell command line that starts a program for a test on a POSIX
// system, natively or under node: in the test's folder, with the extra
// environment, its output in files of the folder and its input from one.
#pragma once

#include <string>
#include <vector>

#include "run_command.h"

namespace vernolak::testing {

inline std::string ShellQuote(const std::string& text) {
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

// Standard output goes to folder/.stdout, standard error to folder/.stderr.
inline std::string ShellCommand(const std::string& program, const TempFolder& folder,
                                const std::vector<std::string>& arguments,
                                const std::string& environment, const std::string& standardInput) {
    // VERNOLAK_CONVERT_LAUNCHER: the emulator of a cross build (qemu-user,
    // node), or empty.
    std::string command = "cd " + ShellQuote(folder.path().string()) + " && env " + environment +
                          " " + VERNOLAK_CONVERT_LAUNCHER + " " + ShellQuote(program);
    for (const std::string& argument : arguments) command += " " + ShellQuote(argument);
    command += " >" + ShellQuote(folder / ".stdout") + " 2>" + ShellQuote(folder / ".stderr");
    command += " <" + (standardInput.empty() ? "/dev/null" : ShellQuote(folder / standardInput));
    return command;
}

}  // namespace vernolak::testing
