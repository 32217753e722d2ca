// One copy of the number rules; compiled with the engine's namespace renamed
// and VERNOLAK_NUMBER_RULES_COPY naming the namespace of the entry points.
#include "tests/engine/numbers/number_rules_copy.h"

#include "engine/numbers/coordinate_parse.h"
#include "engine/numbers/extended.h"
#include "engine/numbers/number_text.h"

namespace VERNOLAK_NUMBER_RULES_COPY {

int Parse(std::string_view text, double* value) {
    const vernolak::ExtendedArithmeticScope arithmetic;
    const vernolak::ParsedCoordinate parsed = vernolak::ParseCoordinate(text);
    *value = parsed.value;
    return static_cast<int>(parsed.outcome);
}

std::size_t Format(double value, char decimalSeparator, char* out) {
    const vernolak::ExtendedArithmeticScope arithmetic;
    return vernolak::FormatCoordinate(value, decimalSeparator, out);
}

}  // namespace VERNOLAK_NUMBER_RULES_COPY
