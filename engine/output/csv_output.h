// The output side of a conversion: the CSV file, its four row forms (header,
// vertex, closing, separator), every row ended by CR LF, passed to the file in
// blocks of a fixed size, 128 bytes unless the run asks for larger ones.
#pragma once

#include <atomic>
#include <cstddef>
#include <memory>
#include <string>
#include <unordered_map>
#include <vector>

#include "engine/conversion_options.h"
#include "engine/files/platform_files.h"
#include "engine/numbers/number_text.h"
#include "engine/output/entity_filter.h"
#include "engine/row_observer.h"
#include "engine/row_words.h"

namespace vernolak {

class CsvOutput {
  public:
    // The unit of every block size: a block is a whole number of these.
    static constexpr std::size_t kBlockSize = 128;

    CsvOutput() = default;
    CsvOutput(CsvOutput&& other) noexcept;
    CsvOutput& operator=(CsvOutput&& other) noexcept;
    ~CsvOutput();  // releases the file without writing, should a run not have closed it

    bool IsOpen() const { return file_ != kNoFile; }

  private:
    friend CsvOutput CreateCsvOutput(const std::string& CsvPath, char decimalSeparator,
                                     std::size_t blockSize, FileHandle wake);
    friend CsvOutput CreateCsvStandardOutput(const std::string& name, char decimalSeparator,
                                             std::size_t blockSize);
    void Start(FileHandle file, const std::string& path, char decimalSeparator,
               std::size_t blockSize);
    friend void WatchRows(CsvOutput& output, RowObserver* observer);
    friend void WriteHeaderRow(CsvOutput& output);
    friend void WriteVertexRow(CsvOutput& output, double X, double Y, double Z,
                               const VertexTexts* texts, bool closing);
    friend void WriteSeparatorRow(CsvOutput& output);
    friend void CloseCsvOutput(CsvOutput& output);
    friend CsvOutput CreateDiscardingCsvOutput(const std::string& name);
    friend void UseRowWords(CsvOutput& output, const ConversionOptions& options);
    friend bool UsesRowWords(const CsvOutput& output);
    friend bool KeepsEntity(CsvOutput& output, const std::string& layer, bool paperSpace);
    friend bool KeepsEverything(const CsvOutput& output);
    friend void NoteLayer(CsvOutput& output, const std::string& layer);
    friend void BeginRows(CsvOutput& output, const RowWords& words);
    friend std::vector<ConversionReport::Layer> TakeLayers(CsvOutput& output);
    friend void WatchStop(CsvOutput& output, const std::atomic<bool>* requested, FileHandle wake);
    friend const std::string& WrittenPath(const CsvOutput& output);
    friend void FinishCsvOutput(CsvOutput& output);
    friend void DiscardCsvOutput(CsvOutput& output);

    void Add(const char* bytes, std::size_t size);
    void PassBlock(const char* bytes);
    void Pass(const char* bytes, std::size_t size, ConversionStep step);
    [[noreturn]] void Refused(ConversionStep step, const std::error_code& error) const;
    void WriteWordsRow(double X, double Y, double Z, const VertexTexts& texts, bool closing);
    void CountWordsRow(bool closing);
    std::size_t LayerIndex(const std::string& layer);

