#include "cli/arguments.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <string_view>

#include "engine/coordinate_parse.h"
#include "engine/extended.h"
#include "engine/platform_files.h"
#include "paths/path_names.h"

namespace vernolak::cli {
namespace {

// A whole decimal number from 1 to most; 0 when the text is none.
std::size_t PositiveNumber(std::string_view text, std::size_t most) {
    std::size_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size() || value == 0 || value > most) {
        return 0;
    }
    return value;
}

// A tolerance: a number above 0, written as the drawing's coordinates are
// (read by the same parse, whatever the locale); 0 when the text is none.
double Tolerance(std::string_view text) {
    if (text.empty() || text.find('\0') != std::string_view::npos) return 0.0;
    const ExtendedArithmeticScope arithmetic;
    const ParsedCoordinate parsed = ParseCoordinate(text);
    if (parsed.outcome != CoordinateOutcome::Value || !(parsed.value > 0.0) ||
        !std::isfinite(parsed.value)) {
        return 0.0;
    }
    return parsed.value;
}

// A whole decimal number from 1 to the largest 64-bit count; 0 when none.
std::uint64_t RowCount(std::string_view text) {
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

// The value of an option given as NAME VALUE, as --name=VALUE for a long
// name, or as -nVALUE for a short one.
bool TakeValue(std::string_view argument, std::string_view name, int argc, char** argv, int& i,
               std::string_view& value, bool& missing) {
    if (argument == name) {
        if (i + 1 == argc) {
            missing = true;
            return true;
        }
        value = argv[++i];
        return true;
    }
    if (argument.size() <= name.size() || !argument.starts_with(name)) return false;
    if (!name.starts_with("--")) {
        value = argument.substr(name.size());
        return true;
    }
    if (argument[name.size()] != '=') return false;
    value = argument.substr(name.size() + 1);
    return true;
}

}  // namespace

ParseResult ParseArguments(int argc, char** argv, Language language, Arguments& arguments,
                           std::string& error) {
    const auto usageError = [&](Text key, std::initializer_list<std::string_view> values = {}) {
        error = Format(language, key, values);
        return ParseResult::UsageError;
    };
    arguments.options.decimalSeparator = DefaultDecimalSeparator();
    arguments.options.outputBlockSize = kDefaultBlockSize;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        std::string_view value;
        bool missing = false;
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            if (argument.empty()) return usageError(Text::EmptyInput);
            arguments.inputs.emplace_back(argument);
        } else if (argument == "--") {
            optionsEnded = true;
        } else if (argument == "--help" || argument == "-h") {
            return ParseResult::Help;
        } else if (argument == "--version") {
            return ParseResult::Version;
        } else if (argument == "-v" || argument == "--verbose") {
            arguments.verbose = true;
        } else if (argument == "-q" || argument == "--quiet") {
            arguments.quiet = true;
        } else if (argument == "-o") {
            if (i + 1 == argc) return usageError(Text::OptionNeedsValue, {"-o"});
            arguments.outputBase = argv[++i];
            if (arguments.outputBase.empty()) return usageError(Text::EmptyOutputBase);
            arguments.hasOutputBase = true;
        } else if (TakeValue(argument, "--output-dir", argc, argv, i, value, missing)) {
            if (missing) return usageError(Text::OptionNeedsValue, {"--output-dir"});
            if (value.empty()) return usageError(Text::EmptyOutputDir);
            arguments.outputDir = value;
            arguments.hasOutputDir = true;
        } else if (TakeValue(argument, "-j", argc, argv, i, value, missing) ||
                   TakeValue(argument, "--jobs", argc, argv, i, value, missing)) {
            if (missing) return usageError(Text::OptionNeedsValue, {argument});
            arguments.jobs = static_cast<unsigned>(PositiveNumber(value, kMostJobs));
            if (arguments.jobs == 0) {
                return usageError(Text::JobsValue, {std::to_string(kMostJobs)});
            }
        } else if (TakeValue(argument, "--block-size", argc, argv, i, value, missing)) {
            if (missing) return usageError(Text::OptionNeedsValue, {"--block-size"});
            const std::size_t size = PositiveNumber(value, kLargestBlockSize);
            if (size == 0 || size % kBlockUnit != 0) {
                return usageError(Text::BlockSizeValue, {std::to_string(kLargestBlockSize)});
            }
            arguments.options.outputBlockSize = size;
        } else if (argument.starts_with("--decimal-separator=")) {
            value = argument.substr(std::string_view("--decimal-separator=").size());
            if (value.size() != 1) return usageError(Text::DecimalSeparatorOneByte);
            arguments.options.decimalSeparator = value[0];
        } else if (argument == "--line-ends=legacy") {
            arguments.options.lineEnds = LineEnds::Legacy;
        } else if (argument == "--line-ends=any") {
            arguments.options.lineEnds = LineEnds::Any;
        } else if (argument.starts_with("--line-ends")) {
            return usageError(Text::LineEndsValue);
        } else if (argument == "--lwpolyline") {
            arguments.options.lightweightPolylines = true;
        } else if (argument == "--blocks") {
            arguments.options.blocks = true;
        } else if (argument == "--world") {
            arguments.options.world = true;
        } else if (TakeValue(argument, "--arcs", argc, argv, i, value, missing)) {
            if (missing) return usageError(Text::OptionNeedsValue, {"--arcs"});
            arguments.options.arcTolerance = Tolerance(value);
            if (arguments.options.arcTolerance == 0.0) {
                return usageError(Text::ToleranceValue, {"--arcs"});
            }
        } else if (TakeValue(argument, "--splines", argc, argv, i, value, missing)) {
            if (missing) return usageError(Text::OptionNeedsValue, {"--splines"});
            arguments.options.splineTolerance = Tolerance(value);
            if (arguments.options.splineTolerance == 0.0) {
                return usageError(Text::ToleranceValue, {"--splines"});
            }
        } else if (TakeValue(argument, "--max-rows", argc, argv, i, value, missing)) {
            if (missing) return usageError(Text::OptionNeedsValue, {"--max-rows"});
            arguments.options.maxRows = RowCount(value);
            if (arguments.options.maxRows == 0) return usageError(Text::MaxRowsValue);
        } else {
            return usageError(Text::UnknownOption, {argument});
        }
    }
    if (arguments.inputs.empty()) return usageError(Text::NoInput);
    if (arguments.hasOutputBase && arguments.hasOutputDir)
        return usageError(Text::OutputBaseAndDir);
    if (arguments.hasOutputBase && arguments.inputs.size() != 1) {
        return usageError(Text::OutputBaseOneInput);
    }
    return ParseResult::Run;
}

