/*
 * Turns the command line into an Arguments record, and then into a list of conversions that each
 * pair a drawing with the CSV base it writes. ParseArguments walks argv once and looks up each
 * dash argument in kOptions through FindOption. It hands the option's value to that option's
 * handler, which checks it, stores it in the shared Arguments, and either lets the walk go on or
 * stops it with a Parsing::Refuse message. Checks that depend on several options run only after
 * the whole line is read. PlanConversions runs later on the expanded InputFile list, places each
 * CSV, and refuses two readers of standard input or two writers of one CSV file.
 */
#include "cli/arguments.h"

#include <charconv>
#include <cmath>
#include <cstdint>
#include <map>
#include <optional>
#include <string_view>

#include "engine/files/platform_files.h"
#include "engine/numbers/coordinate_parse.h"
#include "engine/numbers/extended.h"
#include "engine/text/code_pages.h"
#include "paths/path_names.h"

namespace vernolak::cli {
namespace {

// A whole decimal number from 1 to most; 0 when the text is none.
std::size_t PositiveNumber(std::string_view text, std::size_t most) {
    // from_chars reads only digits, so a leading '+', a space or a trailing unit such as "4k"
    // leaves error set or end short, and an overflow gives result_out_of_range. All of these,
    // along with 0 and anything above most, collapse to 0. For example, "2000" with most 1024
    // returns 0, and "8" returns 8.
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
    // Empty text, or text holding a NUL byte, is refused without parsing.
    if (text.empty() || text.find('\0') != std::string_view::npos) return 0.0;
    const ExtendedArithmeticScope arithmetic;
    const ParsedCoordinate parsed = ParseCoordinate(text);
    // !(value > 0.0) rejects zero, negatives and NaN in one test, since every comparison with NaN
    // is false. isfinite then drops infinities, so "0", "-1" and an infinite value all give 0,
    // which callers read as a refusal.
    if (parsed.outcome != CoordinateOutcome::Value || !(parsed.value > 0.0) ||
        !std::isfinite(parsed.value)) {
        return 0.0;
    }
    return parsed.value;
}

// A whole decimal number from 1 to the largest 64-bit count; 0 when none.
std::uint64_t RowCount(std::string_view text) {
    // No bound applies beyond the type: text past 18446744073709551615 overflows and returns 0, as
    // does "0" itself, and the caller treats 0 as a refusal.
    std::uint64_t value = 0;
    const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
    if (error != std::errc() || end != text.data() + text.size()) return 0;
    return value;
}

// True when byte can stand between the integer and fraction digits of a
// number that a CSV reader still takes for one field: not a digit, a
// letter, a sign, a space, a quote or a control byte (CR and LF would end
// the row).
bool CanBeDecimalSeparator(char byte) {
    // Compared as unsigned so that bytes above 0x7F are not negative where char is signed.
    const auto value = static_cast<unsigned char>(byte);
    if (value >= 0x80) return true;  // a symbol of the system's code page
    // Space (0x20), every control byte below it and DEL are refused here.
    if (value <= 0x20 || value == 0x7F) return false;
    if ((byte >= '0' && byte <= '9') || (byte >= 'A' && byte <= 'Z') ||
        (byte >= 'a' && byte <= 'z'))
        return false;
    // For example, ',' and '.' pass every test, 'E' and '5' fail the letter and digit test, and
    // '+', '-' and '"' fail this last one.
    return byte != '+' && byte != '-' && byte != '"';
}

// True when an -o value names a folder rather than a file in one: it ends
// with a separator, or its last part is "." or "..".
bool NamesFolder(std::string_view base) {
    // base is never empty here, because the -o handler refuses empty text first, and back() relies
    // on that. For example, "out/" ends in a separator, "out/.." has ".." as its last part, and
    // "out/run" names a file run in out.
    const PathRules rules = NativePathRules();
    if (rules.separators.find(base.back()) != std::string_view::npos) return true;
    const std::string name = ExtractNamePart(base, rules);
    return name == "." || name == "..";
}

// What an option's handler sees: the arguments so far, the option as the
// user spelled it (for messages), and its value when it takes one.
struct Parsing {
    Arguments& arguments;
    Language language;
    std::string& error;
    // Set by FindOption before each handler runs, as the user spelled it: "-o" for -oBASE,
    // "--jobs" for --jobs=4.
    std::string_view name;

