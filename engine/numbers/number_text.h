// The text of a coordinate in the CSV file: the general number format with 15
// significant digits, its digits worked out in extended precision.
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>

namespace vernolak {

// The longest text FormatCoordinate writes, such as -4.94065645841247E-324.
inline constexpr std::size_t kMaxCoordinateText = 22;

// Writes the text of value into out (at least kMaxCoordinateText bytes) and
// returns its length. Zero of either sign gives "0", infinities "INF", NaN
// "NAN"; fixed form for decimal exponents -4 ... 14, else d.ddd E[-]x.
// Needs the extended arithmetic that ExtendedArithmeticScope establishes.
std::size_t FormatCoordinate(double value, char decimalSeparator, char* out);

// The room FormatCoordinateWithRoom needs at out.
inline constexpr std::size_t kCoordinateTextRoom = 40;

// FormatCoordinate for an out of at least kCoordinateTextRoom bytes, of which
// it may overwrite more than the text: it copies whole pieces and saves the
// final copy.
std::size_t FormatCoordinateWithRoom(double value, char decimalSeparator, char* out);

// The text of a coordinate known before any number text is worked out. The
// parse of a plain decimal text (an integer part, at most 19 digits in all,
// no exponent letter) whose value has at most 15 significant digits and lies
// in the fixed form (10^-4 <= |value| < 10^15) knows it: the text's own
// digits, without leading and trailing zeros. The parse moves the value by
// less than 2^-52 of itself, and the number text's 18 digits are rounded to
// 15 by the 16th one alone, so the digits come back unchanged; a test holds
// this against FormatCoordinate over many millions of texts.
//
// It stands for exactly the value whose bits it holds: a value that has
// been moved since, or a stale text, is simply not the same bits.
struct CoordinateText {
    static constexpr std::size_t kRoom = 24;  // copied whole; the text is at most 17
    static constexpr std::uint8_t kNoPoint = 0xFF;

    std::uint64_t bits = 0;
    std::uint8_t size = 0;          // 0: no text known
    std::uint8_t point = kNoPoint;  // where the decimal separator goes
    char bytes[kRoom] = {};         // with '.' at point
};

// The known texts of a vertex's X, Y and Z.
using VertexTexts = std::array<CoordinateText, 3>;

// FormatCoordinateWithRoom, taking the text from known when it holds the
// text of these very bits. The same bytes either way.
std::size_t FormatCoordinateWithRoom(double value, const CoordinateText& known,
                                     char decimalSeparator, char* out);

namespace detail {

// A step behind the digits, exposed so that tests can hold the integer
// shortcut against the extended-precision step it replaces.

// s / 10 rounded to 64 significant bits, then to an integer, ties to even.
std::uint64_t DivideByTenStepByStep(std::uint64_t s);
std::uint64_t DivideByTenExactly(std::uint64_t s);

// A finite positive magnitude times 10^n (divided by 10^-n for n < 0), each
// step rounded to 64 significant bits, then rounded to an integer, ties to
// even; the result must lie below 2^64. The extended steps, and for
// |n| <= 27 the integer path that gives the same integer.
std::uint64_t ScaledIntegerStepByStep(double magnitude, int n);
std::uint64_t ScaledIntegerExactly(double magnitude, int n);

}  // namespace detail

}  // namespace vernolak
