// The first stage of reading a drawing: the open file and its lines.
//
// A line ends at CR LF or at a lone CR; LF is an ordinary byte of the line
// unless the input reads LineEnds::Any, where a lone LF ends a line too. A
// 0x1A byte ends the input for good: nothing after it is ever read.
#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <iosfwd>
#include <memory>
#include <string>
#include <string_view>

#include "engine/conversion_options.h"
#include "engine/files/platform_files.h"
#include "engine/reading/line_scans.h"

namespace vernolak {

// One line of the drawing, without its line end. A line of up to
// kLongLineBytes bytes is held whole; its storage is kept from line to line,
// so reading a short line costs one small copy and no allocation. Of a longer
// line only its length and what the run asks of a line are kept (LineScans),
// so that no line, however long, makes a run take more memory.
class DxfLine {
  public:
    static constexpr std::size_t kLongLineBytes = std::size_t{64} << 10;

    DxfLine() = default;
    explicit DxfLine(std::string_view text) { Assign(text.data(), text.size()); }

    // True when the line is longer than kLongLineBytes: its bytes are gone.
    bool IsLong() const { return long_; }
    // The bytes of a line that is not long (nothing for a long one).
    std::string_view view() const { return {data_.get(), size_}; }
    // What is known of a long line.
    const LineScans& scans() const { return scans_; }
    std::uint64_t size() const { return long_ ? scans_.length() : size_; }
    bool empty() const { return !long_ && size_ == 0; }

    // Marks the line as one that is read as a code line: of a long line only
    // the integer parse of its group code is kept, which saves the keyword
    // search over a drawing that is one long line.
    void SetCodeLine(bool codeLine) { codeLine_ = codeLine; }

    friend bool operator==(const DxfLine& a, std::string_view b) {
        return !a.long_ && a.view() == b;
    }
    friend std::ostream& operator<<(std::ostream& out, const DxfLine& line);

    // Every line's bytes are followed by this many readable bytes (of no
    // meaning), so that whole 16-byte blocks can be copied or read.
    static constexpr std::size_t kSlack = 16;

  private:
    friend void ReadInputLine(class DxfInput& input, DxfLine& line);
    friend std::size_t TakeShortLine(class DxfInput& input, DxfLine& line, std::uint64_t stops);
    friend void ReadInputLineByBlocks(class DxfInput& input, DxfLine& line);

    void Clear() {
        size_ = 0;
        long_ = false;
    }
    void Assign(const char* bytes, std::size_t size);
    // Appends size bytes from the look-ahead, whose slack may be read too.
    void AppendFromLookAhead(const char* bytes, std::size_t size);
    // Appends exactly size bytes: grows the storage, or keeps only the scans
    // once the line is long.
    void AppendBeyondStorage(const char* bytes, std::size_t size);
    void Grow(std::size_t capacity);

    std::unique_ptr<char[]> data_;
    std::size_t size_ = 0;  // bytes held; 0 for a long line
    std::size_t capacity_ = 0;
    bool long_ = false;
    bool codeLine_ = false;
    LineScans scans_;  // meaningful while long_
};

class DxfInput {
  public:
    // 1 MiB reads: few system calls, and the memory of a run stays small.
    static constexpr std::size_t kReadSize = std::size_t{1} << 20;

    DxfInput() = default;
    DxfInput(DxfInput&& other) noexcept;
    DxfInput& operator=(DxfInput&& other) noexcept;
    ~DxfInput();

    bool IsOpen() const { return file_ != kNoFile; }
    // True when path names the open file, whatever its spelling.
    bool IsSameFileAs(const std::string& path) const { return IsSameFile(file_, path); }
    // True once a line has held an LF byte (only possible with LineEnds::Legacy).
    bool LineFeedInsideLine() const { return lineFeedInsideLine_; }
    // The first bytes of the file as read so far (up to kLeadingBytes), for
    // telling a binary DXF or a DWG file from a drawing in text.
    static constexpr std::size_t kLeadingBytes = 32;
    std::string_view LeadingBytes() const { return {leading_, leadingSize_}; }

    // Closes the file; raises IoFailure when the system reports a failure.
    void Close();

    // Raises IoFailure (Cancelled) when the caller's cancellation flag is set.
    // Every read of a block checks it first.
    void ThrowIfCancelled() const;

