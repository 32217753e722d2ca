/*
 * Runs the planned conversions, either on this thread or on a pool of worker threads, and prints
 * each conversion's messages in list order. Workers take the next index under a mutex, convert
 * outside it, and store an Outcome of buffered lines. The calling thread prints these in
 * PrintInOrder once every earlier conversion is printed, waking on a condition variable. A
 * per-conversion OutputRecord, filled in before any conversion starts and handed to
 * WatchInterrupts, holds the CSV path, a state and a prepared stop line. The exit status is 0 when
 * every conversion converted, 1 otherwise, and kInterruptedExitStatus after an interrupt.
 */
#include "cli/batch.h"

#include <condition_variable>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <mutex>
#include <span>
#include <string>
#include <system_error>
#include <thread>

#include "cli/interrupt.h"
#include "engine/drawing_warnings.h"
#include "engine/reading/input_lines.h"

namespace vernolak::cli {
namespace {

// A line for stdout or stderr, kept until the conversions before it have
// printed theirs.
struct Line {
    // The stream is kept per line, so one conversion's stdout and stderr lines keep their relative
    // order when printed.
    std::FILE* stream;
    std::string text;
};

// Waiting until a worker takes the index, Running while it converts, and Done once its Outcome is
// stored. PrintInOrder uses these to tell an entry still to come from one that will never start.
enum class State { Waiting, Running, Done };

struct Outcome {
    State state = State::Waiting;
    // These two flags feed the Tally; neither is set for a failure, a row limit or an input
    // pattern that matched nothing.
    bool converted = false;
    bool cancelled = false;
    std::vector<Line> lines;
};

// Block names for a warning: each in double quotes, the first ten, then
// how many more.
std::string NameList(const std::vector<std::string>& names) {
    // For example, 12 names print the first ten in quotes followed by " (+2)".
    constexpr std::size_t kShown = 10;
    std::string list;
    for (std::size_t i = 0; i < names.size() && i < kShown; ++i) {
        if (i != 0) list += ", ";
        list += '"' + names[i] + '"';
    }
    if (names.size() > kShown) list += " (+" + std::to_string(names.size() - kShown) + ")";
    return list;
}

// The blocks a warning names, of count in all: the engine keeps the first
// names only and counts the rest, which are told as "and N more".
std::string BlockNameList(Language language, const std::vector<std::string>& names,
                          std::uint64_t count) {
    std::string list = NameList(names);
    // For example, if the engine kept 10 names of 25 blocks, the list shows those ten followed by
    // the MoreBlockNames text with 15.
    if (count > names.size()) {
        list += Format(language, Text::MoreBlockNames, {std::to_string(count - names.size())});
    }
    return list;
}

// The filter of the options as the command line gives it.
std::string FilterText(const ConversionOptions& options) {
    std::string text;
    // Each list becomes option=first,second and so on, so layers A and B with paper space give
    // "--layers=A,B --space=paper". Empty lists and SpaceFilter::Both add nothing.
    const auto add = [&](std::string_view option, const std::vector<std::string>& patterns) {
        if (patterns.empty()) return;
        if (!text.empty()) text += ' ';
        text += option;
        for (std::size_t i = 0; i < patterns.size(); ++i) {
            text += i == 0 ? '=' : ',';
            text += patterns[i];
        }
    };
    add("--layers", options.layers);
    add("--exclude-layers", options.excludedLayers);
    if (options.space != SpaceFilter::Both) {
        if (!text.empty()) text += ' ';
        text += options.space == SpaceFilter::Paper ? "--space=paper" : "--space=model";
    }
    return text;
}

// None, ReadInput and RowLimit all fall through to the read-input text, but Convert handles
// RowLimit before it ever calls this.
Text StepText(ConversionStep step) {
    switch (step) {
        case ConversionStep::OpenInput:
            return Text::StepOpenInput;
        case ConversionStep::SameFile:
            return Text::StepSameFile;
        case ConversionStep::CreateOutput:
            return Text::StepCreateOutput;
        case ConversionStep::WriteOutput:
            return Text::StepWriteOutput;
        case ConversionStep::CloseOutput:
            return Text::StepCloseOutput;
        case ConversionStep::CloseInput:
            return Text::StepCloseInput;
        case ConversionStep::OutOfMemory:
            return Text::StepOutOfMemory;
        case ConversionStep::Cancelled:
            return Text::StepCancelled;
        case ConversionStep::None:
        case ConversionStep::ReadInput:
        case ConversionStep::RowLimit:
            break;
    }
    return Text::StepReadInput;
}

// RunConversions builds one Batch per call and calls Run once on it.
class Batch {
  public:
    // Only references to conversions and arguments are kept, so both must outlive the batch.
    // outcomes_ and stopTexts_ hold one entry per conversion.
    Batch(const std::vector<Conversion>& conversions, const Arguments& arguments, unsigned jobs,
          Language language, ThreadStarter startThread)
        : conversions_(conversions),
          arguments_(arguments),
          jobs_(jobs),
          language_(language),
          startThread_(startThread),
          outcomes_(conversions.size()),
          stopTexts_(conversions.size(), Text::InterruptedUnchanged),
          // Never freed: a signal handler may read them until the process ends.
          outputs_(new OutputRecord[conversions.size()], conversions.size()) {
        // Once any conversion writes its CSV to standard output, every -v
        // line goes to stderr, where it cannot mix with the CSV.
        for (const Conversion& conversion : conversions) {
            // Decided once for the whole batch: with inputs "a.dxf -", the verbose line for a.dxf
            // also goes to stderr.
            if (conversion.toStandardOutput) verboseStream_ = stderr;
        }
    }

