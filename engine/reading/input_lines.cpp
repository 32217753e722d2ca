#include "engine/reading/input_lines.h"

#include <algorithm>
#include <bit>
#include <cstdint>
#include <cstring>
#include <ostream>
#include <utility>

#include "engine/files/io_failure.h"

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace vernolak {
namespace {

constexpr char kCarriageReturn = '\r';
constexpr char kLineFeed = '\n';
constexpr char kEndOfFile = '\x1A';

// FindLineStop loads 16 bytes at a time and LineStopMask 64, and both may
// look past the last byte read.
constexpr std::size_t kSearchSlack = 64;

}  // namespace

const char* FindLineStopBytewise(const char* begin, const char* end, bool stopAtLineFeed) {
    for (const char* p = begin; p != end; ++p) {
        if (*p == kCarriageReturn || *p == kEndOfFile || (stopAtLineFeed && *p == kLineFeed)) {
            return p;
        }
    }
    return end;
}

const char* FindLineStopByWords(const char* begin, const char* end, bool stopAtLineFeed) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        constexpr std::uint64_t kHighBits = 0x80 * kOnes;
        // The high bit of each byte of word that is zero; bytes above the
        // first zero byte may be flagged too (by the borrow), never below.
        const auto zeroBytes = [](std::uint64_t word) {
            return (word - kOnes) & ~word & kHighBits;
        };
        const std::uint64_t lineFeed = (stopAtLineFeed ? kLineFeed : kCarriageReturn) * kOnes;
        const char* p = begin;
        for (; end - p >= 8; p += 8) {
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t stops = zeroBytes(word ^ (kCarriageReturn * kOnes)) |
                                        zeroBytes(word ^ (kEndOfFile * kOnes)) |
                                        zeroBytes(word ^ lineFeed);
            if (stops != 0) return p + std::countr_zero(stops) / 8;
        }
        return FindLineStopBytewise(p, end, stopAtLineFeed);
    }
    return FindLineStopBytewise(begin, end, stopAtLineFeed);
}

namespace {

// The search behind FindLineStop, local so that ReadInputLine inlines it.
[[gnu::always_inline]] inline const char* FindStop(const char* begin, const char* end,
                                                   bool stopAtLineFeed) {
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
    const __m128i endOfFile = _mm_set1_epi8(kEndOfFile);
    // Without LF as a stop, compare against CR twice: same mask, no branch.
    const __m128i lineFeed = _mm_set1_epi8(stopAtLineFeed ? kLineFeed : kCarriageReturn);
    for (const char* p = begin; p < end; p += 16) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, endOfFile)),
            _mm_cmpeq_epi8(bytes, lineFeed));
        if (const unsigned mask = static_cast<unsigned>(_mm_movemask_epi8(hits)); mask != 0) {
            const char* stop = p + __builtin_ctz(mask);
            return stop < end ? stop : end;
        }
    }
    return end;
#else
    return FindLineStopByWords(begin, end, stopAtLineFeed);
#endif
}

}  // namespace

const char* FindLineStop(const char* begin, const char* end, bool stopAtLineFeed) {
    return FindStop(begin, end, stopAtLineFeed);
}

std::uint64_t LineStopMask(const char* p) {
#if defined(__SSE2__)
    const __m128i carriageReturn = _mm_set1_epi8(kCarriageReturn);
    const __m128i lineFeed = _mm_set1_epi8(kLineFeed);
    const __m128i endOfFile = _mm_set1_epi8(kEndOfFile);
    std::uint64_t mask = 0;
    for (int i = 0; i < 4; ++i) {
        const __m128i bytes = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p + 16 * i));
        const __m128i hits = _mm_or_si128(
            _mm_or_si128(_mm_cmpeq_epi8(bytes, carriageReturn), _mm_cmpeq_epi8(bytes, lineFeed)),
            _mm_cmpeq_epi8(bytes, endOfFile));
        mask |= static_cast<std::uint64_t>(static_cast<unsigned>(_mm_movemask_epi8(hits)))
                << (16 * i);
    }
    return mask;
