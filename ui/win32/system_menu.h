// The system menus of the program's windows offer only the commands that
// apply to them.
#pragma once

#include <windows.h>

#include <initializer_list>

namespace vernolak::win32 {

// Removes every command of the window's system menu but those of keep (SC_...
// values), and the separators that no longer stand between two commands.
void KeepSystemMenuCommands(HWND window, std::initializer_list<UINT> keep);

}  // namespace vernolak::win32