    int Run() {
        for (std::size_t i = 0; i < conversions_.size(); ++i) {
            const Conversion& conversion = conversions_[i];
            // The path and the stop line are fixed here, so they are complete before
            // WatchInterrupts gets the records.
            outputs_[i].path = conversion.csvBase + ".csv";
            // A stop keeps what stands at the CSV's name: an older CSV, or
            // nothing, which the user is told was not written.
            std::error_code ignored;
            // The error code is ignored: a failed test counts as no file and picks the not-written
            // text.
            stopTexts_[i] = std::filesystem::exists(outputs_[i].path, ignored)
                                ? Text::InterruptedUnchanged
                                : Text::InterruptedNotWritten;
            outputs_[i].removedLine =
                "vernolak-convert: " +
                Format(language_, stopTexts_[i], {conversion.inputName, outputs_[i].path}) + "\n";
        }
        // Convert passes both the stop flag and the wake handle into each conversion's options.
        const StopRequest stop = WatchInterrupts(outputs_);
        interrupted_ = stop.requested;
        cancelWake_ = stop.wake;
        // With one job, conversions run on this thread with no worker and no lock.
        if (jobs_ == 1) return ConvertInTurn();
        std::vector<std::thread> workers;
        workers.reserve(jobs_);  // a thread made is never lost to a failed growth
        std::error_code threadFailure;
        {
            // The threads made take no conversion before all are made, so
            // a batch that cannot have its threads ends the same way however
            // fast the first ones are: the conversions under way finish, no
            // other one starts.
            std::lock_guard lock(mutex_);
            // Each new thread blocks in Work on mutex_, which is held here until every thread is
            // made or one fails.
            for (unsigned worker = 0; worker < jobs_; ++worker) {
                try {
                    workers.push_back(startThread_([this] { Work(); }));
                } catch (const std::system_error& failure) {
                    // Only std::system_error is caught, which std::thread throws when it cannot
                    // start a thread, and the loop stops at the first failure.
                    threadFailure = failure.code();
                    break;
                }
            }
            if (threadFailure) {
                // startedWorkers_ is lowered to the threads that exist, so PrintInOrder's count of
                // stopped workers can reach it. threadFailed_ stops every worker at its next
                // attempt to take a conversion.
                startedWorkers_ = static_cast<unsigned>(workers.size());
                threadFailed_ = true;
            }
        }
        changed_.notify_all();
        // The calling thread prints while the workers convert, and returns once every conversion
        // is printed or known never to start.
        int status = PrintInOrder();
        for (std::thread& worker : workers) worker.join();
        // Told last, after the lines of the conversions that ran, unless
        // every conversion had started anyway.
        if (threadFailure && next_ < conversions_.size()) {
            Print(stderr, "vernolak-convert: %s\n",
                  Format(language_, Text::ThreadFailed,
                         {conversions_[next_].inputName, threadFailure.message()})
                      .c_str());
            if (status == 0) status = 1;
        }
        return status;
    }

