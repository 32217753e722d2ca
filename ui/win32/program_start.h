// The program's entry on Windows: the application window, the main window
// Form1, and the message loop until the main window is closed.
#pragma once

namespace vernolak::win32 {

class TForm1;

// The one main window while the program runs.
extern TForm1* Form1;

// Runs the program; command-line arguments are not looked at. Returns the
// process's exit code: 0 once the main window was closed, 1 when the windows
// could not be made (after an error box that says why).
int RunProgram();

}  // namespace vernolak::win32
