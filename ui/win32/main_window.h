// The main window TForm1 on the Win32 API: a plain window of its own class
// whose controls come from the layout table of window/, with the commands of
// window/ behind its buttons. The message loop hands every message to
// TranslateDialogMessage first, so that Tab, Shift+Tab and Alt+X work as in
// a dialog.
#pragma once

#include <windows.h>

#include <array>
#include <string>
#include <string_view>

#include "ui/win32/system_handles.h"
#include "ui/win32/user_dialogs.h"
#include "window/window_commands.h"

namespace vernolak::win32 {

class TForm1 final : public WindowFrontEnd {
  public:
    // Creates the window, hidden, owned by the application window; its boxes
    // and dialogs go through dialogs, and its error boxes carry
    // applicationTitle.
    TForm1(HWND owner, UserDialogs& dialogs, std::string applicationTitle);
    ~TForm1() override;
    TForm1(const TForm1&) = delete;
    TForm1& operator=(const TForm1&) = delete;

    HWND Handle() const { return window_; }
    // The control of the layout table's name (Edit1, Memo1, Button4, ...).
    HWND Control(std::string_view name) const;
    const WindowCommands& Commands() const { return commands_; }

    // Shows the window, activates it and runs the show handler, which puts
    // the focus in Edit1.
    void Show();

    // Keyboard navigation of the window's controls; true when the message
    // was handled and must not be dispatched.
    bool TranslateDialogMessage(MSG& message);

    // WindowFrontEnd
    std::string FieldText(PathField field) override;
    void SetFieldText(PathField field, const std::string& text) override;
    void FocusField(PathField field) override;
    void Beep() override;
    void ShowMessageBox(const std::string& text, MessageKind kind) override;
    void ShowErrorBox(const std::string& text) override;
    std::optional<std::string> RunFileDialog(const FileDialogRequest& request) override;
    void CloseWindow() override;

  private:
    static LRESULT CALLBACK WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                            LPARAM lParam);
    LRESULT HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam);

    BOOL OnCreate(HWND window, LPCREATESTRUCTW create);
    void OnCommand(HWND window, int id, HWND control, UINT notification);
    void OnActivate(HWND window, UINT state, HWND other, BOOL minimized);
    HBRUSH OnCtlColorStatic(HWND window, HDC dc, HWND control, int type);
    void OnSettingChange(HWND window, LPCWSTR section);
    void OnClose(HWND window);
    void OnDestroy(HWND window);

    void CreateControls(HWND window);
    void RunButton(int index);
    HWND Field(PathField field) const;

    UserDialogs& dialogs_;
    std::string applicationTitle_;
    WindowCommands commands_;
    FontHolder font_;
    FontHolder boldFont_;
    HWND window_ = nullptr;
    // The controls in the order of the layout table.
    std::array<HWND, 10> controls_{};
    // The control that had the focus when the window was last deactivated.
    HWND lastFocus_ = nullptr;
};

// The face that the window's font is made with: the layout's face when the
// system has it, else the first of its fallback faces that it has, else the
// layout's face for the font mapper to replace.
std::wstring ChooseFontFace(const FontRequest& request);

}  // namespace vernolak::win32
