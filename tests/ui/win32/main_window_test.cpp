// The Win32 window driven in-process: the real TForm1 and application window,
// keys and clicks sent as the system would send them, with the boxes and
// dialogs answered by a recording stand-in. What the commands do is tested
// in tests/window; here only that the window is built as laid out and wired
// to them.
#include "ui/win32/main_window.h"

#include <gtest/gtest.h>
#include <windowsx.h>

#include <filesystem>
#include <fstream>
#include <stdexcept>
#include <string>
#include <vector>

#include "ui/win32/application_window.h"
#include "ui/win32/program_start.h"
#include "ui/win32/wide_text.h"

namespace vernolak::win32 {
namespace {

// Records each box and dialog request as one line of text, and the owner window of the latest one.
class RecordingDialogs final : public UserDialogs {
  public:
    void Beep() override { events.push_back("beep"); }
    void ShowMessageBox(HWND owner, const std::string& text, MessageKind kind) override {
        ownerOfBoxes = owner;
        events.push_back((kind == MessageKind::Warning ? "warning " : "information ") + text);
    }
    void ShowErrorBox(HWND owner, const std::string& title, const std::string& text) override {
        ownerOfBoxes = owner;
        events.push_back("error [" + title + "] " + text);
    }
    std::optional<std::string> RunFileDialog(HWND owner,
                                             const FileDialogRequest& request) override {
        ownerOfBoxes = owner;
        // The line names the request's settings, then its initial folder and file name in
        // brackets, so empty presets show as "[]".
        events.push_back("dialog " + std::string(request.settings->name) + " [" +
                         request.initialFolder + "] [" + request.fileName + "]");
        // Throwing after the event is recorded lets a test see both the dialog and the error it
        // led to.
        if (failing) throw std::runtime_error("the dialog broke");
        // An empty answer means the dialog was cancelled.
        return answer;
    }

    std::vector<std::string> events;
    std::optional<std::string> answer;
    bool failing = false;
    HWND ownerOfBoxes = nullptr;
};

using Events = std::vector<std::string>;

// The buffer has room for the terminating null, then shrinks to the count GetWindowTextW reports
// as copied.
std::string TextOf(HWND window) {
    std::wstring text(static_cast<std::size_t>(::GetWindowTextLengthW(window)) + 1, L'\0');
    text.resize(static_cast<std::size_t>(
        ::GetWindowTextW(window, text.data(), static_cast<int>(text.size()))));
    return Narrow(text);
}

// Class names longer than 63 characters would be cut.
std::string ClassOf(HWND window) {
    wchar_t name[64] = {};
    ::GetClassNameW(window, name, 64);
    return Narrow(name);
}

// One entry per menu item, in menu order.
std::vector<UINT> MenuCommands(HMENU menu) {
    std::vector<UINT> commands;
    for (int i = 0; i < ::GetMenuItemCount(menu); ++i) {
        commands.push_back(::GetMenuItemID(menu, i));  // 0 for a separator
    }
    return commands;
}

// Packs start and end the way EM_GETSEL returns them, start in the low word and end in the high
// word, so positions above 65535 would be cut.
DWORD Selection(HWND edit) {
    DWORD start = 0, end = 0;
    ::SendMessageW(edit, EM_GETSEL, reinterpret_cast<WPARAM>(&start),
                   reinterpret_cast<LPARAM>(&end));
    return MAKELONG(start, end);
}

// Members are built in declaration order, so dialogs_ and the application window exist before
// form_, which is given both; the application window takes the form as its main window before
// either is shown.
class Win32Window : public ::testing::Test {
  protected:
    Win32Window() : application_("Vernolak"), form_(application_.Handle(), dialogs_, "Vernolak") {
        application_.SetMainWindow(form_.Handle());
        application_.Show();
        form_.Show();
        Pump();
        quit_ = false;  // left over from the window of an earlier test
    }

    // Hands every waiting message to the window as the program's loop does.
    void Pump() {
        MSG message;
        while (::PeekMessageW(&message, nullptr, 0, 0, PM_REMOVE)) {
            // A WM_QUIT is noted, not dispatched, and the loop goes on to empty the queue.
            if (message.message == WM_QUIT) {
                quit_ = true;
                continue;
            }
            Deliver(message);
        }
    }

