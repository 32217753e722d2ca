#include "engine/numbers/coordinate_parse.h"

#include <bit>
#include <cstdint>
#include <cstring>
#include <limits>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/decimal_scaling.h"
#include "engine/numbers/exact_scaling.h"
#include "engine/numbers/extended.h"
#include "engine/numbers/text_bytes.h"

namespace vernolak {
namespace {

constexpr std::uint64_t kMaxBeforeTimesTen = (std::numeric_limits<std::uint64_t>::max() - 9) / 10;

constexpr ParsedCoordinate kParseFailure{CoordinateOutcome::ParseFailure, 0.0};

constexpr std::uint64_t kPowersOfTen[] = {1,      10,      100,      1000,     10000,
                                          100000, 1000000, 10000000, 100000000};

// Takes the run of digits at p into m := m x 10 + digit (wrapping beyond
// 2^64) and returns its end. Eight bytes at a time: the bytes are read as one
// little-endian word, the first one that is not a digit found by its flag
// bit, and the digits before it combined in three multiplications. The last
// few bytes are taken one at a time, unless the text has slack: at least 8
// readable bytes after end, which are read and flagged as not digits.
template <bool kSlack>
[[gnu::always_inline]] inline const char* TakeDigits(const char* p, const char* end,
                                                     std::uint64_t& m) {
    if constexpr (std::endian::native == std::endian::little) {
        constexpr std::uint64_t kOnes = 0x0101010101010101u;
        for (;;) {
            const std::ptrdiff_t left = end - p;
            if (!kSlack && left < 8) break;
            std::uint64_t word;
            std::memcpy(&word, p, 8);
            const std::uint64_t values = word - 0x30 * kOnes;
            // A byte's top bit: below '0' (it wrapped) or above '9' (adding
            // 0x76 reaches 0x80). Borrows and carries move only upwards, into
            // bytes after the first flagged one, which are not looked at.
            std::uint64_t flags = (values | (values + 0x76 * kOnes)) & (0x80 * kOnes);
            if (kSlack && left < 8) flags |= std::uint64_t{0x80} << (8 * left);
            const int count = flags == 0 ? 8 : std::countr_zero(flags) / 8;
            if (count == 0) return p;
            // The digits moved to the top bytes, zeros (leading zeros of the
            // number) below them.
            std::uint64_t digits = (values << (8 * (8 - count))) & (0x0F * kOnes);
            digits = (digits * (10 * 256 + 1)) >> 8;
            digits = ((digits & 0x00FF00FF00FF00FFu) * (100 * 65536 + 1)) >> 16;
            digits =
                ((digits & 0x0000FFFF0000FFFFu) * (10000 * (std::uint64_t{1} << 32) + 1)) >> 32;
            m = m * kPowersOfTen[count] + digits;
            p += count;
            if (count < 8) return p;
        }
    }
    for (; p != end && IsDigit(*p); ++p) m = m * 10 + static_cast<unsigned>(*p - '0');
    return p;
}

// The outcome of the scaled value v: sign, rounding to 64 bits, overflow.
ParsedCoordinate SignedValue(Extended v, bool negative) {
    if (negative) v = -v;
    // Rounding to 64 bits overflows when a finite extended value gives an
    // infinity; the infinities of a huge scale are values.
    const double result = v.ToDouble();
    if ((result == std::numeric_limits<double>::infinity() ||
         result == -std::numeric_limits<double>::infinity()) &&
        !v.IsInfinite()) {
        return {CoordinateOutcome::Overflow, 0.0};
    }
    return {CoordinateOutcome::Value, result};
}

// The value of a well-formed text from its sign, digits M, scale S (the
// exponent less the count of fraction digits) in the extended steps.
ParsedCoordinate ScaledValue(bool negative, Extended m, std::int64_t scale) {
    Extended v;
    if (scale >= static_cast<std::int64_t>(kPowerOfTenLimit)) {
        v = Extended::FromDouble(std::numeric_limits<double>::infinity());
    } else if (scale <= -static_cast<std::int64_t>(kPowerOfTenLimit)) {
        v = Extended();
    } else if (scale >= 0) {
        v = MultiplyByPowerOfTen(m, static_cast<unsigned>(scale));
        if (v.IsInfinite()) return {CoordinateOutcome::Overflow, 0.0};
    } else {
        v = DivideByPowerOfTen(m, static_cast<unsigned>(-scale));
    }
    return SignedValue(v, negative);
}

bool ExactScaleApplies(std::int64_t scale) {
    return exact::kIntegerScalingPays && scale >= -static_cast<std::int64_t>(exact::kMaxPower) &&
           scale <= static_cast<std::int64_t>(exact::kMaxPower);
}

// The same for digits M below 2^64: by one division of doubles where that
// gives the same bits, by integers where the scale allows.
ParsedCoordinate IntegerValue(bool negative, std::uint64_t m, std::int64_t scale) {
    if (detail::DoubleDivisionApplies(m, scale)) {
        const double magnitude = detail::DivideInDoubles(m, static_cast<int>(-scale));
        return {CoordinateOutcome::Value, negative ? -magnitude : magnitude};
    }
    if (ExactScaleApplies(scale)) {
        return {CoordinateOutcome::Value,
                detail::ScaleExactly(m, static_cast<int>(scale), negative)};
    }
    return ScaledValue(negative, Extended::FromUint64(m), scale);
}

ParsedCoordinate CoordinateValue(bool negative, const detail::DigitAccumulator& mantissa,
                                 std::int64_t fractionCount, std::uint32_t exponent) {
    if (mantissa.Overflowed()) return {CoordinateOutcome::Overflow, 0.0};
    const std::int64_t scale = static_cast<std::int32_t>(exponent) - fractionCount;
    if (mantissa.IsInteger()) return IntegerValue(negative, mantissa.Integer(), scale);
    return ScaledValue(negative, mantissa.Value(), scale);
}

}  // namespace

namespace detail {

double DivideInDoubles(std::uint64_t m, int fractionDigits) {
    constexpr double kPowers[kMaxDoubleDivisionDigits + 1] = {1e0, 1e1, 1e2, 1e3, 1e4};
    return static_cast<double>(m) / kPowers[fractionDigits];
}

double ScaleExactly(std::uint64_t m, int scale, bool negative) {
    double magnitude = 0.0;
    if (m != 0) {
        magnitude = exact::ToDouble(
            scale >= 0 ? exact::MultiplyByPowerOfTen(m, static_cast<unsigned>(scale))
                       : exact::DivideByPowerOfTen(m, static_cast<unsigned>(-scale)));
    }
    return negative ? -magnitude : magnitude;
}

ParsedCoordinate ScaleStepByStep(std::uint64_t m, std::int64_t scale, bool negative) {
    return ScaledValue(negative, Extended::FromUint64(m), scale);
}

void DigitAccumulator::Add(const char* digits, const char* end) {
    // 19 digits always stay below 2^64: no checks needed.
    const bool unchecked = end - digits <= 19 - count_;
    count_ += end - digits;
    if (unchecked) {
        for (; digits != end; ++digits)
            integer_ = integer_ * 10 + static_cast<unsigned>(*digits - '0');
        return;
    }
    // Once the value is infinite it stays so (infinity x 10 + d is infinity),
    // so the digits that remain need no arithmetic: a line of a billion
    // digits costs no more than reading it.
    for (; digits != end && !Overflowed(); ++digits) AddOne(static_cast<unsigned>(*digits - '0'));
}

void DigitAccumulator::AddOne(unsigned digit) {
    if (!inExtended_) {
        if (integer_ <= kMaxBeforeTimesTen) {
            integer_ = integer_ * 10 + digit;
            return;
        }
        extended_ = Extended::FromUint64(integer_);
        inExtended_ = true;
    }
    extended_ = extended_ * Extended::FromUint64(10) + Extended::FromUint64(digit);
}

}  // namespace detail

namespace {

// The CSV text of a value parsed from a plain decimal text of at most 19
// digits, when the text's own digits are it (see CoordinateText): the sign,
// the integer digits without leading zeros (one 0 stays before the point),
// the point and the fraction digits without trailing zeros, or no point when
// none remain.
template <bool kSlack>
void KnowText(bool negative, const char* integerDigits, const char* integerEnd,
              const char* fractionDigits, const char* fractionEnd, double value,
              CoordinateText& csvText) {
    const char* first = integerDigits;
    while (first + 1 < integerEnd && *first == '0') ++first;
    const char* last = fractionEnd;
    while (last != fractionDigits && last[-1] == '0') --last;
    const auto integerCount = integerEnd - first;
    const auto fractionCount = last - fractionDigits;
    if (*first != '0') {
        // 10^0 <= |value| < 10^15: at most 15 digits in all.
        if (integerCount + fractionCount > 15) return;
    } else {
        // 10^-4 <= |value| < 1: at most three zeros after the point.
        const char* significant = fractionDigits;
        while (significant != last && *significant == '0') ++significant;
        if (significant == last || significant - fractionDigits > 3 || last - significant > 15) {
            return;
        }
    }
    char* out = csvText.bytes;
    if (negative) *out++ = '-';
    const char* const stop = fractionCount != 0 ? last : integerEnd;
    // At most 20 bytes (0.000 and 15 digits); with slack after the text, in
    // two fixed pieces: the first 16 and the last 8.
    const auto length = static_cast<std::size_t>(stop - first);
    if (kSlack) {
        std::memcpy(out, first, 16);
        if (length > 16) std::memcpy(out + length - 8, stop - 8, 8);
    } else {
        std::memcpy(out, first, length);
    }
    out += length;
    csvText.point = fractionCount != 0 ? static_cast<std::uint8_t>(negative + integerCount)
                                       : CoordinateText::kNoPoint;
    csvText.size = static_cast<std::uint8_t>(out - csvText.bytes);
    csvText.bits = BitCast<std::uint64_t>(value);
}

template <bool kSlack>
[[gnu::always_inline]] inline ParsedCoordinate Parse(std::string_view text,
                                                     CoordinateText* csvText) {
    if (csvText != nullptr) csvText->size = 0;
    const char* p = text.data();
    const char* const end = p + text.size();
    // The byte at p, or NUL at the end: the text ends at the end of the line
    // or at its first NUL byte, whichever comes first.
    const auto at = [&](const char* q) { return q != end ? *q : '\0'; };

    while (at(p) == ' ') ++p;
    bool negative = false;
    if (const char sign = at(p); sign == '+' || sign == '-') {
        negative = sign == '-';
        ++p;
    }
    if (at(p) == '\0') return kParseFailure;

    // The digits' value is taken as they are scanned; with at most 19 digits
    // it stays below 2^64 and is exact (beyond, it wraps and is not used).
    std::uint64_t m = 0;
    const char* const integerDigits = p;
    p = TakeDigits<kSlack>(p, end, m);
    const char* const integerEnd = p;
    const char* fractionDigits = p;
    if (at(p) == '.') {
        fractionDigits = ++p;
        p = TakeDigits<kSlack>(p, end, m);
    }
    const char* const fractionEnd = p;

    std::uint32_t exponent = 0;  // 32-bit, wrapping as the classic reader's did
    bool hasExponent = false;
    if (const char letter = at(p); letter == 'E' || letter == 'e') {
        hasExponent = true;
        ++p;
        bool negativeExponent = false;
        if (const char sign = at(p); sign == '+' || sign == '-') {
            negativeExponent = sign == '-';
            ++p;
        }
        if (!IsDigit(at(p))) return kParseFailure;
        for (; p != end && IsDigit(*p); ++p) {
            exponent = exponent * 10 + static_cast<std::uint32_t>(*p - '0');
        }
        if (negativeExponent) exponent = 0u - exponent;
    }
    if (at(p) != '\0') return kParseFailure;

    const std::int64_t fractionCount = fractionEnd - fractionDigits;
    if ((integerEnd - integerDigits) + fractionCount <= 19) {
        const ParsedCoordinate parsed =
            IntegerValue(negative, m, static_cast<std::int32_t>(exponent) - fractionCount);
        if (csvText != nullptr && !hasExponent && m != 0 && integerEnd != integerDigits) {
            KnowText<kSlack>(negative, integerDigits, integerEnd, fractionDigits, fractionEnd,
                             parsed.value, *csvText);
        }
        return parsed;
    }
    detail::DigitAccumulator mantissa;
    mantissa.Add(integerDigits, integerEnd);
    mantissa.Add(fractionDigits, fractionEnd);
    return CoordinateValue(negative, mantissa, fractionCount, exponent);
}

}  // namespace

ParsedCoordinate ParseCoordinate(std::string_view text) { return Parse<false>(text, nullptr); }

ParsedCoordinate ParseCoordinate(std::string_view text, CoordinateText& csvText) {
    return Parse<false>(text, &csvText);
}

ParsedCoordinate ParseCoordinateWithSlack(std::string_view text, CoordinateText& csvText) {
    return Parse<true>(text, &csvText);
}

void CoordinateScan::Feed(const char* bytes, std::size_t size) {
    const char* p = bytes;
    const char* const end = bytes + size;
    // Runs of digits go to the accumulator whole; other bytes move the state.
    const auto digitRun = [&] {
        const char* q = p;
        while (q != end && IsDigit(*q)) ++q;
        return q;
    };
    while (p != end) {
        const char c = *p;
        switch (state_) {
            case State::Ended:
            case State::Failed:
                return;
            case State::Blanks:
                if (c == ' ') {
                    ++p;
                } else if (c == '+' || c == '-') {
                    negative_ = c == '-';
                    state_ = State::AfterSign;
                    ++p;
                } else {
                    state_ = State::AfterSign;  // the byte is looked at there
                }
                break;
            case State::AfterSign:
                // The text may not end right after blanks and a sign; any
                // other byte is taken as the integer part would take it.
                state_ = c == '\0' ? State::Failed : State::Integer;
                break;
            case State::Integer:
            case State::Fraction:
                if (IsDigit(c)) {
                    const char* const digitsEnd = digitRun();
                    mantissa_.Add(p, digitsEnd);
                    if (state_ == State::Fraction) fractionCount_ += digitsEnd - p;
                    p = digitsEnd;
                    break;
                }
                if (c == '.' && state_ == State::Integer) {
                    state_ = State::Fraction;
                } else if (c == 'E' || c == 'e') {
                    state_ = State::ExponentLetter;
                } else {
                    state_ = c == '\0' ? State::Ended : State::Failed;
                }
                ++p;
                break;
            case State::ExponentLetter:
                if (c == '+' || c == '-') {
                    negativeExponent_ = c == '-';
                    state_ = State::ExponentSign;
                    ++p;
                } else {
                    state_ = IsDigit(c) ? State::Exponent : State::Failed;
                }
                break;
            case State::ExponentSign:
                state_ = IsDigit(c) ? State::Exponent : State::Failed;
                break;
            case State::Exponent:
                if (IsDigit(c)) {
                    exponent_ = exponent_ * 10 + static_cast<std::uint32_t>(c - '0');
                } else {
                    state_ = c == '\0' ? State::Ended : State::Failed;
                }
                ++p;
                break;
        }
    }
}

ParsedCoordinate CoordinateScan::Result() const {
    switch (state_) {
        case State::Integer:
        case State::Fraction:
        case State::Exponent:
        case State::Ended:
            return CoordinateValue(negative_, mantissa_, fractionCount_,
                                   negativeExponent_ ? 0u - exponent_ : exponent_);
        case State::Blanks:
        case State::AfterSign:
        case State::ExponentLetter:
        case State::ExponentSign:
        case State::Failed:
            break;
    }
    return kParseFailure;
}

}  // namespace vernolak
