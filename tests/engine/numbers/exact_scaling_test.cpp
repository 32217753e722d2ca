// The integer paths of the coordinate parse and the number text against the
// extended steps they replace, bit for bit, in whichever extended arithmetic
// the build computes (the x87, or software on other processors and in the
// software builds). Every scale the integer paths take and every digit count,
// random digits and digits made to put the exact value on or next to a
// rounding boundary of each step: the 64-bit significand, the double's 53
// bits, the integer of the number text. VERNOLAK_DIFFERENTIAL_SCALE
// multiplies the number of cases (the long run, label exhaustive, sets it).
#include "engine/numbers/exact_scaling.h"

#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <random>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/coordinate_parse.h"
#include "engine/numbers/extended.h"
#include "engine/numbers/number_text.h"
#include "engine/numbers/wide_arithmetic.h"

namespace vernolak {
namespace {

__extension__ using Uint128 = unsigned __int128;

constexpr int kMaxPower = static_cast<int>(exact::kMaxPower);

std::uint64_t Scale() {
    const char* text = std::getenv("VERNOLAK_DIFFERENTIAL_SCALE");
    const std::uint64_t scale = text != nullptr ? std::strtoull(text, nullptr, 10) : 1;
    return scale == 0 ? 1 : scale;
}

std::uint64_t Bits(double value) { return BitCast<std::uint64_t>(value); }

int BitLength(Uint128 value) {
    int length = 0;
    for (; value != 0; value >>= 1) ++length;
    return length;
}

// The inverse of an odd number modulo 2^64 (Newton's iteration).
std::uint64_t InverseOfOdd(std::uint64_t odd) {
    std::uint64_t inverse = odd;  // right in the lowest 3 bits
    for (int i = 0; i < 5; ++i) inverse *= 2 - odd * inverse;
    return inverse;
}

// Low bits in long runs of zeros and ones: the bits below any position are
// often 1000..., 0111..., 0000... or 1111..., the cases where rounding
// decides a tie or comes closest to one.
std::uint64_t RunsOfBits(std::mt19937_64& random) {
    std::uint64_t bits = 0;
    for (int position = 0; position < 64;) {
        const int run = 1 + static_cast<int>(random() % 24);
        if (random() % 2 != 0) {
            bits |= (run >= 64 ? ~std::uint64_t{0} : (std::uint64_t{1} << run) - 1) << position;
        }
        position += run;
    }
    return bits;
}

// A value of the given bit length (1 ... 64): random, or with bits in runs.
std::uint64_t OfLength(std::mt19937_64& random, int length, bool runs) {
    const std::uint64_t bits = runs ? RunsOfBits(random) : random();
    const std::uint64_t top = std::uint64_t{1} << (length - 1);
    return top | (bits & (top - 1));
}

// Digits M whose product M x 5^p has, in its lowest bits, the bits of
// RunsOfBits: so that the products meet the rounding boundaries.
std::uint64_t WithProductBits(std::mt19937_64& random, std::uint64_t m, int p) {
    const int freeBits = std::max(0, BitLength(m) - 2);
    if (freeBits == 0) return m;
    const std::uint64_t mask = (std::uint64_t{1} << freeBits) - 1;
    const std::uint64_t low = RunsOfBits(random) * InverseOfOdd(exact::kPowersOfFive[p]);
    const std::uint64_t result = (m & ~mask) | (low & mask);
    return result != 0 ? result : 1;
}

// Digits M whose quotient M / 5^p lies on or next to a number with bits in
// runs: M = X x 5^p / 2^j, moved by -2 ... 2, within 1 ... 2^64 - 1.
std::uint64_t WithQuotientBits(std::mt19937_64& random, int p, int maxLength) {
    const int length = 1 + static_cast<int>(random() % static_cast<unsigned>(maxLength));
    const Uint128 five = exact::kPowersOfFive[p];
    // X x 5^p below 2^(length + j): X of length + j - bits(5^p) bits.
    const int j = static_cast<int>(random() % 40);
    const int xLength = length + j - BitLength(five);
    if (xLength < 1 || xLength > 100) return OfLength(random, length, true);
    const Uint128 x =
        xLength <= 64 ? OfLength(random, xLength, true)
                      : (Uint128{OfLength(random, xLength - 64, true)} << 64) | RunsOfBits(random);
    const Uint128 m = (x * five) >> j;
    const auto moved = static_cast<std::int64_t>(random() % 5) - 2;
    const Uint128 result = m + static_cast<Uint128>(moved);
    if (result == 0 || (result >> 64) != 0) return OfLength(random, length, false);
    return static_cast<std::uint64_t>(result);
}

// a x b mod m, and 2^-k mod an odd m.
std::uint64_t MultiplyModulo(std::uint64_t a, std::uint64_t b, std::uint64_t m) {
    return static_cast<std::uint64_t>(Uint128{a} * b % m);
}
std::uint64_t InverseOfPowerOfTwo(int k, std::uint64_t odd) {
    const std::uint64_t half = odd / 2 + 1;  // the inverse of 2
    std::uint64_t result = 1 % odd;
    for (int i = 0; i < k; ++i) result = MultiplyModulo(result, half, odd);
    return result;
}

// Digits M of the given bit length whose quotient M / 5^p, taken to 64
// bits, leaves a remainder within a few units of one half: the 64-bit
// rounding of a division comes no closer to a tie (5^p is odd). The
// quotient's 64 bits are those of M x 2^t / 5^p with t = 64 - length +
// bits(5^p) (or one less), so M = (5^p + s) / 2 x 2^-t mod 5^p, s odd.
std::uint64_t WithQuotientNearHalf(std::mt19937_64& random, int p, int length) {
    const std::uint64_t five = exact::kPowersOfFive[p];
    if (p == 0 || BitLength(five) > length) return OfLength(random, length, true);
    const int t = 64 - length + BitLength(five) - static_cast<int>(random() % 2);
    const std::int64_t s = 2 * static_cast<std::int64_t>(random() % 4) - 3;  // -3, -1, 1, 3
    const auto remainder = static_cast<std::uint64_t>((static_cast<std::int64_t>(five) + s) / 2);
    const std::uint64_t residue = MultiplyModulo(remainder, InverseOfPowerOfTwo(t, five), five);
    // M = residue + k x 5^p in [2^(length-1), 2^length).
    const Uint128 low = Uint128{1} << (length - 1), high = Uint128{1} << length;
    const Uint128 first = low > residue ? (low - residue + five - 1) / five : 0;
    const Uint128 last = (high - 1 - residue) / five;
    if (last < first) return OfLength(random, length, true);
    const auto k = static_cast<std::uint64_t>(first + random() % (last - first + 1));
    return residue + k * five;
}

// 10^(d-1) ... 10^d - 1 at random: digits of exactly d digits, d = 1 ... 19.
std::uint64_t WithDigits(std::mt19937_64& random, int d) {
    std::uint64_t low = 1;
    for (int i = 1; i < d; ++i) low *= 10;
    const std::uint64_t high = low * 10;  // 10^19 too fits in 64 bits
    return low + random() % (high - low);
}

void ExpectSameCoordinate(std::uint64_t m, int scale, bool negative) {
    const ParsedCoordinate stepByStep = detail::ScaleStepByStep(m, scale, negative);
    ASSERT_EQ(stepByStep.outcome, CoordinateOutcome::Value) << m << "e" << scale;
    const double exactly = detail::ScaleExactly(m, scale, negative);
    ASSERT_EQ(Bits(exactly), Bits(stepByStep.value))
        << (negative ? "-" : "") << m << "e" << scale << ": " << std::hexfloat << exactly
        << " != " << stepByStep.value;
}

TEST(ExactScaling, CoordinateOfEveryDigitCountAndScale) {
    const ExtendedArithmeticScope arithmetic;
    const std::uint64_t rounds = 440 * Scale();
    std::mt19937_64 random(20);
    std::uint64_t cases = 0;
    for (int scale = -kMaxPower; scale <= kMaxPower; ++scale) {
        const int p = scale < 0 ? -scale : scale;
        for (int d = 1; d <= 19; ++d) {
            for (std::uint64_t round = 0; round < rounds; ++round) {
                const std::uint64_t m = WithDigits(random, d);
                ExpectSameCoordinate(m, scale, round % 2 == 0);
                ++cases;
            }
        }
        // Every bit length, up to 2^64 - 1 (digits of 20 digits and more
        // whose value stays below 2^64 take this path too).
        for (int length = 1; length <= 64; ++length) {
            for (std::uint64_t round = 0; round < rounds; ++round) {
                std::uint64_t m = OfLength(random, length, round % 2 == 0);
                if (scale >= 0 && round % 4 < 2) m = WithProductBits(random, m, p);
                if (scale < 0 && round % 4 == 0) m = WithQuotientBits(random, p, length);
                if (scale < 0 && round % 4 == 1) m = WithQuotientNearHalf(random, p, length);
                ExpectSameCoordinate(m, scale, false);
                ++cases;
            }
        }
        for (const std::uint64_t m :
             {std::uint64_t{0}, std::uint64_t{1}, std::uint64_t{9}, std::uint64_t{1} << 53,
              (std::uint64_t{1} << 53) + 1, (std::uint64_t{1} << 63) - 1, std::uint64_t{1} << 63,
              ~std::uint64_t{0}, ~std::uint64_t{0} - 1, 9999999999999999999u,
              exact::kPowersOfFive[p], exact::kPowersOfFive[p] * 3}) {
            ExpectSameCoordinate(m, scale, false);
            ExpectSameCoordinate(m, scale, true);
            cases += 2;
        }
    }
    std::printf("[ cases    ] %llu\n", static_cast<unsigned long long>(cases));
}

TEST(ExactScaling, CoordinateParseTakesTheIntegerPathWithTheSameBits) {
    // Whole texts, as the reader meets them: the parse agrees with the
    // extended steps on the digits and scale it read.
    const ExtendedArithmeticScope arithmetic;
    const struct {
        const char* text;
        std::uint64_t m;
        int scale;
        bool negative;
    } cases[] = {
        {"2511625.67979335", 251162567979335u, -8, false},
        {"-0.5", 5, -1, true},
        {"1.5E-2", 15, -3, false},
        {"18446744073709551615", ~std::uint64_t{0}, 0, false},
        {"0000000000000000000000001.25e27", 125, 25, false},
        {"9.999999999999999999e-8", 9999999999999999999u, -26, false},
        {"1e27", 1, 27, false},
        {"123456789012345678.9e-28", 1234567890123456789u, -29, false},
    };
    for (const auto& c : cases) {
        const ParsedCoordinate parsed = ParseCoordinate(c.text);
        const ParsedCoordinate expected = detail::ScaleStepByStep(c.m, c.scale, c.negative);
        ASSERT_EQ(parsed.outcome, CoordinateOutcome::Value) << c.text;
        EXPECT_EQ(Bits(parsed.value), Bits(expected.value)) << c.text;
    }
}

// The division of doubles that the parse takes for digits below 2^53 and up
// to four fraction digits gives the extended steps' bits: random digits,
// digits in runs of bits, and digits whose quotient lies on or next to a
// midpoint between two doubles, for every such scale.
TEST(ExactScaling, DoubleDivisionOfShortFractionsHasTheExtendedStepsBits) {
    if (!detail::kDoublesRoundOnce) GTEST_SKIP() << "doubles are computed in a wider format here";
    const ExtendedArithmeticScope arithmetic;
    std::mt19937_64 random(20261213);
    const std::uint64_t cases = 400'000 * Scale();
    for (int f = 0; f <= detail::kMaxDoubleDivisionDigits; ++f) {
        for (std::uint64_t i = 0; i < cases; ++i) {
            const int length = 1 + static_cast<int>(random() % 53);
            std::uint64_t m =
                i % 3 == 0 ? OfLength(random, length, i % 2 == 0) : WithQuotientBits(random, f, 53);
            if (m >> 53 != 0) m >>= 11;
            ASSERT_TRUE(detail::DoubleDivisionApplies(m, -f));
            const double magnitude = detail::DivideInDoubles(m, f);
            const ParsedCoordinate expected = detail::ScaleStepByStep(m, -f, false);
            ASSERT_EQ(Bits(magnitude), Bits(expected.value)) << m << " / 10^" << f;
        }
    }
    EXPECT_FALSE(detail::DoubleDivisionApplies(std::uint64_t{1} << 53, -1));
    EXPECT_FALSE(detail::DoubleDivisionApplies(1, -detail::kMaxDoubleDivisionDigits - 1));
    EXPECT_FALSE(detail::DoubleDivisionApplies(1, 1));
}

void ExpectSameInteger(double magnitude, int n) {
    const std::uint64_t stepByStep = detail::ScaledIntegerStepByStep(magnitude, n);
    const std::uint64_t exactly = detail::ScaledIntegerExactly(magnitude, n);
    ASSERT_EQ(exactly, stepByStep) << std::hexfloat << magnitude << " x 10^" << std::dec << n;
}

// The largest binary exponent e for which values of [2^e, 2^(e+1)) times
// 10^n stay below 2^63.
int MaxExponentFor(int n) { return static_cast<int>(std::floor(62 - n * std::log2(10.0))); }

TEST(ExactScaling, NumberTextIntegerOfEveryScale) {
    const ExtendedArithmeticScope arithmetic;
    const std::uint64_t rounds = 24000 * Scale();
    std::mt19937_64 random(18);
    std::uint64_t cases = 0;
    for (int n = -kMaxPower; n <= kMaxPower; ++n) {
        const int p = n < 0 ? -n : n;
        const int top = MaxExponentFor(n);
        for (std::uint64_t round = 0; round < rounds; ++round) {
            // Mostly the range the number text uses (the result has 17 to 19
            // digits), also smaller ones down to where the result is 0 or 1,
            // and now and then subnormals.
            int e = top - static_cast<int>(random() % 4);
            if (round % 8 == 0) e = top - static_cast<int>(random() % 80);
            std::uint64_t f = OfLength(random, 53, round % 2 == 0);
            if (n >= 0 && round % 4 < 2) f = WithProductBits(random, f, p);
            if (n < 0 && round % 4 == 0) {
                f = WithQuotientBits(random, p, 53);
                while (f >= std::uint64_t{1} << 53) f >>= 1;
            }
            if (n < 0 && round % 4 == 1) f = WithQuotientNearHalf(random, p, 53);
            double magnitude = std::ldexp(static_cast<double>(f), e - 52);
            if (round % 64 == 0) {
                magnitude = BitCast<double>(random() & ((std::uint64_t{1} << 52) - 1));
                if (magnitude == 0) continue;
            }
            ExpectSameInteger(magnitude, n);
            ++cases;
        }
    }
    // The smallest and largest magnitudes of each scale that the number
    // text gives it, and values whose scaled integer is exactly a half.
    for (int n = -kMaxPower; n <= kMaxPower; ++n) {
        const double low = std::ldexp(1.0, MaxExponentFor(n) - 4);
        ExpectSameInteger(low, n);
        ExpectSameInteger(std::nextafter(std::ldexp(1.0, MaxExponentFor(n) + 1), 0.0), n);
        ExpectSameInteger(0.5, n < 0 ? n : 0);
        ExpectSameInteger(1.5, n < 0 ? n : 0);
        ExpectSameInteger(2.5, n < 0 ? n : 0);
        cases += 5;
    }
    std::printf("[ cases    ] %llu\n", static_cast<unsigned long long>(cases));
}

TEST(ExactScaling, DivisionByReciprocalIsTheQuotientAndRemainder) {
    // Every divisor, dividends of every size below it, and the extremes.
    std::mt19937_64 random(128);
    for (unsigned p = 0; p <= exact::kMaxPower; ++p) {
        const exact::Divisor& divisor = exact::kDivisorsOfFive[p];
        ASSERT_EQ(divisor.normalized >> divisor.shift, exact::kPowersOfFive[p]);
        const auto check = [&](std::uint64_t high, std::uint64_t low) {
            const wide::Quotient expected = wide::DividePortable(high, low, divisor.normalized);
            const wide::Quotient q = exact::DivideByReciprocal(high, low, divisor);
            ASSERT_EQ(q.quotient, expected.quotient) << p << ": " << high << ":" << low;
            ASSERT_EQ(q.remainder, expected.remainder) << p << ": " << high << ":" << low;
        };
        for (int round = 0; round < 20000; ++round) {
            const std::uint64_t high = random() % divisor.normalized >> (random() % 64);
            check(high, random());
            check(divisor.normalized - 1 - high, RunsOfBits(random));
        }
        check(0, 0);
        check(0, ~std::uint64_t{0});
        check(divisor.normalized - 1, ~std::uint64_t{0});
        check(divisor.normalized - 1, 0);
        check(divisor.normalized >> 1, divisor.normalized << 63);
    }
}

TEST(ExactScaling, GeneratedCasesMeetEveryRoundingBoundary) {
    // The generators above are only as good as the boundaries they reach:
    // count the exact ties at the 64-bit step of products and at the
    // 53-bit step after it, and the rounded-up 64-bit steps of quotients.
    std::mt19937_64 random(5);
    int productTies = 0, doubleTies = 0, doubleRoundings = 0, quotientsNearHalf = 0;
    for (int round = 0; round < 200000; ++round) {
        const int p = 1 + static_cast<int>(random() % kMaxPower);
        const std::uint64_t m =
            WithProductBits(random, OfLength(random, 1 + random() % 64, true), p);
        const Uint128 product = Uint128{m} * exact::kPowersOfFive[p];
        const int length = BitLength(product);
        if (length > 64) {
            const int below = length - 64;
            const Uint128 rest = product & ((Uint128{1} << below) - 1);
            if (rest == Uint128{1} << (below - 1)) ++productTies;
            const std::uint64_t low11 = static_cast<std::uint64_t>(product >> below) & 0x7FF;
            if (low11 == 0x3FF && rest > Uint128{1} << (below - 1)) ++doubleRoundings;
        }
        const exact::Rounded64 rounded = exact::MultiplyByPowerOfTen(m, static_cast<unsigned>(p));
        if ((rounded.significand & 0x7FF) == 0x400) ++doubleTies;

        const int qLength = 1 + static_cast<int>(random() % 64);
        const std::uint64_t q = WithQuotientNearHalf(random, p, qLength);
        const std::uint64_t five = exact::kPowersOfFive[p];
        const int shift = 64 - qLength + BitLength(five);
        // M x 2^t mod 5^p within 3 of 5^p / 2 for one of the two shifts.
        bool nearHalf = false;
        for (const int t : {shift, shift - 1}) {
            std::uint64_t power = 1 % five;
            for (int i = 0; i < t; ++i) power = MultiplyModulo(power, 2, five);
            const std::uint64_t rest = MultiplyModulo(q, power, five);
            // 2 x rest can pass 2^63 (5^27 is above 2^62): compared in 128 bits.
            const Uint128 twice = Uint128{rest} * 2;
            if (twice + 3 >= five && twice <= Uint128{five} + 3 && BitLength(five) <= qLength) {
                nearHalf = true;
            }
        }
        if (nearHalf) ++quotientsNearHalf;
    }
    EXPECT_GT(productTies, 100);
    EXPECT_GT(doubleTies, 100);
    EXPECT_GT(doubleRoundings, 100);
    EXPECT_GT(quotientsNearHalf, 100);
}

}  // namespace
}  // namespace vernolak