    void Deliver(MSG message) {
        // Messages the form handles itself, as Tab and Enter are in the tests below, skip
        // translation and dispatch, as in a dialog's loop.
        if (!form_.TranslateDialogMessage(message)) {
            ::TranslateMessage(&message);
            ::DispatchMessageW(&message);
        }
    }

    // A key pressed and released on the focused control, with or without
    // Shift held.
    void Press(UINT key, bool shift = false) {
        // The Shift state is written into the thread's keyboard state, where the window's handling
        // can read it, and set back to up afterwards.
        BYTE keys[256];
        ::GetKeyboardState(keys);
        keys[VK_SHIFT] = shift ? 0x80 : 0;
        ::SetKeyboardState(keys);
        const HWND focus = ::GetFocus();
        Deliver({focus, WM_KEYDOWN, key, 1, 0, {}});
        // The key-up lParam holds a repeat count of 1 with the previous-state and transition bits
        // set, as the system reports a release.
        Deliver({focus, WM_KEYUP, key, static_cast<LPARAM>(0xC0000001), 0, {}});
        keys[VK_SHIFT] = 0;
        ::SetKeyboardState(keys);
        Pump();
    }

    // Alt with a letter, as TranslateMessage reports it.
    void PressAlt(wchar_t letter) {
        // Repeat count 1 and bit 29, the context code that says Alt is held.
        Deliver({::GetFocus(), WM_SYSCHAR, letter, static_cast<LPARAM>(1 | (1u << 29)), 0, {}});
        Pump();
    }

    // The mouse messages are sent, not posted, so the control has handled them before Pump
    // delivers whatever they caused.
    void Click(HWND control, int x = 3, int y = 3) {
        ::SendMessageW(control, WM_LBUTTONDOWN, MK_LBUTTON, MAKELPARAM(x, y));
        ::SendMessageW(control, WM_LBUTTONUP, 0, MAKELPARAM(x, y));
        Pump();
    }

    HWND Control(const char* name) const { return form_.Control(name); }

    // The control's screen rectangle mapped into the form's client area, the coordinates the
    // layout's left and top use.
    RECT ClientRectOf(HWND control) const {
        RECT rect;
        ::GetWindowRect(control, &rect);
        ::MapWindowPoints(nullptr, form_.Handle(), reinterpret_cast<POINT*>(&rect), 2);
        return rect;
    }

    // Declared before the windows so they can be built with it.
    RecordingDialogs dialogs_;
    ApplicationWindow application_;
    TForm1 form_;
    bool quit_ = false;
};

// The form's client area and screen position must match the layout exactly: 626 by 358, at 192,
// 118.
TEST_F(Win32Window, FrameAsLaidOut) {
    const HWND window = form_.Handle();
    EXPECT_EQ(ClassOf(window), "TForm1");
    EXPECT_EQ(TextOf(window), "VERNOLAK");
    RECT client, outer;
    ::GetClientRect(window, &client);
    ::GetWindowRect(window, &outer);
    EXPECT_EQ(client.right, 626);
    EXPECT_EQ(client.bottom, 358);
    EXPECT_EQ(outer.left, 192);
    EXPECT_EQ(outer.top, 118);

    // A fixed dialog frame with the close box alone, and no icon.
    const auto style = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_STYLE));
    const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(window, GWL_EXSTYLE));
    EXPECT_EQ(style & WS_CAPTION, static_cast<DWORD>(WS_CAPTION));
    EXPECT_TRUE(style & WS_SYSMENU);
    EXPECT_FALSE(style & (WS_THICKFRAME | WS_MINIMIZEBOX | WS_MAXIMIZEBOX));
    EXPECT_TRUE(exStyle & WS_EX_DLGMODALFRAME);
    // No icon on the window or on its class.
    EXPECT_EQ(::SendMessageW(window, WM_GETICON, ICON_SMALL, 0), 0);
    EXPECT_EQ(::SendMessageW(window, WM_GETICON, ICON_BIG, 0), 0);
    EXPECT_EQ(::GetClassLongPtrW(window, GCLP_HICON), 0u);
    // A class brush given as a system colour index plus one, here the button face colour.
    EXPECT_EQ(::GetClassLongPtrW(window, GCLP_HBRBACKGROUND),
              static_cast<ULONG_PTR>(COLOR_BTNFACE + 1));

    // Move, a separator and Close.
    EXPECT_EQ(MenuCommands(::GetSystemMenu(window, FALSE)),
              (std::vector<UINT>{SC_MOVE, 0, SC_CLOSE}));
}