    // A usage error with its message; the handler returns it.
    ParseResult Refuse(Text key, std::initializer_list<std::string_view> values = {}) {
        // Format fills key's message with values in order. The caller passes the result straight
        // back, so the walk in ParseArguments stops at the first refused argument.
        error = Format(language, key, values);
        return ParseResult::UsageError;
    }
};

// Applies an option; returns ParseResult::Run to go on with the next
// argument, or what ends the reading (help, version, a usage error).
using Handler = ParseResult (*)(Parsing& parsing, std::string_view value);

// One option of the command line. An option that takes a value takes it as
// the next argument or joined to its name: -o BASE or -oBASE, --jobs N or
// --jobs=N.
struct Option {
    std::string_view shortName;  // "-o", or empty
    std::string_view longName;   // "--output-dir", or empty
    // Decides whether FindOption's joined text or the next argv entry is taken as the value; a
    // flag given a joined value is refused.
    bool takesValue;
    Handler apply;
};

// FindOption searches front to back with exact equality, so no long name may be shortened.
// Handlers that assign overwrite, so for --jobs 2 --jobs 4 the later value, 4, is kept.
constexpr Option kOptions[] = {
    {"-h", "--help", false, [](Parsing&, std::string_view) { return ParseResult::Help; }},
    {"", "--version", false, [](Parsing&, std::string_view) { return ParseResult::Version; }},
    {"-v", "--verbose", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.verbose = true;
         return ParseResult::Run;
     }},
    {"-q", "--quiet", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.quiet = true;
         return ParseResult::Run;
     }},
    {"-o", "", true,
     [](Parsing& parsing, std::string_view value) {
         // Empty text is checked first because NamesFolder reads the value's last byte.
         if (value.empty()) return parsing.Refuse(Text::EmptyOutputBase);
         // -o takes a file base to which ".csv" is added, so a value such as "out/" or ".." is
         // refused.
         if (NamesFolder(value)) return parsing.Refuse(Text::OutputBaseFolder);
         parsing.arguments.outputBase = value;
         // hasOutputBase records that -o was seen. The checks after the walk and PlanConversions
         // read it rather than testing outputBase for emptiness.
         parsing.arguments.hasOutputBase = true;
         return ParseResult::Run;
     }},
    {"", "--output-dir", true,
     [](Parsing& parsing, std::string_view value) {
         if (value.empty()) return parsing.Refuse(Text::EmptyOutputDir);
         parsing.arguments.outputDir = value;
         parsing.arguments.hasOutputDir = true;
         return ParseResult::Run;
     }},
    {"-j", "--jobs", true,
     [](Parsing& parsing, std::string_view value) {
         // PositiveNumber returns 0 for any bad text, so one zero test covers "0", "abc", "-1" and
         // anything above kMostJobs (1024). -j 0 is therefore refused, even though a stored 0
         // means one job per usable processor.
         parsing.arguments.jobs = static_cast<unsigned>(PositiveNumber(value, kMostJobs));
         if (parsing.arguments.jobs == 0) {
             return parsing.Refuse(Text::JobsValue, {parsing.name, std::to_string(kMostJobs)});
         }
         return ParseResult::Run;
     }},
    {"", "--block-size", true,
     [](Parsing& parsing, std::string_view value) {
         const std::size_t size = PositiveNumber(value, kLargestBlockSize);
         // Both the range and the unit must hold. PositiveNumber caps the size at
         // kLargestBlockSize, and size % kBlockUnit keeps whole blocks, so with a 128-byte unit
         // 1024 passes and 1000 (1000 % 128 = 104) is refused.
         if (size == 0 || size % kBlockUnit != 0) {
             return parsing.Refuse(Text::BlockSizeValue, {std::to_string(kLargestBlockSize)});
         }
         parsing.arguments.options.outputBlockSize = size;
         return ParseResult::Run;
     }},
    {"", "--decimal-separator", true,
     [](Parsing& parsing, std::string_view value) {
         // Exactly one byte is allowed: a multi-byte UTF-8 character has size 2 or more and is
         // refused here, while a single byte above 0x7F can pass.
         if (value.size() != 1) return parsing.Refuse(Text::DecimalSeparatorOneByte);
         if (!CanBeDecimalSeparator(value[0])) return parsing.Refuse(Text::DecimalSeparatorValue);
         parsing.arguments.options.decimalSeparator = value[0];
         // Marks an explicit choice; only then does ParseArguments compare the decimal separator
         // with the field separator after the walk.
         parsing.arguments.hasDecimalSeparator = true;
         return ParseResult::Run;
     }},
    {"", "--line-ends", true,
     [](Parsing& parsing, std::string_view value) {
         // Only "legacy" and "any" are accepted, compared exactly, so "Legacy" is refused.
         if (value == "legacy") {
             parsing.arguments.options.lineEnds = LineEnds::Legacy;
         } else if (value == "any") {
             parsing.arguments.options.lineEnds = LineEnds::Any;
         } else {
             return parsing.Refuse(Text::LineEndsValue);
         }
         return ParseResult::Run;
     }},
    {"", "--lwpolyline", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.options.lightweightPolylines = true;
         return ParseResult::Run;
     }},
    {"", "--blocks", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.options.blocks = true;
         return ParseResult::Run;
     }},
    {"", "--world", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.options.world = true;
         return ParseResult::Run;
     }},
    {"", "--arcs", true,
     [](Parsing& parsing, std::string_view value) {
         // The tolerance is stored before it is checked; a refusal stops the walk, so a zero never
         // reaches a run. --splines and --curves follow the same pattern, and parsing.name lets
         // the message name whichever of the three was given.
         parsing.arguments.options.arcTolerance = Tolerance(value);
         if (parsing.arguments.options.arcTolerance == 0.0) {
             return parsing.Refuse(Text::ToleranceValue, {parsing.name});
         }
         return ParseResult::Run;
     }},
    {"", "--splines", true,
     [](Parsing& parsing, std::string_view value) {
         parsing.arguments.options.splineTolerance = Tolerance(value);
         if (parsing.arguments.options.splineTolerance == 0.0) {
             return parsing.Refuse(Text::ToleranceValue, {parsing.name});
         }
         return ParseResult::Run;
     }},
    {"", "--lines", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.options.lines = true;
         return ParseResult::Run;
     }},
    {"", "--points", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.options.points = true;
         return ParseResult::Run;
     }},
    {"", "--texts", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.options.texts = true;
         return ParseResult::Run;
     }},
    {"", "--encoding", true,
     [](Parsing& parsing, std::string_view value) {
         // An unknown name gives a result that tests false, and the refusal lists
         // KnownCodePageNames for the user.
         parsing.arguments.options.encoding = CodePageNamed(value);
         if (!parsing.arguments.options.encoding) {
             return parsing.Refuse(Text::EncodingValue, {KnownCodePageNames()});
         }
         return ParseResult::Run;
     }},
    {"", "--curves", true,
     [](Parsing& parsing, std::string_view value) {
         parsing.arguments.options.curveTolerance = Tolerance(value);
         if (parsing.arguments.options.curveTolerance == 0.0) {
             return parsing.Refuse(Text::ToleranceValue, {parsing.name});
         }
         return ParseResult::Run;
     }},
    {"", "--inserts", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.options.inserts = true;
         return ParseResult::Run;
     }},
    {"", "--max-rows", true,
     [](Parsing& parsing, std::string_view value) {
         // RowCount returns 0 for "0" and for bad or overflowing text alike, so each of these gets
         // the same refusal.
         parsing.arguments.options.maxRows = RowCount(value);
         if (parsing.arguments.options.maxRows == 0) return parsing.Refuse(Text::MaxRowsValue);
         return ParseResult::Run;
     }},
    {"", "--columns", true,
     [](Parsing& parsing, std::string_view value) {
         std::string offending;
         // ParseColumnList fills columns and attributeTags; when it reports a problem, it puts the
         // offending entry in offending for the message.
         switch (ParseColumnList(value, parsing.arguments.options.columns,
                                 parsing.arguments.options.attributeTags, offending)) {
             case ColumnListFault::None:
                 return ParseResult::Run;
             case ColumnListFault::Unknown:
                 return parsing.Refuse(Text::ColumnsUnknown, {offending});
             case ColumnListFault::Repeated:
                 return parsing.Refuse(Text::ColumnsRepeated, {offending});
             case ColumnListFault::EmptyAttributeTag:
                 return parsing.Refuse(Text::ColumnsEmptyAttributeTag, {offending});
             // NoRowColumn breaks out of the switch to reach the refusal after it, as would any
             // value not handled above.
             case ColumnListFault::NoRowColumn:
                 break;
         }
         return parsing.Refuse(Text::ColumnsNoRowColumn);
     }},
    {"", "--field-separator", true,
     [](Parsing& parsing, std::string_view value) {
         char& separator = parsing.arguments.options.fieldSeparator;
         // Only ",", ";" and the word "tab", which stands for '\t', are accepted.
         if (value == "," || value == ";") {
             separator = value[0];
         } else if (value == "tab") {
             separator = '\t';
         } else {
             return parsing.Refuse(Text::FieldSeparatorValue);
         }
         return ParseResult::Run;
     }},
    {"", "--no-separator-rows", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.options.separatorRows = false;
         return ParseResult::Run;
     }},
    {"", "--bom", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.options.byteOrderMark = true;
         return ParseResult::Run;
     }},
    {"", "--layers", true,
     [](Parsing& parsing, std::string_view value) {
         // The split result replaces any earlier --layers list rather than adding to it, and a
         // value that yields no pattern is refused.
         parsing.arguments.options.layers = SplitLayerPatterns(value);
         if (parsing.arguments.options.layers.empty()) {
             return parsing.Refuse(Text::LayerPatternsEmpty, {parsing.name});
         }
         return ParseResult::Run;
     }},
    {"", "--exclude-layers", true,
     [](Parsing& parsing, std::string_view value) {
         parsing.arguments.options.excludedLayers = SplitLayerPatterns(value);
         if (parsing.arguments.options.excludedLayers.empty()) {
             return parsing.Refuse(Text::LayerPatternsEmpty, {parsing.name});
         }
         return ParseResult::Run;
     }},
    {"", "--space", true,
     [](Parsing& parsing, std::string_view value) {
         if (value == "model") {
             parsing.arguments.options.space = SpaceFilter::Model;
         } else if (value == "paper") {
             parsing.arguments.options.space = SpaceFilter::Paper;
         } else {
             return parsing.Refuse(Text::SpaceValue);
         }
         return ParseResult::Run;
     }},
    {"", "--list-layers", false,
     [](Parsing& parsing, std::string_view) {
         parsing.arguments.options.listLayers = true;
         return ParseResult::Run;
     }},
};

