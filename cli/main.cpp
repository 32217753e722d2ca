// vernolak-convert: converts DXF drawings to CSV files of their polyline
// vertices from the command line, each exactly as the window would, several
// at once.
#include <algorithm>
#include <cstdio>
#include <string>
#include <vector>

#include "cli/arguments.h"
#include "cli/batch.h"
#include "cli/command_line.h"
#include "cli/interrupt.h"
#include "cli/messages.h"
#include "engine/numbers/extended.h"

#ifndef VERNOLAK_VERSION
// Used when the build does not define VERNOLAK_VERSION, so --version still prints a word in its
// place.
#define VERNOLAK_VERSION "unknown"
#endif

namespace {

using vernolak::Print;
using namespace vernolak::cli;

// Prints the message after the program's name, then the full usage in the user's language, on
// standard error; 2 is the usage-error status in every language.
int ReportUsageError(Language language, const std::string& message) {
    Print(stderr, "vernolak-convert: %s\n%s", message.c_str(),
          std::string(TextOf(language, Text::Usage)).c_str());
    return 2;
}

}  // namespace

int main(int argc, char** argv) {
    vernolak::CommandLine commandLine(argc, argv);
    const Language language = vernolak::UserLanguage();
    Arguments arguments;
    std::string error;
    switch (ParseArguments(commandLine.argc(), commandLine.argv(), language, arguments, error)) {
        case ParseResult::Help:
            Print(stdout, "%s\n%s", std::string(TextOf(language, Text::Usage)).c_str(),
                  std::string(TextOf(language, Text::Help)).c_str());
            return 0;
        case ParseResult::Version:
            // kExtendedArithmetic is printed by its size and data with %.*s, so it needs no
            // terminating null.
            Print(stdout, "vernolak-convert %s (extended arithmetic: %.*s)\n", VERNOLAK_VERSION,
                  static_cast<int>(vernolak::kExtendedArithmetic.size()),
                  vernolak::kExtendedArithmetic.data());
            return 0;
        case ParseResult::UsageError:
            return ReportUsageError(language, error);
        case ParseResult::Run:
            break;
    }
    std::vector<Conversion> conversions;
    if (!PlanConversions(arguments, vernolak::ExpandInputPatterns(arguments.inputs), language,
                         conversions, error)) {
        return ReportUsageError(language, error);
    }
    unsigned jobs = arguments.jobs != 0 ? arguments.jobs : vernolak::UsableProcessorCount();
    // Never fewer than 1 nor more than the drawings: with 16 processors and 3 INPUTs, 3 jobs run.
    jobs = std::clamp<unsigned>(jobs, 1, static_cast<unsigned>(conversions.size()));
    const int status = RunConversions(conversions, arguments, jobs, language);
    // Standard output is flushed first: after SIGTERM or SIGHUP on POSIX, EndAsTheStopAsks raises
    // that signal with its default action, which ends the process without stdio's flush at exit.
    // Otherwise it returns, and main returns status.
    if (status == kInterruptedExitStatus) {
        // Never waits for a reader that has stalled.
        vernolak::Flush(stdout);
        EndAsTheStopAsks();
    }
    return status;
}
