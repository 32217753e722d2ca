#include "ui/win32/main_window.h"

#include <commctrl.h>
#include <windowsx.h>

#include <algorithm>
#include <exception>
#include <numeric>
#include <stdexcept>
#include <vector>

#include "ui/win32/system_menu.h"
#include "ui/win32/wide_text.h"

namespace vernolak::win32 {
namespace {

constexpr wchar_t kClassName[] = L"TForm1";
// Control identifiers start above IDOK and IDCANCEL, which the keyboard
// navigation sends for Enter and Esc: no control is the default or the
// cancel button.
constexpr int kFirstControlId = 100;

// A fixed dialog frame with a title, the close box and no other box.
constexpr DWORD kStyle = WS_CAPTION | WS_SYSMENU | WS_CLIPCHILDREN | WS_CLIPSIBLINGS;
constexpr DWORD kExStyle = WS_EX_DLGMODALFRAME | WS_EX_WINDOWEDGE | WS_EX_CONTROLPARENT;

int CALLBACK NoteFontFound(const LOGFONTW*, const TEXTMETRICW*, DWORD, LPARAM found) {
    *reinterpret_cast<bool*>(found) = true;
    return 0;  // one is enough
}

bool FontFaceInstalled(const std::wstring& face) {
    LOGFONTW query{};
    query.lfCharSet = DEFAULT_CHARSET;
    face.copy(query.lfFaceName, LF_FACESIZE - 1);
    bool found = false;
    const HDC screen = ::GetDC(nullptr);
    ::EnumFontFamiliesExW(screen, &query, NoteFontFound, reinterpret_cast<LPARAM>(&found), 0);
    ::ReleaseDC(nullptr, screen);
    return found;
}

FontHolder MakeFont(const FontRequest& request, const std::wstring& face, bool bold) {
    return FontHolder(::CreateFontW(request.height, 0, 0, 0, bold ? FW_BOLD : FW_NORMAL, FALSE,
                                    FALSE, FALSE, static_cast<DWORD>(request.charset),
                                    OUT_DEFAULT_PRECIS, CLIP_DEFAULT_PRECIS, DEFAULT_QUALITY,
                                    DEFAULT_PITCH | FF_DONTCARE, face.c_str()));
}

// Edit controls break lines at CR LF only.
std::wstring WithCrLf(std::string_view text) {
    std::wstring wide;
    for (const wchar_t c : Widen(text)) {
        if (c == L'\n') wide += L'\r';
        wide += c;
    }
    return wide;
}

struct ControlClass {
    const wchar_t* className;
    DWORD style;
    DWORD exStyle;
};

ControlClass ClassOf(const ControlLayout& control) {
    switch (control.kind) {
        case ControlKind::Label:
            // One line, no mnemonic: a label is never a stop of its own.
            return {L"STATIC", SS_LEFTNOWORDWRAP | SS_NOPREFIX, 0};
        case ControlKind::Edit:
            return {L"EDIT", ES_LEFT | ES_AUTOHSCROLL, WS_EX_CLIENTEDGE};
        case ControlKind::Memo:
            // Wraps long lines (no ES_AUTOHSCROLL) and has no scroll bars.
            return {L"EDIT", ES_LEFT | ES_MULTILINE | ES_AUTOVSCROLL | ES_READONLY,
                    WS_EX_CLIENTEDGE};
        case ControlKind::Button:
            return {L"BUTTON", BS_PUSHBUTTON, 0};
    }
    return {L"STATIC", 0, 0};
}

// Memo1 as a multi-line edit control would take Tab for itself; like the
// other controls it passes Tab on to keyboard navigation, so that the focus
// can leave it after a click.
LRESULT CALLBACK PassTabOn(HWND window, UINT message, WPARAM wParam, LPARAM lParam, UINT_PTR id,
                           DWORD_PTR) {
    if (message == WM_NCDESTROY) ::RemoveWindowSubclass(window, PassTabOn, id);
    LRESULT result = ::DefSubclassProc(window, message, wParam, lParam);
    if (message == WM_GETDLGCODE) {
        const auto* key = reinterpret_cast<const MSG*>(lParam);
        if (key != nullptr && key->message == WM_KEYDOWN && key->wParam == VK_TAB) {
            result &= ~(DLGC_WANTTAB | DLGC_WANTALLKEYS);
        }
    }
    return result;
}

}  // namespace

std::wstring ChooseFontFace(const FontRequest& request) {
    if (const std::wstring face = Widen(request.face); FontFaceInstalled(face)) return face;
    for (const std::string_view fallback : request.fallbackFaces) {
        if (std::wstring face = Widen(fallback); FontFaceInstalled(face)) return face;
    }
    return Widen(request.face);
}

TForm1::TForm1(HWND owner, UserDialogs& dialogs, std::string applicationTitle)
    : dialogs_(dialogs), applicationTitle_(std::move(applicationTitle)), commands_(*this) {
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    WNDCLASSEXW windowClass{};
    if (!::GetClassInfoExW(instance, kClassName, &windowClass)) {
        windowClass.cbSize = sizeof windowClass;
        windowClass.lpfnWndProc = WindowProcedure;
        windowClass.hInstance = instance;
        windowClass.hCursor = ::LoadCursorW(nullptr, IDC_ARROW);
        windowClass.hbrBackground = reinterpret_cast<HBRUSH>(COLOR_BTNFACE + 1);
        windowClass.lpszClassName = kClassName;
        // No icon: the title bar shows none; the taskbar shows the
        // application window's.
        ::RegisterClassExW(&windowClass);
    }

    const FontRequest& fontRequest = MainWindowFont();
    const std::wstring face = ChooseFontFace(fontRequest);
    font_ = MakeFont(fontRequest, face, false);
    boldFont_ = MakeFont(fontRequest, face, true);

    const WindowFrame& frame = MainWindowFrame();
    RECT outer{0, 0, frame.clientWidth, frame.clientHeight};
    ::AdjustWindowRectEx(&outer, kStyle, FALSE, kExStyle);
    ::CreateWindowExW(kExStyle, kClassName, Widen(frame.title).c_str(), kStyle, frame.left,
                      frame.top, outer.right - outer.left, outer.bottom - outer.top, owner, nullptr,
                      instance, this);
    if (window_ == nullptr) throw std::runtime_error("the main window cannot be created");

    // Move and Close are all the system menu offers.
    KeepSystemMenuCommands(window_, {SC_MOVE, SC_CLOSE});
}

TForm1::~TForm1() {
    if (window_ != nullptr) ::DestroyWindow(window_);
}

HWND TForm1::Control(std::string_view name) const {
    const auto controls = MainWindowControls();
    for (std::size_t i = 0; i < controls.size(); ++i) {
        if (controls[i].name == name) return controls_[i];
    }
    return nullptr;
}

void TForm1::Show() {
    ::ShowWindow(window_, SW_SHOWNORMAL);
    ::SetForegroundWindow(window_);
    commands_.FormShow();
}

bool TForm1::TranslateDialogMessage(MSG& message) {
    return window_ != nullptr && ::IsDialogMessageW(window_, &message);
}

HWND TForm1::Field(PathField field) const {
    return Control(field == PathField::Input ? "Edit1" : "Edit2");
}

std::string TForm1::FieldText(PathField field) {
    const HWND edit = Field(field);
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(edit)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(edit, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

void TForm1::SetFieldText(PathField field, const std::string& text) {
    ::SetWindowTextW(Field(field), Widen(text).c_str());
}

void TForm1::FocusField(PathField field) {
    const HWND edit = Field(field);
    ::SetFocus(edit);
    Edit_SetSel(edit, 0, -1);
}

void TForm1::Beep() { dialogs_.Beep(); }

void TForm1::ShowMessageBox(const std::string& text, MessageKind kind) {
    dialogs_.ShowMessageBox(window_, text, kind);
}

void TForm1::ShowErrorBox(const std::string& text) {
    dialogs_.ShowErrorBox(window_, applicationTitle_, text);
}

std::optional<std::string> TForm1::RunFileDialog(const FileDialogRequest& request) {
    return dialogs_.RunFileDialog(window_, request);
}

void TForm1::CloseWindow() { ::SendMessageW(window_, WM_CLOSE, 0, 0); }

LRESULT CALLBACK TForm1::WindowProcedure(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    if (message == WM_NCCREATE) {
        auto* form =
            static_cast<TForm1*>(reinterpret_cast<const CREATESTRUCTW*>(lParam)->lpCreateParams);
        form->window_ = window;
        ::SetWindowLongPtrW(window, GWLP_USERDATA, reinterpret_cast<LONG_PTR>(form));
    }
    auto* form = reinterpret_cast<TForm1*>(::GetWindowLongPtrW(window, GWLP_USERDATA));
    if (form == nullptr) return ::DefWindowProcW(window, message, wParam, lParam);
    if (message == WM_NCDESTROY) {
        ::SetWindowLongPtrW(window, GWLP_USERDATA, 0);
        form->window_ = nullptr;
        form->controls_.fill(nullptr);
        form->lastFocus_ = nullptr;
        return ::DefWindowProcW(window, message, wParam, lParam);
    }
    // Nothing may cross the system's code that called us: an error is shown
    // and the window carries on.
    std::string failure;
    try {
        return form->HandleMessage(window, message, wParam, lParam);
    } catch (const std::exception& error) {
        failure = error.what();
    } catch (...) {
        failure = "Unknown error";
    }
    try {
        form->ShowErrorBox(failure);
    } catch (...) {
        ::MessageBeep(MB_ICONERROR);  // not even the box could be shown
    }
    return 0;
}

LRESULT TForm1::HandleMessage(HWND window, UINT message, WPARAM wParam, LPARAM lParam) {
    switch (message) {
        HANDLE_MSG(window, WM_CREATE, OnCreate);
        HANDLE_MSG(window, WM_COMMAND, OnCommand);
        HANDLE_MSG(window, WM_ACTIVATE, OnActivate);
        HANDLE_MSG(window, WM_CTLCOLORSTATIC, OnCtlColorStatic);
        HANDLE_MSG(window, WM_CLOSE, OnClose);
        HANDLE_MSG(window, WM_DESTROY, OnDestroy);
        case WM_SETTINGCHANGE:
            return HANDLE_WM_WININICHANGE(window, wParam, lParam, OnSettingChange);
        default:
            return ::DefWindowProcW(window, message, wParam, lParam);
    }
}

BOOL TForm1::OnCreate(HWND window, LPCREATESTRUCTW) {
    CreateControls(window);
    return TRUE;
}

void TForm1::CreateControls(HWND window) {
    const auto controls = MainWindowControls();
    // Made in Tab order, which becomes the order in which keyboard
    // navigation visits them; the labels, which have no place in it, last.
    std::vector<std::size_t> order(controls.size());
    std::iota(order.begin(), order.end(), std::size_t{0});
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        const auto rank = [](int tabOrder) { return tabOrder < 0 ? 1000 : tabOrder; };
        return rank(controls[a].tabOrder) < rank(controls[b].tabOrder);
    });
    const HINSTANCE instance = ::GetModuleHandleW(nullptr);
    bool first = true;
    for (const std::size_t i : order) {
        const ControlLayout& layout = controls[i];
        const ControlClass kind = ClassOf(layout);
        DWORD style = WS_CHILD | WS_VISIBLE | kind.style;
        if (layout.tabStop) style |= WS_TABSTOP;
        if (first) style |= WS_GROUP;
        first = false;
        const HWND control = ::CreateWindowExW(
            kind.exStyle, kind.className, WithCrLf(layout.text).c_str(), style, layout.left,
            layout.top, layout.width, layout.height, window,
            reinterpret_cast<HMENU>(static_cast<INT_PTR>(kFirstControlId + static_cast<int>(i))),
            instance, nullptr);
        if (control == nullptr) throw std::runtime_error("a control cannot be created");
        controls_[i] = control;
        const HFONT font = layout.bold ? boldFont_.get() : font_.get();
        SetWindowFont(control, font, FALSE);
        if (layout.kind == ControlKind::Edit) Edit_LimitText(control, 0);  // no limit
        if (layout.kind == ControlKind::Memo) {
            ::SetWindowSubclass(control, PassTabOn, 0, 0);
            // The notes' lines were broken to fit the box's whole width: no
            // margin beyond the one pixel that the control keeps itself.
            ::SendMessageW(control, EM_SETMARGINS, EC_LEFTMARGIN | EC_RIGHTMARGIN,
                           MAKELPARAM(0, 0));
        }
        if (layout.kind == ControlKind::Label) {
            // A label is as large as its text on one line in its font.
            const std::wstring text = Widen(layout.text);
            const HDC dc = ::GetDC(control);
            const HGDIOBJ previous = ::SelectObject(dc, font);
            SIZE size{};
            ::GetTextExtentPoint32W(dc, text.c_str(), static_cast<int>(text.size()), &size);
            ::SelectObject(dc, previous);
            ::ReleaseDC(control, dc);
            ::SetWindowPos(control, nullptr, 0, 0, size.cx, size.cy,
                           SWP_NOMOVE | SWP_NOZORDER | SWP_NOACTIVATE);
        }
    }
}

void TForm1::OnCommand(HWND, int id, HWND, UINT notification) {
    // Enter presses the button that has the focus, as it does in a dialog;
    // elsewhere it does nothing, like Esc: there is no default button.
    if (id == IDOK) {
        const HWND focus = ::GetFocus();
        for (std::size_t i = 0; i < controls_.size(); ++i) {
            if (controls_[i] == focus && MainWindowControls()[i].kind == ControlKind::Button) {
                RunButton(static_cast<int>(i));
            }
        }
        return;
    }
    if (notification != BN_CLICKED) return;
    const int index = id - kFirstControlId;
    if (index >= 0 && index < static_cast<int>(controls_.size())) RunButton(index);
}

void TForm1::RunButton(int index) {
    const std::string_view name = MainWindowControls()[static_cast<std::size_t>(index)].name;
    if (name == "Button1") commands_.Button1Click();
    if (name == "Button2") commands_.Button2Click();
    if (name == "Button3") commands_.Button3Click();
    if (name == "Button4") commands_.Button4Click();
}

void TForm1::OnActivate(HWND window, UINT state, HWND other, BOOL minimized) {
    if (state == WA_INACTIVE) {
        // Given back to the same control when the window is active again,
        // for instance after a message box.
        const HWND focus = ::GetFocus();
        if (focus != nullptr && ::IsChild(window, focus)) lastFocus_ = focus;
        FORWARD_WM_ACTIVATE(window, state, other, minimized, ::DefWindowProcW);
        return;
    }
    HWND focus = lastFocus_ != nullptr && ::IsWindow(lastFocus_)
                     ? lastFocus_
                     : ::GetNextDlgTabItem(window, nullptr, FALSE);
    ::SetFocus(focus);
}

HBRUSH TForm1::OnCtlColorStatic(HWND window, HDC dc, HWND control, int) {
    // Memo1 is read-only, which would give it the button face; it keeps the
    // window colour of a text box. Labels keep the window's background.
    if (control == Control("Memo1")) {
        ::SetTextColor(dc, ::GetSysColor(COLOR_WINDOWTEXT));
        ::SetBkColor(dc, ::GetSysColor(COLOR_WINDOW));
        return ::GetSysColorBrush(COLOR_WINDOW);
    }
    return FORWARD_WM_CTLCOLORSTATIC(window, dc, control, ::DefWindowProcW);
}

void TForm1::OnSettingChange(HWND, LPCWSTR section) {
    if (section != nullptr && std::wstring_view(section) == L"intl") {
        commands_.RegionalSettingsChanged();
    }
}

void TForm1::OnClose(HWND window) { ::DestroyWindow(window); }

void TForm1::OnDestroy(HWND) { ::PostQuitMessage(0); }

}  // namespace vernolak::win32
