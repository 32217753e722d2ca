// SoftwareExtended: the 80-bit extended format (64-bit significand with
// explicit leading bit, 15-bit exponent biased by 16383) computed with 64-bit
// integers, for targets whose long double is another format. Every operation
// gives the bits that the x87 gives with 64-bit precision and rounding to
// nearest, ties to even: results are rounded once from the exact value, tiny
// results become denormals (rounded at their own precision) or zero, results
// beyond the range become infinities, and invalid operations give the x87's
// default NaN.
#pragma once

#include <bit>
#include <cstdint>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/wide_arithmetic.h"

namespace vernolak {

class SoftwareExtended {
  public:
    constexpr SoftwareExtended() = default;

    static constexpr SoftwareExtended FromUint64(std::uint64_t value) {
        if (value == 0) return SoftwareExtended();
        const int shift = std::countl_zero(value);
        return FromBits(static_cast<std::uint16_t>(kBias + 63 - shift), value << shift);
    }

    // Exact for every double; a signalling NaN becomes quiet.
    static constexpr SoftwareExtended FromDouble(double value) {
        const auto bits = BitCast<std::uint64_t>(value);
        const std::uint16_t sign = (bits >> 63) != 0 ? kSignBit : 0;
        const int biased = static_cast<int>((bits >> 52) & 0x7FF);
        const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
        if (biased == 0x7FF) {
            if (fraction == 0) return FromBits(sign | kMaxExponent, kLeadingBit);
            return FromBits(sign | kMaxExponent, kLeadingBit | kQuietBit | (fraction << 11));
        }
        if (biased == 0) {
            if (fraction == 0) return FromBits(sign, 0);
            const int shift = std::countl_zero(fraction);  // 12 ... 63
            return FromBits(static_cast<std::uint16_t>(sign | (kBias - 1011 - shift)),
                            fraction << shift);
        }
        return FromBits(static_cast<std::uint16_t>(sign | (biased - 1023 + kBias)),
                        kLeadingBit | (fraction << 11));
    }

    // significand x 2^(exponent - 63), exact when it fits the format.
    static constexpr SoftwareExtended FromParts(std::uint64_t significand, int exponent) {
        if (significand == 0) return SoftwareExtended();
        const int shift = std::countl_zero(significand);
        return RoundAndPack(false, exponent - shift + kBias, significand << shift, 0);
    }

    // The raw fields of the format, as the x87 stores them.
    static constexpr SoftwareExtended FromBits(std::uint16_t signAndExponent,
                                               std::uint64_t significand) {
        SoftwareExtended result;
        result.signAndExponent_ = signAndExponent;
        result.significand_ = significand;
        return result;
    }
    constexpr std::uint16_t SignAndExponent() const { return signAndExponent_; }
    constexpr std::uint64_t Significand() const { return significand_; }

    friend constexpr SoftwareExtended operator+(SoftwareExtended a, SoftwareExtended b) {
        return Add(a, b);
    }
    friend constexpr SoftwareExtended operator*(SoftwareExtended a, SoftwareExtended b) {
        return Multiply(a, b);
    }
    friend constexpr SoftwareExtended operator/(SoftwareExtended a, SoftwareExtended b) {
        return Divide(a, b);
    }
    friend constexpr SoftwareExtended operator-(SoftwareExtended a) {
        a.signAndExponent_ ^= kSignBit;
        return a;
    }

    constexpr bool IsInfinite() const {
        return BiasedExponent() == kMaxExponent && significand_ == kLeadingBit;
    }

    // Rounds to an integer, ties to even; the sign stays (-0.25 gives -0).
    constexpr SoftwareExtended RoundToInteger() const {
        const int biased = BiasedExponent();
        if (biased >= kBias + 63) return *this;  // integers already, infinities, NaNs
        const std::uint16_t sign = signAndExponent_ & kSignBit;
        if (biased < kBias - 1) return FromBits(sign, 0);  // below one half
        const std::uint64_t integer = RoundShiftRight(significand_, kBias + 63 - biased);
        if (integer == 0) return FromBits(sign, 0);
        const SoftwareExtended magnitude = FromUint64(integer);
        return FromBits(sign | magnitude.signAndExponent_, magnitude.significand_);
    }

