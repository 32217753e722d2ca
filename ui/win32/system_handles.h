// Owners of the system objects that the window must give back: fonts, icons
// and hooks are released when their holder goes, on every path out.
#pragma once

#include <windows.h>

#include <memory>
#include <type_traits>

namespace vernolak::win32 {

struct FontDeleter {
    void operator()(HFONT font) const { ::DeleteObject(font); }
};
using FontHolder = std::unique_ptr<std::remove_pointer_t<HFONT>, FontDeleter>;

struct IconDeleter {
    void operator()(HICON icon) const { ::DestroyIcon(icon); }
};
using IconHolder = std::unique_ptr<std::remove_pointer_t<HICON>, IconDeleter>;

struct HookDeleter {
    void operator()(HHOOK hook) const { ::UnhookWindowsHookEx(hook); }
};
using HookHolder = std::unique_ptr<std::remove_pointer_t<HHOOK>, HookDeleter>;

}  // namespace vernolak::win32
