// vernolak-convert: converts DXF drawings to CSV files of their polyline
// vertices from the command line, each exactly as the window would.
#include <cstdio>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/interrupt.h"
#include "engine/conversion_run.h"
#include "engine/extended.h"
#include "engine/platform_files.h"
#include "paths/path_names.h"

#ifndef VERNOLAK_VERSION
#define VERNOLAK_VERSION "unknown"
#endif

namespace {

constexpr std::string_view kProgram = "vernolak-convert";
constexpr char kUsage[] =
    "usage: vernolak-convert [--decimal-separator=C] [--line-ends=legacy|any] [--lwpolyline] "
    "[-o BASE] [-v] INPUT...\n";
constexpr char kHelp[] =
    "Writes the vertices of the old-style polylines (POLYLINE, VERTEX, SEQEND) of\n"
    "each ASCII DXF drawing INPUT to a CSV file: INPUT without its extension,\n"
    "followed by .csv.\n"
    "\n"
    "  --decimal-separator=C  write C (one byte) between integer and fraction\n"
    "                         digits; default: the locale's decimal symbol\n"
    "  --line-ends=legacy     CR LF and a lone CR end a line (default)\n"
    "  --line-ends=any        a lone LF ends a line too\n"
    "  --lwpolyline           also convert lightweight polylines (LWPOLYLINE, the\n"
    "                         form of DXF R2000 and later): a row per vertex from\n"
    "                         its groups 10 and 20, with the elevation (group 38)\n"
    "                         as Z, the first vertex again when group 70 is odd,\n"
    "                         then a separator row; bulges, widths and the\n"
    "                         extrusion direction are ignored, as for the vertices\n"
    "                         of old-style polylines. Without it a lightweight\n"
    "                         polyline gives no row, as in the window\n"
    "  -o BASE                write BASE.csv (one INPUT only)\n"
    "  -v, --verbose          print the output path, rows and polylines of each file\n"
    "                         (lightweight ones apart with --lwpolyline)\n"
    "  --help                 print this help\n"
    "  --version              print the version\n"
    "\n"
    "Exit status: 0 when every INPUT converted, 1 when any failed, 2 on a usage error.\n";

struct Arguments {
    vernolak::ConversionOptions options;
    std::string outputBase;
    bool hasOutputBase = false;
    bool verbose = false;
    std::vector<std::string> inputs;
};

enum class ParseResult { Run, Help, Version, UsageError };

ParseResult UsageError(const std::string& message) {
    vernolak::Print(stderr, "%s: %s\n%s", kProgram.data(), message.c_str(), kUsage);
    return ParseResult::UsageError;
}

ParseResult ParseArguments(int argc, char** argv, Arguments& arguments) {
    arguments.options.decimalSeparator = vernolak::DefaultDecimalSeparator();
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            arguments.inputs.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return ParseResult::Help;
        } else if (argument == "--version") {
            return ParseResult::Version;
        } else if (argument == "-v" || argument == "--verbose") {
            arguments.verbose = true;
        } else if (argument == "-o") {
            if (i + 1 == argc) return UsageError("-o needs a BASE path");
            arguments.outputBase = argv[++i];
            arguments.hasOutputBase = true;
        } else if (argument.starts_with("--decimal-separator=")) {
            const std::string_view value =
                argument.substr(std::string_view("--decimal-separator=").size());
            if (value.size() != 1) return UsageError("--decimal-separator takes one byte");
            arguments.options.decimalSeparator = value[0];
        } else if (argument == "--line-ends=legacy") {
            arguments.options.lineEnds = vernolak::LineEnds::Legacy;
        } else if (argument == "--line-ends=any") {
            arguments.options.lineEnds = vernolak::LineEnds::Any;
        } else if (argument == "--lwpolyline") {
            arguments.options.lightweightPolylines = true;
        } else if (argument.starts_with("--line-ends=")) {
            return UsageError("--line-ends takes legacy or any");
        } else {
            return UsageError("unknown option " + std::string(argument));
        }
    }
    if (arguments.inputs.empty()) return UsageError("no INPUT given");
    if (arguments.hasOutputBase && arguments.inputs.size() != 1) {
        return UsageError("-o takes one INPUT only");
    }
    return ParseResult::Run;
}

