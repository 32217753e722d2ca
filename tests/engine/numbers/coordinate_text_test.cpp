// The CSV text that the parse knows for a coordinate (CoordinateText) against
// the number text worked out from the parsed value: the same bytes for every
// text the parse knows one for, over texts of every digit count, with
// leading and trailing zeros, signs, blanks and exponents, and digits next
// to the rounding boundaries of the 15-digit text. VERNOLAK_DIFFERENTIAL_SCALE
// multiplies the number of cases (the long run, label exhaustive, sets it).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdlib>
#include <random>
#include <string>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/coordinate_parse.h"
#include "engine/numbers/extended.h"
#include "engine/numbers/number_text.h"

namespace vernolak {
namespace {

std::uint64_t Scale() {
    const char* text = std::getenv("VERNOLAK_DIFFERENTIAL_SCALE");
    const std::uint64_t scale = text != nullptr ? std::strtoull(text, nullptr, 10) : 1;
    return scale == 0 ? 1 : scale;
}

std::string Computed(double value, char separator) {
    char text[kCoordinateTextRoom];
    return std::string(text, FormatCoordinateWithRoom(value, separator, text));
}

std::string WithKnown(double value, const CoordinateText& known, char separator) {
    char text[kCoordinateTextRoom];
    return std::string(text, FormatCoordinateWithRoom(value, known, separator, text));
}

// Which texts the parse knows, and what it knows.
TEST(CoordinateText, KnownForPlainDecimalsOfUpTo15Digits) {
    const ExtendedArithmeticScope arithmetic;
    const struct {
        const char* text;
        const char* known;  // "" when the parse knows none
    } cases[] = {
        {"473.286", "473.286"},
        {"-2511625.67979335", "-2511625.67979335"},
        {"  +007.2500", "7.25"},
        {"120.0", "120"},
        {"1000", "1000"},
        {"0.05", "0.05"},
        {"-0000.000120", "-0.00012"},
        {"123456789012345", "123456789012345"},
        {"99999999999999.9", "99999999999999.9"},
        {"0.000999999999999999", "0.000999999999999999"},
        {"0.00001", ""},                // exponent form
        {"1234567890123456", ""},       // 16 integer digits: exponent form
        {"1.234567890123456", ""},      // 16 significant digits
        {"0.0", ""},                    // zero is told by the number text at once
        {"-0", ""},                     //
        {".5", ""},                     // no integer digit
        {"1.5E3", ""},                  // an exponent letter
        {"12345.000000000000000", ""},  // more than 19 digits
        {"1.5 ", ""},                   // not a value
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        CoordinateText known;
        known.size = 9;  // a text from an earlier value must not stay
        const ParsedCoordinate parsed = ParseCoordinate(c.text, known);
        EXPECT_EQ(std::string(known.bytes, known.size), c.known);
        if (known.size == 0) continue;
        EXPECT_EQ(known.bits, BitCast<std::uint64_t>(parsed.value));
        for (const char separator : {'.', ','}) {
            EXPECT_EQ(WithKnown(parsed.value, known, separator), Computed(parsed.value, separator));
        }
    }
}

TEST(CoordinateText, OtherBitsTakeTheNumberText) {
    const ExtendedArithmeticScope arithmetic;
    CoordinateText known;
    const double value = ParseCoordinate("473.286", known).value;
    ASSERT_NE(known.size, 0);
    EXPECT_EQ(WithKnown(-value, known, ','), "-473,286");
    EXPECT_EQ(WithKnown(value * 2, known, '.'), "946.572");
    EXPECT_EQ(WithKnown(0.0, known, '.'), "0");
}

// Digits that put the value on or next to the rounding of 18 digits to 15,
// or that are random, in a text of every layout the parse takes.
std::string RandomDigits(std::mt19937_64& random, int count) {
    std::string digits;
    const unsigned kind = random() % 4;
    for (int i = 0; i < count; ++i) {
        char digit = static_cast<char>('0' + random() % 10);
        if (kind == 1) digit = i < count / 2 ? digit : '9';
        if (kind == 2) digit = i == 0 ? digit : (i == count - 1 ? '5' : '0');
        if (kind == 3) digit = i < count - 3 ? digit : "4995"[i - (count - 3)];
        digits += digit;
    }
    return digits;
}

std::string RandomText(std::mt19937_64& random) {
    std::string text(random() % 8 == 0 ? 1 : 0, ' ');
    const unsigned sign = random() % 4;
    if (sign == 1) text += '-';
    if (sign == 2) text += '+';
    const int integerCount = static_cast<int>(random() % 17);
    if (random() % 4 == 0) text += std::string(1 + random() % 3, '0');
    text += RandomDigits(random, integerCount);
    if (random() % 8 != 0) {
        text += '.';
        if (random() % 3 == 0) text += std::string(random() % 6, '0');
        text += RandomDigits(random, static_cast<int>(random() % (20 - integerCount)));
        if (random() % 4 == 0) text += std::string(random() % 5, '0');
    }
    if (random() % 32 == 0) {
        text += 'E';
        text += std::to_string(static_cast<int>(random() % 9) - 4);
    }
    return text;
}

// The parse of a text with slack after it: the slack holds digits and
// other bytes that must never count.
ParsedCoordinate ParseWithSlack(const std::string& text, std::mt19937_64& random,
                                CoordinateText& known) {
    std::string buffer = text;
    for (std::size_t i = 0; i < kCoordinateSlack; ++i) buffer += "0123456789.E- \r"[random() % 16];
    return ParseCoordinateWithSlack(std::string_view(buffer.data(), text.size()), known);
}

TEST(CoordinateText, SameBytesAsTheNumberTextOfTheParsedValue) {
    const ExtendedArithmeticScope arithmetic;
    std::mt19937_64 random(20261213);
    const std::uint64_t cases = 1'000'000 * Scale();
    std::uint64_t knownCount = 0;
    for (std::uint64_t i = 0; i < cases; ++i) {
        const std::string text = RandomText(random);
        CoordinateText known;
        const ParsedCoordinate parsed = ParseCoordinate(text, known);
        CoordinateText knownWithSlack;
        const ParsedCoordinate parsedWithSlack = ParseWithSlack(text, random, knownWithSlack);
        ASSERT_EQ(parsedWithSlack.outcome, parsed.outcome) << text;
        ASSERT_EQ(BitCast<std::uint64_t>(parsedWithSlack.value),
                  BitCast<std::uint64_t>(parsed.value))
            << text;
        ASSERT_EQ(std::string(knownWithSlack.bytes, knownWithSlack.size),
                  std::string(known.bytes, known.size))
            << text;
        if (known.size == 0) continue;
        ++knownCount;
        ASSERT_EQ(parsed.outcome, CoordinateOutcome::Value) << text;
        ASSERT_EQ(known.bits, BitCast<std::uint64_t>(parsed.value)) << text;
        const char separator = i % 2 == 0 ? '.' : ',';
        ASSERT_EQ(WithKnown(parsed.value, known, separator), Computed(parsed.value, separator))
            << text;
    }
    // Most texts of this mix are known: the comparison is not vacuous.
    EXPECT_GT(knownCount, cases / 3);
}

}  // namespace
}  // namespace vernolak