    // The columns of a CSV that holds the drawing's words, its dialect and
    // filter, the numbering of its polylines and the layers met.
    struct Words {
        explicit Words(const ConversionOptions& options);
        std::vector<Column> columns;
        char fieldSeparator = ',';
        bool separatorRows = true;
        bool byteOrderMark = false;
        std::vector<std::string> attributeTags;  // of the Attribute columns, in order
        bool legacyRows = false;  // X, Y, Z with ',' and separator rows: the legacy rows
        EntityFilter filter;
        RowWords row{nullptr, "0", {}, EntityKind::Polyline, false, false, false, {}, {}, nullptr};
        std::string rowText;
        bool inPolyline = false;  // a vertex row since the last separator row
        std::uint64_t polyline = 0, vertex = 0;
        std::size_t layer = 0;    // of the rows being written
        bool layerKnown = false;  // layer has been looked up
        std::vector<ConversionReport::Layer> layers;
        std::unordered_map<std::string, std::size_t> layerIndex;
    };
    std::unique_ptr<Words> words_;
    bool discarding_ = false;
    FileHandle file_ = kNoFile;
    std::string path_;
    ReplacementFile replacement_;  // where the bytes go until the CSV is whole
    const std::atomic<bool>* stopRequested_ = nullptr;
    FileHandle stopWake_ = kNoFile;
    bool stream_ = false;  // writes may wait for a reader
    char decimalSeparator_ = '.';
    std::unique_ptr<char[]> buffer_;
    std::size_t blockSize_ = 0;
    std::size_t fill_ = 0;
    RowObserver* observer_ = nullptr;
};

// Starts the CSV for CsvPath: its bytes go to a new temporary file beside it
// (see CreateReplacementFile), which FinishCsvOutput gives the name once the
// CSV is whole; a file already at CsvPath stays as it is until then. Numbers
// are written with decimalSeparator. Raises IoFailure (CreateOutput) when
// the folder is missing or cannot take a new file, a directory or a
// read-only file stands there, or access is denied; nothing is changed or
// left open then. The CSV is passed to the file in blocks of blockSize
// bytes, rounded up to a multiple of kBlockSize. A FIFO at CsvPath that
// waits for its reader stops waiting once wake turns readable: IoFailure
// (Cancelled) then.
CsvOutput CreateCsvOutput(const std::string& CsvPath, char decimalSeparator,
                          std::size_t blockSize = CsvOutput::kBlockSize, FileHandle wake = kNoFile);

// The same over the process's standard output, reported under name; closing
// the output leaves the process's standard output open.
CsvOutput CreateCsvStandardOutput(const std::string& name, char decimalSeparator,
                                  std::size_t blockSize = CsvOutput::kBlockSize);

// From now on, every block passed checks *requested (null: none) and raises
// IoFailure (Cancelled) once it is set; a write that waits for a stalled
// reader (a pipe, a FIFO, a terminal) ends so as soon as wake turns readable.
void WatchStop(CsvOutput& output, const std::atomic<bool>* requested, FileHandle wake);

// The file the bytes go to until the CSV is finished: the temporary file,
// the FIFO or device written in place, or empty for standard output.
const std::string& WrittenPath(const CsvOutput& output);

// After CloseCsvOutput: gives the written file the CSV's name, replacing the
// older file in one step. Raises IoFailure (CloseOutput) when the system
// refuses; the temporary file is still there for DiscardCsvOutput then.
void FinishCsvOutput(CsvOutput& output);

// After a failure: closes the file if still open and removes the temporary
// file, so the older file at the CSV's name is all that stays. Never fails.
void DiscardCsvOutput(CsvOutput& output);

// Lets observer see every vertex, closing and separator row written from now
// on, after its bytes have been added; null stops it.
void WatchRows(CsvOutput& output, RowObserver* observer);

// The rows. Each raises IoFailure (WriteOutput) when the file refuses a full
// block; that block is dropped and the file stays open.
void WriteHeaderRow(CsvOutput& output);
// A vertex row takes the texts that the parse knew for X, Y and Z, where
// they are still the texts of these values (see CoordinateText).
// A closing row repeats its polyline's first vertex (its vertex number is
// 1 again).
void WriteVertexRow(CsvOutput& output, double X, double Y, double Z,
                    const VertexTexts* texts = nullptr, bool closing = false);
void WriteSeparatorRow(CsvOutput& output);

// An output that writes nothing (for a run that only counts, such as the
// layer list); failures are reported under name.
CsvOutput CreateDiscardingCsvOutput(const std::string& name);

// From now on rows are written in the columns, dialect and filter the
// options ask for (before the header row). Without it, the rows are X, Y
// and Z as ever, and every entity is kept.
void UseRowWords(CsvOutput& output, const ConversionOptions& options);
bool UsesRowWords(const CsvOutput& output);
// Whether the filter keeps an entity on layer (as written in the CSV) in
// the given space; the layer is noted as found.
bool KeepsEntity(CsvOutput& output, const std::string& layer, bool paperSpace);
// True when every entity is kept (no filter): layers need not be known.
bool KeepsEverything(const CsvOutput& output);
// Notes a layer as found in the drawing (its LAYER table), with no rows.
void NoteLayer(CsvOutput& output, const std::string& layer);
// The words of the rows that follow, up to the next separator row; the
// texts they point to stay until then.
void BeginRows(CsvOutput& output, const RowWords& words);
// The layers noted, in the order first met, with their counts.
std::vector<ConversionReport::Layer> TakeLayers(CsvOutput& output);

// Passes the bytes still buffered to the file and closes it. When that last
// write fails it raises IoFailure (CloseOutput) and leaves the file open with
// an empty buffer, so that a second call closes it. Raises IoFailure on an
// output that is not open.
void CloseCsvOutput(CsvOutput& output);

}  // namespace vernolak