    // The value of a non-negative integer-valued SoftwareExtended below 2^64.
    constexpr std::uint64_t ToUint64() const {
        const int biased = BiasedExponent();
        if (biased < kBias) return 0;
        if (biased > kBias + 63) return significand_;  // outside the domain
        return significand_ >> (kBias + 63 - biased);
    }

    // Rounds a value in [0, 2^64) to an integer, ties to even.
    constexpr std::uint64_t RoundToUint64() const {
        const int biased = BiasedExponent();
        if (biased < kBias - 1) return 0;
        if (biased > kBias + 63) return significand_;  // outside the domain
        return RoundShiftRight(significand_, kBias + 63 - biased);
    }

    // Rounds to the nearest double, ties to even; beyond the double range this
    // gives an infinity and small values become subnormal or zero.
    constexpr double ToDouble() const {
        const std::uint64_t sign = static_cast<std::uint64_t>(signAndExponent_ >> 15) << 63;
        const int biased = BiasedExponent();
        if (biased == kMaxExponent) {
            if (significand_ == kLeadingBit) return BitCast<double>(sign | kDoubleInfinity);
            return BitCast<double>(sign | kDoubleInfinity | (std::uint64_t{1} << 51) |
                                   ((significand_ >> 11) & ((std::uint64_t{1} << 52) - 1)));
        }
        if (significand_ == 0) return BitCast<double>(sign);
        const int shift = std::countl_zero(significand_);  // denormals: not 0
        const int exponent = biased - kBias + 1023 - shift + (biased == 0 ? 1 : 0);
        const std::uint64_t significand = significand_ << shift;
        if (exponent >= 2047) return BitCast<double>(sign | kDoubleInfinity);
        if (exponent <= 0) {
            // Subnormal: a carry into bit 52 makes it the smallest normal.
            return BitCast<double>(sign | RoundShiftRight(significand, 12 - exponent));
        }
        // The rounded significand carries its leading bit into the exponent
        // field, and a carry out of the 53 bits moves the exponent up.
        const std::uint64_t bits =
            (static_cast<std::uint64_t>(exponent - 1) << 52) + RoundShiftRight(significand, 11);
        return BitCast<double>(sign | (bits >= kDoubleInfinity ? kDoubleInfinity : bits));
    }

  private:
    static constexpr int kBias = 16383;
    static constexpr int kMaxExponent = 0x7FFF;
    static constexpr std::uint16_t kSignBit = 0x8000;
    static constexpr std::uint64_t kLeadingBit = std::uint64_t{1} << 63;
    static constexpr std::uint64_t kQuietBit = std::uint64_t{1} << 62;
    static constexpr std::uint64_t kDoubleInfinity = std::uint64_t{0x7FF} << 52;

    // A finite non-zero value taken apart: significand with its leading bit
    // set, value = significand x 2^(exponent - kBias - 63). Denormals get an
    // exponent below 1.
    struct Unpacked {
        bool negative;
        int exponent;
        std::uint64_t significand;
    };

    constexpr int BiasedExponent() const { return signAndExponent_ & kMaxExponent; }
    constexpr bool Negative() const { return (signAndExponent_ & kSignBit) != 0; }
    constexpr bool IsNaN() const {
        return BiasedExponent() == kMaxExponent && significand_ != kLeadingBit;
    }
    constexpr bool IsZero() const { return BiasedExponent() == 0 && significand_ == 0; }

    constexpr Unpacked Unpack() const {
        const int biased = BiasedExponent();
        if (biased != 0) return {Negative(), biased, significand_};
        const int shift = std::countl_zero(significand_);
        return {Negative(), 1 - shift, significand_ << shift};
    }

