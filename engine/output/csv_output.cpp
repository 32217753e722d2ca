/*
 * Buffers the CSV's rows in one block of blockSize_ bytes and passes each full block to the file
 * through Pass, which checks for a stop first and, on a stream, writes in pieces that each wait
 * until the stream can take them. A run creates the output (file, standard output or discarding),
 * may call UseRowWords before WriteHeaderRow, calls BeginRows before each entity's vertex rows,
 * then CloseCsvOutput and FinishCsvOutput, or DiscardCsvOutput after a failure. Without words_, or
 * with legacyRows, vertex rows are formatted straight into the block; otherwise WriteWordsRow
 * builds each row in words_->rowText, column by column.
 */
#include "engine/output/csv_output.h"

#include <algorithm>
#include <cstring>
#include <utility>

#include "engine/conversion_options.h"
#include "engine/files/io_failure.h"
#include "engine/numbers/number_text.h"

namespace vernolak {
namespace {

constexpr char kHeaderRow[] = "\"X\",\"Y\",\"Z\"\r\n";
constexpr char kSeparatorRow[] = "\"\",\"\",\"\"\r\n";

// A whole number of 128-byte units, at least one and at most the largest
// block the options allow.
std::size_t RoundBlockSize(std::size_t wanted) {
    static_assert(CsvOutput::kBlockSize == kOutputBlockUnit);
    if (wanted >= kLargestOutputBlockSize) return kLargestOutputBlockSize;
    // Rounds up to whole units and never returns zero: 300 gives (300 + 127) / 128 = 3 units, 384
    // bytes; 0 gives 0 units, raised to 1, 128 bytes.
    const std::size_t units = (wanted + CsvOutput::kBlockSize - 1) / CsvOutput::kBlockSize;
    return std::max<std::size_t>(units, 1) * CsvOutput::kBlockSize;
}

}  // namespace

// The members start at their defaults, so the move assignment finds no open file of this object to
// close.
CsvOutput::CsvOutput(CsvOutput&& other) noexcept { *this = std::move(other); }

CsvOutput& CsvOutput::operator=(CsvOutput&& other) noexcept {
    if (this != &other) {
        // The file this object held is closed before it takes the other's, so a handle is never
        // lost.
        if (IsOpen()) {
            std::error_code ignored;
            CloseFile(file_, ignored);
        }
        DiscardReplacementFile(replacement_);
        // The exchanges leave other with no file, replacement, buffer or words, so its destructor
        // closes and discards nothing of what moved here.
        file_ = std::exchange(other.file_, kNoFile);
        path_ = std::move(other.path_);
        replacement_ = std::exchange(other.replacement_, ReplacementFile{});
        stopRequested_ = std::exchange(other.stopRequested_, nullptr);
        stopWake_ = std::exchange(other.stopWake_, kNoFile);
        stream_ = std::exchange(other.stream_, false);
        decimalSeparator_ = other.decimalSeparator_;
        buffer_ = std::move(other.buffer_);
        blockSize_ = std::exchange(other.blockSize_, 0);
        fill_ = std::exchange(other.fill_, 0);
        observer_ = std::exchange(other.observer_, nullptr);
        words_ = std::move(other.words_);
        discarding_ = std::exchange(other.discarding_, false);
    }
    return *this;
}

CsvOutput::~CsvOutput() {
    if (IsOpen()) {
        std::error_code ignored;
        CloseFile(file_, ignored);
    }
    // A CSV never finished never takes its name.
    DiscardReplacementFile(replacement_);
}

void CsvOutput::Refused(ConversionStep step, const std::error_code& error) const {
    // A stop breaks a waiting write off on Windows: the write fails because
    // of the stop.
    if (stopRequested_ != nullptr && stopRequested_->load(std::memory_order_relaxed)) {
        step = ConversionStep::Cancelled;
    }
    throw IoFailure(step, path_, error);
}

void CsvOutput::Pass(const char* bytes, std::size_t size, ConversionStep step) {
    // The stop is checked before any byte is written, so a requested stop ends the run at the next
    // block even where writes succeed.
    if (stopRequested_ != nullptr && stopRequested_->load(std::memory_order_relaxed)) {
        throw IoFailure(ConversionStep::Cancelled, path_,
                        std::make_error_code(std::errc::operation_canceled));
    }
    std::error_code error;
    if (!stream_) {
        // Without a stream the whole size goes in one WriteFile; Refused never returns, so the
        // return is reached only after success.
        if (!WriteFile(file_, bytes, size, error)) Refused(step, error);
        return;
    }
    // A reader that stalls must not hold a stop off: each piece goes only
    // once the stream can take it (a piece no larger than what a pipe takes
    // at once), or the stop ends the wait.
    constexpr std::size_t kPiece = 4096;
    while (size > 0) {
        // WaitForOutput returns false when stopWake_ turns readable before the stream can take
        // bytes, which is treated as a cancellation.
        if (!WaitForOutput(file_, stopWake_)) {
            throw IoFailure(ConversionStep::Cancelled, path_,
                            std::make_error_code(std::errc::operation_canceled));
        }
        const std::size_t piece = std::min(size, kPiece);
        if (!WriteFile(file_, bytes, piece, error)) Refused(step, error);
        bytes += piece;
        size -= piece;
    }
}

void CsvOutput::PassBlock(const char* bytes) {
    Pass(bytes, blockSize_, ConversionStep::WriteOutput);
}

void CsvOutput::Add(const char* bytes, std::size_t size) {
    if (discarding_) return;
    // The >= passes a block as soon as it is exactly full: with blockSize_ 128, fill_ 100 and size
    // 60, 28 bytes complete the block, it is passed, and the other 32 start the next one with
    // fill_ 32.
    while (size >= blockSize_ - fill_) {
        const std::size_t part = blockSize_ - fill_;
        std::memcpy(buffer_.get() + fill_, bytes, part);
        bytes += part;
        size -= part;
        // fill_ is reset before PassBlock, so a thrown IoFailure leaves the buffer empty and the
        // dropped block is never written twice.
        fill_ = 0;  // the block is gone whether or not the file takes it
        PassBlock(buffer_.get());
    }
    std::memcpy(buffer_.get() + fill_, bytes, size);
    fill_ += size;
}

void CsvOutput::Start(FileHandle file, const std::string& path, char decimalSeparator,
                      std::size_t blockSize) {
    file_ = file;
    path_ = path;
    decimalSeparator_ = decimalSeparator;
    blockSize_ = RoundBlockSize(blockSize);
    // The buffer is as long as the rounded block size, which Add and WriteVertexRow rely on.
    buffer_.reset(new char[blockSize_]);
}

CsvOutput CreateCsvOutput(const std::string& CsvPath, char decimalSeparator, std::size_t blockSize,
                          FileHandle wake) {
    std::error_code error;
    CsvOutput output;
    ReplacementFile replacement;
    if (!CreateReplacementFile(CsvPath, replacement, error, wake)) {
        // A wait on a FIFO broken off by wake shows as operation_canceled and is reported as
        // Cancelled.
        throw IoFailure(error == std::errc::operation_canceled ? ConversionStep::Cancelled
                                                               : ConversionStep::CreateOutput,
                        CsvPath, error);
    }
    // The handle is read before replacement is moved into the output.
    const FileHandle file = replacement.file;
    output.replacement_ = std::move(replacement);
    output.Start(file, CsvPath, decimalSeparator, blockSize);
    return output;
}

CsvOutput CreateCsvStandardOutput(const std::string& name, char decimalSeparator,
                                  std::size_t blockSize) {
    std::error_code error;
    CsvOutput output;
    const FileHandle file = OpenStandardStream(StandardStream::Output, error);
    // There is no replacement file here, so WrittenPath is empty and FinishCsvOutput has nothing
    // of its own to rename.
    if (file == kNoFile) throw IoFailure(ConversionStep::CreateOutput, name, error);
    output.Start(file, name, decimalSeparator, blockSize);
    return output;
}

void WatchRows(CsvOutput& output, RowObserver* observer) { output.observer_ = observer; }

namespace {

void AddQuoted(std::string& row, std::string_view text) {
    row += '"';
    // Each quote in text is doubled: a"b becomes "a""b", the first pass appending a" plus a second
    // quote, then b and the closing quote.
    for (std::size_t quote; (quote = text.find('"')) != std::string_view::npos;) {
        row.append(text.data(), quote + 1);
        row += '"';
        text.remove_prefix(quote + 1);
    }
    row.append(text);
    row += '"';
}

void AddNumber(std::string& row, std::uint64_t value) {
    // 20 bytes hold the longest uint64 in decimal; the do-while writes "0" for zero.
    char digits[20];
    char* p = digits + sizeof digits;
    do {
        *--p = static_cast<char>('0' + value % 10);
        value /= 10;
    } while (value != 0);
    row.append(p, static_cast<std::size_t>(digits + sizeof digits - p));
}

}  // namespace

void WriteHeaderRow(CsvOutput& output) {
    // Plain X, Y, Z rows without a byte order mark take the fixed header; a byte order mark makes
    // even legacy rows build their header here.
    if (!output.words_ || (output.words_->legacyRows && !output.words_->byteOrderMark)) {
        output.Add(kHeaderRow, sizeof kHeaderRow - 1);
        return;
    }
    const CsvOutput::Words& words = *output.words_;
    std::string row;
    if (words.byteOrderMark) row += "\xEF\xBB\xBF";
    std::size_t attribute = 0;
    for (std::size_t i = 0; i < words.columns.size(); ++i) {
        if (i != 0) row += words.fieldSeparator;
        if (words.columns[i] == Column::Attribute) {
            // An attribute column is headed by its tag as the user gave it.
            AddQuoted(row, words.attributeTags[attribute++]);
            continue;
        }
        row += '"';
        row += ColumnTitle(words.columns[i]);
        row += '"';
    }
    row += "\r\n";
    output.Add(row.data(), row.size());
}

void WatchStop(CsvOutput& output, const std::atomic<bool>* requested, FileHandle wake) {
    output.stopRequested_ = requested;
    output.stopWake_ = wake;
    // stream_ is worked out at this call from the open file, so WatchStop must come after the
    // output is created; with no wake a write never waits.
    output.stream_ = wake != kNoFile && output.IsOpen() && IsStreamFile(output.file_);
}

const std::string& WrittenPath(const CsvOutput& output) { return output.replacement_.writtenPath; }

void FinishCsvOutput(CsvOutput& output) {
    std::error_code error;
    if (!CommitReplacementFile(output.replacement_, error)) {
        throw IoFailure(ConversionStep::CloseOutput, output.path_, error);
    }
    // Clearing replacement_ keeps the destructor's DiscardReplacementFile from touching the
    // committed file.
    output.replacement_ = {};
}

void DiscardCsvOutput(CsvOutput& output) {
    if (output.IsOpen()) {
        std::error_code ignored;
        // The exchanges leave nothing for the destructor to close or discard a second time.
        CloseFile(std::exchange(output.file_, kNoFile), ignored);
    }
    DiscardReplacementFile(std::exchange(output.replacement_, ReplacementFile{}));
}

void WriteSeparatorRow(CsvOutput& output) {
    // Ending inPolyline makes the next vertex row start a new polyline number in CountWordsRow.
    if (output.words_) output.words_->inPolyline = false;
    if (!output.words_ || output.words_->legacyRows) {
        output.Add(kSeparatorRow, sizeof kSeparatorRow - 1);
    } else {
        CsvOutput::Words& words = *output.words_;
        // Without separator rows no bytes are added, but the observer is still told of the
        // separator.
        if (words.separatorRows) {
            std::string& row = words.rowText;
            row.clear();
            for (std::size_t i = 0; i < words.columns.size(); ++i) {
                if (i != 0) row += words.fieldSeparator;
                row += "\"\"";
            }
            row += "\r\n";
            output.Add(row.data(), row.size());
        }
    }
    if (output.observer_ != nullptr) output.observer_->OnSeparatorRow();
}

std::size_t CsvOutput::LayerIndex(const std::string& layer) {
    // The new layer's index is the current count of layers, and only the first sight of a name
    // adds a report entry with its filter verdict.
    const auto [at, added] = words_->layerIndex.emplace(layer, words_->layers.size());
    if (added) {
        ConversionReport::Layer entry;
        entry.name = layer;
        entry.kept = words_->filter.KeepsLayer(layer);
        words_->layers.push_back(std::move(entry));
    }
    return at->second;
}

void CsvOutput::CountWordsRow(bool closing) {
    Words& words = *words_;
    // The layer is looked up once per BeginRows, at the first row that follows.
    if (!words.layerKnown) {
        words.layer = LayerIndex(std::string(words.row.layer));
        words.layerKnown = true;
    }
    ConversionReport::Layer& tally = words.layers[words.layer];
    if (!words.inPolyline) {
        words.inPolyline = true;
        ++words.polyline;
        words.vertex = 0;
        ++tally.polylines;
    }
    ++tally.rows;
    // A closing row gets vertex number 1 again: vertices 1, 2, 3 followed by a closing row number
    // it 1.
    words.vertex = closing ? 1 : words.vertex + 1;
}

void CsvOutput::WriteWordsRow(double X, double Y, double Z, const VertexTexts& texts,
                              bool closing) {
    // Rows are counted before the discarding check, so a discarding output still reports layer
    // counts.
    CountWordsRow(closing);
    if (discarding_) return;
    Words& words = *words_;
    std::string& row = words.rowText;
    row.clear();
    const double values[3] = {X, Y, Z};
    // The buffer has kCoordinateTextRoom bytes because FormatCoordinateWithRoom may write beyond
    // the text it returns.
    char number[kCoordinateTextRoom];
    static const EntityWords kNoEntity{};
    const EntityWords& entity = words.row.entity != nullptr ? *words.row.entity : kNoEntity;
    std::size_t attribute = 0;
    for (std::size_t i = 0; i < words.columns.size(); ++i) {
        if (i != 0) row += words.fieldSeparator;
        switch (const Column column = words.columns[i]) {
            case Column::X:
            case Column::Y:
            case Column::Z: {
                // The cast relies on Column::X, Y and Z having the values 0, 1 and 2, the indexes
                // of values and texts.
                const auto axis = static_cast<std::size_t>(column);
                row.append(number, FormatCoordinateWithRoom(values[axis], texts[axis],
                                                            decimalSeparator_, number));
                break;
            }
            case Column::Layer:
                AddQuoted(row, words.row.layer);
                break;
            case Column::Handle:
                AddQuoted(row, entity.handle);
                break;
            case Column::Entity:
                AddQuoted(row, EntityKindName(words.row.kind));
                break;
            case Column::Polyline:
                AddNumber(row, words.polyline);
                break;
            case Column::Vertex:
                AddNumber(row, words.vertex);
                break;
            case Column::Closed:
                row += words.row.closed ? '1' : '0';
                break;
            case Column::Block:
                AddQuoted(row, words.row.blockPath);
                break;
            case Column::Space:
                AddQuoted(row, words.row.paperSpace ? "paper" : "model");
                break;
            case Column::Text:
                AddQuoted(row, words.row.text);
                break;
            case Column::CenterX:
            case Column::CenterY:
            case Column::CenterZ: {
                if (!words.row.hasCenter) {
                    row += "\"\"";
                    break;
                }
                const auto axis =
                    static_cast<std::size_t>(column) - static_cast<std::size_t>(Column::CenterX);
                // Centers have no known texts, so they take the overload that always works the
                // digits out.
                row.append(number, FormatCoordinateWithRoom(words.row.center[axis],
                                                            decimalSeparator_, number));
                break;
            }
            case Column::Attribute: {
                const std::vector<std::string>* values = words.row.attributes;
                // The slot is consumed even for missing values, keeping each Attribute column
                // aligned with its tag.
                const std::size_t slot = attribute++;
                AddQuoted(row, values != nullptr && slot < values->size()
                                   ? std::string_view((*values)[slot])
                                   : std::string_view());
                break;
            }
        }
    }
    row += "\r\n";
    Add(row.data(), row.size());
}

CsvOutput::Words::Words(const ConversionOptions& options)
    : columns(ColumnsOf(options)),
      fieldSeparator(FieldSeparatorOf(options)),
      separatorRows(options.separatorRows),
      byteOrderMark(options.byteOrderMark),
      attributeTags(options.attributeTags),
      legacyRows(columns == std::vector<Column>{Column::X, Column::Y, Column::Z} &&
                 fieldSeparator == ',' && separatorRows),
      filter(options) {}

CsvOutput CreateDiscardingCsvOutput(const std::string& name) {
    CsvOutput output;
    output.path_ = name;
    // No file and no buffer: Add returns before touching the buffer, and CloseCsvOutput only
    // clears the flag.
    output.discarding_ = true;
    return output;
}

void UseRowWords(CsvOutput& output, const ConversionOptions& options) {
    output.words_ = std::make_unique<CsvOutput::Words>(options);
}

bool UsesRowWords(const CsvOutput& output) { return output.words_ != nullptr; }

bool KeepsEverything(const CsvOutput& output) {
    return !output.words_ || output.words_->filter.KeepsAll();
}

bool KeepsEntity(CsvOutput& output, const std::string& layer, bool paperSpace) {
    if (!output.words_) return true;
    // The layer is noted before the filter decides, so filtered-out layers still appear in the
    // report.
    output.LayerIndex(layer);
    return output.words_->filter.Keeps(layer, paperSpace);
}

void NoteLayer(CsvOutput& output, const std::string& layer) {
    if (output.words_) output.LayerIndex(layer);
}

void BeginRows(CsvOutput& output, const RowWords& words) {
    if (!output.words_) return;
    output.words_->row = words;
    output.words_->layerKnown = false;
}

std::vector<ConversionReport::Layer> TakeLayers(CsvOutput& output) {
    if (!output.words_) return {};
    return std::move(output.words_->layers);
}

void WriteVertexRow(CsvOutput& output, double X, double Y, double Z, const VertexTexts* texts,
                    bool closing) {
    // Legacy rows are counted here and then fall through to the fast path below, which writes the
    // same bytes as without words.
    if (output.words_ && output.words_->legacyRows) {
        output.CountWordsRow(closing);
        if (output.discarding_) return;
    } else if (output.words_) {
        static const VertexTexts kUnknown{};
        output.WriteWordsRow(X, Y, Z, texts != nullptr ? *texts : kUnknown, closing);
        if (output.observer_ != nullptr) output.observer_->OnVertexRow(X, Y, Z);
        return;
    }
    // Each text may write past its end, into the room the next one takes.
    // The row is written in the block itself where the block has that room.
    constexpr std::size_t kRowRoom = 2 * kMaxCoordinateText + 2 + kCoordinateTextRoom;
    char row[kRowRoom];
    // Example: with blockSize_ 128 and fill_ 50, only 78 bytes are free, under 86, so the row is
    // built in row and copied by Add.
    const bool inPlace = output.blockSize_ - output.fill_ >= kRowRoom;
    char* const start = inPlace ? output.buffer_.get() + output.fill_ : row;
    char* p = start;
    const char separator = output.decimalSeparator_;
    static const VertexTexts kNoTexts{};
    const VertexTexts& known = texts != nullptr ? *texts : kNoTexts;
    p += FormatCoordinateWithRoom(X, known[0], separator, p);
    *p++ = ',';
    p += FormatCoordinateWithRoom(Y, known[1], separator, p);
    *p++ = ',';
    p += FormatCoordinateWithRoom(Z, known[2], separator, p);
    *p++ = '\r';
    *p++ = '\n';
    // A row is shorter than its room, so one written in place never fills
    // the block: the block is passed by the next Add that reaches its end.
    static_assert(3 * kMaxCoordinateText + 4 < kRowRoom);
    if (inPlace) {
        // At most 3 * 22 + 4 = 70 bytes were written, so fill_ stays below blockSize_ and no full
        // block is left unpassed.
        output.fill_ += static_cast<std::size_t>(p - start);
    } else {
        output.Add(row, static_cast<std::size_t>(p - row));
    }
    if (output.observer_ != nullptr) output.observer_->OnVertexRow(X, Y, Z);
}

void CloseCsvOutput(CsvOutput& output) {
    if (output.discarding_) {
        // A discarding output has no file; clearing the flag lets later rows be written should a
        // file be attached.
        output.discarding_ = false;
        return;
    }
    if (!output.IsOpen()) {
        throw IoFailure(ConversionStep::CloseOutput, output.path_,
                        std::make_error_code(std::errc::bad_file_descriptor));
    }
    std::error_code error;
    if (output.fill_ != 0) {
        // fill_ is cleared before Pass, so when the last write fails a second call skips straight
        // to closing the file.
        const std::size_t fill = std::exchange(output.fill_, 0);
        output.Pass(output.buffer_.get(), fill, ConversionStep::CloseOutput);
    }
    // file_ is taken before CloseFile, so the output counts as closed even when closing fails.
    if (!CloseFile(std::exchange(output.file_, kNoFile), error)) {
        throw IoFailure(ConversionStep::CloseOutput, output.path_, error);
    }
}

}  // namespace vernolak