  private:
    friend DxfInput OpenDxfInput(const std::string& path, LineEnds lineEnds,
                                 const std::atomic<bool>* cancelRequested, FileHandle cancelWake);
    friend DxfInput OpenDxfStandardInput(const std::string& name, LineEnds lineEnds,
                                         const std::atomic<bool>* cancelRequested,
                                         FileHandle cancelWake);
    void Start(FileHandle file, const std::string& path, LineEnds lineEnds,
               const std::atomic<bool>* cancelRequested, FileHandle cancelWake);
    friend bool AtEndOfInput(DxfInput& input);
    friend void ReadInputLine(DxfInput& input, DxfLine& line);
    friend void ReadInputLineByBlocks(DxfInput& input, DxfLine& line);
    friend std::uint64_t StopsFromNext(DxfInput& input);
    friend void ReadInputLinePair(DxfInput& input, DxfLine& first, DxfLine& second);
    friend std::size_t TakeShortLine(DxfInput& input, DxfLine& line, std::uint64_t stops);

    // Refills the look-ahead after every byte has been taken; false at the end.
    bool Refill();

    // The stop bytes of the 64 bytes from stopBase_ (LineStopMask), found
    // once for the several lines that lie there; none while stopBase_ is
    // null. Bytes past end_ may be flagged too and never count.
    const char* stopBase_ = nullptr;
    std::uint64_t stopMask_ = 0;

    FileHandle file_ = kNoFile;
    std::string path_;
    LineEnds lineEnds_ = LineEnds::Legacy;
    const std::atomic<bool>* cancelRequested_ = nullptr;
    FileHandle cancelWake_ = kNoFile;  // not owned
    std::unique_ptr<char[]> buffer_;
    const char* next_ = nullptr;   // first byte not yet read
    const char* end_ = nullptr;    // one past the last byte in the look-ahead
    bool atEnd_ = false;           // no byte left, or a 0x1A byte reached; lasts
    std::error_code readFailure_;  // the first failed read; lasts
    bool lineFeedInsideLine_ = false;
    char leading_[kLeadingBytes] = {};
    std::size_t leadingSize_ = 0;
};

// Opens the drawing at path for reading only, positioned at its first byte.
// Raises IoFailure (OpenInput) when it cannot be opened or is a directory.
// Reads raise IoFailure (Cancelled) once *cancelRequested is true; a read
// that waits for a writer ends so as soon as cancelWake turns readable (see
// ConversionOptions).
DxfInput OpenDxfInput(const std::string& path, LineEnds lineEnds = LineEnds::Legacy,
                      const std::atomic<bool>* cancelRequested = nullptr,
                      FileHandle cancelWake = kNoFile);

// The same over the process's standard input, reported under name. The
// input gets a handle of its own, so closing it leaves the process's
// standard input open.
DxfInput OpenDxfStandardInput(const std::string& name, LineEnds lineEnds = LineEnds::Legacy,
                              const std::atomic<bool>* cancelRequested = nullptr,
                              FileHandle cancelWake = kNoFile);

// True when no byte is left or the next byte is 0x1A. Moves nothing; raises
// IoFailure (ReadInput) when filling the look-ahead fails.
bool AtEndOfInput(DxfInput& input);

// Reads one line into line, without its line end. At the end of the input the
// line is empty. Raises IoFailure (ReadInput) when a read fails; line then
// holds the bytes collected before the failure.
void ReadInputLine(DxfInput& input, DxfLine& line);

// Two lines in a row, as ReadInputLine reads them one after the other.
void ReadInputLinePair(DxfInput& input, DxfLine& first, DxfLine& second);

// ReadInputLine for any line: across look-ahead blocks, with any line end.
[[gnu::noinline]] void ReadInputLineByBlocks(DxfInput& input, DxfLine& line);

// Finds the first CR or 0x1A byte (and LF too when stopAtLineFeed) in
// [begin, end), or returns end. May read up to 15 bytes past end, which the
// caller must have allocated.
const char* FindLineStop(const char* begin, const char* end, bool stopAtLineFeed);

// The 64 bytes from p as a mask: bit i is set when p[i] is a CR, an LF or a
// 0x1A byte.
std::uint64_t LineStopMask(const char* p);

// The same search one byte at a time: the reference for FindLineStop.
const char* FindLineStopBytewise(const char* begin, const char* end, bool stopAtLineFeed);

// The same search eight bytes at a time in 64-bit words, without reading
// past end: FindLineStop's search where the processor's vectors are not used
// (ARM).
const char* FindLineStopByWords(const char* begin, const char* end, bool stopAtLineFeed);

}  // namespace vernolak