  private:
    void Work() {
        for (;;) {
            std::size_t index;
            {
                std::lock_guard lock(mutex_);
                // A worker leaves when the list is used up, an interrupt has arrived, or a thread
                // could not be made; a conversion already taken is always carried through Convert.
                if (next_ == conversions_.size() || interrupted_->load() || threadFailed_) break;
                index = next_++;
                // Marked Running under the same lock that hands out the index, so PrintInOrder
                // never sees a taken index as Waiting.
                outcomes_[index].state = State::Running;
            }
            // Converted without the lock, so workers run in parallel and the printer can take
            // finished outcomes in the meantime.
            Outcome outcome = Convert(index);
            {
                std::lock_guard lock(mutex_);
                // The state is set on the local outcome before it is moved in, so the stored entry
                // and its Done state appear together under the lock.
                outcome.state = State::Done;
                outcomes_[index] = std::move(outcome);
            }
            // Notified after unlocking; PrintInOrder re-checks its predicate under the lock.
            changed_.notify_all();
        }
        {
            std::lock_guard lock(mutex_);
            // The stop count lets PrintInOrder end its wait on an index that no worker will take.
            ++stoppedWorkers_;
        }
        changed_.notify_all();
    }

    // Messages on stderr name the program; the -v lines on stdout are the
    // program's output and do not.
    void Say(Outcome& outcome, std::FILE* stream, std::string text) {
        // For example, Say(outcome, stderr, "x") stores "vernolak-convert: x\n", while a stdout
        // line gets only the newline.
        outcome.lines.push_back(
            {stream, (stream == stderr ? "vernolak-convert: " : "") + std::move(text) + "\n"});
    }

    Outcome Convert(std::size_t index) {
        const Conversion& conversion = conversions_[index];
        Outcome outcome;
        // An input pattern that matched nothing is reported as an open failure with the pattern's
        // error, and counts as not converted.
        if (conversion.noMatch) {
            Say(outcome, stderr,
                Format(language_, Text::FailureLine,
                       {conversion.input, TextOf(language_, Text::StepOpenInput), conversion.input,
                        ": " + conversion.noMatch.message()}));
            return outcome;
        }
        // Each conversion gets its own copy, so the per-drawing stream flags and the callback
        // never touch the shared arguments.
        ConversionOptions options = arguments_.options;
        options.cancelRequested = interrupted_;
        options.cancelWake = cancelWake_;
        options.inputFromStandardInput = conversion.fromStandardInput;
        options.outputToStandardOutput = conversion.toStandardOutput;
        OutputRecord& output = outputs_[index];
        // The callback captures this conversion's own record, so no two workers write the same
        // record.
        options.onOutputCreated = [&output](const std::string& writtenPath) {
            // The path is fixed before the state tells a handler to read it.
            output.writtenPath = writtenPath;
            output.state.store(OutputState::Writing);
        };
        // For standard input the engine gets the message name as its path; otherwise it gets the
        // drawing as given.
        const std::string inputPath =
            conversion.fromStandardInput ? conversion.inputName : conversion.input;
        StartConvertingOnThisThread();
        const ConversionReport report =
            ConvertDxfToCsvWithReport(inputPath, conversion.csvBase, options);
        StopConvertingOnThisThread();
        const std::string& name = conversion.inputName;
        // A cancelled run ends with one of three lines: standard output (no file to remove), a CSV
        // that was made and then removed, or a stop before any CSV was made.
        if (report.failedStep == ConversionStep::Cancelled) {
            outcome.cancelled = true;
            // A stop while the drawing was being opened (a FIFO waiting for
            // its writer) comes before any CSV file was made.
            const bool created = output.state.load() != OutputState::None;
            // The run has removed the file; until this line is printed, an
            // end at once tells of it.
            output.state.store(conversion.toStandardOutput || !created ? OutputState::None
                                                                       : OutputState::Removed);
            Say(outcome, stderr,
                conversion.toStandardOutput
                    ? Format(language_, Text::InterruptedStandardOutput, {name})
                : created ? Format(language_, stopTexts_[index], {name, output.path})
                          : Format(language_, Text::InterruptedBeforeOutput, {name}));
            return outcome;
        }
        // Reset on every end that was not a cancel, including failures and row limits.
        output.state.store(OutputState::None);
        // The line quotes the --max-rows value, and a run to standard output adds a second line
        // saying that output is incomplete.
        if (report.failedStep == ConversionStep::RowLimit) {
            Say(outcome, stderr,
                Format(language_, Text::RowLimitLine,
                       {name, std::to_string(arguments_.options.maxRows)}));
            if (conversion.toStandardOutput) {
                Say(outcome, stderr, Format(language_, Text::StandardOutputIncomplete, {name}));
            }
            return outcome;
        }
        // report.error may be empty, in which case the line ends without a ": reason" part;
        // failedPath names the file of the failing step.
        if (!report.succeeded) {
            const std::string reason = report.error ? ": " + report.error.message() : "";
            Say(outcome, stderr,
                Format(language_, Text::FailureLine,
                       {name, TextOf(language_, StepText(report.failedStep)), report.failedPath,
                        reason}));
            if (conversion.toStandardOutput) {
                Say(outcome, stderr, Format(language_, Text::StandardOutputIncomplete, {name}));
            }
            return outcome;
        }
        outcome.converted = true;
        // --quiet drops warnings only; failure lines and verbose lines still print.
        if (!arguments_.quiet) Warn(outcome, name, report);
        // The layer list takes the place of the verbose line and comes after any warnings.
        if (arguments_.options.listLayers) {
            ListLayers(outcome, name, report);
            return outcome;
        }
        if (arguments_.verbose) {
            // The base line gives the output path (or "-") with its rows and polylines, and each
            // extra count is added only when its option is on. Splines and curves count as on when
            // their tolerance is above 0, and bulges appear whenever any were counted.
            std::string line = Format(
                language_, Text::VerboseLine,
                {conversion.toStandardOutput ? kStandardStream : std::string_view(output.path),
                 std::to_string(report.rows), std::to_string(report.polylines)});
            const ConversionOptions& options = arguments_.options;
            if (options.lightweightPolylines) {
                line += Format(language_, Text::VerboseLightweight,
                               {std::to_string(report.lightweightPolylines)});
            }
            if (options.blocks) {
                line += Format(language_, Text::VerboseBlockReferences,
                               {std::to_string(report.blockReferences)});
            }
            if (options.splineTolerance > 0.0) {
                line += Format(language_, Text::VerboseSplines, {std::to_string(report.splines)});
            }
            if (options.lines) {
                line += Format(language_, Text::VerboseLines, {std::to_string(report.lines)});
            }
            if (options.points) {
                line += Format(language_, Text::VerbosePoints, {std::to_string(report.points)});
            }
            if (options.curveTolerance > 0.0) {
                line += Format(language_, Text::VerboseCurves, {std::to_string(report.curves)});
            }
            if (options.texts) {
                line += Format(language_, Text::VerboseTexts, {std::to_string(report.texts)});
            }
            if (options.inserts) {
                line += Format(language_, Text::VerboseInserts, {std::to_string(report.inserts)});
            }
            if (report.bulges != 0) {
                line += Format(language_, Text::VerboseBulges, {std::to_string(report.bulges)});
            }
            // Sent to verboseStream_, which is stderr once any conversion writes to standard
            // output.
            Say(outcome, verboseStream_, std::move(line));
        }
        return outcome;
    }

