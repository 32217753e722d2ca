// The coordinate parse and the number text, built twice more for the
// differential tests: once over the x87 and once over the software
// arithmetic, each copy in namespaces of its own (see tests/CMakeLists.txt),
// so that one test program can hold both side by side.
#pragma once

#include <cstddef>
#include <string_view>

#define VERNOLAK_DECLARE_NUMBER_RULES_COPY(name)                         \
    namespace name {                                                     \
    /* The outcome as its enumerator's number; value set for a value. */ \
    int Parse(std::string_view text, double* value);                     \
    std::size_t Format(double value, char decimalSeparator, char* out);  \
    }

VERNOLAK_DECLARE_NUMBER_RULES_COPY(number_rules_x87)
VERNOLAK_DECLARE_NUMBER_RULES_COPY(number_rules_software)

#undef VERNOLAK_DECLARE_NUMBER_RULES_COPY