bool PlanConversions(const Arguments& arguments, const std::vector<InputFile>& inputs,
                     Language language, std::vector<Conversion>& conversions, std::string& error) {
    if (arguments.hasOutputBase && inputs.size() != 1) {
        error = Format(language, Text::OutputBaseOneInput, {});
        return false;
    }
    conversions.clear();
    bool standardInputTaken = false;
    std::map<std::string, std::size_t> csvFiles;  // comparable path -> conversion
    for (const InputFile& input : inputs) {
        Conversion conversion;
        conversion.input = input.path;
        conversion.noMatch = input.noMatch;
        conversion.fromStandardInput = input.path == kStandardStream && !input.noMatch;
        conversion.inputName = conversion.fromStandardInput
                                   ? std::string(TextOf(language, Text::StandardInputName))
                                   : input.path;
        if (conversion.fromStandardInput) {
            if (standardInputTaken) {
                error = Format(language, Text::StandardInputTwice, {});
                return false;
            }
            standardInputTaken = true;
        }
        if (arguments.hasOutputBase) {
            conversion.csvBase = arguments.outputBase;
        } else if (conversion.fromStandardInput) {
            if (arguments.hasOutputDir) {
                error = Format(language, Text::StandardInputInOutputDir, {});
                return false;
            }
            conversion.csvBase = std::string(kStandardStream);
        } else if (arguments.hasOutputDir) {
            const PathRules rules = NativePathRules();
            std::string folder = arguments.outputDir;
            if (rules.separators.find(folder.back()) == std::string_view::npos) folder += '/';
            conversion.csvBase =
                folder + RemoveExtension(ExtractNamePart(input.path, rules), rules);
        } else {
            conversion.csvBase = RemoveExtension(input.path);
        }
        conversion.toStandardOutput = conversion.csvBase == kStandardStream &&
                                      (arguments.hasOutputBase || conversion.fromStandardInput);
        if (!conversion.toStandardOutput && !conversion.noMatch) {
            const std::string csvPath = conversion.csvBase + ".csv";
            const auto [known, added] =
                csvFiles.emplace(ComparablePath(csvPath), conversions.size());
            if (!added) {
                error =
                    Format(language, Text::SameOutput,
                           {conversions[known->second].inputName, conversion.inputName, csvPath});
                return false;
            }
        }
        conversions.push_back(std::move(conversion));
    }
    return true;
}

}  // namespace vernolak::cli