// For every control in MainWindowControls: position, font, tab stop, text and the traits of its
// kind.
TEST_F(Win32Window, ControlsAsLaidOut) {
    const std::wstring face = ChooseFontFace(MainWindowFont());
    for (const ControlLayout& layout : MainWindowControls()) {
        SCOPED_TRACE(std::string(layout.name));
        const HWND control = Control(std::string(layout.name).c_str());
        ASSERT_NE(control, nullptr);
        const RECT rect = ClientRectOf(control);
        EXPECT_EQ(rect.left, layout.left);
        EXPECT_EQ(rect.top, layout.top);

        const auto font = reinterpret_cast<HFONT>(::SendMessageW(control, WM_GETFONT, 0, 0));
        LOGFONTW logFont{};
        ASSERT_EQ(::GetObjectW(font, sizeof logFont, &logFont), static_cast<int>(sizeof logFont));
        // A character height of 17 pixels in the Shift JIS character set, with the face the window
        // chooses.
        EXPECT_EQ(logFont.lfHeight, -17);
        EXPECT_EQ(logFont.lfCharSet, SHIFTJIS_CHARSET);
        EXPECT_EQ(std::wstring(logFont.lfFaceName), face);
        EXPECT_EQ(logFont.lfWeight, layout.bold ? FW_BOLD : FW_NORMAL);

        const auto style = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_STYLE));
        const auto exStyle = static_cast<DWORD>(::GetWindowLongPtrW(control, GWL_EXSTYLE));
        EXPECT_EQ((style & WS_TABSTOP) != 0, layout.tabStop);
        std::string text = TextOf(control);
        // Carriage returns are dropped so the text read back can be compared with layout.text
        // without them.
        std::erase(text, '\r');
        EXPECT_EQ(text, layout.text);

        switch (layout.kind) {
            case ControlKind::Label: {
                // Labels have no layout size: theirs must equal the extent of their text in their
                // own font, measured in the control's device context with the font selected and
                // then put back.
                EXPECT_EQ(ClassOf(control), "Static");
                // As large as its text in its font, on one line.
                const HDC dc = ::GetDC(control);
                const HGDIOBJ previous = ::SelectObject(dc, font);
                const std::wstring wide = Widen(layout.text);
                SIZE size{};
                ::GetTextExtentPoint32W(dc, wide.c_str(), static_cast<int>(wide.size()), &size);
                ::SelectObject(dc, previous);
                ::ReleaseDC(control, dc);
                EXPECT_EQ(rect.right - rect.left, size.cx);
                EXPECT_EQ(rect.bottom - rect.top, size.cy);
                // An ampersand in a label's text is shown, not taken as an access key.
                EXPECT_TRUE(style & SS_NOPREFIX);
                break;
            }
            case ControlKind::Edit:
                EXPECT_EQ(ClassOf(control), "Edit");
                EXPECT_TRUE(exStyle & WS_EX_CLIENTEDGE);
                EXPECT_FALSE(style & ES_MULTILINE);
                // The field's text limit must reach at least this value, so long paths are not
                // cut.
                EXPECT_GE(::SendMessageW(control, EM_GETLIMITTEXT, 0, 0), 0x7FFFFFFE);
                break;
            case ControlKind::Memo:
                EXPECT_EQ(ClassOf(control), "Edit");
                EXPECT_TRUE(exStyle & WS_EX_CLIENTEDGE);
                EXPECT_TRUE(style & ES_MULTILINE);
                EXPECT_TRUE(style & ES_READONLY);
                // No scroll bars and no horizontal scrolling, so long lines wrap.
                EXPECT_FALSE(style & (WS_HSCROLL | WS_VSCROLL | ES_AUTOHSCROLL));
                break;
            case ControlKind::Button:
                EXPECT_EQ(ClassOf(control), "Button");
                // The type bits must give a plain push button, not a default one.
                EXPECT_EQ(style & BS_TYPEMASK, static_cast<DWORD>(BS_PUSHBUTTON));
                break;
        }
        // Only labels are excused from the layout's width and height.
        if (layout.kind != ControlKind::Label) {
            EXPECT_EQ(rect.right - rect.left, layout.width);
            EXPECT_EQ(rect.bottom - rect.top, layout.height);
        }
    }
}

