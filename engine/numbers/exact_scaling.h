// Scaling an integer by a power of ten up to 10^27 with integers alone.
//
// Up to 10^27 the powers of ten are exact in the extended format, so the
// extended step "times 10^p" or "divided by 10^p" of an exact integer is one
// operation rounded once from the exact value to a 64-bit significand, to
// nearest, ties to even. 10^p = 5^p x 2^p, and 5^27 < 2^63: a 64 x 64-bit
// product gives the exact value of the multiplication, and a 128 / 64-bit
// quotient with its remainder gives the division's rounding. The coordinate
// parse and the number text take this path for most values and keep the
// extended steps for the rest; both give the same bits.
//
// Where the x87 computes the extended format, its one multiplication or
// division is cheaper than the integer work, so there the extended steps
// stay (kIntegerScalingPays); the software arithmetic needs several times
// the integer path's work for one step.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/extended.h"
#include "engine/numbers/wide_arithmetic.h"

namespace vernolak::exact {

inline constexpr bool kIntegerScalingPays = !VERNOLAK_EXTENDED_X87;

// The largest power of ten that this scaling takes.
inline constexpr unsigned kMaxPower = 27;

inline constexpr auto kPowersOfFive = [] {
    std::array<std::uint64_t, kMaxPower + 1> powers{};
    std::uint64_t power = 1;
    for (auto& entry : powers) {
        entry = power;
        power *= 5;
    }
    return powers;
}();

// The divisors 5^p shifted to have their leading bit set, each with its
// reciprocal floor((2^128 - 1) / divisor) - 2^64: the division by them then
// takes two multiplications instead of a 128 / 64-bit division, which many
// processors (ARM, WebAssembly) do in software (Moeller and Granlund,
// "Improved division by invariant integers", 2011, algorithm 4).
struct Divisor {
    std::uint64_t normalized;
    std::uint64_t reciprocal;
    int shift;
};

inline constexpr auto kDivisorsOfFive = [] {
    std::array<Divisor, kMaxPower + 1> divisors{};
    for (unsigned p = 0; p <= kMaxPower; ++p) {
        const int shift = std::countl_zero(kPowersOfFive[p]);
        const std::uint64_t normalized = kPowersOfFive[p] << shift;
        divisors[p] = {normalized,
                       wide::DividePortable(~normalized, ~std::uint64_t{0}, normalized).quotient,
                       shift};
    }
    return divisors;
}();

// (high x 2^64 + low) / divisor.normalized for high < divisor.normalized.
constexpr wide::Quotient DivideByReciprocal(std::uint64_t high, std::uint64_t low,
                                            const Divisor& divisor) {
    const std::uint64_t d = divisor.normalized;
    const wide::Product estimate = wide::Multiply(divisor.reciprocal, high);
    // (q1, q0) = estimate + (high + 1, low)
    std::uint64_t q0 = estimate.low + low;
    std::uint64_t q1 = estimate.high + high + 1 + (q0 < low ? 1 : 0);
    std::uint64_t r = low - q1 * d;
    if (r > q0) {
        --q1;
        r += d;
    }
    if (r >= d) {
        ++q1;
        r -= d;
    }
    return {q1, r};
}

// A positive value rounded to a 64-bit significand: significand x 2^exponent,
// the significand's leading bit set.
struct Rounded64 {
    std::uint64_t significand;
    int exponent;
};

namespace detail {

// top (leading bit set) x 2^exponent, one unit added when roundUp; a carry
// out of the 64 bits moves the exponent up.
constexpr Rounded64 Finish(std::uint64_t top, bool roundUp, int exponent) {
    top += roundUp ? 1 : 0;
    if (top == 0) return {std::uint64_t{1} << 63, exponent + 1};
    return {top, exponent};
}

}  // namespace detail

// value x 10^p rounded to 64 significant bits; value > 0, p <= kMaxPower.
constexpr Rounded64 MultiplyByPowerOfTen(std::uint64_t value, unsigned p) {
    const wide::Product product = wide::Multiply(value, kPowersOfFive[p]);
    const int exponent = static_cast<int>(p);
    if (product.high == 0) {
        const int shift = std::countl_zero(product.low);
        return {product.low << shift, exponent - shift};
    }
    const int shift = std::countl_zero(product.high);
    const std::uint64_t top =
        shift == 0 ? product.high : (product.high << shift) | (product.low >> (64 - shift));
    const std::uint64_t rest = product.low << shift;  // the bits below the 64
    const bool half = (rest >> 63) != 0;
    const bool roundUp = half && ((rest << 1) != 0 || (top & 1) != 0);
    return detail::Finish(top, roundUp, exponent + 64 - shift);
}

// value / 10^p rounded to 64 significant bits; value > 0, p <= kMaxPower.
// The divisor 5^p is odd, so twice a remainder never equals it: the exact
// quotient never lies halfway between two 64-bit significands.
constexpr Rounded64 DivideByPowerOfTen(std::uint64_t value, unsigned p) {
    const Divisor& divisor = kDivisorsOfFive[p];
    const int valueShift = std::countl_zero(value);
    const std::uint64_t dividend = value << valueShift;
    // dividend / divisor lies in [1/2, 2): scaled by 2^64 or 2^63 so that
    // the quotient has exactly 64 bits.
    const bool below = dividend < divisor.normalized;
    const wide::Quotient q = below ? DivideByReciprocal(dividend, 0, divisor)
                                   : DivideByReciprocal(dividend >> 1, dividend << 63, divisor);
    const bool roundUp = q.remainder > divisor.normalized - q.remainder;
    return detail::Finish(q.quotient, roundUp,
                          divisor.shift - valueShift - static_cast<int>(p) - (below ? 64 : 63));
}

// The nearest double to a rounded value, ties to even; the value lies in the
// range of normal doubles.
constexpr double ToDouble(Rounded64 value) {
    std::uint64_t mantissa = value.significand >> 11;
    const std::uint64_t dropped = value.significand & 0x7FF;
    if (dropped > 0x400 || (dropped == 0x400 && (mantissa & 1) != 0)) ++mantissa;
    // The mantissa's leading bit (bit 52, or bit 53 after a carry) adds to
    // the exponent field, which therefore starts one lower.
    const auto biased = static_cast<std::uint64_t>(value.exponent + 63 + 1023 - 1);
    return BitCast<double>((biased << 52) + mantissa);
}

// A rounded value below 2^64 rounded to an integer, ties to even.
constexpr std::uint64_t ToUint64(Rounded64 value) {
    if (value.exponent >= 0) return value.significand;  // exponent 0: below 2^64
    if (value.exponent < -64) return 0;                 // below one half
    if (value.exponent == -64) return value.significand > std::uint64_t{1} << 63 ? 1 : 0;
    const int shift = -value.exponent;
    const std::uint64_t integer = value.significand >> shift;
    const std::uint64_t rest = value.significand & ((std::uint64_t{1} << shift) - 1);
    const std::uint64_t half = std::uint64_t{1} << (shift - 1);
    return integer + (rest > half || (rest == half && (integer & 1) != 0) ? 1 : 0);
}

}  // namespace vernolak::exact
