// The parses and the keyword test on arbitrary lines: no crash or undefined
// behaviour; the scans that stand in for lines too long to hold agree with
// the whole-line code however the line is cut; the group code is the integer
// parse's value; the keyword test agrees with the rule read literally. The
// CSV text that the parse knows is the number text of the value it gives,
// also when the parse reads over slack after the line.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>

#include "engine/numbers/bit_cast.h"
#include "engine/numbers/coordinate_parse.h"
#include "engine/numbers/extended.h"
#include "engine/numbers/number_text.h"
#include "engine/reading/group_pairs.h"
#include "engine/reading/line_scans.h"

namespace {

void Check(bool condition, const char* what) {
    if (!condition) {
        std::fprintf(stderr, "check failed: %s\n", what);
        std::abort();
    }
}

// The keyword rule step by step: an upper-cased copy up to its first NUL,
// searched from the left, an occurrence counting unless it starts on the
// second byte of a double-byte character.
bool KeywordByTheRule(std::string_view value, std::string_view keyword) {
    std::string copy(value.substr(0, value.find('\0')));
    for (char& c : copy) {
        if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
    }
    std::string starts(copy.size(), 1);  // 1 where a character starts
    for (std::size_t i = 0; i < copy.size(); ++i) {
        const auto byte = static_cast<unsigned char>(copy[i]);
        if (starts[i] && ((byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC)) &&
            i + 1 < copy.size()) {
            starts[i + 1] = 0;
        }
    }
    for (std::size_t at = copy.find(keyword); at != std::string::npos;
         at = copy.find(keyword, at + 1)) {
        if (starts[at]) return true;
    }
    return false;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
    const vernolak::ExtendedArithmeticScope arithmetic;
    if (size == 0) return 0;
    // The first byte chooses where the scans see the line cut.
    const std::size_t cut = data[0] % size;
    const std::string_view line(reinterpret_cast<const char*>(data) + 1, size - 1);
    const std::size_t at = cut < line.size() ? cut : line.size();

    const vernolak::ParsedInteger integer = vernolak::ParseInteger(line);
    const vernolak::ParsedCoordinate coordinate = vernolak::ParseCoordinate(line);
    Check(vernolak::ParseGroupCode(line) == (line.empty() ? -1 : integer.value),
          "the group code is the integer parse's value");

    vernolak::LineScans scans;
    scans.Feed(line.data(), at);
    scans.Feed(line.data() + at, line.size() - at);
    const vernolak::ParsedInteger scannedInteger = scans.Integer();
    Check(scannedInteger.value == integer.value && scannedInteger.succeeded == integer.succeeded,
          "the integer scan agrees with the integer parse");
    const vernolak::ParsedCoordinate scannedCoordinate = scans.Coordinate();
    Check(scannedCoordinate.outcome == coordinate.outcome,
          "the coordinate scan agrees with the coordinate parse");
    if (coordinate.outcome == vernolak::CoordinateOutcome::Value) {
        Check(vernolak::BitCast<std::uint64_t>(scannedCoordinate.value) ==
                  vernolak::BitCast<std::uint64_t>(coordinate.value),
              "the coordinate scan gives the same bits");
        Check(coordinate.value == coordinate.value, "a coordinate is never NaN");
    }
    vernolak::CoordinateText known;
    const vernolak::ParsedCoordinate withText = vernolak::ParseCoordinate(line, known);
    std::string slack(line);
    slack.append(vernolak::kCoordinateSlack, '7');  // digits that must not count
    vernolak::CoordinateText knownWithSlack;
    const vernolak::ParsedCoordinate withSlack = vernolak::ParseCoordinateWithSlack(
        std::string_view(slack.data(), line.size()), knownWithSlack);
    Check(withText.outcome == coordinate.outcome && withSlack.outcome == coordinate.outcome &&
              vernolak::BitCast<std::uint64_t>(withText.value) ==
                  vernolak::BitCast<std::uint64_t>(coordinate.value) &&
              vernolak::BitCast<std::uint64_t>(withSlack.value) ==
                  vernolak::BitCast<std::uint64_t>(coordinate.value),
          "the parses with a text give the same value");
    Check(std::string_view(known.bytes, known.size) ==
              std::string_view(knownWithSlack.bytes, knownWithSlack.size),
          "the parse over slack knows the same text");
    if (known.size != 0) {
        char computed[vernolak::kCoordinateTextRoom];
        char taken[vernolak::kCoordinateTextRoom];
        const std::size_t computedSize =
            vernolak::FormatCoordinateWithRoom(coordinate.value, ',', computed);
        const std::size_t takenSize =
            vernolak::FormatCoordinateWithRoom(coordinate.value, known, ',', taken);
        Check(std::string_view(computed, computedSize) == std::string_view(taken, takenSize),
              "the known text is the number text");
    }
    for (std::string_view keyword : vernolak::kScannedKeywords) {
        const bool whole = vernolak::ValueHasKeyword(line, keyword);
        Check(whole == KeywordByTheRule(line, keyword), "the keyword test follows the rule");
        Check(scans.keywords().Has(keyword) == whole, "the keyword scan agrees");
    }
    return 0;
}