// Where the layout's face is missing, a fallback face that the system has
// takes its place.
TEST(Win32Font, FallsBackToAnInstalledFace) {
    // The first fallback is not installed, so the next one is taken.
    const std::string_view fallbacks[] = {"No Such Face", "IPAPGothic"};
    const FontRequest missing{"Nothing Like It", fallbacks, -17, 128};
    EXPECT_EQ(ChooseFontFace(missing), L"IPAPGothic");
    const FontRequest none{"Nothing Like It", {}, -17, 128};
    EXPECT_EQ(ChooseFontFace(none), L"Nothing Like It");  // the font mapper's choice
}

TEST_F(Win32Window, StartsEmptyWithTheFocusInEdit1) {
    EXPECT_EQ(TextOf(Control("Edit1")), "");
    EXPECT_EQ(TextOf(Control("Edit2")), "");
    EXPECT_EQ(::GetFocus(), Control("Edit1"));
    EXPECT_TRUE(::IsWindowVisible(form_.Handle()));
}

// Six controls in the cycle, without Memo1. After Button4, i % 6 wraps to Edit1; two rounds show
// the wrap, and after them Shift+Tab walks back from Button4 to Edit1.
TEST_F(Win32Window, TabCyclesThroughTheControlsAndSkipsMemo1) {
    const char* const order[] = {"Edit1", "Button1", "Button2", "Edit2", "Button3", "Button4"};
    for (int round = 0; round < 2; ++round) {
        for (int i = 1; i <= 6; ++i) {
            Press(VK_TAB);
            EXPECT_EQ(::GetFocus(), Control(order[i % 6])) << "after Tab to " << order[i % 6];
        }
    }
    for (int i = 5; i >= 0; --i) {
        Press(VK_TAB, true);
        EXPECT_EQ(::GetFocus(), Control(order[i])) << "Shift+Tab to " << order[i];
    }
}

// Focus from the keyboard or from the program selects the whole text; a
// click puts the caret where it falls.
TEST_F(Win32Window, FieldsSelectTheirTextOnFocus) {
    ::SetWindowTextW(Control("Edit1"), L"C:\\dwg\\plan");
    ::SetWindowTextW(Control("Edit2"), L"out");
    Press(VK_TAB, true);  // Edit1 -> Button4
    Press(VK_TAB);        // -> Edit1
    // "C:\dwg\plan" has 11 characters, so selecting it all gives 0 to 11.
    EXPECT_EQ(Selection(Control("Edit1")), static_cast<DWORD>(MAKELONG(0, 11)));
    Press(VK_TAB);
    Press(VK_TAB);
    Press(VK_TAB);  // Button1, Button2, Edit2
    EXPECT_EQ(::GetFocus(), Control("Edit2"));
    EXPECT_EQ(Selection(Control("Edit2")), static_cast<DWORD>(MAKELONG(0, 3)));

    // A click at (2, 5) leaves an empty selection, start equal to end.
    Click(Control("Edit1"), 2, 5);
    EXPECT_EQ(::GetFocus(), Control("Edit1"));
    EXPECT_EQ(LOWORD(Selection(Control("Edit1"))), HIWORD(Selection(Control("Edit1"))));

    // Focus given by the program selects all of "out", 0 to 3.
    form_.FocusField(PathField::Output);
    EXPECT_EQ(::GetFocus(), Control("Edit2"));
    EXPECT_EQ(Selection(Control("Edit2")), static_cast<DWORD>(MAKELONG(0, 3)));
}

TEST_F(Win32Window, Memo1TakesAClickButNoInput) {
    const HWND memo = Control("Memo1");
    const std::string notes = TextOf(memo);
    Click(memo, 10, 10);
    EXPECT_EQ(::GetFocus(), memo);
    ::SendMessageW(memo, WM_CHAR, L'x', 1);
    ::SendMessageW(memo, WM_PASTE, 0, 0);
    // Typed and pasted text are both refused.
    EXPECT_EQ(TextOf(memo), notes);
    // Each of its six lines fits the box: none wraps again.
    EXPECT_EQ(::SendMessageW(memo, EM_GETLINECOUNT, 0, 0), 6);
    // Its text can be selected and copied.
    Edit_SetSel(memo, 0, -1);
    // The selection's end counts UTF-16 units, so the text is widened before its length is taken.
    EXPECT_EQ(HIWORD(Selection(memo)), static_cast<WORD>(Widen(notes).size()));
    // Tab leaves it for the control after it in the cycle.
    Press(VK_TAB);
    EXPECT_EQ(::GetFocus(), Control("Button4"));
}

