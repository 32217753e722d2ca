// The extended arithmetic of this build, whichever it is, against results
// recorded from the x87: digests of the bits of many operations, coordinate
// parses and number texts on the same random cases on every platform. A
// build whose arithmetic differs in one bit anywhere gives another digest;
// the differential tests (where the x87 exists) then name the case. The
// digests were recorded with the x87 build.
#include "engine/numbers/extended.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/coordinate_parse.h"
#include "engine/numbers/number_text.h"
#include "engine/numbers/wide_arithmetic.h"
#include "tests/engine/numbers/extended_cases.h"

namespace vernolak {
namespace {

using extended_cases::Bits;
using extended_cases::Operation;

// FNV-1a over 64-bit words.
class Digest {
  public:
    // The word's eight bytes are taken lowest first by shifting, so the digest depends only on the
    // word's value, not on the host's byte order.
    void AddWord(std::uint64_t word) {
        for (int i = 0; i < 8; ++i) {
            state_ = (state_ ^ ((word >> (8 * i)) & 0xFF)) * 0x100000001B3u;
        }
    }
    void AddExtended(const Extended& value) {
        // The 0x7FFF mask drops the sign bit, so NaNs of either sign give the same two words. An
        // all-ones exponent with significand extended_cases::kLead is kept with its own bits.
        const bool nan = (value.SignAndExponent() & 0x7FFF) == 0x7FFF &&
                         value.Significand() != extended_cases::kLead;
        // Which NaN comes out is no property of the arithmetic (see the
        // differential tests): all NaNs count as one.
        AddWord(nan ? 0x7FFF : value.SignAndExponent());
        AddWord(nan ? 0 : value.Significand());
    }
    void AddDouble(double value) {
        // value != value holds only for NaN. Each NaN goes in as 0x7FF8000000000000, and every
        // other double as its exact bits, so 0.0 and -0.0 give different words.
        AddWord(value != value ? 0x7FF8000000000000u : vernolak::BitCast<std::uint64_t>(value));
    }
    std::uint64_t Value() const { return state_; }

