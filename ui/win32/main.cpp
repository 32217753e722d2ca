// vernolak.exe: the window program for Windows.
#include <windows.h>

#include "ui/win32/program_start.h"

int WINAPI wWinMain(HINSTANCE, HINSTANCE, PWSTR, int) { return vernolak::win32::RunProgram(); }
