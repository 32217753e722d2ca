// What the reader keeps of a line too long to hold: its length, and the
// parses and keyword tests that the run and the entity readers make of a
// line, worked out on the bytes as they pass. Each scan gives for the bytes
// fed so far, however they were cut into pieces, exactly what the parse of
// the whole line gives.
#pragma once

#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/numbers/coordinate_parse.h"

namespace vernolak {

struct ParsedInteger {
    std::int32_t value;  // defined also when the parse failed
    bool succeeded;
};

// ParseInteger over a text that arrives in pieces.
class IntegerScan {
  public:
    void Feed(const char* bytes, std::size_t size);
    ParsedInteger Result() const;

  private:
    enum class State : std::uint8_t {
        Blanks,     // only blanks so far
        AfterSign,  // a sign: decimal digits must follow
        AfterZero,  // a first '0': an 'x' may make it a hexadecimal prefix
        HexStart,   // after a hexadecimal prefix: a digit must follow
        Decimal,    // decimal digits
        Hex,        // hexadecimal digits
        Done,       // the result is settled
    };

    // Settles the result as at the end of the text.
    void End();

    State state_ = State::Blanks;
    bool negative_ = false;
    std::uint32_t v_ = 0;
    ParsedInteger result_{0, false};  // once Done
};

// The keywords that the run and the entity readers look for in value lines.
// A long line can be tested for these only.
inline constexpr std::string_view kScannedKeywords[] = {"ENTITIES", "EOF",    "POLYLINE",
                                                        "VERTEX",   "SEQEND", "LWPOLYLINE"};
inline constexpr std::size_t kScannedKeywordCount = std::size(kScannedKeywords);

namespace detail {
__extension__ typedef unsigned __int128 KeywordWindow;
}  // namespace detail

// ValueHasKeyword for each of kScannedKeywords over a text that arrives in
// pieces. Keeps the last 16 bytes, which of them start a character, and
// whether the next byte is the second byte of a double-byte character.
class KeywordScan {
  public:
    void Feed(const char* bytes, std::size_t size);
    // False for a keyword that is not one of kScannedKeywords.
    bool Has(std::string_view keyword) const;
    // Whether keyword is one of kScannedKeywords.
    static bool IsScanned(std::string_view keyword);

  private:
    detail::KeywordWindow recent_ = 0;  // the last 16 bytes upper-cased, the latest lowest
    std::uint32_t starts_ = 0;          // bit i: the byte i places back starts a character
    std::uint32_t found_ = 0;           // bit k: kScannedKeywords[k] has occurred
    bool secondByteNext_ = false;
    bool ended_ = false;  // a NUL byte ended the text, or every keyword is found
};

// Everything kept of a long line. A code line needs its integer parse only,
// so the other scans can be left out for it; asking one of them then raises
// std::logic_error.
class LineScans {
  public:
    void Reset(bool integerOnly = false) {
        *this = LineScans();
        integerOnly_ = integerOnly;
    }
    void Feed(const char* bytes, std::size_t size) {
        length_ += size;
        integer_.Feed(bytes, size);
        if (integerOnly_) return;
        coordinate_.Feed(bytes, size);
        keywords_.Feed(bytes, size);
    }

    std::uint64_t length() const { return length_; }
    ParsedInteger Integer() const { return integer_.Result(); }
    ParsedCoordinate Coordinate() const {
        RequireAll();
        return coordinate_.Result();
    }
    const KeywordScan& keywords() const {
        RequireAll();
        return keywords_;
    }

  private:
    void RequireAll() const;

    bool integerOnly_ = false;
    std::uint64_t length_ = 0;
    IntegerScan integer_;
    CoordinateScan coordinate_;
    KeywordScan keywords_;
};

}  // namespace vernolak
