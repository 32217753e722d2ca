// The converter's command line: its options, and the conversions they ask
// for, each with its drawing and its CSV file.
#pragma once

#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "cli/command_line.h"
#include "cli/messages.h"
#include "engine/conversion_run.h"

namespace vernolak::cli {

// --block-size takes whole multiples of the engine's block unit up to its
// largest block; the CSV is passed to the file in the engine's large blocks
// unless the option says otherwise: whole 128-byte blocks still, in few
// system calls.
inline constexpr std::size_t kBlockUnit = kOutputBlockUnit;
inline constexpr std::size_t kDefaultBlockSize = kLargeOutputBlockSize;
inline constexpr std::size_t kLargestBlockSize = kLargestOutputBlockSize;
inline constexpr unsigned kMostJobs = 1024;

struct Arguments {
    ConversionOptions options;
    std::string outputBase;  // -o
    bool hasOutputBase = false;
    std::string outputDir;  // --output-dir
    bool hasOutputDir = false;
    unsigned jobs = 0;  // -j; 0: one per usable processor
    bool verbose = false;
    bool quiet = false;
    bool hasDecimalSeparator = false;  // --decimal-separator given
    std::vector<std::string> inputs;
};

enum class ParseResult { Run, Help, Version, UsageError };

// Reads the options; on a usage error, error holds the message.
ParseResult ParseArguments(int argc, char** argv, Language language, Arguments& arguments,
                           std::string& error);

// The text that names standard input or output on the command line.
inline constexpr std::string_view kStandardStream = "-";

// One conversion to run.
struct Conversion {
    std::string input;      // the drawing as given, or "-"
    std::string inputName;  // how messages name it
    std::string csvBase;    // the CSV file without ".csv"; "-" for standard output
    bool fromStandardInput = false;
    bool toStandardOutput = false;
    std::error_code noMatch;  // an INPUT pattern that named no drawing
};

// The conversions of the expanded inputs, each with its CSV file. Returns
// false with the message in error when two of them would read standard
// input or write the same CSV file, which no run could do right.
bool PlanConversions(const Arguments& arguments, const std::vector<InputFile>& inputs,
                     Language language, std::vector<Conversion>& conversions, std::string& error);

}  // namespace vernolak::cli
