// Runs vernolak-convert (or another program) as a separate process and
// captures what it prints. One source file per system starts the process.
#pragma once

#include <string>
#include <vector>

#include "../engine/test_files.h"

namespace vernolak::testing {

struct CommandResult {
    int exitStatus;
    std::string out;
    std::string err;
};

// Runs program with arguments (UTF-8) in folder, with environment
// assignments separated by blanks (such as "LC_ALL=C") added to the test's
// own environment.
CommandResult RunProgram(const std::string& program, const TempFolder& folder,
                         const std::vector<std::string>& arguments,
                         const std::string& environment = "LC_ALL=C");

// Runs the converter.
inline CommandResult RunConvert(const TempFolder& folder, const std::vector<std::string>& arguments,
                                const std::string& environment = "LC_ALL=C") {
    return RunProgram(VERNOLAK_CONVERT_PATH, folder, arguments, environment);
}

// The system's texts for a missing file and a missing folder, as the
// converter reports them.
std::string MissingFileReason();
std::string MissingFolderReason();

}  // namespace vernolak::testing