// With both fields empty, Button2 beeps and warns with the form as owner of the box, and puts the
// focus in Edit1.
TEST_F(Win32Window, ButtonsReachTheirCommands) {
    ::SendMessageW(Control("Button2"), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(dialogs_.events,
              (Events{"beep", "warning " + std::string(CommandMessages::kNoInput)}));
    EXPECT_EQ(dialogs_.ownerOfBoxes, form_.Handle());
    EXPECT_EQ(::GetFocus(), Control("Edit1"));

    dialogs_.events.clear();
    // One answer serves both dialogs: the save dialog's ".txt" and the open dialog's path are both
    // cut to "C:\out\list". Empty fields open both dialogs with no folder or name.
    dialogs_.answer = "C:\\out\\list.txt";
    ::SendMessageW(Control("Button3"), BM_CLICK, 0, 0);
    ::SendMessageW(Control("Button1"), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(dialogs_.events, (Events{"dialog SaveDialog1 [] []", "dialog OpenDialog1 [] []"}));
    EXPECT_EQ(TextOf(Control("Edit2")), "C:\\out\\list");
    EXPECT_EQ(TextOf(Control("Edit1")), "C:\\out\\list");
    // No command posted a quit.
    EXPECT_FALSE(quit_);
}

// Enter presses the button that has the focus; Esc does nothing, and Enter in
// a field does nothing either: there is no default or cancel button.
TEST_F(Win32Window, EnterPressesTheFocusedButtonOnly) {
    // With the focus in Edit1, Enter and Esc show nothing.
    Press(VK_RETURN);
    Press(VK_ESCAPE);
    EXPECT_TRUE(dialogs_.events.empty());
    Press(VK_TAB);
    Press(VK_TAB);  // Button2
    Press(VK_RETURN);
    EXPECT_EQ(dialogs_.events,
              (Events{"beep", "warning " + std::string(CommandMessages::kNoInput)}));
    EXPECT_TRUE(::IsWindow(form_.Handle()));
}

// A Japanese file name goes through the fields and the dialog to the files,
// also one that code page 932 cannot spell.
TEST_F(Win32Window, JapaneseFileNamesThroughTheWindow) {
    // The folder's name has Hangul, which code page 932 has no letters for; it is removed first in
    // case an earlier run left it.
    const std::filesystem::path folder =
        std::filesystem::temp_directory_path() / L"vernolak-窓-테스트";
    std::filesystem::remove_all(folder);
    std::filesystem::create_directories(folder);
    // One vertex, so the CSV below holds a single data row between its header and its row of empty
    // fields.
    std::ofstream(folder / L"図面.dxf", std::ios::binary)
        << "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nPOLYLINE\r\n70\r\n0\r\n0\r\nVERTEX\r\n"
           "10\r\n1.5\r\n20\r\n2\r\n30\r\n0\r\n0\r\nSEQEND\r\n0\r\nEOF\r\n";
    const std::string base = Narrow(folder.wstring()) + "\\";

    dialogs_.answer = base + "図面.dxf";
    ::SendMessageW(Control("Button1"), BM_CLICK, 0, 0);
    // The .dxf of the confirmed name is dropped.
    EXPECT_EQ(TextOf(Control("Edit1")), base + "図面");
    ::SetWindowTextW(Control("Edit2"), Widen(base + "出力").c_str());
    dialogs_.events.clear();
    ::SendMessageW(Control("Button2"), BM_CLICK, 0, 0);
    EXPECT_EQ(dialogs_.events, Events{"information " + std::string(CommandMessages::kConverted)});
    std::ifstream csv(folder / L"出力.csv", std::ios::binary);
    const std::string bytes((std::istreambuf_iterator<char>(csv)), {});
    EXPECT_EQ(bytes, "\"X\",\"Y\",\"Z\"\r\n1.5,2,0\r\n\"\",\"\",\"\"\r\n");

    // The browse command opens the dialog where the field points.
    dialogs_.events.clear();
    // Cancelling this browse still records where the dialog would open: the field's folder, with
    // the field's name.
    dialogs_.answer.reset();
    ::SendMessageW(Control("Button1"), BM_CLICK, 0, 0);
    EXPECT_EQ(dialogs_.events,
              Events{"dialog OpenDialog1 [" + Narrow(folder.wstring()) + "] [図面]"});
    // The stream is closed before remove_all, which cannot delete a file held open on Windows.
    csv.close();
    std::filesystem::remove_all(folder);
}

TEST_F(Win32Window, AltXClosesTheWindow) {
    // Alt+X closes the window and the program's quit message follows.
    PressAlt(L'x');
    EXPECT_FALSE(::IsWindow(form_.Handle()));
    EXPECT_TRUE(quit_);
}

TEST_F(Win32Window, CloseBoxClosesTheWindow) {
    const HWND window = form_.Handle();
    ::SendMessageW(window, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(quit_);
}

TEST_F(Win32Window, AltF4ClosesTheWindow) {
    const HWND window = form_.Handle();
    BYTE keys[256];
    ::GetKeyboardState(keys);
    // The Alt state lives in the thread's keyboard state for the key's handling to see, and is
    // released after delivery.
    keys[VK_MENU] = 0x80;
    ::SetKeyboardState(keys);
    Deliver({::GetFocus(), WM_SYSKEYDOWN, VK_F4, static_cast<LPARAM>(1 | (1u << 29)), 0, {}});
    keys[VK_MENU] = 0;
    ::SetKeyboardState(keys);
    Pump();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(quit_);
}

// The form is owned by the application window, which has no owner and shows the title given in the
// fixture.
TEST_F(Win32Window, ApplicationWindowCarriesTheTaskbarEntry) {
    const HWND application = application_.Handle();
    const HWND window = form_.Handle();
    EXPECT_EQ(::GetWindow(window, GW_OWNER), application);
    EXPECT_EQ(::GetWindow(application, GW_OWNER), nullptr);
    EXPECT_EQ(TextOf(application), "Vernolak");
    EXPECT_TRUE(::IsWindowVisible(application));
    // Not a tool window, so it keeps a taskbar button.
    EXPECT_FALSE(::GetWindowLongPtrW(application, GWL_EXSTYLE) & WS_EX_TOOLWINDOW);

    // The program's icon, 32 x 32 pixels.
    const auto icon = reinterpret_cast<HICON>(::SendMessageW(application, WM_GETICON, ICON_BIG, 0));
    ASSERT_NE(icon, nullptr);
    ICONINFO info{};
    // GetIconInfo makes bitmaps that the caller must delete, done below.
    ASSERT_TRUE(::GetIconInfo(icon, &info));
    BITMAP bitmap{};
    ::GetObjectW(info.hbmMask, sizeof bitmap, &bitmap);
    EXPECT_EQ(bitmap.bmWidth, 32);
    if (info.hbmColor != nullptr) ::DeleteObject(info.hbmColor);
    ::DeleteObject(info.hbmMask);

    EXPECT_EQ(MenuCommands(::GetSystemMenu(application, FALSE)),
              (std::vector<UINT>{SC_RESTORE, SC_MINIMIZE, 0, SC_CLOSE}));
    ::SendMessageW(application, WM_SYSCOMMAND, SC_MINIMIZE, 0);
    Pump();
    EXPECT_FALSE(::IsWindowVisible(window));
    ::SendMessageW(application, WM_SYSCOMMAND, SC_RESTORE, 0);
    Pump();
    EXPECT_TRUE(::IsWindowVisible(window));
    ::SendMessageW(application, WM_SYSCOMMAND, SC_CLOSE, 0);
    Pump();
    EXPECT_FALSE(::IsWindow(window));
    EXPECT_TRUE(quit_);
}

// The user's decimal separator is set to a comma; a settings change named "Policy" leaves the
// form's value as it was, and one named "intl" makes it read the new one.
TEST_F(Win32Window, ChangedRegionalSettingsAreRead) {
    wchar_t before[8] = {};
    ::GetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, before, 8);
    ASSERT_TRUE(::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, L","));
    ::SendMessageW(form_.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"Policy"));
    const char unchanged = form_.Commands().decimalSeparator();
    ::SendMessageW(form_.Handle(), WM_SETTINGCHANGE, 0, reinterpret_cast<LPARAM>(L"intl"));
    const char changed = form_.Commands().decimalSeparator();
    ::SetLocaleInfoW(LOCALE_USER_DEFAULT, LOCALE_SDECIMAL, before);
    // Both values were read before the old setting was put back, so these checks leave the user's
    // settings as they were.
    EXPECT_EQ(unchanged, Narrow(before)[0]);
    EXPECT_EQ(changed, ',');
}

