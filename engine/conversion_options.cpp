/*
 * Derives the effective settings of a conversion from its options and names its failed steps.
 * ColumnsOf and FieldSeparatorOf fill in defaults when a field is empty or zero. FiltersEntities
 * and UsesRowWords test whether any option leaves the plain X, Y, Z, comma-separated case.
 * DescribeStep and StepName turn a ConversionStep into an English phrase or a short hyphenated
 * word.
 */
#include "engine/conversion_options.h"

namespace vernolak {

// The switch has no default, so a value outside the enum reaches the final return.
const char* DescribeStep(ConversionStep step) {
    switch (step) {
        case ConversionStep::None:
            return "no failure";
        case ConversionStep::OpenInput:
            return "cannot open the drawing";
        case ConversionStep::SameFile:
            return "the output file is the drawing itself";
        case ConversionStep::CreateOutput:
            return "cannot create the output";
        case ConversionStep::ReadInput:
            return "cannot read the drawing";
        case ConversionStep::WriteOutput:
            return "cannot write the output";
        case ConversionStep::CloseOutput:
            return "cannot finish the output";
        case ConversionStep::CloseInput:
            return "cannot close the drawing";
        case ConversionStep::OutOfMemory:
            return "not enough memory";
        case ConversionStep::Cancelled:
            return "interrupted while converting";
        case ConversionStep::RowLimit:
            return "the CSV would hold more rows than the limit";
    }
    return "unknown failure";
}

std::vector<Column> ColumnsOf(const ConversionOptions& options) {
    // An empty column list stands for X, Y, Z.
    if (!options.columns.empty()) return options.columns;
    return {Column::X, Column::Y, Column::Z};
}

char FieldSeparatorOf(const ConversionOptions& options) {
    // Zero means no separator was chosen. The loop scans options.columns, not ColumnsOf, so an
    // empty list gives ','. Example: with a non-coordinate column and decimal separator ',', the
    // result is ';' so that fields and decimals stay apart.
    if (options.fieldSeparator != 0) return options.fieldSeparator;
    for (const Column column : options.columns) {
        if (column != Column::X && column != Column::Y && column != Column::Z) {
            return options.decimalSeparator == ',' ? ';' : ',';
        }
    }
    return ',';
}

// Any layer or excluded-layer entry, or a space other than Both, counts as filtering.
bool FiltersEntities(const ConversionOptions& options) {
    return !options.layers.empty() || !options.excludedLayers.empty() ||
           options.space != SpaceFilter::Both;
}

bool UsesRowWords(const ConversionOptions& options) {
    // An explicit ',' separator or an explicit X, Y, Z column list still counts as the plain case.
    // Dropping separator rows, adding a byte order mark, filtering or listing or counting layers
    // makes it true.
    const std::vector<Column> legacy{Column::X, Column::Y, Column::Z};
    return (!options.columns.empty() && options.columns != legacy) ||
           (options.fieldSeparator != 0 && options.fieldSeparator != ',') ||
           !options.separatorRows || options.byteOrderMark || FiltersEntities(options) ||
           options.listLayers || options.countLayers;
}

// Same cases as DescribeStep, and "unknown" for a value outside the enum.
const char* StepName(ConversionStep step) {
    switch (step) {
        case ConversionStep::None:
            return "none";
        case ConversionStep::OpenInput:
            return "open-input";
        case ConversionStep::SameFile:
            return "same-file";
        case ConversionStep::CreateOutput:
            return "create-output";
        case ConversionStep::ReadInput:
            return "read-input";
        case ConversionStep::WriteOutput:
            return "write-output";
        case ConversionStep::CloseOutput:
            return "close-output";
        case ConversionStep::CloseInput:
            return "close-input";
        case ConversionStep::OutOfMemory:
            return "out-of-memory";
        case ConversionStep::Cancelled:
            return "cancelled";
        case ConversionStep::RowLimit:
            return "row-limit";
    }
    return "unknown";
}

}  // namespace vernolak
