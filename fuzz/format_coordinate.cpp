// The number text of arbitrary 64-bit patterns: it follows its grammar, has
// at most 15 significant digits and reads back to within one unit of its
// last digit; the decimal separator changes that one byte only.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>

#include "engine/extended.h"
#include "engine/number_text.h"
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
