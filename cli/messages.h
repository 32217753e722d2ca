// Every text that the converter prints, in English and in Japanese, looked up
// by key. Option names, file names and numbers are arguments of the texts
// and stay the same in both languages, so that scripts reading the output
// keep working; the exit statuses are the contract.
#pragma once

#include <cstddef>
#include <initializer_list>
#include <string>
#include <string_view>

namespace vernolak::cli {

enum class Language { English, Japanese };

enum class Text {
    Usage,
    Help,
    StandardInputName,
    // Usage errors.
    OptionNeedsValue,
    OptionTakesNoValue,
    DecimalSeparatorOneByte,
    DecimalSeparatorValue,
    LineEndsValue,
    JobsValue,
    BlockSizeValue,
    ToleranceValue,
    MaxRowsValue,
    ColumnsUnknown,
    ColumnsRepeated,
    ColumnsNoRowColumn,
    ColumnsEmptyAttributeTag,
    FieldSeparatorValue,
    FieldSeparatorIsDecimal,
    LayerPatternsEmpty,
    SpaceValue,
    EncodingValue,
    UnknownOption,
    NoInput,
    EmptyInput,
    EmptyOutputBase,
    OutputBaseFolder,
    EmptyOutputDir,
    OutputBaseOneInput,
    OutputBaseAndDir,
    StandardInputTwice,
    StandardInputInOutputDir,
    SameOutput,
    // A conversion that failed: the line and the failed step.
    FailureLine,
    StepOpenInput,
    StepSameFile,
    StepCreateOutput,
    StepReadInput,
    StepWriteOutput,
    StepCloseOutput,
    StepCloseInput,
    StepOutOfMemory,
    StepCancelled,
    RowLimitLine,
    StandardOutputIncomplete,
    // Warnings about a drawing that converted.
    WarningLineFeed,
    WarningBinaryDxf,
    WarningDwgFile,
    WarningNoEntities,
    WarningLightweightSkipped,
    WarningBlockReferencesSkipped,
    WarningSplinesSkipped,
    WarningMissingBlocks,
    WarningSelfContainingBlocks,
    WarningNestingTooDeep,
    MoreBlockNames,  // after the names a block warning lists: how many more it left out
    WarningFitPointSplines,
    WarningUnreadableSplines,
    WarningUnreadableCurves,
    WarningLinesSkipped,
    WarningCurvesSkipped,
    WarningPointsSkipped,
    WarningTextsSkipped,
    WarningTextsCut,
    WarningLayersKept,
    WarningFilterKeptNothing,
    WarningUndecodableTexts,
    WarningAttributedReferencesSkipped,
    // The layer list.
    LayerListHeader,
    LayerListDrawing,
    // -v lines.
    VerboseLine,
    VerboseLightweight,
    VerboseBulges,
    VerboseBlockReferences,
    VerboseSplines,
    VerboseLines,
    VerbosePoints,
    VerboseCurves,
    VerboseTexts,
    VerboseInserts,
    // Interruption.
    InterruptedUnchanged,     // an older CSV of that name is kept
    InterruptedNotWritten,    // no CSV of that name, and none made
    InterruptedBeforeOutput,  // stopped before its CSV file was made
    InterruptedStandardOutput,
    InterruptedAfter,
    // A thread for the conversions that the system would not make.
    ThreadFailed,
};
inline constexpr std::size_t kTextCount = static_cast<std::size_t>(Text::ThreadFailed) + 1;

// The text of key in language, with {0}, {1} ... where its arguments go.
std::string_view TextOf(Language language, Text key);

// The text with its arguments put in place of {0} to {9}; {N|one|other}
// becomes "one" when argument N is "1" and "other" otherwise.
std::string Format(Language language, Text key, std::initializer_list<std::string_view> arguments);

}  // namespace vernolak::cli