#else
    // Eight bytes at a time: the high bit of each byte that equals a stop
    // byte, exactly (no borrow between bytes), gathered into eight mask bits.
    constexpr std::uint64_t kOnes = 0x0101010101010101u;
    constexpr std::uint64_t kLow7 = 0x7F * kOnes;
    const auto zeroBytes = [](std::uint64_t word) {
        return ~(((word & kLow7) + kLow7) | word | kLow7);
    };
    std::uint64_t mask = 0;
    for (int i = 0; i < 8; ++i) {
        std::uint64_t word;
        std::memcpy(&word, p + 8 * i, 8);
        if constexpr (std::endian::native == std::endian::big) word = __builtin_bswap64(word);
        const std::uint64_t high = zeroBytes(word ^ (kCarriageReturn * kOnes)) |
                                   zeroBytes(word ^ (kLineFeed * kOnes)) |
                                   zeroBytes(word ^ (kEndOfFile * kOnes));
        const std::uint64_t bits = ((high >> 7) * 0x0102040810204080u) >> 56;
        mask |= bits << (8 * i);
    }
    return mask;
#endif
}

void DxfLine::Grow(std::size_t capacity) {
    const std::size_t grown =
        std::min(std::max({capacity, 2 * capacity_, std::size_t{64}}), kLongLineBytes);
    std::unique_ptr<char[]> data(new char[grown + kSlack]());  // slack read, never counted
    if (size_ != 0) std::memcpy(data.get(), data_.get(), size_);
    data_ = std::move(data);
    capacity_ = grown;
}

void DxfLine::Assign(const char* bytes, std::size_t size) {
    Clear();
    AppendBeyondStorage(bytes, size);
}

inline void DxfLine::AppendFromLookAhead(const char* bytes, std::size_t size) {
    if (size > capacity_ - size_ || long_) {
        AppendBeyondStorage(bytes, size);
        return;
    }
    char* out = data_.get() + size_;
    for (std::size_t i = 0; i < size; i += kSlack) std::memcpy(out + i, bytes + i, kSlack);
    size_ += size;
}

void DxfLine::AppendBeyondStorage(const char* bytes, std::size_t size) {
    if (!long_ && size <= kLongLineBytes - size_) {
        if (size > capacity_ - size_) Grow(size_ + size);
        if (size != 0) std::memcpy(data_.get() + size_, bytes, size);
        size_ += size;
        return;
    }
    if (!long_) {
        // The line outgrows its storage: from here on only the scans go on.
        long_ = true;
        scans_.Reset(codeLine_);
        scans_.Feed(data_.get(), size_);
        size_ = 0;
    }
    scans_.Feed(bytes, size);
}

std::ostream& operator<<(std::ostream& out, const DxfLine& line) { return out << line.view(); }

DxfInput::DxfInput(DxfInput&& other) noexcept { *this = std::move(other); }

DxfInput& DxfInput::operator=(DxfInput&& other) noexcept {
    if (this != &other) {
        if (IsOpen()) {
            std::error_code ignored;
            CloseFile(file_, ignored);
        }
        file_ = std::exchange(other.file_, kNoFile);
        path_ = std::move(other.path_);
        lineEnds_ = other.lineEnds_;
        cancelRequested_ = other.cancelRequested_;
        cancelWake_ = other.cancelWake_;
        readFailure_ = other.readFailure_;
        buffer_ = std::move(other.buffer_);
        next_ = std::exchange(other.next_, nullptr);
        end_ = std::exchange(other.end_, nullptr);
        stopBase_ = std::exchange(other.stopBase_, nullptr);
        stopMask_ = other.stopMask_;
        atEnd_ = other.atEnd_;
        lineFeedInsideLine_ = other.lineFeedInsideLine_;
        std::memcpy(leading_, other.leading_, sizeof leading_);
        leadingSize_ = other.leadingSize_;
    }
    return *this;
}

DxfInput::~DxfInput() {
    if (IsOpen()) {
        std::error_code ignored;
        CloseFile(file_, ignored);
    }
}

void DxfInput::Close() {
    std::error_code error;
    const bool closed = CloseFile(std::exchange(file_, kNoFile), error);
    if (!closed) throw IoFailure(ConversionStep::CloseInput, path_, error);
}