    // The layers of a drawing with what the options would write on each,
    // tab-separated under a header line; several drawings each under its
    // name.
    void ListLayers(Outcome& outcome, const std::string& name, const ConversionReport& report) {
        // The drawing heading appears only when the batch has more than one conversion, so a
        // single drawing's list is bare.
        if (conversions_.size() > 1) {
            Say(outcome, stdout, Format(language_, Text::LayerListDrawing, {name}));
        }
        Say(outcome, stdout, std::string(TextOf(language_, Text::LayerListHeader)));
        // Each row holds the layer name, a tab, the polyline count, a tab and the row count.
        for (const ConversionReport::Layer& layer : report.layers) {
            Say(outcome, stdout,
                layer.name + '\t' + std::to_string(layer.polylines) + '\t' +
                    std::to_string(layer.rows));
        }
    }

    // The warnings of a drawing that converted, as the engine ranks them.
    void Warn(Outcome& outcome, const std::string& name, const ConversionReport& report) {
        // DrawingWarnings decides which warnings apply and in what order; this method only words
        // them.
        for (const DrawingWarning warning : DrawingWarnings(report)) {
            Say(outcome, stderr, WarningText(warning, name, report));
        }
    }

    std::string WarningText(DrawingWarning warning, const std::string& name,
                            const ConversionReport& report) const {
        switch (warning) {
            case DrawingWarning::DwgFile:
                return Format(language_, Text::WarningDwgFile, {name});
            case DrawingWarning::BinaryDxf:
                return Format(language_, Text::WarningBinaryDxf, {name});
            case DrawingWarning::LineFeedLineEnds:
                return Format(language_, Text::WarningLineFeed, {name});
            case DrawingWarning::NoEntitiesSection:
                return Format(language_, Text::WarningNoEntities, {name});
            case DrawingWarning::LightweightPolylinesLeftOut:
                return Format(language_, Text::WarningLightweightSkipped,
                              {name, std::to_string(report.lightweightPolylinesSkipped)});
            case DrawingWarning::BlockReferencesLeftOut:
                return Format(language_, Text::WarningBlockReferencesSkipped,
                              {name, std::to_string(report.blockReferencesSkipped)});
            case DrawingWarning::SplinesLeftOut:
                return Format(language_, Text::WarningSplinesSkipped,
                              {name, std::to_string(report.splinesSkipped)});
            case DrawingWarning::MissingBlocks:
                return Format(language_, Text::WarningMissingBlocks,
                              {name, BlockNameList(language_, report.missingBlocks,
                                                   report.missingBlockCount)});
            case DrawingWarning::SelfContainingBlocks:
                return Format(language_, Text::WarningSelfContainingBlocks,
                              {name, BlockNameList(language_, report.selfContainingBlocks,
                                                   report.selfContainingBlockCount)});
            case DrawingWarning::NestingTooDeep:
                return Format(language_, Text::WarningNestingTooDeep,
                              {name, std::to_string(kMostBlockNesting),
                               BlockNameList(language_, report.blocksNestedTooDeep,
                                             report.blocksNestedTooDeepCount)});
            case DrawingWarning::FitPointSplines:
                return Format(language_, Text::WarningFitPointSplines,
                              {name, std::to_string(report.fitPointSplines)});
            case DrawingWarning::UnreadableSplines:
                return Format(language_, Text::WarningUnreadableSplines,
                              {name, std::to_string(report.unreadableSplines)});
            case DrawingWarning::UnreadableCurves:
                return Format(language_, Text::WarningUnreadableCurves,
                              {name, std::to_string(report.unreadableCurves)});
            case DrawingWarning::LinesLeftOut:
                return Format(language_, Text::WarningLinesSkipped,
                              {name, std::to_string(report.linesSkipped)});
            case DrawingWarning::CurvesLeftOut:
                return Format(language_, Text::WarningCurvesSkipped,
                              {name, std::to_string(report.curvesSkipped)});
            case DrawingWarning::PointsLeftOut:
                return Format(language_, Text::WarningPointsSkipped,
                              {name, std::to_string(report.pointsSkipped)});
            case DrawingWarning::TextsLeftOut:
                return Format(language_, Text::WarningTextsSkipped,
                              {name, std::to_string(report.textsSkipped)});
            case DrawingWarning::TextsCut:
                return Format(
                    language_, Text::WarningTextsCut,
                    {name, std::to_string(report.textsCut), std::to_string(kMostTextBytes),
                     std::to_string(DxfLine::kLongLineBytes)});
            // Every layer found is counted, and NameList names at most ten of them, alongside how
            // many were kept, for example 2 of 5.
            case DrawingWarning::LayersKept: {
                std::vector<std::string> found;
                std::size_t kept = 0;
                for (const ConversionReport::Layer& layer : report.layers) {
                    found.push_back(layer.name);
                    if (layer.kept) ++kept;
                }
                return Format(
                    language_, Text::WarningLayersKept,
                    {name, std::to_string(kept), std::to_string(found.size()), NameList(found)});
            }
            case DrawingWarning::FilterKeptNothing:
                return Format(language_, Text::WarningFilterKeptNothing,
                              {name, FilterText(arguments_.options)});
            case DrawingWarning::UndecodableTexts:
                return Format(language_, Text::WarningUndecodableTexts,
                              {name, std::to_string(report.decoding.undecodable),
                               CodePageName(report.codePage)});
            case DrawingWarning::AttributedReferencesLeftOut:
                return Format(language_, Text::WarningAttributedReferencesSkipped,
                              {name, std::to_string(report.attributedReferencesSkipped)});
        }
        // Reached only for a value outside the listed warnings, and gives an empty message.
        return {};
    }

