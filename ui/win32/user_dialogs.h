// Everything through which the window talks to the user outside the window
// itself: the alert sound, the message boxes and the file dialogs of the
// system. The window reaches them through UserDialogs only, so that tests can
// answer in place of the user; the settings of each box and dialog are made
// by plain functions that the tests check without showing anything.
#pragma once

#include <windows.h>

#include <optional>
#include <string>

#include "window/window_commands.h"

namespace vernolak::win32 {

class UserDialogs {
  public:
    virtual ~UserDialogs() = default;

    virtual void Beep() = 0;
    // A modal box over owner, centred on its screen; returns when dismissed.
    virtual void ShowMessageBox(HWND owner, const std::string& text, MessageKind kind) = 0;
    // The stop icon, the application title and the text of an escaped error.
    virtual void ShowErrorBox(HWND owner, const std::string& applicationTitle,
                              const std::string& text) = 0;
    // The open or save dialog, modal over owner; the confirmed full path, or
    // nothing on cancel.
    virtual std::optional<std::string> RunFileDialog(HWND owner,
                                                     const FileDialogRequest& request) = 0;
};

// The real ones: MessageBeep, MessageBoxW, GetOpenFileNameW, GetSaveFileNameW.
class SystemDialogs final : public UserDialogs {
  public:
    void Beep() override;
    void ShowMessageBox(HWND owner, const std::string& text, MessageKind kind) override;
    void ShowErrorBox(HWND owner, const std::string& applicationTitle,
                      const std::string& text) override;
    std::optional<std::string> RunFileDialog(HWND owner, const FileDialogRequest& request) override;
};

// Title, flags and icon of a box. A box whose icon comes as MB_USERICON
// with one of the system's own icons looks the same as one with
// MB_ICONWARNING or MB_ICONINFORMATION, but the system plays no sound for it.
struct MessageBoxStyle {
    std::wstring title;
    UINT flags;
    const wchar_t* icon;  // a system icon (IDI_...) with MB_USERICON; else null
};

// "警告" with the warning icon or "情報" with the information icon; one OK
// button, modal for the program, and no sound: the commands beep themselves
// where a beep belongs.
MessageBoxStyle MessageBoxStyleFor(MessageKind kind);

// The application title with the stop icon; one OK button.
MessageBoxStyle ErrorBoxStyle(const std::string& applicationTitle);

// Top-left corner that centres a window of the given outer rectangle on a
// screen (a monitor's rectangle).
POINT CentredPosition(const RECT& screen, const RECT& window);

// Top-left corner of a file dialog of the given outer rectangle on the
// monitor that shows the main window: centred across, its top a third of the
// free height down, fractions dropped.
POINT FileDialogPosition(const RECT& monitor, const RECT& dialog);

// What OPENFILENAMEW gets from the dialog's settings.
struct FileDialogStyle {
    std::wstring filter;            // description NUL pattern NUL NUL
    std::wstring defaultExtension;  // without the dot
    DWORD flags;                    // OFN_... including the placing hook
};

FileDialogStyle FileDialogStyleFor(const FileDialogSettings& settings);

}  // namespace vernolak::win32
