// The grammar of a coordinate's text in the CSV file, for the fuzz targets:
// "0", "INF", "NAN", or an optional minus and then the fixed form (no
// leading zeros but the one before a point, no trailing zeros after it) or
// the scientific form (d[.ddd]E[-]x, x without leading zeros or plus sign),
// with at most 15 significant digits. Fills in the digits and the decimal
// exponent of the first digit for the read-back check.
#pragma once

#include <string>
#include <string_view>

namespace vernolak::fuzz {

struct NumberText {
    bool negative = false;
    std::string digits;  // significant digits, first and last not zero
    int exponent = 0;    // the first digit's decimal exponent
};

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// True when text is a number text; special values give empty digits.
inline bool ParseNumberText(std::string_view text, char separator, NumberText& number) {
    number = NumberText();
    if (text == "0" || text == "INF" || text == "NAN") return true;
    std::size_t i = 0;
    if (i < text.size() && text[i] == '-') {
        number.negative = true;
        ++i;
    }
    const std::size_t e = text.find('E', i);
    const std::string_view mantissa = text.substr(i, e == std::string_view::npos ? e : e - i);
    const std::size_t point = mantissa.find(separator);
    const std::string_view integer = mantissa.substr(0, point);
    const std::string_view fraction =
        point == std::string_view::npos ? std::string_view() : mantissa.substr(point + 1);
    if (integer.empty()) return false;
    if (point != std::string_view::npos && (fraction.empty() || fraction.back() == '0'))
        return false;
    for (char c : integer) {
        if (!IsDigit(c)) return false;
    }
    for (char c : fraction) {
        if (!IsDigit(c)) return false;
    }
    if (e != std::string_view::npos) {
        // Scientific: one non-zero digit before the point, an exponent with
        // an optional minus and no leading zero, outside the fixed range.
        if (integer.size() != 1 || integer[0] == '0') return false;
        std::string_view x = text.substr(e + 1);
        bool negativeExponent = false;
        if (!x.empty() && x[0] == '-') {
            negativeExponent = true;
            x.remove_prefix(1);
        }
        if (x.empty() || x[0] == '0' || x.size() > 3) return false;
        int value = 0;
        for (char c : x) {
            if (!IsDigit(c)) return false;
            value = value * 10 + (c - '0');
        }
        number.exponent = negativeExponent ? -value : value;
        if (number.exponent >= -4 && number.exponent <= 14) return false;
        number.digits = std::string(integer) + std::string(fraction);
    } else if (integer == "0") {
        // 0.000ddd: from 1E-4 up.
        const std::size_t zeros = fraction.find_first_not_of('0');
        if (zeros == std::string_view::npos || zeros > 3) return false;
        number.exponent = -static_cast<int>(zeros) - 1;
        number.digits = std::string(fraction.substr(zeros));
    } else {
        // Below 1E15, no leading zero.
        if (integer[0] == '0' || integer.size() > 15) return false;
        number.exponent = static_cast<int>(integer.size()) - 1;
        number.digits = std::string(integer) + std::string(fraction);
        while (!number.digits.empty() && number.digits.back() == '0') number.digits.pop_back();
    }
    return !number.digits.empty() && number.digits.size() <= 15 && number.digits[0] != '0';
}

}  // namespace vernolak::fuzz
