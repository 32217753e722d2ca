// The software extended arithmetic against the x87, bit for bit: every
// operation on edge values and on random values, and whole coordinate parses
// and number texts of both builds of the number rules. Built where the x87
// computes long double. VERNOLAK_DIFFERENTIAL_SCALE multiplies the number of
// random cases (the long run sets it).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/extended_software.h"
#include "engine/numbers/extended_x87.h"
#include "tests/engine/numbers/extended_cases.h"
#include "tests/engine/numbers/number_rules_copy.h"

namespace vernolak {
namespace {

using extended_cases::Bits;
using extended_cases::Operation;

// Reads the multiplier from the environment. An unset variable gives 1. Text that strtoull cannot
// read, or a literal 0, yields 0, which is also mapped to 1, so every test runs at least its base
// number of rounds.
std::uint64_t Scale() {
    const char* text = std::getenv("VERNOLAK_DIFFERENTIAL_SCALE");
    const std::uint64_t scale = text != nullptr ? std::strtoull(text, nullptr, 10) : 1;
    return scale == 0 ? 1 : scale;
}

// Prints a count line in the style of gtest's own bracketed output, so the number of cases each
// test compared shows in the log next to its result.
void Report(const char* what, std::uint64_t cases) {
    std::printf("[ cases    ] %s: %llu\n", what, static_cast<unsigned long long>(cases));
}

// One template serves both arithmetics: any type with SignAndExponent and Significand reduces to
// the same Bits, so native and software results compare through Same or ==.
template <class T>
Bits BitsOf(T value) {
    return {value.SignAndExponent(), value.Significand()};
}

// Four hex digits of sign and exponent, a colon, then sixteen of significand; 1.0 shows as
// 3FFF:8000000000000000. The 40-character buffer holds these 21 characters and the terminator.
std::string Show(const Bits& b) {
    char text[40];
    std::snprintf(text, sizeof text, "%04X:%016llX", b.signAndExponent,
                  static_cast<unsigned long long>(b.significand));
    return text;
}

std::uint64_t DoubleBits(double value) { return vernolak::BitCast<std::uint64_t>(value); }

// Equal bits, or NaNs both: which NaN operand an x87 operation passes on
// depends on the order in which the compiler puts commutative operands, so
// the payload is no property of the arithmetic. The number rules never make
// NaNs.
bool Same(const Bits& x, const Bits& y) {
    // A NaN is an all-ones exponent field with any significand except exactly kLead, which is
    // infinity. The sign bit is masked off, so NaNs of either sign match, and the signalling
    // 7FFF:8000000000000001 counts as one too.
    const auto isNaN = [](const Bits& b) {
        return (b.signAndExponent & 0x7FFF) == 0x7FFF && b.significand != extended_cases::kLead;
    };
    return x == y || (isNaN(x) && isNaN(y));
}
// Compares bits rather than using == so that +0 and -0 differ. Since x != x holds only for NaNs,
// any two NaN doubles pass, just as Same allows for extended values.
bool SameDouble(double x, double y) { return DoubleBits(x) == DoubleBits(y) || (x != x && y != y); }

// The two arithmetics side by side; each check returns false on the first
// difference, with a message naming the operation and the operands.
class Differential : public ::testing::Test {
  protected:
    static X87Extended Native(const Bits& b) {
        return X87Extended::FromBits(b.signAndExponent, b.significand);
    }
    static SoftwareExtended Software(const Bits& b) {
        return SoftwareExtended::FromBits(b.signAndExponent, b.significand);
    }

    // Builds fresh operands for each operation and checks +, * and / in that order. The first
    // mismatch returns with both operands and both results in hex, so the later operations on that
    // pair go unchecked.
    static ::testing::AssertionResult Binary(const Bits& a, const Bits& b) {
        const auto differ = [&](const char* name, const Bits& native, const Bits& software) {
            return ::testing::AssertionFailure()
                   << Show(a) << ' ' << name << ' ' << Show(b) << ": x87 " << Show(native)
                   << ", software " << Show(software);
        };
        const Bits sumNative = BitsOf(Native(a) + Native(b));
        const Bits sumSoftware = BitsOf(Software(a) + Software(b));
        if (!Same(sumNative, sumSoftware)) return differ("+", sumNative, sumSoftware);
        const Bits productNative = BitsOf(Native(a) * Native(b));
        const Bits productSoftware = BitsOf(Software(a) * Software(b));
        if (!Same(productNative, productSoftware))
            return differ("*", productNative, productSoftware);
        const Bits quotientNative = BitsOf(Native(a) / Native(b));
        const Bits quotientSoftware = BitsOf(Software(a) / Software(b));
        if (!Same(quotientNative, quotientSoftware)) {
            return differ("/", quotientNative, quotientSoftware);
        }
        return ::testing::AssertionSuccess();
    }