// The dialog throws after recording; its message appears in an error box titled with the fixture's
// title, and the form stays.
TEST_F(Win32Window, AnErrorEscapingACommandIsShown) {
    dialogs_.failing = true;
    ::SendMessageW(Control("Button1"), BM_CLICK, 0, 0);
    Pump();
    EXPECT_EQ(dialogs_.events,
              (Events{"dialog OpenDialog1 [] []", "error [Vernolak] the dialog broke"}));
    EXPECT_TRUE(::IsWindow(form_.Handle()));
}

TEST(Win32Program, ApplicationTitleFromTheProgramFile) {
    // The expected title is the name this test program is built under.
    EXPECT_EQ(ApplicationTitle(ProgramFilePath()), "Win32_window_tests");
}

// The whole program: the entry shows the window with the focus in Edit1,
// owned by the application window, runs the loop until the window is closed
// and returns 0.
TEST(Win32Program, RunsUntilTheWindowIsClosed) {
    // Static because the timer callback is a captureless lambda converted to a TIMERPROC; cleared
    // in case the test runs more than once.
    static std::string seen;
    seen.clear();
    // The quit message that the window of an earlier test left behind.
    MSG pending;
    // The queue is emptied so a leftover WM_QUIT cannot end RunProgram's loop at once.
    while (::PeekMessageW(&pending, nullptr, 0, 0, PM_REMOVE)) {
    }
    // A thread timer every 100 ms, ticking inside RunProgram's loop.
    const UINT_PTR timer = ::SetTimer(nullptr, 0, 100, [](HWND, UINT, UINT_PTR, DWORD) {
        // Waits until Form1 is set and its window visible, and acts only once, since seen is empty
        // only until then.
        if (Form1 == nullptr || !::IsWindowVisible(Form1->Handle()) || !seen.empty()) return;
        const HWND owner = ::GetWindow(Form1->Handle(), GW_OWNER);
        // Records the owner's title and whether Edit1 has the focus, then posts WM_CLOSE so the
        // loop ends.
        seen = TextOf(owner) + " " + (::GetFocus() == Form1->Control("Edit1") ? "Edit1" : "?");
        ::PostMessageW(Form1->Handle(), WM_CLOSE, 0, 0);
    });
    EXPECT_EQ(RunProgram(), 0);
    ::KillTimer(nullptr, timer);
    EXPECT_EQ(seen, "Win32_window_tests Edit1");
    // After the loop Form1 is null again.
    EXPECT_EQ(Form1, nullptr);
}