// The option that argument names, with its joined value if any: --name or
// --name=VALUE for a long name, -n or -nVALUE for a short one.
const Option* FindOption(std::string_view argument, std::string_view& name,
                         std::optional<std::string_view>& joinedValue) {
    // In the long form the name ends at the first '=', so "--jobs=4" yields "--jobs" with joined
    // "4", and "--jobs=" yields an empty joined value that the handler then refuses.
    if (argument.starts_with("--")) {
        const std::size_t equals = argument.find('=');
        // With no '=', substr(0, npos) is the whole argument.
        name = argument.substr(0, equals);
        if (equals != std::string_view::npos) joinedValue = argument.substr(equals + 1);
        for (const Option& option : kOptions) {
            if (!option.longName.empty() && option.longName == name) return &option;
        }
        return nullptr;
    }
    // In the short form the name is always the first two bytes, so "-oout" looks up "-o" with
    // joined "out". A lone "-" never reaches here, because ParseArguments takes it as an input.
    name = argument.substr(0, 2);
    for (const Option& option : kOptions) {
        if (option.shortName.empty() || option.shortName != name) continue;
        if (argument.size() > 2) {
            // -vq and the like: flags are not grouped.
            if (!option.takesValue) return nullptr;
            // The joined text is taken as it stands, so "-o=x" sets the base to "=x".
            joinedValue = argument.substr(2);
        }
        return &option;
    }
    return nullptr;
}

}  // namespace