void DxfInput::ThrowIfCancelled() const {
    if (cancelRequested_ != nullptr && cancelRequested_->load(std::memory_order_relaxed)) {
        throw IoFailure(ConversionStep::Cancelled, path_,
                        std::make_error_code(std::errc::operation_canceled));
    }
}

bool DxfInput::Refill() {
    if (atEnd_) return false;
    ThrowIfCancelled();
    // A failed read is not tried again: the failure stands for the rest of
    // the run. A body reader absorbs the failure it meets, and the run must
    // still meet it at its own next read, also when the fault was passing;
    // otherwise the run would go on after a gap and report success.
    if (readFailure_) throw IoFailure(ConversionStep::ReadInput, path_, readFailure_);
    // A stream whose writer has stalled would hold the read, and with it
    // the stop, for as long as the writer likes.
    if (cancelWake_ != kNoFile && !WaitForInput(file_, cancelWake_)) {
        throw IoFailure(ConversionStep::Cancelled, path_,
                        std::make_error_code(std::errc::operation_canceled));
    }
    std::error_code error;
    const std::ptrdiff_t count = ReadFile(file_, buffer_.get(), kReadSize, error);
    if (count < 0) {
        // The stop itself may have broken the read off (Windows cancels a
        // waiting read).
        ThrowIfCancelled();
        readFailure_ = error ? error : std::make_error_code(std::errc::io_error);
        throw IoFailure(ConversionStep::ReadInput, path_, readFailure_);
    }
    next_ = buffer_.get();
    end_ = next_ + count;
    stopBase_ = nullptr;  // the mask was of the bytes before
    if (count == 0) atEnd_ = true;
    // A pipe may deliver the first bytes in several short reads.
    if (leadingSize_ < kLeadingBytes) {
        const std::size_t part =
            std::min(kLeadingBytes - leadingSize_, static_cast<std::size_t>(count));
        std::memcpy(leading_ + leadingSize_, next_, part);
        leadingSize_ += part;
    }
    return count != 0;
}

void DxfInput::Start(FileHandle file, const std::string& path, LineEnds lineEnds,
                     const std::atomic<bool>* cancelRequested, FileHandle cancelWake) {
    file_ = file;
    path_ = path;
    lineEnds_ = lineEnds;
    cancelRequested_ = cancelRequested;
    cancelWake_ = cancelWake;
    buffer_.reset(new char[kReadSize + kSearchSlack]());
    next_ = end_ = buffer_.get();
}

DxfInput OpenDxfInput(const std::string& path, LineEnds lineEnds,
                      const std::atomic<bool>* cancelRequested, FileHandle cancelWake) {
    std::error_code error;
    DxfInput input;
    const FileHandle file = OpenFileForReading(path, error, cancelWake);
    if (file == kNoFile) {
        // A stop that came while the open waited for a FIFO's writer.
        if (error == std::errc::operation_canceled) {
            throw IoFailure(ConversionStep::Cancelled, path, error);
        }
        throw IoFailure(ConversionStep::OpenInput, path, error);
    }
    input.Start(file, path, lineEnds, cancelRequested, cancelWake);
    return input;
}

DxfInput OpenDxfStandardInput(const std::string& name, LineEnds lineEnds,
                              const std::atomic<bool>* cancelRequested, FileHandle cancelWake) {
    std::error_code error;
    DxfInput input;
    const FileHandle file = OpenStandardStream(StandardStream::Input, error);
    if (file == kNoFile) throw IoFailure(ConversionStep::OpenInput, name, error);
    input.Start(file, name, lineEnds, cancelRequested, cancelWake);
    return input;
}

bool AtEndOfInput(DxfInput& input) {
    if (input.atEnd_) return true;
    if (input.next_ == input.end_ && !input.Refill()) return true;
    if (*input.next_ == kEndOfFile) input.atEnd_ = true;
    return input.atEnd_;
}