    static constexpr SoftwareExtended Infinity(bool negative) {
        return FromBits(static_cast<std::uint16_t>((negative ? kSignBit : 0) | kMaxExponent),
                        kLeadingBit);
    }
    static constexpr SoftwareExtended Zero(bool negative) {
        return FromBits(negative ? kSignBit : 0, 0);
    }
    // What an invalid operation gives on the x87: the negative quiet NaN with
    // the significand 0xC000000000000000.
    static constexpr SoftwareExtended DefaultNaN() {
        return FromBits(kSignBit | kMaxExponent, kLeadingBit | kQuietBit);
    }
    // A NaN operand passes through, made quiet; of two, a quiet one before a
    // signalling one, else the one with the larger significand.
    static constexpr SoftwareExtended PropagateNaN(SoftwareExtended a, SoftwareExtended b) {
        SoftwareExtended result = a.IsNaN() ? a : b;
        if (a.IsNaN() && b.IsNaN()) {
            const bool aQuiet = (a.significand_ & kQuietBit) != 0;
            const bool bQuiet = (b.significand_ & kQuietBit) != 0;
            if (aQuiet != bQuiet) {
                result = aQuiet ? a : b;
            } else if (b.significand_ > a.significand_) {
                result = b;
            }
        }
        result.significand_ |= kQuietBit;
        return result;
    }

    // value / 2^shift rounded to an integer, ties to even, for any shift >= 0.
    static constexpr std::uint64_t RoundShiftRight(std::uint64_t value, int shift) {
        if (shift == 0) return value;
        if (shift > 64) return 0;  // below one half
        if (shift == 64) return value > kLeadingBit ? 1 : 0;
        const std::uint64_t integer = value >> shift;
        const std::uint64_t rest = value & ((std::uint64_t{1} << shift) - 1);
        const std::uint64_t half = std::uint64_t{1} << (shift - 1);
        return integer + (rest > half || (rest == half && (integer & 1) != 0) ? 1 : 0);
    }

    // Rounds (high + low / 2^64) x 2^(exponent - kBias - 63) to the format,
    // high with its leading bit set; low holds the bits below, any of its
    // lower 63 bits standing for all that is not zero below them.
    static constexpr SoftwareExtended RoundAndPack(bool negative, int exponent, std::uint64_t high,
                                                   std::uint64_t low) {
        if (exponent >= kMaxExponent) return Infinity(negative);
        if (exponent <= 0) {
            // Denormal: move the bits to the fixed position of exponent 1,
            // keeping everything shifted out as a sticky bit.
            const int shift = 1 - exponent;
            if (shift >= 128) {
                low = 1;
                high = 0;
            } else if (shift >= 64) {
                const bool sticky = low != 0 || (shift > 64 && (high << (128 - shift)) != 0);
                low = (shift == 64 ? high : high >> (shift - 64)) | (sticky ? 1 : 0);
                high = 0;
            } else {
                const bool sticky = (low << (64 - shift)) != 0;
                low = (high << (64 - shift)) | (low >> shift) | (sticky ? 1 : 0);
                high >>= shift;
            }
            exponent = 0;
        }
        const bool roundUp =
            (low & kLeadingBit) != 0 && ((low & ~kLeadingBit) != 0 || (high & 1) != 0);
        if (roundUp) {
            ++high;
            if (high == 0) {  // carried out of the 64 bits
                high = kLeadingBit;
                ++exponent;
                if (exponent >= kMaxExponent) return Infinity(negative);
            } else if (exponent == 0 && high == kLeadingBit) {
                exponent = 1;  // a denormal rounded up to the smallest normal
            }
        }
        const std::uint16_t sign = negative ? kSignBit : 0;
        return FromBits(static_cast<std::uint16_t>(sign | exponent), high);
    }

