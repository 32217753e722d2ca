#include "ui/win32/system_menu.h"

#include <algorithm>

namespace vernolak::win32 {

void KeepSystemMenuCommands(HWND window, std::initializer_list<UINT> keep) {
    const HMENU menu = ::GetSystemMenu(window, FALSE);
    // Items are removed by position, from the last to the first.
    for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const UINT id = ::GetMenuItemID(menu, i);
        const bool separator = id == 0;
        if (!separator && std::find(keep.begin(), keep.end(), id) == keep.end()) {
            ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
        }
    }
    // A separator at either end, or after another, separates nothing.
    for (int i = ::GetMenuItemCount(menu) - 1; i >= 0; --i) {
        const int count = ::GetMenuItemCount(menu);
        const bool separator = ::GetMenuItemID(menu, i) == 0;
        if (!separator) continue;
        const bool atEnd = i == 0 || i == count - 1;
        const bool doubled = i + 1 < count && ::GetMenuItemID(menu, i + 1) == 0;
        if (atEnd || doubled) ::DeleteMenu(menu, static_cast<UINT>(i), MF_BYPOSITION);
    }
}

}  // namespace vernolak::win32