    // Checks negation and IsInfinite first, then rounding to an integer and conversion to double.
    // The integer conversions run last, and only in the range they accept.
    static ::testing::AssertionResult Unary(const Bits& a) {
        const X87Extended native = Native(a);
        const SoftwareExtended software = Software(a);
        const auto differ = [&](const char* name, const std::string& x87, const std::string& sw) {
            return ::testing::AssertionFailure()
                   << name << ' ' << Show(a) << ": x87 " << x87 << ", software " << sw;
        };
        if (!Same(BitsOf(-native), BitsOf(-software))) {
            return differ("-", Show(BitsOf(-native)), Show(BitsOf(-software)));
        }
        if (native.IsInfinite() != software.IsInfinite()) {
            return differ("IsInfinite", std::to_string(native.IsInfinite()),
                          std::to_string(software.IsInfinite()));
        }
        const Bits roundedNative = BitsOf(native.RoundToInteger());
        const Bits roundedSoftware = BitsOf(software.RoundToInteger());
        if (!Same(roundedNative, roundedSoftware)) {
            return differ("RoundToInteger", Show(roundedNative), Show(roundedSoftware));
        }
        if (!SameDouble(native.ToDouble(), software.ToDouble())) {
            return differ("ToDouble", std::to_string(DoubleBits(native.ToDouble())),
                          std::to_string(DoubleBits(software.ToDouble())));
        }
        // The integer steps take non-negative values below 2^64 only.
        const int exponent = a.signAndExponent;  // the sign bit clear: non-negative
        // The whole signAndExponent field is compared, sign bit included, so any negative value
        // (field at least 0x8000) fails. For a non-negative value the test means value < 2^64:
        // kBias + 63 with all ones (2^64 - 1) passes, and 2^64 at kBias + 64 does not.
        const bool nonNegativeBelowTwoTo64 = exponent < extended_cases::kBias + 64;
        if (nonNegativeBelowTwoTo64) {
            if (native.RoundToUint64() != software.RoundToUint64()) {
                return differ("RoundToUint64", std::to_string(native.RoundToUint64()),
                              std::to_string(software.RoundToUint64()));
            }
            // ToUint64 is tried on the rounded native value and on the software's own rounded
            // value. It runs only while the native rounded field is still below kBias + 64, so a
            // rounded result at or above 2^64 never feeds it.
            const X87Extended integer = native.RoundToInteger();
            if (integer.SignAndExponent() < extended_cases::kBias + 64 &&
                integer.ToUint64() != software.RoundToInteger().ToUint64()) {
                return differ("ToUint64", std::to_string(integer.ToUint64()),
                              std::to_string(software.RoundToInteger().ToUint64()));
            }
        }
        return ::testing::AssertionSuccess();
    }

    // Uses Same, so NaN doubles need only become NaNs on both sides, whatever the payload.
    static ::testing::AssertionResult FromDouble(double value) {
        const Bits native = BitsOf(X87Extended::FromDouble(value));
        const Bits software = BitsOf(SoftwareExtended::FromDouble(value));
        if (Same(native, software)) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "FromDouble " << DoubleBits(value) << ": x87 "
                                             << Show(native) << ", software " << Show(software);
    }

    // Compared with == and no NaN allowance, so the two results must agree bit for bit.
    static ::testing::AssertionResult FromUint64(std::uint64_t value) {
        const Bits native = BitsOf(X87Extended::FromUint64(value));
        const Bits software = BitsOf(SoftwareExtended::FromUint64(value));
        if (native == software) return ::testing::AssertionSuccess();
        return ::testing::AssertionFailure() << "FromUint64 " << value << ": x87 " << Show(native)
                                             << ", software " << Show(software);
    }

