// Coordinate values of groups 10, 20 and 30: decimal text to a double,
// computed in extended precision in a fixed order of steps so that every text
// gives the same bits as the classic reader.
#pragma once

#include <cfloat>
#include <cstddef>
#include <cstdint>
#include <string_view>

#include "engine/numbers/extended.h"
#include "engine/numbers/number_text.h"

namespace vernolak {

enum class CoordinateOutcome { Value, ParseFailure, Overflow };

struct ParsedCoordinate {
    CoordinateOutcome outcome;
    double value;  // meaningful for CoordinateOutcome::Value only
};

// Parses [blanks][sign][digits][.digits][(E|e)[sign]digits], read up to the end
// of the text or its first NUL byte; '.' is always the decimal point. Any
// other byte, a trailing blank included, is a parse failure. Needs the
// extended arithmetic that ExtendedArithmeticScope establishes.
ParsedCoordinate ParseCoordinate(std::string_view text);

// ParseCoordinate that also sets csvText to the value's CSV text where the
// text's own digits are it (see CoordinateText), and empties it otherwise.
ParsedCoordinate ParseCoordinate(std::string_view text, CoordinateText& csvText);

// The same for a text followed by at least kCoordinateSlack readable bytes
// (a line as read keeps that much room after its bytes), which may be read
// but never count: fewer steps for short texts.
inline constexpr std::size_t kCoordinateSlack = 16;
ParsedCoordinate ParseCoordinateWithSlack(std::string_view text, CoordinateText& csvText);

namespace detail {

// Accumulates digits into M := M x 10 + digit. Below 2^64 every such step is
// exact in the 64-bit significand, so an integer does the same work; from the
// first step that could leave that range on, the steps are rounded in
// extended precision one by one. Digits may come in any number of runs.
class DigitAccumulator {
  public:
    void Add(const char* digits, const char* end);
    Extended Value() const { return inExtended_ ? extended_ : Extended::FromUint64(integer_); }
    // Only the rounded steps beyond 2^64 can leave the extended range.
    bool Overflowed() const { return inExtended_ && extended_.IsInfinite(); }
    // True while every step has been exact: M is then Integer().
    bool IsInteger() const { return !inExtended_; }
    std::uint64_t Integer() const { return integer_; }

  private:
    void AddOne(unsigned digit);

    std::uint64_t integer_ = 0;
    std::int64_t count_ = 0;  // digits taken so far
    Extended extended_;
    bool inExtended_ = false;
};

// The value of a text with digits M below 2^64 and scale S (the exponent
// less the count of fraction digits), signed: the extended steps, and for
// |S| <= 27 the integer path that gives the same bits (engine/numbers/exact_scaling.h).
ParsedCoordinate ScaleStepByStep(std::uint64_t m, std::int64_t scale, bool negative);
double ScaleExactly(std::uint64_t m, int scale, bool negative);

// M below 2^53 divided by 10^f for f <= 4 (a text such as 473.286): the
// division of doubles rounds the quotient once, correctly. The extended
// steps round it to 64 bits and then to 53, which could differ only where
// the first rounding lands on a midpoint between two doubles that the
// quotient is not on; but such a quotient differs from every midpoint by at
// least 2^-53 / 5^f of itself, more than the 2^-64 that the first rounding
// moves it. So both give the same bits. Where doubles are computed in a wider
// format (FLT_EVAL_METHOD not 0) the division would round twice itself.
inline constexpr int kMaxDoubleDivisionDigits = 4;
inline constexpr bool kDoublesRoundOnce = FLT_EVAL_METHOD == 0;
inline bool DoubleDivisionApplies(std::uint64_t m, std::int64_t scale) {
    return kDoublesRoundOnce && scale <= 0 && scale >= -kMaxDoubleDivisionDigits &&
           m < (std::uint64_t{1} << 53);
}
double DivideInDoubles(std::uint64_t m, int fractionDigits);

}  // namespace detail

// ParseCoordinate over a text that arrives in pieces, for lines too long to
// hold: the same outcome for the same bytes, however they are cut. Keeps the
// digits' running value, the count of fraction digits and the exponent.
class CoordinateScan {
  public:
    void Feed(const char* bytes, std::size_t size);
    // The outcome for the bytes fed so far, taken as the whole text.
    ParsedCoordinate Result() const;

  private:
    enum class State : std::uint8_t {
        Blanks,          // only blanks so far
        AfterSign,       // a sign: the text may not end here
        Integer,         // integer digits
        Fraction,        // after the point
        ExponentLetter,  // right after E or e
        ExponentSign,    // after the exponent's sign: a digit must follow
        Exponent,        // exponent digits
        Ended,           // a NUL byte ended a well-formed text
        Failed,          // a byte that does not fit
    };

    State state_ = State::Blanks;
    bool negative_ = false;
    bool negativeExponent_ = false;
    std::uint32_t exponent_ = 0;  // 32-bit, wrapping as in ParseCoordinate
    std::int64_t fractionCount_ = 0;
    detail::DigitAccumulator mantissa_;
};

}  // namespace vernolak
