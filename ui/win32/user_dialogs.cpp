#include "ui/win32/user_dialogs.h"

#include <commdlg.h>

#include <algorithm>
#include <vector>

#include "ui/win32/system_handles.h"
#include "ui/win32/wide_text.h"

namespace vernolak::win32 {
namespace {

// Room for any path the system can hold, and more than a typed preset needs.
constexpr std::size_t kPathBufferSize = 32768;

RECT MonitorOf(HWND window) {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromWindow(window, MONITOR_DEFAULTTONEAREST), &info);
    return info.rcMonitor;
}

// The message box being opened: the owner whose screen it is centred on.
// One thread shows one box at a time.
HWND boxOwner = nullptr;

// Centres the message box when it is first activated, before it is drawn.
LRESULT CALLBACK CentreBoxHook(int code, WPARAM wParam, LPARAM lParam) {
    if (code == HCBT_ACTIVATE) {
        const HWND box = reinterpret_cast<HWND>(wParam);
        wchar_t className[16] = {};
        ::GetClassNameW(box, className, 16);
        if (std::wstring_view(className) == L"#32770") {
            RECT rect;
            ::GetWindowRect(box, &rect);
            const POINT at = CentredPosition(MonitorOf(boxOwner), rect);
            ::SetWindowPos(box, nullptr, at.x, at.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return ::CallNextHookEx(nullptr, code, wParam, lParam);
}

void ShowBox(HWND owner, const std::string& text, const MessageBoxStyle& style) {
    boxOwner = owner;
    const HookHolder hook(
        ::SetWindowsHookExW(WH_CBT, CentreBoxHook, nullptr, ::GetCurrentThreadId()));
    const std::wstring wideText = Widen(text);
    MSGBOXPARAMSW box{};
    box.cbSize = sizeof box;
    box.hwndOwner = owner;
    box.hInstance = nullptr;  // with MB_USERICON: the icon is one of the system's
    box.lpszText = wideText.c_str();
    box.lpszCaption = style.title.c_str();
    box.dwStyle = style.flags;
    box.lpszIcon = style.icon;
    ::MessageBoxIndirectW(&box);
}

// Places the dialog once it has its size: the hook's own window is an empty
// child of the dialog proper.
UINT_PTR CALLBACK PlaceDialogHook(HWND hookWindow, UINT message, WPARAM, LPARAM lParam) {
    if (message == WM_NOTIFY) {
        const auto* notice = reinterpret_cast<const OFNOTIFYW*>(lParam);
        if (notice->hdr.code == CDN_INITDONE) {
            const HWND dialog = ::GetParent(hookWindow);
            RECT rect;
            ::GetWindowRect(dialog, &rect);
            const POINT at = FileDialogPosition(MonitorOf(notice->lpOFN->hwndOwner), rect);
            ::SetWindowPos(dialog, nullptr, at.x, at.y, 0, 0,
                           SWP_NOSIZE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
    return 0;
}

}  // namespace

MessageBoxStyle MessageBoxStyleFor(MessageKind kind) {
    if (kind == MessageKind::Warning) {
        return {L"警告", MB_OK | MB_USERICON | MB_APPLMODAL, IDI_WARNING};
    }
    return {L"情報", MB_OK | MB_USERICON | MB_APPLMODAL, IDI_INFORMATION};
}

MessageBoxStyle ErrorBoxStyle(const std::string& applicationTitle) {
    return {Widen(applicationTitle), MB_OK | MB_ICONERROR | MB_APPLMODAL, nullptr};
}

namespace {

ScreenArea AreaOf(const RECT& rect) {
    return {rect.left, rect.top, rect.right - rect.left, rect.bottom - rect.top};
}

}  // namespace

POINT CentredPosition(const RECT& screen, const RECT& window) {
    const ScreenPoint at =
        CentredPlacement(AreaOf(screen), window.right - window.left, window.bottom - window.top);
    return {at.x, at.y};
}

POINT FileDialogPosition(const RECT& monitor, const RECT& dialog) {
    const ScreenPoint at = FileDialogPlacement(AreaOf(monitor), dialog.right - dialog.left,
                                               dialog.bottom - dialog.top);
    return {at.x, at.y};
}

FileDialogStyle FileDialogStyleFor(const FileDialogSettings& settings) {
    std::wstring filter = Widen(settings.filterDescription);
    filter += L'\0';
    filter += Widen(settings.filterPattern);
    filter += L'\0';  // the string's own NUL ends the list
    // The working folder stays where the program started: a relative path in
    // a field keeps its meaning, and the folder last browsed is not held.
    DWORD flags =
        OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER | OFN_ENABLEHOOK | OFN_NOCHANGEDIR;
    flags |= settings.forSaving ? OFN_OVERWRITEPROMPT : OFN_PATHMUSTEXIST | OFN_FILEMUSTEXIST;
    return {filter, Widen(settings.defaultExtension), flags};
}

void SystemDialogs::Beep() { ::MessageBeep(0xFFFF); }

void SystemDialogs::ShowMessageBox(HWND owner, const std::string& text, MessageKind kind) {
    ShowBox(owner, text, MessageBoxStyleFor(kind));
}

void SystemDialogs::ShowErrorBox(HWND owner, const std::string& applicationTitle,
                                 const std::string& text) {
    ShowBox(owner, text, ErrorBoxStyle(applicationTitle));
}

std::optional<std::string> SystemDialogs::RunFileDialog(HWND owner,
                                                        const FileDialogRequest& request) {
    const FileDialogStyle style = FileDialogStyleFor(*request.settings);
    const std::wstring initialFolder = Widen(request.initialFolder);
    std::wstring preset = Widen(request.fileName);
    for (;;) {
        std::vector<wchar_t> file(std::max(kPathBufferSize, preset.size() + 1), L'\0');
        std::copy(preset.begin(), preset.end(), file.begin());
        OPENFILENAMEW dialog{};
        dialog.lStructSize = sizeof dialog;
        dialog.hwndOwner = owner;
        dialog.lpstrFilter = style.filter.c_str();
        dialog.nFilterIndex = 1;
        dialog.lpstrFile = file.data();
        dialog.nMaxFile = static_cast<DWORD>(file.size());
        dialog.lpstrInitialDir = initialFolder.empty() ? nullptr : initialFolder.c_str();
        dialog.lpstrDefExt = style.defaultExtension.c_str();
        dialog.Flags = style.flags;
        dialog.lpfnHook = PlaceDialogHook;
        const BOOL confirmed =
            request.settings->forSaving ? ::GetSaveFileNameW(&dialog) : ::GetOpenFileNameW(&dialog);
        if (confirmed) return Narrow(file.data());
        // A field text that is no valid file name keeps the dialog from
        // opening at all; it opens with an empty name box instead.
        if (::CommDlgExtendedError() == FNERR_INVALIDFILENAME && !preset.empty()) {
            preset.clear();
            continue;
        }
        return std::nullopt;
    }
}

}  // namespace vernolak::win32
