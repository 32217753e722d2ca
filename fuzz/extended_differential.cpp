// The x87 and the software extended arithmetic on arbitrary input: the same
// coordinate parse (outcome and value, bit for bit) of the input as a value
// line, and the same number text of its first eight bytes as a 64-bit value.
// The integer scaling paths against the extended steps are in
// fuzz/format_coordinate.cpp, which every build runs.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string_view>

#include "engine/numbers/coordinate_parse.h"
#include "engine/numbers/number_text.h"
#include "tests/engine/numbers/number_rules_copy.h"

namespace {

void Fail(const char* what, std::string_view input) {
    std::fprintf(stderr, "x87 and software differ: %s for input of %zu bytes:", what, input.size());
    for (const char byte : input) std::fprintf(stderr, " %02x", static_cast<unsigned char>(byte));
    std::fprintf(stderr, "\n");
    std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const std::string_view input(reinterpret_cast<const char*>(data), size);

    // An empty text is never parsed (the readers skip empty value lines).
    if (size != 0) {
        double x87Value = 0, softwareValue = 0;
        const int x87Outcome = number_rules_x87::Parse(input, &x87Value);
        const int softwareOutcome = number_rules_software::Parse(input, &softwareValue);
        if (x87Outcome != softwareOutcome) Fail("parse outcome", input);
        // The value means something for a parse that gave a value only.
        if (x87Outcome == static_cast<int>(vernolak::CoordinateOutcome::Value) &&
            std::memcmp(&x87Value, &softwareValue, sizeof x87Value) != 0) {
            Fail("parsed value", input);
        }
    }

    if (size >= 8) {
        double value;
        std::memcpy(&value, data, sizeof value);
        char x87Text[vernolak::kMaxCoordinateText];
        char softwareText[vernolak::kMaxCoordinateText];
        const std::size_t x87Length = number_rules_x87::Format(value, '.', x87Text);
        const std::size_t softwareLength = number_rules_software::Format(value, '.', softwareText);
        if (x87Length != softwareLength || std::memcmp(x87Text, softwareText, x87Length) != 0) {
            Fail("number text", input.substr(0, 8));
        }
    }
    return 0;
}
