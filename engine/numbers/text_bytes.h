// How the engine's parses see single bytes of a drawing's text: digits, hex
// digits, ASCII letter case and the lead bytes of double-byte characters
// (code page 932). Shared by the whole-line parses and the scans of long
// lines, which must agree byte for byte.
#pragma once

#include <cstdint>

namespace vernolak {

inline bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The value of a hexadecimal digit, or -1 for any other byte.
inline int HexDigitValue(char c) {
    if (IsDigit(c)) return c - '0';
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    return -1;
}

// The 32-bit pattern of an accumulated value read as a signed number.
inline std::int32_t AsSigned(std::uint32_t v) { return static_cast<std::int32_t>(v); }

// A byte that starts a double-byte character in code page 932.
inline bool IsShiftJisLeadByte(unsigned char byte) {
    return (byte >= 0x81 && byte <= 0x9F) || (byte >= 0xE0 && byte <= 0xFC);
}

// 'a'-'z' become 'A'-'Z'; every other byte stays.
inline char AsciiUpper(char c) {
    return c >= 'a' && c <= 'z' ? static_cast<char>(c - 'a' + 'A') : c;
}

}  // namespace vernolak