// The stop bytes from input.next_ on, bit 0 for the byte at next_: from the
// mask kept for several lines, or from a new one at next_ when the kept one
// holds no stop beyond next_.
[[gnu::always_inline]] inline std::uint64_t StopsFromNext(DxfInput& input) {
    const auto offset = reinterpret_cast<std::uintptr_t>(input.next_) -
                        reinterpret_cast<std::uintptr_t>(input.stopBase_);
    std::uint64_t stops = offset < 64 ? input.stopMask_ >> offset : 0;
    if (stops == 0) {
        input.stopBase_ = input.next_;
        input.stopMask_ = stops = LineStopMask(input.next_);
    }
    return stops;
}

// Takes the line at next_ when it is short and its first stop, the lowest
// bit of stops (bit 0 for next_), is a CR with an LF after it: the line is
// copied in one fixed piece. Returns how far next_ moved, or 0.
[[gnu::always_inline]] inline std::size_t TakeShortLine(DxfInput& input, DxfLine& line,
                                                        std::uint64_t stops) {
    if (stops == 0 || line.capacity_ < 32 || line.long_) return 0;
    const auto size = static_cast<std::size_t>(std::countr_zero(stops));
    const char* const stop = input.next_ + size;
    if (size >= 32 || input.end_ - stop < 2 || stop[0] != kCarriageReturn || stop[1] != kLineFeed) {
        return 0;
    }
    std::memcpy(line.data_.get(), input.next_, 32);
    line.size_ = size;
    input.next_ = stop + 2;
    return size + 2;
}

void ReadInputLine(DxfInput& input, DxfLine& line) {
    // Most lines are short, lie whole in the look-ahead and end with CR LF.
    // Their stop bytes are found 64 at a time, once for several lines.
    if (!input.atEnd_ && TakeShortLine(input, line, StopsFromNext(input)) != 0) return;
    if (!input.atEnd_) {
        const char* stop = FindStop(input.next_, input.end_, true);
        if (stop + 1 < input.end_ && stop[0] == kCarriageReturn && stop[1] == kLineFeed) {
            line.Clear();
            line.AppendFromLookAhead(input.next_, static_cast<std::size_t>(stop - input.next_));
            input.next_ = stop + 2;
            return;
        }
    }
    ReadInputLineByBlocks(input, line);
}

void ReadInputLinePair(DxfInput& input, DxfLine& first, DxfLine& second) {
    // The two lines of a group pair nearly always lie in one mask.
    if (!input.atEnd_) {
        const std::uint64_t stops = StopsFromNext(input);
        if (const std::size_t taken = TakeShortLine(input, first, stops); taken != 0) {
            if (taken < 64 && TakeShortLine(input, second, stops >> taken) != 0) return;
            ReadInputLine(input, second);
            return;
        }
    }
    ReadInputLine(input, first);
    ReadInputLine(input, second);
}

void ReadInputLineByBlocks(DxfInput& input, DxfLine& line) {
    line.Clear();
    const bool anyLineEnd = input.lineEnds_ == LineEnds::Any;
    for (;;) {
        if (input.atEnd_) return;
        if (input.next_ == input.end_ && !input.Refill()) return;
        // Under the classic reading an LF is collected like any other byte; it
        // is searched for, until the first one is seen, only to tell the caller
        // that lines end with LF alone.
        const char* stop =
            FindStop(input.next_, input.end_, anyLineEnd || !input.lineFeedInsideLine_);
        while (stop != input.end_ && *stop == kLineFeed && !anyLineEnd) {
            input.lineFeedInsideLine_ = true;
            stop = FindStop(stop + 1, input.end_, false);
        }
        line.AppendFromLookAhead(input.next_, static_cast<std::size_t>(stop - input.next_));
        input.next_ = stop;
        if (stop == input.end_) continue;  // the line goes on in the next block

        if (*stop == kEndOfFile) {
            input.atEnd_ = true;  // the position stays in front of it for good
            return;
        }
        ++input.next_;
        if (*stop == kCarriageReturn) {
            // A CR followed by LF is one line end; look ahead for the LF.
            if (input.next_ == input.end_ && !input.Refill()) return;
            if (*input.next_ == kLineFeed) ++input.next_;
        }
        return;
    }
}

}  // namespace vernolak