// Converts one drawing; reports a failure on stderr and returns false.
bool ConvertOne(const std::string& input, const Arguments& arguments) {
    const std::string base =
        arguments.hasOutputBase ? arguments.outputBase : vernolak::RemoveExtension(input);
    const vernolak::ConversionReport report =
        vernolak::ConvertDxfToCsvWithReport(input, base, arguments.options);
    if (report.lineFeedInsideLine) {
        vernolak::Print(stderr,
                        "%s: warning: %s: its lines end with LF alone, which the legacy reading "
                        "takes for one line; --line-ends=any reads them\n",
                        kProgram.data(), input.c_str());
    }
    if (report.failedStep == vernolak::ConversionStep::Cancelled) {
        vernolak::Print(stderr, "%s: interrupted: %s not converted, %s.csv removed\n",
                        kProgram.data(), input.c_str(), base.c_str());
        return false;
    }
    if (!report.succeeded) {
        std::string reason;
        if (report.error) reason = ": " + report.error.message();
        vernolak::Print(stderr, "%s: %s: %s %s%s\n", kProgram.data(), input.c_str(),
                        vernolak::DescribeStep(report.failedStep), report.failedPath.c_str(),
                        reason.c_str());
        return false;
    }
    if (arguments.verbose) {
        vernolak::Print(stdout, "%s.csv: %llu rows, %llu polylines", base.c_str(),
                        static_cast<unsigned long long>(report.rows),
                        static_cast<unsigned long long>(report.polylines));
        if (arguments.options.lightweightPolylines) {
            vernolak::Print(stdout, ", %llu lightweight polylines",
                            static_cast<unsigned long long>(report.lightweightPolylines));
        }
        vernolak::Print(stdout, "\n");
    }
    return true;
}

// Reports an INPUT pattern that matched no drawing as a drawing that cannot
// be opened.
bool ReportNoMatch(const vernolak::InputFile& input) {
    vernolak::Print(stderr, "%s: %s: %s %s: %s\n", kProgram.data(), input.path.c_str(),
                    vernolak::DescribeStep(vernolak::ConversionStep::OpenInput), input.path.c_str(),
                    input.noMatch.message().c_str());
    return false;
}

}  // namespace

int main(int argc, char** argv) {
    vernolak::CommandLine commandLine(argc, argv);
    Arguments arguments;
    switch (ParseArguments(commandLine.argc(), commandLine.argv(), arguments)) {
        case ParseResult::Help:
            vernolak::Print(stdout, "%s%s", kUsage, kHelp);
            return 0;
        case ParseResult::Version:
            vernolak::Print(stdout, "%s %s (extended arithmetic: %.*s)\n", kProgram.data(),
                            VERNOLAK_VERSION,
                            static_cast<int>(vernolak::kExtendedArithmetic.size()),
                            vernolak::kExtendedArithmetic.data());
            return 0;
        case ParseResult::UsageError:
            return 2;
        case ParseResult::Run:
            break;
    }
    const std::vector<vernolak::InputFile> inputs = vernolak::ExpandInputPatterns(arguments.inputs);
    if (arguments.hasOutputBase && inputs.size() != 1) {
        UsageError("-o takes one INPUT only");
        return 2;
    }
    // Ctrl+C stops the conversion under way; its CSV file is removed and
    // the inputs after it are left alone.
    const std::atomic<bool>& interrupted = vernolak::cli::WatchInterrupts();
    arguments.options.cancelRequested = &interrupted;
    bool allConverted = true;
    for (const vernolak::InputFile& input : inputs) {
        const bool converted =
            input.noMatch ? ReportNoMatch(input) : ConvertOne(input.path, arguments);
        allConverted = converted && allConverted;
        if (interrupted.load()) {
            if (converted) {
                vernolak::Print(stderr, "%s: interrupted after %s was converted\n", kProgram.data(),
                                input.path.c_str());
            }
            return vernolak::cli::kInterruptedExitStatus;
        }
    }
    return allConverted ? 0 : 1;
}
