// The hidden application window: it owns the main window and carries the
// program's taskbar entry, with the program's icon and the application title.
// It is shown with no size, so only its taskbar entry is seen; its menu there
// offers Restore, Minimise and Close, which act on the main window.
#pragma once

#include <windows.h>

#include <string>

#include "ui/win32/system_handles.h"

namespace vernolak::win32 {

class ApplicationWindow {
  public:
    explicit ApplicationWindow(const std::string& title);
    ~ApplicationWindow();
    ApplicationWindow(const ApplicationWindow&) = delete;
    ApplicationWindow& operator=(const ApplicationWindow&) = delete;

    HWND Handle() const { return window_; }

    // The window that Restore shows, Minimise hides and Close closes.
    void SetMainWindow(HWND mainWindow) { mainWindow_ = mainWindow; }

    // Puts the entry on the taskbar.
    void Show();

  private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);
    void OnSysCommand(HWND window, UINT command, int x, int y);
    void OnSetFocus(HWND window, HWND previous);
    void OnClose(HWND window);

    IconHolder icon_;
    IconHolder smallIcon_;
    HWND window_ = nullptr;
    HWND mainWindow_ = nullptr;
};

// The full path of the running program file, in UTF-8.
std::string ProgramFilePath();

}  // namespace vernolak::win32