    // Prints each conversion's lines as soon as those before it have been
    // printed; returns the exit status.
    int PrintInOrder() {
        Tally tally;
        for (std::size_t i = 0; i < conversions_.size(); ++i) {
            Outcome outcome;
            {
                std::unique_lock lock(mutex_);
                // Waits until the outcome is Done, or until it is still Waiting with every started
                // worker stopped, so that no one will take it; a Running entry keeps the wait
                // going. Because indices are handed out in order, once one entry never started,
                // none after it did, so the loop breaks.
                changed_.wait(lock, [&] {
                    return outcomes_[i].state == State::Done ||
                           (outcomes_[i].state == State::Waiting &&
                            stoppedWorkers_ == startedWorkers_);
                });
                // Never started: interrupted, or no thread to start it on.
                if (outcomes_[i].state != State::Done) break;
                // Moved out under the lock and printed after unlocking, so output does not hold up
                // the workers.
                outcome = std::move(outcomes_[i]);
            }
            Report(i, outcome, tally);
        }
        return ExitStatus(tally);
    }

    // One conversion after the other on this thread: no thread is started,
    // which also serves builds without threads (WebAssembly).
    int ConvertInTurn() {
        Tally tally;
        // The interrupt is checked before each conversion: one under way runs to its end or its
        // cancel, and no later one starts.
        for (std::size_t i = 0; i < conversions_.size() && !interrupted_->load(); ++i) {
            Report(i, Convert(i), tally);
        }
        return ExitStatus(tally);
    }

