// The program keeps its texts in UTF-8; the Win32 API takes UTF-16. These
// two conversions are the only place where the two meet.
#pragma once

#include <string>
#include <string_view>

namespace vernolak::win32 {

// UTF-16 of a UTF-8 text; a malformed byte becomes U+FFFD.
std::wstring Widen(std::string_view utf8);

// UTF-8 of a UTF-16 text; a lone surrogate becomes U+FFFD.
std::string Narrow(std::wstring_view utf16);

}  // namespace vernolak::win32