ParseResult ParseArguments(int argc, char** argv, Language language, Arguments& arguments,
                           std::string& error) {
    // name starts empty and is set by FindOption before any handler runs.
    Parsing parsing{arguments, language, error, {}};
    // Defaults are set before the walk so that options can override them; the decimal separator's
    // default comes from DefaultDecimalSeparator.
    arguments.options.decimalSeparator = DefaultDecimalSeparator();
    arguments.options.outputBlockSize = kDefaultBlockSize;
    bool optionsEnded = false;
    for (int i = 1; i < argc; ++i) {
        const std::string_view argument = argv[i];
        // An input is anything not starting with '-', a lone "-" (standard input), or anything
        // after "--". An empty argument is refused even after "--".
        if (optionsEnded || argument.empty() || argument[0] != '-' || argument == "-") {
            if (argument.empty()) return parsing.Refuse(Text::EmptyInput);
            arguments.inputs.emplace_back(argument);
            continue;
        }
        // The first "--" is consumed rather than kept; a second "--" after it takes the branch
        // above and becomes an input.
        if (argument == "--") {
            optionsEnded = true;
            continue;
        }
        std::optional<std::string_view> value;
        const Option* option = FindOption(argument, parsing.name, value);
        if (option == nullptr) return parsing.Refuse(Text::UnknownOption, {argument});
        // For example, "--verbose=yes" is refused here, and so is "--verbose=".
        if (!option->takesValue && value) {
            return parsing.Refuse(Text::OptionTakesNoValue, {parsing.name});
        }
        if (option->takesValue && !value) {
            // A value option in last place has nothing to take. Otherwise the next argument is
            // taken whole, even if it starts with '-', so "-o -x" sets the base to "-x".
            if (i + 1 == argc) return parsing.Refuse(Text::OptionNeedsValue, {parsing.name});
            value = argv[++i];
        }
        // Flags get an empty view, while value options always hold a value by this point.
        const ParseResult result = option->apply(parsing, value.value_or(std::string_view()));
        if (result != ParseResult::Run) return result;
    }
    // Checked only after the walk; help and version return earlier, so "--help" alone needs no
    // input.
    if (arguments.inputs.empty()) return parsing.Refuse(Text::NoInput);
    // Compared only when --decimal-separator was given, so "--field-separator ;
    // --decimal-separator ;" is refused. A tab is named "tab" in the message, and the one-byte
    // view points at the local separator, which lives until Format returns.
    if (arguments.hasDecimalSeparator &&
        arguments.options.fieldSeparator == arguments.options.decimalSeparator) {
        const char separator = arguments.options.fieldSeparator;
        return parsing.Refuse(
            Text::FieldSeparatorIsDecimal,
            {separator == '\t' ? std::string_view("tab") : std::string_view(&separator, 1)});
    }
    // These checks see the whole line, so option order does not matter: "-o a --output-dir b" and
    // "--output-dir b -o a" are both refused.
    if (arguments.hasOutputBase && arguments.hasOutputDir) {
        return parsing.Refuse(Text::OutputBaseAndDir);
    }
    // A single -o base for several inputs would send every CSV to the same file.
    if (arguments.hasOutputBase && arguments.inputs.size() != 1) {
        return parsing.Refuse(Text::OutputBaseOneInput);
    }
    return ParseResult::Run;
}