    static constexpr SoftwareExtended Add(SoftwareExtended a, SoftwareExtended b) {
        if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
        const bool aInfinite = a.IsInfinite(), bInfinite = b.IsInfinite();
        if (aInfinite || bInfinite) {
            if (aInfinite && bInfinite && a.Negative() != b.Negative()) return DefaultNaN();
            return aInfinite ? a : b;
        }
        if (a.IsZero() || b.IsZero()) {
            if (!a.IsZero()) return a;
            if (!b.IsZero()) return b;
            return Zero(a.Negative() && b.Negative());
        }
        Unpacked x = a.Unpack(), y = b.Unpack();
        if (x.exponent < y.exponent ||
            (x.exponent == y.exponent && x.significand < y.significand)) {
            const Unpacked t = x;
            x = y;
            y = t;
        }
        // |x| >= |y|: shift y to x's exponent, its lost bits kept sticky.
        const int distance = x.exponent - y.exponent;
        std::uint64_t yHigh = y.significand, yLow = 0;
        if (distance >= 128) {
            yHigh = 0;
            yLow = 1;
        } else if (distance >= 64) {
            const bool sticky = distance > 64 && (y.significand << (128 - distance)) != 0;
            yLow = (distance == 64 ? y.significand : y.significand >> (distance - 64)) |
                   (sticky ? 1 : 0);
            yHigh = 0;
        } else if (distance > 0) {
            yLow = y.significand << (64 - distance);
            yHigh = y.significand >> distance;
        }

        int exponent = x.exponent;
        std::uint64_t high, low;
        if (x.negative == y.negative) {
            low = yLow;
            high = x.significand + yHigh;
            if (high < x.significand) {  // carry: one bit to the right
                low = (high << 63) | (low >> 1) | (low & 1);
                high = (high >> 1) | kLeadingBit;
                ++exponent;
            }
        } else {
            low = 0 - yLow;
            high = x.significand - yHigh - (yLow != 0 ? 1 : 0);
            if (high == 0 && low == 0) return Zero(false);
            // Cancellation: bring the leading bit back to the top. Where
            // bits were lost to the sticky bit, at most one place is needed.
            if (high == 0) {
                high = low;
                low = 0;
                exponent -= 64;
            }
            const int shift = std::countl_zero(high);
            if (shift != 0) {
                high = (high << shift) | (low >> (64 - shift));
                low <<= shift;
                exponent -= shift;
            }
        }
        return RoundAndPack(x.negative, exponent, high, low);
    }

    static constexpr SoftwareExtended Multiply(SoftwareExtended a, SoftwareExtended b) {
        const bool negative = a.Negative() != b.Negative();
        if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
        if (a.IsInfinite() || b.IsInfinite()) {
            if (a.IsZero() || b.IsZero()) return DefaultNaN();
            return Infinity(negative);
        }
        if (a.IsZero() || b.IsZero()) return Zero(negative);
        const Unpacked x = a.Unpack(), y = b.Unpack();
        const wide::Product product = wide::Multiply(x.significand, y.significand);
        int exponent = x.exponent + y.exponent - kBias + 1;
        std::uint64_t high = product.high, low = product.low;
        if ((high & kLeadingBit) == 0) {  // product below 2^127
            high = (high << 1) | (low >> 63);
            low <<= 1;
            --exponent;
        }
        return RoundAndPack(negative, exponent, high, low);
    }

    static constexpr SoftwareExtended Divide(SoftwareExtended a, SoftwareExtended b) {
        const bool negative = a.Negative() != b.Negative();
        if (a.IsNaN() || b.IsNaN()) return PropagateNaN(a, b);
        if (a.IsInfinite()) return b.IsInfinite() ? DefaultNaN() : Infinity(negative);
        if (b.IsInfinite()) return Zero(negative);
        if (b.IsZero()) return a.IsZero() ? DefaultNaN() : Infinity(negative);
        if (a.IsZero()) return Zero(negative);
        const Unpacked x = a.Unpack(), y = b.Unpack();
        int exponent = x.exponent - y.exponent + kBias;
        std::uint64_t high, low;
        if (x.significand >= y.significand) {
            // Quotient in [1, 2): its 64 fraction bits below the leading one.
            const wide::Quotient q = wide::Divide(x.significand - y.significand, 0, y.significand);
            high = kLeadingBit | (q.quotient >> 1);
            low = (q.quotient << 63) | (q.remainder != 0 ? 1 : 0);
        } else {
            // Quotient in [1/2, 1): 64 bits, the half bit from the remainder.
            const wide::Quotient q = wide::Divide(x.significand, 0, y.significand);
            high = q.quotient;
            const std::uint64_t r = q.remainder, d = y.significand;
            low = r == 0 ? 0 : r < d - r ? 1 : r == d - r ? kLeadingBit : kLeadingBit | 1;
            --exponent;
        }
        return RoundAndPack(negative, exponent, high, low);
    }

    std::uint64_t significand_ = 0;
    std::uint16_t signAndExponent_ = 0;
};

// The software arithmetic has no state to set up.
class SoftwareArithmeticScope {
  public:
    SoftwareArithmeticScope() {}
    ~SoftwareArithmeticScope() {}
    SoftwareArithmeticScope(const SoftwareArithmeticScope&) = delete;
    SoftwareArithmeticScope& operator=(const SoftwareArithmeticScope&) = delete;
};

}  // namespace vernolak
