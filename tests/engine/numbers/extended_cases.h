// Inputs for the tests of the extended arithmetic: edge values of the format,
// random values drawn where the rounding is hardest (near the ends of the
// range, denormals, the double range, sparse significands that make exact
// ties), random coordinate texts and random doubles. Everything comes from
// std::mt19937_64 with plain modulo steps, so the same seed gives the same
// cases on every platform.
#pragma once

#include <cstdint>
#include <cstdio>
#include <random>
#include <string>
#include <vector>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/powers_of_ten.h"

namespace vernolak::extended_cases {

// The fields of an extended value as the x87 stores them.
struct Bits {
    std::uint16_t signAndExponent;
    std::uint64_t significand;
    friend bool operator==(const Bits&, const Bits&) = default;
};

inline constexpr int kBias = 16383;
inline constexpr std::uint64_t kLead = std::uint64_t{1} << 63;

inline std::vector<Bits> EdgeValues() {
    std::vector<Bits> values;
    auto both = [&](int exponent, std::uint64_t significand) {
        values.push_back({static_cast<std::uint16_t>(exponent), significand});
        values.push_back({static_cast<std::uint16_t>(0x8000 | exponent), significand});
    };
    both(0, 0);                              // zeros
    both(0, 1);                              // the smallest denormal
    both(0, 3);                              // a denormal with a tie below it when halved
    both(0, kLead - 1);                      // the largest denormal
    both(0, kLead >> 1);                     // a power of two among the denormals
    both(1, kLead);                          // the smallest normal
    both(1, kLead | 1);                      //
    both(0x7FFE, ~std::uint64_t{0});         // the largest finite value
    both(0x7FFE, kLead);                     //
    both(0x7FFF, kLead);                     // infinities
    both(kBias, kLead);                      // 1
    both(kBias, kLead | 1);                  // 1 + ulp
    both(kBias, ~std::uint64_t{0});          // 2 - ulp
    both(kBias, kLead | (kLead >> 1));       // 1.5
    both(kBias - 1, kLead);                  // 0.5
    both(kBias - 64, kLead);                 // half an ulp of 1: ties with 1
    both(kBias - 63, kLead | (kLead >> 1));  // 1.5 ulp of 1
    both(kBias - 65, kLead);                 //
    both(kBias + 62, ~std::uint64_t{0});     // 2^63 - 1
    both(kBias + 63, ~std::uint64_t{0});     // 2^64 - 1
    both(kBias + 63, kLead);                 // 2^63
    both(kBias + 64, kLead);                 // 2^64
    both(kBias + 1, kLead | (kLead >> 2));   // 2.5: a tie to an integer
    both(kBias + 1, kLead | (kLead >> 1) | (kLead >> 2));  // 3.5
    // Around the double range: the largest double and just beyond, the
    // smallest normal and subnormal doubles, ties at those precisions.
    both(kBias + 1023, 0xFFFFFFFFFFFFF800u);
    both(kBias + 1023, 0xFFFFFFFFFFFFFC00u);  // a tie between the largest and 2^1024
    both(kBias + 1023, 0xFFFFFFFFFFFFFBFFu);
    both(kBias + 1024, kLead);
    both(kBias - 1022, kLead);
    both(kBias - 1023, kLead | 0x400);
    both(kBias - 1074, kLead);
    both(kBias - 1075, kLead);  // half the smallest subnormal: a tie to zero
    both(kBias - 1075, kLead | 1);
    both(kBias - 1074, kLead | (kLead >> 1));  // 1.5 x the smallest: a tie up to 2
    both(kBias - 1076, ~std::uint64_t{0});
    both(kBias + 10, 0x8000000000000400u);  // ties in the conversion to double
    both(kBias + 10, 0x8000000000000C00u);
    both(kBias + 10, 0x8000000000000401u);
    // NaNs: the x87 default, another quiet one, a signalling one.
    both(0x7FFF, 0xC000000000000000u);
    both(0x7FFF, 0xC000000000001234u);
    both(0x7FFF, 0x8000000000000001u);
    // The powers of ten of the scaling tables.
    auto powers = [&](const PowerOfTen* table, int n) {
        for (int i = 0; i < n; ++i) {
            values.push_back(
                {static_cast<std::uint16_t>(kBias + table[i].exponent), table[i].significand});
        }
    };
    powers(kPowersOfTenUnits, 32);
    powers(kPowersOfTenThirtyTwos, 16);
    powers(kPowersOfTenFiveTwelves, 10);
    return values;
}

// A significand with the leading bit set: random, or with few low bits so
// that sums, products and quotients come out exact or as exact ties.
inline std::uint64_t RandomSignificand(std::mt19937_64& random) {
    const std::uint64_t bits = random();
    switch (random() % 4) {
        case 0:
            return kLead | (bits & (~std::uint64_t{0} << (random() % 64)));
        case 1:
            return kLead | (bits >> (random() % 64));  // small values, high bits clear
        default:
            return kLead | bits;
    }
}

// An exponent somewhere useful: anywhere, near one, near the ends of the
// format and of the double range.
inline int RandomExponent(std::mt19937_64& random) {
    const int wobble = static_cast<int>(random() % 141) - 70;
    switch (random() % 8) {
        case 0:
            return 1 + static_cast<int>(random() % 0x7FFE);
        case 1:
        case 2:
            return kBias + wobble;
        case 3:
            return 1 + static_cast<int>(random() % 70);
        case 4:
            return 0x7FFE - static_cast<int>(random() % 70);
        case 5:
            return kBias - 1022 + wobble;
        case 6:
            return kBias + 1023 + wobble;
        default:
            return kBias - 1074 + wobble;
    }
}

inline Bits RandomValue(std::mt19937_64& random) {
    const auto sign = static_cast<std::uint16_t>(random() % 2 == 0 ? 0 : 0x8000);
    switch (random() % 64) {
        case 0:
            return {sign, 0};
        case 1:
            return {static_cast<std::uint16_t>(sign | 0x7FFF), kLead};
        case 2:
            return {sign, random() >> (random() % 63 + 1)};  // a denormal
        default:
            return {static_cast<std::uint16_t>(sign | RandomExponent(random)),
                    RandomSignificand(random)};
    }
}

// A second operand for a of a binary operation: independent, of nearly the
// same exponent (sums that cancel or carry), or placed so that the product or
// the quotient lands near the ends of the range or of the double range.
enum class Operation { Add, Multiply, Divide };

inline Bits RandomPartner(std::mt19937_64& random, const Bits& a, Operation operation) {
    Bits b = RandomValue(random);
    const int aExponent = a.signAndExponent & 0x7FFF;
    if (aExponent == 0 || aExponent == 0x7FFF || (b.signAndExponent & 0x7FFF) == 0 ||
        (b.signAndExponent & 0x7FFF) == 0x7FFF || random() % 4 == 0) {
        return b;
    }
    int target = 0;
    if (operation == Operation::Add) {
        target = aExponent + static_cast<int>(random() % 141) - 70;
    } else {
        const int wobble = static_cast<int>(random() % 141) - 70;
        int result = kBias + wobble;  // the exponent the result should have
        switch (random() % 4) {
            case 0:
                result = wobble;
                break;
            case 1:
                result = 0x7FFE + wobble;
                break;
            case 2:
                result = kBias - 1074 + wobble;
                break;
            default:
                break;
        }
        target = operation == Operation::Multiply ? result - aExponent + kBias
                                                  : aExponent - result + kBias;
    }
    if (target < 1) target = 1;
    if (target > 0x7FFE) target = 0x7FFE;
    b.signAndExponent = static_cast<std::uint16_t>((b.signAndExponent & 0x8000) | target);
    return b;
}

// A double of any bit pattern.
inline double RandomDouble(std::mt19937_64& random) { return vernolak::BitCast<double>(random()); }

// A coordinate text: optional sign, 1 to 40 digits around an optional point,
// an optional exponent from small to far beyond the double and extended
// ranges; or the text of a random double to 15 ... 40 significant digits,
// which lies close to a rounding boundary of the conversion to double.
inline std::string RandomCoordinateText(std::mt19937_64& random) {
    std::string text;
    switch (random() % 3) {
        case 1:
            text += '-';
            break;
        case 2:
            text += '+';
            break;
        default:
            break;
    }
    if (random() % 4 == 0) {
        double value;
        do {
            value = vernolak::BitCast<double>(random() & ~(std::uint64_t{1} << 63));
        } while (value != value || value == vernolak::BitCast<double>(std::uint64_t{0x7FF} << 52));
        char buffer[80];
        std::snprintf(buffer, sizeof buffer, "%.*E", 14 + static_cast<int>(random() % 26), value);
        return text + buffer;
    }
    const int count = 1 + static_cast<int>(random() % 40);
    const int point = static_cast<int>(random() % (count + 2)) - 1;  // -1: no point
    const int style = static_cast<int>(random() % 8);
    for (int i = 0; i < count; ++i) {
        if (i == point) text += '.';
        char digit = static_cast<char>('0' + random() % 10);
        if (style == 0) digit = '9';                                     // runs of nines
        if (style == 1 && i > 0) digit = random() % 8 == 0 ? '5' : '0';  // sparse digits
        text += digit;
    }
    if (point == count) text += '.';
    if (random() % 4 != 0) {
        text += random() % 2 == 0 ? 'e' : 'E';
        std::int64_t exponent = 0;
        switch (random() % 6) {
            case 0:
                exponent = static_cast<std::int64_t>(random() % 81) - 40;
                break;
            case 1:
                exponent = 280 + static_cast<std::int64_t>(random() % 60);
                break;
            case 2:
                exponent = -(280 + static_cast<std::int64_t>(random() % 90));
                break;
            case 3:
                exponent = 4890 + static_cast<std::int64_t>(random() % 260);
                break;
            case 4:
                exponent = -(4890 + static_cast<std::int64_t>(random() % 260));
                break;
            default:
                exponent = static_cast<std::int64_t>(random() % 1999999999) - 999999999;
                break;
        }
        if (exponent < 0) {
            text += '-';
            exponent = -exponent;
        } else if (random() % 2 == 0) {
            text += '+';
        }
        text += std::to_string(exponent);
    }
    return text;
}

}  // namespace vernolak::extended_cases
