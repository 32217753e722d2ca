// The number text of arbitrary 64-bit patterns: it follows its grammar, has
// at most 15 significant digits and reads back to within one unit of its
// last digit; the decimal separator changes that one byte only. The integer
// scaling paths give the bits of the extended steps: the input's first eight
// bytes as digits M of the coordinate parse and as the magnitude of the
// number text, its ninth byte as the scale; their top 53 bits as digits of
// the division of doubles.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/numbers/coordinate_parse.h"
#include "engine/numbers/exact_scaling.h"
#include "engine/numbers/extended.h"
#include "engine/numbers/number_text.h"
#include "fuzz/number_grammar.h"

namespace {

void Check(bool condition, const char* what, double value) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s for %a\n", what, value);
        std::abort();
    }
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    if (size < 8) return 0;
    const vernolak::ExtendedArithmeticScope arithmetic;
    std::uint64_t bits;
    std::memcpy(&bits, data, 8);
    double value;
    std::memcpy(&value, &bits, 8);

    // The integer paths, for the scales they take (|scale| <= 27).
    const int scale = (size > 8 ? data[8] : 0) % 55 - 27;
    const bool negative = size > 9 && (data[9] & 1) != 0;
    const double parsedExactly = vernolak::detail::ScaleExactly(bits, scale, negative);
    const double parsed = vernolak::detail::ScaleStepByStep(bits, scale, negative).value;
    Check(std::memcmp(&parsedExactly, &parsed, sizeof parsed) == 0,
          "integer parse path against the extended steps", parsed);
    // The division of doubles, for the digits and scales it takes.
    const std::uint64_t shortDigits = bits >> 11;
    const int fractionDigits = (size > 8 ? data[8] : 0) % 5;
    if (vernolak::detail::DoubleDivisionApplies(shortDigits, -fractionDigits)) {
        const double divided = vernolak::detail::DivideInDoubles(shortDigits, fractionDigits);
        const double stepByStep =
            vernolak::detail::ScaleStepByStep(shortDigits, -fractionDigits, false).value;
        Check(std::memcmp(&divided, &stepByStep, sizeof divided) == 0,
              "division of doubles against the extended steps", stepByStep);
    }
    if (std::isfinite(value) && value != 0) {
        // The number text scales magnitudes whose result stays below 2^64.
        const double magnitude = std::fabs(value);
        if (magnitude * std::pow(10.0, scale) < 1.8e19) {
            Check(vernolak::detail::ScaledIntegerExactly(magnitude, scale) ==
                      vernolak::detail::ScaledIntegerStepByStep(magnitude, scale),
                  "integer number text path against the extended steps", value);
        }
    }

    char text[vernolak::kMaxCoordinateText];
    const std::size_t length = vernolak::FormatCoordinate(value, '.', text);
    Check(length >= 1 && length <= vernolak::kMaxCoordinateText, "length", value);
    const std::string point(text, length);
    char commaText[vernolak::kMaxCoordinateText];
    const std::size_t commaLength = vernolak::FormatCoordinate(value, ',', commaText);
    std::string comma(commaText, commaLength);
    for (char& c : comma) {
        if (c == ',') c = '.';
    }
    Check(comma == point, "the separator changes its byte only", value);

    vernolak::fuzz::NumberText number;
    Check(vernolak::fuzz::ParseNumberText(point, '.', number), "grammar", value);
    if (std::isnan(value)) {
        Check(point == "NAN", "NaN", value);
        return 0;
    }
    if (std::isinf(value) || value == 0) {
        Check(point == (value == 0 ? "0" : "INF"), "special value", value);
        return 0;
    }
    Check(number.negative == std::signbit(value), "sign", value);
    // Read back in extended precision: within one unit of the last digit.
    const long double back = std::strtold(point.c_str(), nullptr);
    const int lastDigitExponent = number.exponent - static_cast<int>(number.digits.size()) + 1;
    // The unit read from its text: some C libraries (emscripten's) compute
    // powl in double precision, where 10^-338 is already zero.
    const long double unit =
        std::strtold(("1e" + std::to_string(lastDigitExponent)).c_str(), nullptr);
    Check(std::fabs(back - static_cast<long double>(value)) <= unit, "reads back", value);
    return 0;
}
