/*
 * Converts between UTF-8 and UTF-16 by calling each Win32 conversion twice: once to measure, once
 * to fill.
 */
#include "ui/win32/wide_text.h"

#include <windows.h>

namespace vernolak::win32 {

std::wstring Widen(std::string_view utf8) {
    // Empty input returns at once, since the conversion calls fail on a length of zero.
    if (utf8.empty()) return {};
    const int size = static_cast<int>(utf8.size());
    // Measuring with an explicit length counts no terminator: the two bytes of "é" need one unit.
    const int count = ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, nullptr, 0);
    std::wstring wide(static_cast<std::size_t>(count), L'\0');
    ::MultiByteToWideChar(CP_UTF8, 0, utf8.data(), size, wide.data(), count);
    return wide;
}

std::string Narrow(std::wstring_view utf16) {
    if (utf16.empty()) return {};
    const int size = static_cast<int>(utf16.size());
    const int count =
        ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, nullptr, 0, nullptr, nullptr);
    std::string text(static_cast<std::size_t>(count), '\0');
    ::WideCharToMultiByte(CP_UTF8, 0, utf16.data(), size, text.data(), count, nullptr, nullptr);
    return text;
}

}  // namespace vernolak::win32