// What the system reads from the program file: the icon, the manifest that
// declares the program unaware of the screen's scale, the version.
TEST(Win32Program, Resources) {
    EXPECT_NE(::FindResourceW(nullptr, L"MAINICON", MAKEINTRESOURCEW(14)),
              nullptr);  // RT_GROUP_ICON
    // The manifest resource, ID 1 of type 24, RT_MANIFEST.
    const HRSRC manifest = ::FindResourceW(nullptr, MAKEINTRESOURCEW(1), MAKEINTRESOURCEW(24));
    ASSERT_NE(manifest, nullptr);
    const std::string text(
        static_cast<const char*>(::LockResource(::LoadResource(nullptr, manifest))),
        ::SizeofResource(nullptr, manifest));
    // The manifest must declare dpiAware false.
    EXPECT_NE(text.find(">false</dpiAware>"), std::string::npos);

    const std::wstring program = Widen(ProgramFilePath());
    // A size of 0 means no version information, which fails the next check.
    std::vector<char> info(::GetFileVersionInfoSizeW(program.c_str(), nullptr));
    ASSERT_FALSE(info.empty());
    ASSERT_TRUE(
        ::GetFileVersionInfoW(program.c_str(), 0, static_cast<DWORD>(info.size()), info.data()));
    wchar_t* version = nullptr;
    UINT length = 0;
    // The FileVersion string read from the version block must equal VERNOLAK_VERSION.
    ASSERT_TRUE(::VerQueryValueW(info.data(), L"\\StringFileInfo\\041104B0\\FileVersion",
                                 reinterpret_cast<void**>(&version), &length));
    EXPECT_EQ(Narrow(version), VERNOLAK_VERSION);
}

}  // namespace
}  // namespace vernolak::win32