    // lastConverted points at the most recently printed conversion that converted, for the
    // interrupt message.
    struct Tally {
        bool allConverted = true;
        bool anyCancelled = false;
        const Conversion* lastConverted = nullptr;
    };

    void Report(std::size_t i, const Outcome& outcome, Tally& tally) {
        for (const Line& line : outcome.lines) Print(line.stream, "%s", line.text.c_str());
        // Once its lines are printed, the record is reset, so an interrupt no longer tells of this
        // conversion.
        outputs_[i].state.store(OutputState::None);  // told
        Flush(stdout);
        tally.allConverted = tally.allConverted && outcome.converted;
        tally.anyCancelled = tally.anyCancelled || outcome.cancelled;
        if (outcome.converted) tally.lastConverted = &conversions_[i];
    }

    int ExitStatus(const Tally& tally) {
        // For example, three conversions with one failure and no interrupt give 1.
        if (!interrupted_->load()) return tally.allConverted ? 0 : 1;
        // The "interrupted after" line names the last converted drawing only when no conversion
        // was cancelled, since a cancelled one has already printed its own stop line.
        if (!tally.anyCancelled && tally.lastConverted != nullptr) {
            Print(stderr, "vernolak-convert: %s\n",
                  Format(language_, Text::InterruptedAfter, {tally.lastConverted->inputName})
                      .c_str());
        }
        return kInterruptedExitStatus;
    }

    const std::vector<Conversion>& conversions_;
    const Arguments& arguments_;
    const unsigned jobs_;
    const Language language_;
    std::FILE* verboseStream_ = stdout;
    const ThreadStarter startThread_;
    // Points at the watcher's stop flag; Run sets it before any conversion starts.
    const std::atomic<bool>* interrupted_ = nullptr;
    // -1 until Run takes the wake handle from the watcher.
    std::intptr_t cancelWake_ = -1;
    std::vector<Outcome> outcomes_;
    // What a stop says of each CSV: kept as it was, or not written, as the
    // CSV's name stood when the batch began.
    std::vector<Text> stopTexts_;
    // The records that an interrupt reads; their texts are fixed before the
    // workers start.
    std::span<OutputRecord> outputs_;
    std::mutex mutex_;
    std::condition_variable changed_;
    std::size_t next_ = 0;
    // Initialised from jobs_, which is declared earlier, so it depends on member order.
    unsigned startedWorkers_ = jobs_;  // fewer when a thread could not be made
    unsigned stoppedWorkers_ = 0;
    bool threadFailed_ = false;
};

}  // namespace

// The default ThreadStarter, which starts a plain std::thread on the work.
std::thread StartSystemThread(std::function<void()> work) { return std::thread(std::move(work)); }

// With jobs at 1, the batch never starts a thread.
int RunConversions(const std::vector<Conversion>& conversions, const Arguments& arguments,
                   unsigned jobs, Language language, ThreadStarter startThread) {
#if VERNOLAK_SINGLE_THREAD
    jobs = 1;  // a build without threads converts one drawing at a time
#endif
    Batch batch(conversions, arguments, jobs, language, startThread);
    return batch.Run();
}

}  // namespace vernolak::cli
