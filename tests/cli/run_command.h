// Runs vernolak-convert (or another program) as a separate process and
// captures what it prints. One source file per system starts the process.
#pragma once

#include <string>
#include <vector>

#include "../engine/test_files.h"

namespace vernolak::testing {

struct CommandResult {
    int exitStatus;
    std::string out;  // lines as printed (Windows text mode's CR LF as LF)
    std::string err;
    std::string outBytes;  // standard output byte for byte
};

// Runs program with arguments (UTF-8) in folder, with environment
// assignments separated by blanks (such as "LC_ALL=C") added to the test's
// own environment; standard input reads the file standardInput in folder
// when it is named, and nothing otherwise.
CommandResult RunProgram(const std::string& program, const TempFolder& folder,
                         const std::vector<std::string>& arguments,
                         const std::string& environment = "LC_ALL=C",
                         const std::string& standardInput = "");

// Runs the converter.
inline CommandResult RunConvert(const TempFolder& folder, const std::vector<std::string>& arguments,
                                const std::string& environment = "LC_ALL=C",
                                const std::string& standardInput = "") {
    return RunProgram(VERNOLAK_CONVERT_PATH, folder, arguments, environment, standardInput);
}

// The system's texts for a missing file and a missing folder, as the
// converter reports them.
std::string MissingFileReason();
std::string MissingFolderReason();

}  // namespace vernolak::testing
