/*
 * Decodes the bytes of a drawing's text into UTF-8. AppendDrawingText walks the bytes once,
 * copying ASCII unless a backslash starts a \U+XXXX or \M+NXXXX escape, which AppendEscape
 * expands. Other bytes go through Utf8Length for a UTF-8 page, or through the page's single-byte
 * table and DoubleByteCharacter otherwise. Every byte or sequence that maps to nothing becomes one
 * U+FFFD and is counted in DecodeStats::undecodable.
 */
#include "engine/text/drawing_text.h"

#include <algorithm>

#include "engine/text/code_page_tables.h"

namespace vernolak {
namespace {

using code_page_tables::CodeRun;
using code_page_tables::PageTable;

constexpr char32_t kReplacement = 0xFFFD;

// Encodes one code point in one to four bytes with no check of its own; AppendEscape keeps zero
// and surrogates from it. kReplacement, 0xFFFD, takes the three-byte branch and gives EF BF BD.
void AppendUtf8(std::string& out, char32_t c) {
    if (c < 0x80) {
        out += static_cast<char>(c);
    } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | (c >> 6));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else if (c < 0x10000) {
        out += static_cast<char>(0xE0 | (c >> 12));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    } else {
        out += static_cast<char>(0xF0 | (c >> 18));
        out += static_cast<char>(0x80 | ((c >> 12) & 0x3F));
        out += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
    }
}

// Every replacement goes through here, so stats.undecodable counts them all; it is only added to,
// never reset.
void AppendUndecodable(std::string& out, DecodeStats& stats) {
    AppendUtf8(out, kReplacement);
    ++stats.undecodable;
}

// The character of a double-byte code in a page, or 0 for none.
char32_t DoubleByteCharacter(const PageTable& table, std::uint16_t code) {
    // A page without double-byte runs (runs null) maps no double-byte code.
    if (table.runs == nullptr) return 0;
    const CodeRun* end = table.runs + table.runCount;
    // Runs must be sorted by their first code. upper_bound finds the first run starting after
    // code, so the run before it is the only one that can hold it.
    const CodeRun* after =
        std::upper_bound(table.runs, end, code,
                         [](std::uint16_t value, const CodeRun& run) { return value < run.first; });
    if (after == table.runs) return 0;
    const CodeRun& run = after[-1];
    // The kLinearRun bit in length marks a run whose characters follow one another from start;
    // with it masked off, the rest is the run's code count. For example, a run with first 0x8140
    // and length 5 holds 0x8140 to 0x8144. Code 0x8142 has offset 2 and gives start + 2 for a
    // linear run or characters[start + 2] otherwise, while 0x8145 gives 0.
    const unsigned length = run.length & ~unsigned{code_page_tables::kLinearRun};
    const unsigned offset = code - run.first;
    if (offset >= length) return 0;
    if (run.length & code_page_tables::kLinearRun) return run.start + offset;
    return table.characters[run.start + offset];
}

int HexDigit(unsigned char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The four hex digits at text[at], or -1.
long FourHexDigits(std::string_view text, std::size_t at) {
    // at > size is tested first so that size - at cannot wrap.
    if (at > text.size() || text.size() - at < 4) return -1;
    long value = 0;
    for (std::size_t i = at; i < at + 4; ++i) {
        const int digit = HexDigit(static_cast<unsigned char>(text[i]));
        if (digit < 0) return -1;
        // "00e9" gives 0xE9, that is 233.
        value = value * 16 + digit;
    }
    return value;
}

// The \U+XXXX code unit at text[at] (a backslash), or -1.
long UnicodeEscape(std::string_view text, std::size_t at) {
    // An escape takes seven bytes: the backslash, 'U', '+' and four hex digits. Only an upper-case
    // U starts one.
    if (at > text.size() || text.size() - at < 7 || text[at + 1] != 'U' || text[at + 2] != '+')
        return -1;
    return FourHexDigits(text, at + 3);
}

// The page of \M+N.
const CodePage* EscapePage(char n) {
    // The N of \M+N, '1' to '5', picks its page in this order; any other byte makes no escape.
    static constexpr CodePage kPages[] = {CodePage::Windows932, CodePage::Windows950,
                                          CodePage::Windows949, CodePage::Windows1361,
                                          CodePage::Windows936};
    if (n < '1' || n > '5') return nullptr;
    return &kPages[n - '1'];
}

// Decodes an escape at text[at] (a backslash): appends its character and
// returns the bytes it took, or 0 when none starts there.
std::size_t AppendEscape(std::string& out, std::string_view text, std::size_t at,
                         DecodeStats& stats) {
    const long unit = UnicodeEscape(text, at);
    if (unit >= 0) {
        // A high surrogate followed at once by a low one's escape combines into one character over
        // 14 bytes. For example, \U+D83D\U+DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600.
        if (unit >= 0xD800 && unit < 0xDC00) {
            const long low = UnicodeEscape(text, at + 7);
            if (low >= 0xDC00 && low < 0xE000) {
                AppendUtf8(out, 0x10000 + ((unit - 0xD800) << 10) + (low - 0xDC00));
                return 14;
            }
        }
        // Zero and a lone surrogate of either half still take their seven bytes, but each becomes
        // one replacement character.
        if (unit == 0 || (unit >= 0xD800 && unit < 0xE000)) {
            AppendUndecodable(out, stats);
        } else {
            AppendUtf8(out, static_cast<char32_t>(unit));
        }
        return 7;
    }
    // An \M+ escape takes eight bytes: backslash, 'M', '+', the page digit and four hex digits. at
    // indexes a byte inside text, so the subtraction cannot wrap.
    if (text.size() - at < 8 || text[at + 1] != 'M' || text[at + 2] != '+') return 0;
    const CodePage* page = EscapePage(text[at + 3]);
    const long code = FourHexDigits(text, at + 4);
    // A malformed \M+ sequence is no escape, and the caller then copies the backslash as it is.
    if (page == nullptr || code < 0) return 0;
    // The page comes from the escape, not from the drawing's page, so these escapes decode in
    // UTF-8 drawings too.
    const PageTable& table = code_page_tables::kPages[static_cast<int>(*page)];
    const char32_t c = DoubleByteCharacter(table, static_cast<std::uint16_t>(code));
    // A well-formed escape whose code the page does not map still takes its eight bytes.
    if (c == 0) {
        AppendUndecodable(out, stats);
    } else {
        AppendUtf8(out, c);
    }
    return 8;
}

// The length of the UTF-8 character at text[at], or of its longest start
// that could begin one (at least 1) as a negative number.
int Utf8Length(std::string_view text, std::size_t at) {
    const auto byte = [&](std::size_t i) {
        return at + i < text.size() ? static_cast<unsigned char>(text[at + i]) : 0u;
    };
    const unsigned lead = byte(0);
    int length;
    // The second byte's bounds narrow for E0, ED, F0 and F4 so that overlong forms, surrogates and
    // values past 0x10FFFF are refused.
    unsigned low = 0x80, high = 0xBF;  // the bounds of the second byte
    if (lead < 0x80) return 1;
    if (lead >= 0xC2 && lead <= 0xDF) {
        length = 2;
    } else if (lead >= 0xE0 && lead <= 0xEF) {
        length = 3;
        if (lead == 0xE0) low = 0xA0;
        if (lead == 0xED) high = 0x9F;
    } else if (lead >= 0xF0 && lead <= 0xF4) {
        length = 4;
        if (lead == 0xF0) low = 0x90;
        if (lead == 0xF4) high = 0x8F;
    } else {
        // C0, C1, F5 to FF and stray continuation bytes are each one bad byte.
        return -1;
    }
    // Bytes past the end read as 0, which never fits, so a sequence cut off by the end of the text
    // stops there too.
    for (int i = 1; i < length; ++i) {
        const unsigned next = byte(static_cast<std::size_t>(i));
        const bool fits = i == 1 ? next >= low && next <= high : next >= 0x80 && next <= 0xBF;
        // The result counts the bytes that began a valid character. For example, E3 81 41 gives
        // -2, so E3 81 are skipped as one replacement and 41 is read afresh.
        if (!fits) return -i;
    }
    return length;
}

}  // namespace

void AppendDrawingText(std::string& out, std::string_view bytes, CodePage page,
                       DecodeStats& stats) {
    // A null table selects UTF-8 checking; any other page is looked up in kPages by its CodePage
    // value.
    const PageTable* table =
        page == CodePage::Utf8 ? nullptr : &code_page_tables::kPages[static_cast<int>(page)];
    out.reserve(out.size() + bytes.size());
    std::size_t i = 0;
    while (i < bytes.size()) {
        const auto lead = static_cast<unsigned char>(bytes[i]);
        if (lead < 0x80) {
            // ASCII bytes are copied in every page, except a backslash that starts an escape. A
            // backslash that starts none is kept, and the next byte is read as usual.
            const std::size_t taken = lead == '\\' ? AppendEscape(out, bytes, i, stats) : 0;
            if (taken == 0) out += static_cast<char>(lead);
            i += std::max<std::size_t>(taken, 1);
            continue;
        }
        if (table == nullptr) {
            const int length = Utf8Length(bytes, i);
            if (length > 0) {
                out.append(bytes, i, static_cast<std::size_t>(length));
                i += static_cast<std::size_t>(length);
            } else {
                AppendUndecodable(out, stats);
                i += static_cast<std::size_t>(-length);
            }
            continue;
        }
        // For bytes 0x80 to 0xFF, highBytes gives either the single-byte character or one of the
        // markers kLeadByte and kUndefined.
        const std::uint16_t single = table->highBytes[lead - 0x80];
        // A lead byte is paired only when another byte follows, so a lead byte at the very end
        // falls through to a replacement.
        if (single == code_page_tables::kLeadByte && i + 1 < bytes.size()) {
            const auto code =
                static_cast<std::uint16_t>(lead << 8 | static_cast<unsigned char>(bytes[i + 1]));
            if (const char32_t c = DoubleByteCharacter(*table, code)) {
                AppendUtf8(out, c);
                i += 2;
                continue;
            }
        }
        // An unmapped pair and an undefined byte each give one replacement and consume one byte.
        if (single == code_page_tables::kLeadByte || single == code_page_tables::kUndefined) {
            AppendUndecodable(out, stats);  // the next byte starts afresh
        } else {
            AppendUtf8(out, single);
        }
        ++i;
    }
}

// Starts a fresh string, but stats is added to rather than reset.
std::string DecodeDrawingText(std::string_view bytes, CodePage page, DecodeStats& stats) {
    std::string out;
    AppendDrawingText(out, bytes, page, stats);
    return out;
}

}  // namespace vernolak