bool PlanConversions(const Arguments& arguments, const std::vector<InputFile>& inputs,
                     Language language, std::vector<Conversion>& conversions, std::string& error) {
    // Checked again against the list given here, since PlanConversions reads inputs, not
    // arguments.inputs.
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
        // A "-" whose pattern matched nothing is not standard input; it keeps its noMatch error
        // and is later reported as a failure.
        conversion.fromStandardInput = input.path == kStandardStream && !input.noMatch;
        // Messages name standard input with a translated text rather than "-".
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
        // The CSV base is chosen in this order: -o first; then standard input, which may not be
        // combined with --output-dir and otherwise writes to standard output; then --output-dir;
        // then the input's own path without its extension.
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
            // folder is non-empty because the handler refused empty text, and '/' is added only
            // when it does not already end in a separator. For example, --output-dir out with
            // "maps/site.dxf" gives "out/site", and without the option the same input gives
            // "maps/site".
            if (rules.separators.find(folder.back()) == std::string_view::npos) folder += '/';
            conversion.csvBase =
                folder + RemoveExtension(ExtractNamePart(input.path, rules), rules);
        } else {
            conversion.csvBase = RemoveExtension(input.path);
        }
        // "-" means standard output only when it came from "-o -" or from standard input;
        // otherwise a "-" base is treated as the file "-.csv".
        conversion.toStandardOutput = conversion.csvBase == kStandardStream &&
                                      (arguments.hasOutputBase || conversion.fromStandardInput);
        // Writers to standard output and inputs that matched nothing make no file, so they take no
        // part in the duplicate check.
        if (!conversion.toStandardOutput && !conversion.noMatch) {
            const std::string csvPath = conversion.csvBase + ".csv";
            // The file itself as the system finds it (symbolic links, "..",
            // hard links, letter case where it is folded); the text where
            // the system cannot tell (a folder that does not exist).
            const std::string identity = OutputFileIdentity(csvPath);
            // Keys built from text carry a "path " prefix. emplace refuses a second entry with the
            // same key, and the stored index lets the message name the earlier drawing, as when
            // "a.dxf" and "./a.dxf" would both write a.csv.
            const auto [known, added] =
                csvFiles.emplace(identity.empty() ? "path " + ComparablePath(csvPath) : identity,
                                 conversions.size());
            if (!added) {
                error =
                    Format(language, Text::SameOutput,
                           {conversions[known->second].inputName, conversion.inputName, csvPath});
                return false;
            }
        }
        // Pushed only after the check, so known->second always indexes an earlier, already stored
        // conversion.
        conversions.push_back(std::move(conversion));
    }
    return true;
}

}  // namespace vernolak::cli
