// Extended: the 80-bit extended-precision arithmetic that the coordinate
// parse and the number text are defined in (64-bit significand with explicit
// leading bit, 15-bit exponent, every operation rounded to nearest, ties to
// even). Everything that computes in that format goes through this type.
//
// Where long double is the x87 extended format (GCC and Clang on x86,
// MinGW included) the x87 computes it; everywhere else (ARM, MSVC) the
// software implementation does, bit for bit the same. Defining
// VERNOLAK_SOFTWARE_EXTENDED to 1 (the CMake option of that name) takes the
// software implementation on x86 as well.
//
// ExtendedArithmeticScope puts the arithmetic into the state the number rules
// need for its lifetime; the software implementation needs none.
#pragma once

#include <string_view>

#if defined(VERNOLAK_SOFTWARE_EXTENDED) && VERNOLAK_SOFTWARE_EXTENDED
#define VERNOLAK_EXTENDED_X87 0
#elif (defined(__x86_64__) || defined(__i386__)) && (defined(__GNUC__) || defined(__clang__)) && \
    defined(__LDBL_MANT_DIG__) && __LDBL_MANT_DIG__ == 64
#define VERNOLAK_EXTENDED_X87 1
#else
#define VERNOLAK_EXTENDED_X87 0
#endif

#if VERNOLAK_EXTENDED_X87
#include "engine/numbers/extended_x87.h"
#else
#include "engine/numbers/extended_software.h"
#endif

namespace vernolak {

#if VERNOLAK_EXTENDED_X87
using Extended = X87Extended;
using ExtendedArithmeticScope = X87ArithmeticScope;
inline constexpr std::string_view kExtendedArithmetic = "x87";
#else
using Extended = SoftwareExtended;
using ExtendedArithmeticScope = SoftwareArithmeticScope;
inline constexpr std::string_view kExtendedArithmetic = "software";
#endif

}  // namespace vernolak
