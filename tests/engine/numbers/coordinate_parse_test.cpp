/*
 * Tests the coordinate parser: ParseCoordinate's outcome and exact bits for a table of texts, its
 * integer shortcut against a step-by-step extended-precision reference on random digit strings,
 * its fast path against the byte-at-a-time CoordinateScan with every byte value put at every
 * place, and the power-of-ten tables against exact rounding with Boost's cpp_int. Every value is
 * compared as its raw 64-bit pattern, so a wrong sign of zero or a one-unit difference fails.
 */
#include "engine/numbers/coordinate_parse.h"

#include <gtest/gtest.h>

#include <boost/multiprecision/cpp_int.hpp>
#include <cmath>
#include <cstring>
#include <limits>
#include <random>
#include <string>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/decimal_scaling.h"
#include "engine/numbers/extended.h"

namespace vernolak {
namespace {

using namespace std::string_literals;
constexpr double kInf = std::numeric_limits<double>::infinity();

// Comparing bit patterns rather than doubles makes -0.0 differ from 0, so the "-0" and "-1e-5120"
// cases really check the sign.
std::uint64_t Bits(double value) { return vernolak::BitCast<std::uint64_t>(value); }

TEST(CoordinateParse, OutcomesAndValues) {
    const struct {
        std::string text;
        CoordinateOutcome outcome;
        double value;
    } cases[] = {
        {"1.5", CoordinateOutcome::Value, 1.5},
        {"  -2.25", CoordinateOutcome::Value, -2.25},
        {"+3", CoordinateOutcome::Value, 3},
        {".5", CoordinateOutcome::Value, 0.5},
        {"5.", CoordinateOutcome::Value, 5},
        {"007", CoordinateOutcome::Value, 7},
        {"1e3", CoordinateOutcome::Value, 1000},
        {"1.5E-2", CoordinateOutcome::Value, 0.015},
        {"2.5e+1", CoordinateOutcome::Value, 25},
        {"1.e2", CoordinateOutcome::Value, 100},
        {"-0", CoordinateOutcome::Value, -0.0},
        {".", CoordinateOutcome::Value, 0},
        {"E5", CoordinateOutcome::Value, 0},
        {"1e-400", CoordinateOutcome::Value, 0},
        {"1e5120", CoordinateOutcome::Value, kInf},
        {"0e5120", CoordinateOutcome::Value, kInf},  // whatever the digits
        {"-1e6000", CoordinateOutcome::Value, -kInf},
        {"1e-5120", CoordinateOutcome::Value, 0},
        {"-1e-5120", CoordinateOutcome::Value, -0.0},
        {"4.9406564584124654E-324", CoordinateOutcome::Value, 4.9406564584124654E-324},
        {"1.7976931348623157E308", CoordinateOutcome::Value, 1.7976931348623157E308},
        {"12345678901234567890123", CoordinateOutcome::Value, 12345678901234567890123.0},
        {"10\0garbage"s, CoordinateOutcome::Value, 10},
        {"1.5 ", CoordinateOutcome::ParseFailure, 0},
        {"1,5", CoordinateOutcome::ParseFailure, 0},
        {"\t1.5", CoordinateOutcome::ParseFailure, 0},
        {"1.2.3", CoordinateOutcome::ParseFailure, 0},
        {"1e", CoordinateOutcome::ParseFailure, 0},
        {"1e+", CoordinateOutcome::ParseFailure, 0},
        {"1D3", CoordinateOutcome::ParseFailure, 0},
        {"   ", CoordinateOutcome::ParseFailure, 0},
        {"-", CoordinateOutcome::ParseFailure, 0},
        {"--1", CoordinateOutcome::ParseFailure, 0},
        {"1e400", CoordinateOutcome::Overflow, 0},
        {"-1.8e308", CoordinateOutcome::Overflow, 0},
        {std::string(4940, '9'), CoordinateOutcome::Overflow, 0},  // the digits alone overflow
    };
    // Only a Value outcome has its bits checked; the 0 given for failures and overflows in the
    // table is never compared.
    for (const auto& c : cases) {
        const ParsedCoordinate parsed = ParseCoordinate(c.text);
        EXPECT_EQ(parsed.outcome, c.outcome) << '"' << c.text << '"';
        if (c.outcome == CoordinateOutcome::Value) {
            EXPECT_EQ(Bits(parsed.value), Bits(c.value)) << '"' << c.text << '"';
        }
    }
}

// The step-by-step rule: M := M x 10 + digit, each step rounded in extended
// precision, then the scaling. The parser takes an exact integer shortcut
// while M stays below 2^64; this reference never does.
double ReferenceValue(const std::string& digits, int fractionDigits, int exponent, bool negative) {
    Extended m = Extended::FromUint64(0);
    for (char c : digits) {
        m = m * Extended::FromUint64(10) + Extended::FromUint64(static_cast<unsigned>(c - '0'));
    }
    // The scale joins the exponent and the fraction digit count: "1.5E-2" gives digits "15", one
    // fraction digit and exponent -2, so scale -3 and 15 divided by 10^3.
    const int scale = exponent - fractionDigits;
    // The scaling is applied once, after all digits, and the sign only after it, so the rounding
    // works on the magnitude before the conversion to double.
    Extended v = scale >= 0 ? MultiplyByPowerOfTen(m, static_cast<unsigned>(scale))
                            : DivideByPowerOfTen(m, static_cast<unsigned>(-scale));
    if (negative) v = -v;
    return v.ToDouble();
}

TEST(CoordinateParse, IntegerShortcutGivesTheBitsOfTheStepByStepRule) {
    // A fixed seed makes every failing text reproducible.
    std::mt19937_64 random(0x5EED);
    for (int round = 0; round < 200000; ++round) {
        // Up to 23 integer and 23 fraction digits give up to 46 digits, so M lands both below and
        // far above 2^64 (about 1.8E19, 20 digits), and the shortcut and the non-shortcut paths
        // are both compared.
        const int integerDigits = static_cast<int>(random() % 24);
        const int fractionDigits = static_cast<int>(random() % 24);
        std::string digits;
        for (int i = 0; i < integerDigits + fractionDigits; ++i) {
            digits += static_cast<char>('0' + random() % 10);
        }
        // Exponents from -40 to 39.
        const int exponent = static_cast<int>(random() % 80) - 40;
        const bool negative = random() % 2 == 0;
        std::string text = negative ? "-" : "";
        // Every text has a point and an exponent; with no digits at all it is like ".e-3", which
        // the parser must still take as a value, as the reference gives zero for an empty digit
        // string.
        text += digits.substr(0, static_cast<std::size_t>(integerDigits)) + "." +
                digits.substr(static_cast<std::size_t>(integerDigits)) + "e" +
                std::to_string(exponent);
        const ParsedCoordinate parsed = ParseCoordinate(text);
        ASSERT_EQ(parsed.outcome, CoordinateOutcome::Value) << text;
        const double expected = ReferenceValue(digits, fractionDigits, exponent, negative);
        ASSERT_EQ(Bits(parsed.value), Bits(expected))
            << text << ": 0x" << std::hex << Bits(parsed.value) << " != 0x" << Bits(expected);
    }
}

TEST(CoordinateParse, EightDigitsAtATimeStopAtEveryOtherByte) {
    // Every byte value at every place of digit runs of every length up to
    // 18, before and after the point: the same outcome and bits as the scan
    // of long lines, which reads one byte at a time.
    const ExtendedArithmeticScope arithmetic;
    const std::string digits = "987654321098765432";
    for (std::size_t length = 1; length <= digits.size(); ++length) {
        // Three layouts: a bare integer, digits after a point, and digits followed by a fraction
        // and an exponent.
        for (const std::string& form : {digits.substr(0, length), "7." + digits.substr(0, length),
                                        digits.substr(0, length) + ".5e3"}) {
            for (std::size_t place = 0; place < form.size(); ++place) {
                for (int byte = 0; byte < 256; ++byte) {
                    std::string text = form;
                    // All 256 byte values go in, so some substitutions give another valid number
                    // and others end or break the text; both parses must agree either way.
                    text[place] = static_cast<char>(byte);
                    // A fresh scan for each text, since a scan accumulates what it is fed.
                    CoordinateScan scan;
                    scan.Feed(text.data(), text.size());
                    const ParsedCoordinate expected = scan.Result();
                    const ParsedCoordinate parsed = ParseCoordinate(text);
                    ASSERT_EQ(parsed.outcome, expected.outcome) << text;
                    ASSERT_EQ(Bits(parsed.value), Bits(expected.value)) << text;
                }
            }
        }
    }
}

TEST(CoordinateParse, PowersOfTenAreTheNearestExtendedValues) {
    using boost::multiprecision::cpp_int;
    auto check = [](const PowerOfTen& power, unsigned p) {
        // Round 10^p to a 64-bit significand, ties to even.
        cpp_int n = boost::multiprecision::pow(cpp_int(10), p);
        // The exponent is the power of two of the leading bit of 10^p; the significand then holds
        // 10^p scaled so that this bit lands at bit 63.
        const int length = static_cast<int>(boost::multiprecision::msb(n)) + 1;
        int exponent = length - 1;
        cpp_int significand = n;
        // 10^p wider than 64 bits loses its low bits: the rest is compared against half of the
        // dropped unit, and an exact half rounds to the even significand.
        if (length > 64) {
            const unsigned shift = static_cast<unsigned>(length - 64);
            significand = n >> shift;
            const cpp_int rest = n - (significand << shift);
            const cpp_int half = cpp_int(1) << (shift - 1);
            if (rest > half || (rest == half && (significand & 1) != 0)) ++significand;
            // Rounding up can carry to 2^64, which becomes 2^63 with the exponent one higher.
            if (significand == (cpp_int(1) << 64)) {
                significand >>= 1;
                ++exponent;
            }
        } else {
            // Up to 10^19 the value fits in 64 bits and is exact, only shifted left.
            significand <<= (64 - length);
        }
        EXPECT_EQ(power.significand, static_cast<std::uint64_t>(significand)) << "1e" << p;
        EXPECT_EQ(power.exponent, exponent) << "1e" << p;
    };
    // Units 10^0 to 10^31, steps of 10^32 up to 10^480 and steps of 10^512 up to 10^4608: any
    // exponent from 0 to 5119 is a sum of one index from each table.
    for (unsigned i = 0; i < 32; ++i) check(kPowersOfTenUnits[i], i);
    for (unsigned i = 0; i < 16; ++i) check(kPowersOfTenThirtyTwos[i], 32 * i);
    for (unsigned i = 0; i < 10; ++i) check(kPowersOfTenFiveTwelves[i], 512 * i);
}

}  // namespace
}  // namespace vernolak