  private:
    // Starts at the FNV-1a 64-bit offset basis; a digest fed nothing returns this value.
    std::uint64_t state_ = 0xCBF29CE484222325u;
};

// Building from the raw sign-and-exponent and significand words lets the cases reach any bit
// pattern, not only values a double can hold.
Extended Make(const Bits& b) { return Extended::FromBits(b.signAndExponent, b.significand); }

TEST(ExtendedArithmetic, BuildArithmeticIsNamed) {
    EXPECT_TRUE(kExtendedArithmetic == "x87" || kExtendedArithmetic == "software");
}

TEST(ExtendedArithmetic, OperationsGiveTheBitsOfTheX87) {
    const ExtendedArithmeticScope arithmetic;
    Digest digest;
    const auto edges = extended_cases::EdgeValues();
    // All ordered pairs of edge values, each value with itself included, go through addition,
    // multiplication and division.
    for (const Bits& a : edges) {
        for (const Bits& b : edges) {
            digest.AddExtended(Make(a) + Make(b));
            digest.AddExtended(Make(a) * Make(b));
            digest.AddExtended(Make(a) / Make(b));
        }
    }
    // std::mt19937_64 is fully specified by the standard, so seed 2024 yields the same cases on
    // every platform.
    std::mt19937_64 random(2024);
    for (int round = 0; round < 300'000; ++round) {
        const Bits a = extended_cases::RandomValue(random);
        const Extended x = Make(a);
        digest.AddExtended(-x);
        digest.AddExtended(x.RoundToInteger());
        digest.AddDouble(x.ToDouble());
        digest.AddWord(x.IsInfinite() ? 1 : 0);
        if (a.signAndExponent < extended_cases::kBias + 64) {  // non-negative, below 2^64
            // Both routes to an unsigned integer are fed, so the direct rounding and the rounding
            // through RoundToInteger must each match the x87.
            digest.AddWord(x.RoundToUint64());
            digest.AddWord(x.RoundToInteger().ToUint64());
        }
        const auto operation = static_cast<Operation>(random() % 3);
        const Extended y = Make(extended_cases::RandomPartner(random, a, operation));
        digest.AddExtended(operation == Operation::Add        ? x + y
                           : operation == Operation::Multiply ? x * y
                                                              : x / y);
        digest.AddExtended(Extended::FromDouble(extended_cases::RandomDouble(random)));
        // Shifting a random word right by 0 to 63 bits gives integers of every bit length; for
        // example, a shift of 60 leaves at most 4 bits.
        digest.AddExtended(Extended::FromUint64(random() >> (random() % 64)));
    }
    // On failure, the digest actually obtained is printed in hex.
    EXPECT_EQ(digest.Value(), 0x246fc9a1a82c86d1u) << std::hex << "0x" << digest.Value();
}

TEST(ExtendedArithmetic, ParsesAndNumberTextsGiveTheBitsOfTheX87) {
    const ExtendedArithmeticScope arithmetic;
    // Two separate digests show whether a mismatch lies in the parsing or in the number texts.
    Digest parses, texts;
    std::mt19937_64 random(1987);
    for (int round = 0; round < 100'000; ++round) {
        const ParsedCoordinate parsed =
            ParseCoordinate(extended_cases::RandomCoordinateText(random));
        parses.AddWord(static_cast<std::uint64_t>(parsed.outcome));
        // The value is fed only for the Value outcome, so whatever the other outcomes leave in
        // value does not count.
        if (parsed.outcome == CoordinateOutcome::Value) parses.AddDouble(parsed.value);
    }
    for (int round = 0; round < 200'000; ++round) {
        char text[kMaxCoordinateText];
        const std::size_t length =
            FormatCoordinate(extended_cases::RandomDouble(random), '.', text);
        std::uint64_t word = length;
        // The text is folded into one word, starting from its length, then word * 131 + byte,
        // wrapping modulo 2^64. For "1.5": 3 → 442 → 57948 → 7591241.
        for (std::size_t i = 0; i < length; ++i)
            word = word * 131 + static_cast<unsigned char>(text[i]);
        texts.AddWord(word);
    }
    EXPECT_EQ(parses.Value(), 0x88856ab085f34129u) << std::hex << "0x" << parses.Value();
    EXPECT_EQ(texts.Value(), 0x69e00ba7f3b14339u) << std::hex << "0x" << texts.Value();
}

TEST(WideArithmetic, PortableFormsGiveTheResultsOfTheBuiltIns) {
    std::mt19937_64 random(128);
    for (int round = 0; round < 1'000'000; ++round) {
        const std::uint64_t a = random() >> (random() % 64);
        const std::uint64_t b = random() >> (random() % 64);
        const wide::Product product = wide::Multiply(a, b);
        const wide::Product portableProduct = wide::MultiplyPortable(a, b);
        ASSERT_EQ(product.high, portableProduct.high) << a << " * " << b;
        ASSERT_EQ(product.low, portableProduct.low) << a << " * " << b;
        const std::uint64_t divisor = b | (random() % 2 == 0 ? extended_cases::kLead : 1);
        // Keeping high below the divisor keeps the quotient of the 128-bit dividend high:low
        // within 64 bits.
        const std::uint64_t high = a % divisor;
        const std::uint64_t low = random();
        const wide::Quotient quotient = wide::Divide(high, low, divisor);
        const wide::Quotient portableQuotient = wide::DividePortable(high, low, divisor);
        ASSERT_EQ(quotient.quotient, portableQuotient.quotient)
            << high << ':' << low << " / " << divisor;
        ASSERT_EQ(quotient.remainder, portableQuotient.remainder)
            << high << ':' << low << " / " << divisor;
        // The quotient and the remainder give back the dividend.
        const wide::Product back = wide::MultiplyPortable(portableQuotient.quotient, divisor);
        // Adding the remainder may wrap the low word. If backLow < back.low, a carry of one goes
        // into the high word; for example, 0xFFFFFFFFFFFFFFFF plus 2 gives backLow 1 and a carry
        // of 1.
        const std::uint64_t backLow = back.low + portableQuotient.remainder;
        ASSERT_EQ(backLow, low);
        ASSERT_EQ(back.high + (backLow < back.low ? 1 : 0), high);
        ASSERT_LT(portableQuotient.remainder, divisor);
    }
}

}  // namespace
}  // namespace vernolak