    // As a fixture member it is constructed before each test body runs and destroyed after it, so
    // it spans every comparison in the test.
    X87ArithmeticScope arithmetic_;
};

// All 140 edge values go through Unary, and each is paired with every value, itself and both
// orders included: 140 x 141 = 19740 cases are reported.
TEST_F(Differential, EveryOperationOnEdgeValues) {
    const auto values = extended_cases::EdgeValues();
    std::uint64_t cases = 0;
    for (const Bits& a : values) {
        ASSERT_TRUE(Unary(a));
        for (const Bits& b : values) ASSERT_TRUE(Binary(a, b));
        cases += 1 + values.size();
    }
    // Doubles at the format's boundaries: signed zeros, the smallest subnormal, the largest
    // subnormal and the smallest normal, the largest finite value, both infinities, a quiet NaN, a
    // signalling NaN and a negative NaN with a payload.
    const double doubles[] = {0.0,
                              -0.0,
                              5e-324,
                              -5e-324,
                              2.2250738585072009e-308,
                              2.2250738585072014e-308,
                              1.7976931348623157e308,
                              -1.7976931348623157e308,
                              1.0,
                              0.1,
                              vernolak::BitCast<double>(std::uint64_t{0x7FF0000000000000}),
                              vernolak::BitCast<double>(std::uint64_t{0xFFF0000000000000}),
                              vernolak::BitCast<double>(std::uint64_t{0x7FF8000000000000}),
                              vernolak::BitCast<double>(std::uint64_t{0x7FF0000000000001}),
                              vernolak::BitCast<double>(std::uint64_t{0xFFF4000000000123})};
    for (double d : doubles) {
        ASSERT_TRUE(FromDouble(d));
        const Bits b = BitsOf(SoftwareExtended::FromDouble(d));
        ASSERT_TRUE(Unary(b));  // and back to double
    }
    // Zero, small values, the top bit alone, all ones, 2^63 - 1 and 10^19, the largest power of
    // ten below 2^64.
    for (std::uint64_t u : {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{10},
                            ~std::uint64_t{0}, std::uint64_t{1} << 63, (std::uint64_t{1} << 63) - 1,
                            std::uint64_t{10'000'000'000'000'000'000u}}) {
        ASSERT_TRUE(FromUint64(u));
    }
    Report("edge values and pairs", cases);
}

TEST_F(Differential, EveryOperationOnRandomValues) {
    // The seed is Scale() times a constant, so each scale draws its own sequence rather than
    // extending the default run. Because Scale() is at least 1, the seed is never zero.
    std::mt19937_64 random(Scale() * 7919);
    const std::uint64_t rounds = 1'000'000 * Scale();
    for (std::uint64_t round = 0; round < rounds; ++round) {
        const Bits a = extended_cases::RandomValue(random);
        ASSERT_TRUE(Unary(a));
        // 0, 1 and 2 map to Add, Multiply and Divide in their declared order. The operation only
        // shapes the partner's exponent; Binary still checks all three operations.
        const auto operation = static_cast<Operation>(random() % 3);
        ASSERT_TRUE(Binary(a, extended_cases::RandomPartner(random, a, operation)));
        ASSERT_TRUE(FromDouble(extended_cases::RandomDouble(random)));
        // A shift of 0 to 63 spreads the integers over every magnitude, from full 64-bit values
        // down to 0 or 1.
        ASSERT_TRUE(FromUint64(random() >> (random() % 64)));
    }
    // Each round: negation, IsInfinite, RoundToInteger, ToDouble (and the
    // integer steps for values in [0, 2^64)), +, * and / with a partner,
    // FromDouble and FromUint64: 9 to 11 comparisons.
    Report("random rounds", rounds);
}

TEST_F(Differential, WholeParsesOfRandomTexts) {
    std::mt19937_64 random(Scale() * 104729);
    const std::uint64_t rounds = 200'000 * Scale();
    for (std::uint64_t round = 0; round < rounds; ++round) {
        const std::string text = extended_cases::RandomCoordinateText(random);
        // Both start at 0. The outcomes must agree first, with the text shown on failure, and the
        // doubles are compared only when the outcome is 0.
        double native = 0, software = 0;
        const int nativeOutcome = number_rules_x87::Parse(text, &native);
        const int softwareOutcome = number_rules_software::Parse(text, &software);
        ASSERT_EQ(nativeOutcome, softwareOutcome) << text;
        if (nativeOutcome == 0) {
            ASSERT_EQ(DoubleBits(native), DoubleBits(software)) << text;
        }
    }
    Report("coordinate texts", rounds);
}

// Both builds format the same double with '.' into 32-character buffers. The texts are compared at
// their returned lengths, and a failure prints the double's bits in hex.
TEST_F(Differential, NumberTextsOfRandomDoubles) {
    std::mt19937_64 random(Scale() * 15485863);
    const std::uint64_t rounds = 500'000 * Scale();
    for (std::uint64_t round = 0; round < rounds; ++round) {
        const double value = extended_cases::RandomDouble(random);
        char native[32], software[32];
        const std::size_t nativeLength = number_rules_x87::Format(value, '.', native);
        const std::size_t softwareLength = number_rules_software::Format(value, '.', software);
        ASSERT_EQ(std::string(native, nativeLength), std::string(software, softwareLength))
            << std::hex << DoubleBits(value);
    }
    Report("number texts", rounds);
}

}  // namespace
}  // namespace vernolak
