// The drawing's texts as UTF-8: the one place that turns the bytes of a
// layer name, block name or text of a drawing into the characters a CSV or
// a message shows.
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "engine/text/code_pages.h"

namespace vernolak {

// What decoding a run's texts met.
struct DecodeStats {
    // Byte sequences that are no character of their page, each written as
    // one U+FFFD.
    std::uint64_t undecodable = 0;
};

// Appends to out the UTF-8 of the text bytes in page. Escapes are decoded
// in every page: \U+XXXX (four hex digits, either case; a pair of
// surrogates is one character) and \M+NXXXX, the double-byte character
// XXXX of page N (1: 932, 2: 950, 3: 949, 4: 1361, 5: 936); an escape is
// seen only where a character starts, never inside a double-byte one. Each
// sequence that does not decode (a byte that starts no character, a lead
// byte without its second byte, an escape of no character, a lone
// surrogate) becomes one U+FFFD and is counted in stats. Never throws but
// for memory; the result is the same on every platform.
void AppendDrawingText(std::string& out, std::string_view bytes, CodePage page, DecodeStats& stats);

// The same, as a new string.
std::string DecodeDrawingText(std::string_view bytes, CodePage page, DecodeStats& stats);

}  // namespace vernolak
