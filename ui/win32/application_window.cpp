#include "ui/win32/application_window.h"

#include <windowsx.h>

#include <stdexcept>

#include "ui/win32/system_menu.h"
#include "ui/win32/wide_text.h"

namespace vernolak::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TApplication";

IconHolder LoadMainIcon(HINSTANCE instance, int size) {
    return IconHolder(static_cast<HICON>(
        ::LoadImageW(instance, L"MAINICON", IMAGE_ICON, size, size, LR_DEFAULTCOLOR)));
}

}  // namespace

std::string ProgramFilePath() {
    std::wstring path(MAX_PATH, L'\0');
    for (;;) {
        const DWORD length =
            ::GetModuleFileNameW(nullptr, path.data(), static_cast<DWORD>(path.size()));
        if (length < path.size()) {
            path.resize(length);
            return Narrow(path);
        }
        path.resize(path.size() * 2);  // cut short: try with more room
    }
}

ApplicationWindow::ApplicationWindow(const std::string& title) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    icon_ = LoadMainIcon(instance, ::GetSystemMetrics(SM_CXICON));
    smallIcon_ = LoadMainIcon(instance, ::GetSystemMetrics(SM_CXSMICON));
    WNDCLASSEXW windowClass{};
    if (!::GetClassInfoExW(instance, kClassName, &windowClass)) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.lpszClassName = kClassName;
        ::RegisterClassExW(&windowClass);
    }

    // Centred on the screen with no size: a window the user never sees whose
    // caption and system menu make its taskbar entry.
    const int x = ::GetSystemMetrics(SM_CXSCREEN) / 2;
    const int y = ::GetSystemMetrics(SM_CYSCREEN) / 2;
    window_ =
        ::CreateWindowExW(0, kClassName, Widen(title).c_str(),
                          WS_POPUP | WS_CAPTION | WS_CLIPSIBLINGS | WS_SYSMENU | WS_MINIMIZEBOX, x,
                          y, 0, 0, nullptr, nullptr, instance, this);
    if (window_ == nullptr) throw std::runtime_error("the application window cannot be created");
    // The icons belong to this window, which goes before them.
    ::SendMessageW(window_, WM_SETICON, ICON_BIG, reinterpret_cast<LPARAM>(icon_.get()));
    ::SendMessageW(window_, WM_SETICON, ICON_SMALL, reinterpret_cast<LPARAM>(smallIcon_.get()));
    ::SetWindowPos(window_, nullptr, x, y, 0, 0, SWP_NOZORDER | SWP_NOACTIVATE);

    // Restore, Minimise and Close are all the taskbar entry's menu offers.
    KeepSystemMenuCommands(window_, {SC_RESTORE, SC_MINIMIZE, SC_CLOSE});
}

ApplicationWindow::~ApplicationWindow() {
    if (window_ != nullptr) ::DestroyWindow(window_);
}

void ApplicationWindow::Show() { ::ShowWindow(window_, SW_SHOWNOACTIVATE); }

LRESULT CALLBACK ApplicationWindow::WindowProcedure(HWND window, UINT message, WPARAM wParam,
                                                    LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* self = static_cast<ApplicationWindow*>(
            reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(self));
    }
    auto* self = reinterpret_cast<ApplicationWindow*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (self == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        self->window_ = nullptr;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    return self->HandleMessage(window, message, wParam, lParam);
}

LRESULT ApplicationWindow::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(window, WM_SYSCOMMAND, OnSysCommand);
        HANDLE_MSG(window, WM_SETFOCUS, OnSetFocus);
        HANDLE_MSG(window, WM_CLOSE, OnClose);
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

void ApplicationWindow::OnSysCommand(HWND window, UINT command, int x, int y) {
    switch (command & 0xFFF0) {
        case SC_MINIMIZE:
            // The main window goes out of sight until the entry is restored.
            if (mainWindow_ != nullptr) ::ShowWindow(mainWindow_, SW_HIDE);
            FORWARD_WM_SYSCOMMAND(window, command, x, y, ::DefWindowProcW);
            return;
        case SC_RESTORE:
            FORWARD_WM_SYSCOMMAND(window, command, x, y, ::DefWindowProcW);
            if (mainWindow_ != nullptr) {
                ::ShowWindow(mainWindow_, SW_SHOW);
                ::SetForegroundWindow(mainWindow_);
            }
            return;
        case SC_CLOSE:
            OnClose(window);
            return;
        default:
            FORWARD_WM_SYSCOMMAND(window, command, x, y, ::DefWindowProcW);
    }
}

void ApplicationWindow::OnSetFocus(HWND, HWND) {
    // Activated from the taskbar: the main window (or the box it shows)
    // takes over.
    if (mainWindow_ != nullptr && ::IsWindowVisible(mainWindow_)) {
        ::SetActiveWindow(::GetLastActivePopup(mainWindow_));
    }
}

void ApplicationWindow::OnClose(HWND) {
    if (mainWindow_ != nullptr) ::SendMessageW(mainWindow_, WM_CLOSE, 0, 0);
}

}  // namespace vernolak::win32
