#include "engine/numbers/number_text.h"

#include <bit>
#include <cstdint>
#include <cstring>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/decimal_scaling.h"
#include "engine/numbers/exact_scaling.h"
#include "engine/numbers/extended.h"

namespace vernolak {
namespace {

constexpr std::uint64_t kTenTo15 = 1'000'000'000'000'000u;
constexpr std::uint64_t kTenTo17 = 100'000'000'000'000'000u;
constexpr std::uint64_t kTenTo18 = 1'000'000'000'000'000'000u;

// The base-2 exponent e of |value| (2^e <= |value| < 2^(e+1)), subnormals in
// their normalised form. value is finite and not zero.
int BinaryExponent(double value) {
    const std::uint64_t bits = BitCast<std::uint64_t>(value);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    if (biased != 0) return biased - 1023;
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    return -1074 + (63 - std::countl_zero(fraction));
}

}  // namespace

namespace detail {

std::uint64_t DivideByTenStepByStep(std::uint64_t s) {
    return (Extended::FromUint64(s) / Extended::FromUint64(10)).RoundToInteger().ToUint64();
}

// s / 10 has at least three fraction bits in the 64-bit significand (s < 2^64,
// so s / 10 < 2^61), and tenths never round to exactly one half there, so
// rounding to 64 bits first and then to an integer equals rounding s / 10 to
// an integer at once, ties to even.
std::uint64_t DivideByTenExactly(std::uint64_t s) {
    const std::uint64_t quotient = s / 10;
    const std::uint64_t rest = s % 10;
    return quotient + (rest > 5 || (rest == 5 && (quotient & 1) != 0) ? 1 : 0);
}

std::uint64_t ScaledIntegerStepByStep(double magnitude, int n) {
    const Extended m = Extended::FromDouble(magnitude);
    const Extended scaled = n >= 0 ? MultiplyByPowerOfTen(m, static_cast<unsigned>(n))
                                   : DivideByPowerOfTen(m, static_cast<unsigned>(-n));
    return scaled.RoundToUint64();
}

// magnitude = f x 2^q with an integer f of at most 53 bits; scaling f and
// rounding to 64 bits is the same whatever the power of two beside it.
std::uint64_t ScaledIntegerExactly(double magnitude, int n) {
    const std::uint64_t bits = BitCast<std::uint64_t>(magnitude);
    const int biased = static_cast<int>((bits >> 52) & 0x7FF);
    const std::uint64_t fraction = bits & ((std::uint64_t{1} << 52) - 1);
    const std::uint64_t f = biased != 0 ? fraction | (std::uint64_t{1} << 52) : fraction;
    const int q = biased != 0 ? biased - 1075 : -1074;
    exact::Rounded64 scaled = n >= 0 ? exact::MultiplyByPowerOfTen(f, static_cast<unsigned>(n))
                                     : exact::DivideByPowerOfTen(f, static_cast<unsigned>(-n));
    scaled.exponent += q;
    return exact::ToUint64(scaled);
}

}  // namespace detail

namespace {

// magnitude x 10^n (n < 0: divided by 10^-n) rounded to an integer, ties to
// even; the result lies below 10^19. Most magnitudes take the integer path.
std::uint64_t ScaledInteger(double magnitude, int n) {
    if (exact::kIntegerScalingPays && n >= -static_cast<int>(exact::kMaxPower) &&
        n <= static_cast<int>(exact::kMaxPower)) {
        return detail::ScaledIntegerExactly(magnitude, n);
    }
    return detail::ScaledIntegerStepByStep(magnitude, n);
}

// "00" "01" ... "99": two digits at a time halve the divisions.
constexpr char kDigitPairs[] =
    "00010203040506070809101112131415161718192021222324252627282930313233343536373839"
    "40414243444546474849505152535455565758596061626364656667686970717273747576777879"
    "8081828384858687888990919293949596979899";

// Writes value (below 10^4) as exactly four digits.
void WriteFourDigits(std::uint32_t value, char* out) {
    std::memcpy(out, kDigitPairs + 2 * (value / 100), 2);
    std::memcpy(out + 2, kDigitPairs + 2 * (value % 100), 2);
}

// Writes value (below 10^15) as exactly 15 digits. The four-digit groups are
// independent of each other, so their divisions overlap in the processor.
void WriteFifteenDigits(std::uint64_t value, char* out) {
    const auto high = static_cast<std::uint32_t>(value / 100'000'000);  // 7 digits
    const auto low = static_cast<std::uint32_t>(value % 100'000'000);   // 8 digits
    const std::uint32_t top = high / 10'000;                            // 3 digits
    out[0] = static_cast<char>('0' + top / 100);
    std::memcpy(out + 1, kDigitPairs + 2 * (top % 100), 2);
    WriteFourDigits(high % 10'000, out + 3);
    WriteFourDigits(low / 10'000, out + 7);
    WriteFourDigits(low % 10'000, out + 11);
}

// The digits with room after them: the 15 digits, then '0' bytes, so that the
// layout can copy 16 bytes from any place up to the 16th.
struct SignificantDigits {
    char digits[32];
    int count;            // 1 ... 15, the first and the last not '0'
    int decimalExponent;  // K: the value is 0.digits x 10^K
};

// The count of trailing zero digits of 0 < x < 10^8. Counted on the integer:
// reading the digits back as a word right after writing them in pieces
// would wait for the stores to complete.
int TrailingZeroDigits(std::uint32_t x) {
    int zeros = 0;
    if (x % 10000 == 0) {
        x /= 10000;
        zeros += 4;
    }
    if (x % 100 == 0) {
        x /= 100;
        zeros += 2;
    }
    if (x % 10 == 0) ++zeros;
    return zeros;
}

// The count of the 15 digits of value without their trailing zeros; the
// first digit is not 0.
int CountWithoutTrailingZeros(std::uint64_t value) {
    const auto low = static_cast<std::uint32_t>(value % 100'000'000);  // the last 8
    if (low != 0) return 15 - TrailingZeroDigits(low);
    return 7 - TrailingZeroDigits(static_cast<std::uint32_t>(value / 100'000'000));
}

SignificantDigits DigitsOf(double magnitude) {
    const int e = BinaryExponent(magnitude);
    // 19728 / 65536 is just below log10(2); the shift floors for negative e too.
    int k = ((e * 19728) >> 16) + 1;
    std::uint64_t s = ScaledInteger(magnitude, 18 - k);
    if (s >= kTenTo18) {
        // The estimate was one too small: one digit more before the point.
        s = detail::DivideByTenExactly(s);
        ++k;
        if (s >= kTenTo18) {  // rounded up to 10^18 itself: the digit 1
            s /= 10;
            ++k;
        }
    } else if (s < kTenTo17) {
        // In two narrow ranges of tiny magnitudes the estimate is one too
        // large; scale again with the right exponent so that the text keeps
        // its 15 significant digits.
        --k;
        s = ScaledInteger(magnitude, 18 - k);
    }

    // Round the 18 digits to 15, decided by the 16th digit alone.
    std::uint64_t leading = s / 1000;  // the first 15 digits
    if ((s / 100) % 10 >= 5) {
        ++leading;
        if (leading == kTenTo15) {
            leading /= 10;
            ++k;
        }
    }
    SignificantDigits result;
    result.decimalExponent = k;
    WriteFifteenDigits(leading, result.digits);
    std::memcpy(result.digits + 15, "00000000000000000", 17);
    result.count = CountWithoutTrailingZeros(leading);
    return result;
}

// Writes the text of value; may write up to kCoordinateTextRoom bytes, of
// which the returned count are the text.
std::size_t WriteCoordinate(double value, char decimalSeparator, char* out) {
    if (value != value) {
        std::memcpy(out, "NAN", 3);
        return 3;
    }
    if (value == 0) {
        out[0] = '0';
        return 1;
    }
    const double magnitude = value < 0 ? -value : value;
    if (magnitude > 1.7976931348623157e308) {
        std::memcpy(out, "INF", 3);
        return 3;
    }

    // The parts are copied in fixed 16-byte pieces, of which only the part
    // that belongs to the text counts; the next piece overwrites the rest.
    const SignificantDigits d = DigitsOf(magnitude);
    const int k = d.decimalExponent;
    char* p = out;
    *p = '-';
    p += value < 0 ? 1 : 0;
    if (k >= -3 && k <= 15) {
        if (k <= 0) {
            p[0] = '0';
            p[1] = decimalSeparator;
            std::memcpy(p + 2, "000", 3);  // -k of them
            p += 2 - k;
            std::memcpy(p, d.digits, 16);
            p += d.count;
        } else if (d.count <= k) {
            std::memcpy(p, d.digits, 16);  // the digits, then zeros up to K
            p += k;
        } else {
            std::memcpy(p, d.digits, 16);
            p += k;
            *p++ = decimalSeparator;
            std::memcpy(p, d.digits + k, 16);
            p += d.count - k;
        }
    } else {
        p[0] = d.digits[0];
        p[1] = decimalSeparator;
        std::memcpy(p + 2, d.digits + 1, 16);
        p += d.count > 1 ? d.count + 1 : 1;
        *p++ = 'E';
        const int x = k - 1;
        *p = '-';
        p += x < 0 ? 1 : 0;
        const auto exponent = static_cast<unsigned>(x < 0 ? -x : x);  // 1 ... 324
        if (exponent >= 100) {
            *p++ = static_cast<char>('0' + exponent / 100);
            std::memcpy(p, kDigitPairs + 2 * (exponent % 100), 2);
            p += 2;
        } else if (exponent >= 10) {
            std::memcpy(p, kDigitPairs + 2 * exponent, 2);
            p += 2;
        } else {
            *p++ = static_cast<char>('0' + exponent);
        }
    }
    return static_cast<std::size_t>(p - out);
}

}  // namespace

std::size_t FormatCoordinate(double value, char decimalSeparator, char* out) {
    char text[kCoordinateTextRoom];
    const std::size_t length = WriteCoordinate(value, decimalSeparator, text);
    std::memcpy(out, text, length);
    return length;
}

std::size_t FormatCoordinateWithRoom(double value, char decimalSeparator, char* out) {
    return WriteCoordinate(value, decimalSeparator, out);
}

std::size_t FormatCoordinateWithRoom(double value, const CoordinateText& known,
                                     char decimalSeparator, char* out) {
    static_assert(CoordinateText::kRoom <= kCoordinateTextRoom);
    if (known.size != 0 && known.bits == BitCast<std::uint64_t>(value)) {
        std::memcpy(out, known.bytes, CoordinateText::kRoom);
        if (known.point != CoordinateText::kNoPoint) out[known.point] = decimalSeparator;
        return known.size;
    }
    return WriteCoordinate(value, decimalSeparator, out);
}

}  // namespace vernolak
