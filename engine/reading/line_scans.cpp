/*
 * Scans that answer, for a line too long to be held, the integer parse and the keyword test asked
 * of a line. IntegerScan runs a state machine over bytes fed in any number of pieces and settles a
 * ParsedInteger. KeywordScan slides a window of the latest upper-cased bytes over each piece and
 * marks each scanned keyword it sees starting on a character. Both stop at the first NUL byte, and
 * once settled they ignore later Feed calls.
 */
#include "engine/reading/line_scans.h"

#include <array>
#include <stdexcept>

#include "engine/numbers/text_bytes.h"

namespace vernolak {
namespace {}  // namespace

void IntegerScan::Feed(const char* bytes, std::size_t size) {
    // A byte that cannot continue the number settles the result as a failure
    // with the digits read so far, as ParseInteger does.
    const auto takeDecimal = [this](char c) {
        // The bound keeps v_ * 10 + 9 within 32 bits: at 214748364 a digit can still be taken,
        // giving at most 2147483649, and the next digit settles the scan as a failure.
        if (!IsDigit(c) || v_ > 214748364u) {
            result_ = {AsSigned(v_), false};
            state_ = State::Done;
        } else {
            v_ = v_ * 10 + static_cast<std::uint32_t>(c - '0');
        }
    };
    const auto takeHex = [this](char c) {
        const int digit = HexDigitValue(c);
        // After up to eight hex digits v_ may fill all 32 bits, for example "FFFFFFFF" gives
        // 0xFFFFFFFF. A further digit past this bound settles the scan as a failure.
        if (digit < 0 || v_ > 0x0FFFFFFFu) {
            result_ = {AsSigned(v_), false};
            state_ = State::Done;
        } else {
            v_ = v_ * 16 + static_cast<std::uint32_t>(digit);
        }
    };
    for (const char *p = bytes, *end = bytes + size; p != end && state_ != State::Done; ++p) {
        const char c = *p;
        if (c == '\0') {  // the text ends at its first NUL byte
            End();
            return;
        }
        switch (state_) {
            case State::Blanks:
                if (c == ' ') break;
                if (c == '-' || c == '+') {
                    negative_ = c == '-';
                    state_ = State::AfterSign;
                } else if (c == '$' || c == 'x' || c == 'X') {
                    state_ = State::HexStart;
                } else if (c == '0') {
                    state_ = State::AfterZero;
                } else {
                    state_ = State::Decimal;
                    takeDecimal(c);
                }
                break;
            case State::AfterSign:
                state_ = State::Decimal;
                takeDecimal(c);
                break;
            case State::AfterZero:
                if (c == 'x' || c == 'X') {
                    state_ = State::HexStart;
                } else {
                    state_ = State::Decimal;  // the '0' has counted as the digit 0
                    takeDecimal(c);
                }
                break;
            case State::HexStart:
                state_ = State::Hex;
                takeHex(c);
                break;
            case State::Decimal:
                takeDecimal(c);
                break;
            case State::Hex:
                takeHex(c);
                break;
            case State::Done:
                return;
        }
    }
}

// A sign or a hex prefix with no digit after it fails with 0, while a lone "0" succeeds. For
// "-2147483648", v_ is 2147483648, which is in range, and 0u - v_ wraps to the bits of the lowest
// int32.
void IntegerScan::End() {
    switch (state_) {
        case State::Blanks:
        case State::AfterSign:
        case State::HexStart:
            result_ = {0, false};
            break;
        case State::AfterZero:
            result_ = {0, true};
            break;
        case State::Decimal: {
            const bool inRange = negative_ ? v_ <= 2147483648u : v_ <= 2147483647u;
            result_ = {AsSigned(negative_ ? 0u - v_ : v_), inRange};
            break;
        }
        case State::Hex:
            result_ = {AsSigned(v_), true};
            break;
        case State::Done:
            return;
    }
    state_ = State::Done;
}

// The copy is ended rather than this scan, so Feed may still go on with more bytes after a Result.
ParsedInteger IntegerScan::Result() const {
    IntegerScan ended = *this;
    ended.End();
    return ended.result_;
}

namespace {

using Window = detail::KeywordWindow;

struct KeywordPattern {
    Window bytes;  // the keyword's bytes, its last byte lowest
    Window mask;   // as many low bytes as the keyword has
    unsigned length;
};

constexpr std::array<KeywordPattern, kScannedKeywordCount> MakePatterns() {
    std::array<KeywordPattern, kScannedKeywordCount> patterns{};
    for (std::size_t k = 0; k < kScannedKeywordCount; ++k) {
        const std::string_view keyword = kScannedKeywords[k];
        Window bytes = 0;
        // The keyword is packed with its last byte lowest, for example "AB" gives bytes 0x4142,
        // mask 0xFFFF and length 2.
        for (char c : keyword) bytes = (bytes << 8) | static_cast<unsigned char>(c);
        const unsigned length = static_cast<unsigned>(keyword.size());
        // A 16-byte keyword fills the whole window, so it takes an all-ones mask rather than a
        // shift as wide as the window.
        patterns[k] = {bytes, length == 16 ? ~Window{0} : (Window{1} << (8 * length)) - 1, length};
    }
    return patterns;
}

constexpr auto kPatterns = MakePatterns();
constexpr std::uint32_t kAllFound = (std::uint32_t{1} << kScannedKeywordCount) - 1;

constexpr bool KeywordsFitTheWindow() {
    for (std::string_view keyword : kScannedKeywords) {
        if (keyword.empty() || keyword.size() > 16) return false;
    }
    return true;
}
static_assert(KeywordsFitTheWindow(), "scanned keywords have 1 to 16 bytes");
static_assert(kScannedKeywordCount <= 32);

}  // namespace

void KeywordScan::Feed(const char* bytes, std::size_t size) {
    for (const char *p = bytes, *end = bytes + size; p != end && !ended_; ++p) {
        const char c = *p;
        if (c == '\0') {  // the search ends at the first NUL byte
            ended_ = true;
            return;
        }
        // A byte starts a character unless it follows a lead byte that itself started one, so a
        // lead byte in second position never arms the next byte.
        const bool start = !secondByteNext_;
        secondByteNext_ = start && IsShiftJisLeadByte(static_cast<unsigned char>(c));
        // Upper-casing a second byte too is harmless: an occurrence that
        // starts on a character is all ASCII, so it never holds one.
        recent_ = (recent_ << 8) | static_cast<unsigned char>(AsciiUpper(c));
        // Bit i of starts_ records whether the byte i places back began a character. A keyword of
        // length n counts only when bit n - 1 is set, which means its first byte began a
        // character.
        starts_ = (starts_ << 1) | (start ? 1u : 0u);
        // Only keywords not yet found are tested, one set bit of missing at a time, and the scan
        // ends once every one is found.
        for (std::uint32_t missing = ~found_ & kAllFound; missing != 0; missing &= missing - 1) {
            const unsigned k = static_cast<unsigned>(__builtin_ctz(missing));
            const KeywordPattern& pattern = kPatterns[k];
            if (((recent_ ^ pattern.bytes) & pattern.mask) == 0 &&
                ((starts_ >> (pattern.length - 1)) & 1u) != 0) {
                found_ |= std::uint32_t{1} << k;
            }
        }
        if (found_ == kAllFound) ended_ = true;
    }
}

void LineScans::RequireAll() const {
    // This throws when a code line's scans kept only the group code, so its keywords were never
    // searched.
    if (integerOnly_) throw std::logic_error("a code line was scanned for its group code only");
}

bool KeywordScan::IsScanned(std::string_view keyword) {
    for (std::string_view scanned : kScannedKeywords) {
        if (scanned == keyword) return true;
    }
    return false;
}

bool KeywordScan::Has(std::string_view keyword) const {
    for (std::size_t k = 0; k < kScannedKeywordCount; ++k) {
        if (kScannedKeywords[k] == keyword) return ((found_ >> k) & 1u) != 0;
    }
    return false;
}

}  // namespace vernolak
