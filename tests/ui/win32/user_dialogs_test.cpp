// The system's boxes and file dialogs as the window shows them: their
// settings as plain values, and the real MessageBoxW, GetOpenFileNameW and
// GetSaveFileNameW, answered by a timer that runs inside their modal loops.
#include "ui/win32/user_dialogs.h"

#include <commdlg.h>
#include <dlgs.h>
#include <gtest/gtest.h>

#include <cstdint>
#include <filesystem>
#include <fstream>
#include <functional>
#include <string>
#include <vector>

#include "ui/win32/wide_text.h"

namespace vernolak::win32 {
namespace {

TEST(Win32Boxes, TitlesAndIcons) {
    const MessageBoxStyle warning = MessageBoxStyleFor(MessageKind::Warning);
    EXPECT_EQ(warning.title, L"警告");
    // The system's own icons, shown without the sound that MB_ICON... plays.
    EXPECT_EQ(warning.flags, static_cast<UINT>(MB_OK | MB_USERICON | MB_APPLMODAL));
    EXPECT_EQ(warning.icon, IDI_WARNING);
    const MessageBoxStyle information = MessageBoxStyleFor(MessageKind::Information);
    EXPECT_EQ(information.title, L"情報");
    EXPECT_EQ(information.flags, static_cast<UINT>(MB_OK | MB_USERICON | MB_APPLMODAL));
    EXPECT_EQ(information.icon, IDI_INFORMATION);
    const MessageBoxStyle error = ErrorBoxStyle("Vernolak");
    EXPECT_EQ(error.title, L"Vernolak");
    EXPECT_EQ(error.flags, static_cast<UINT>(MB_OK | MB_ICONERROR | MB_APPLMODAL));
}

// The inked pixels of one character drawn in a font, black on white.
std::vector<bool> InkOf(const LOGFONTW& font, const wchar_t* character) {
    constexpr int side = 64;
    BITMAPINFO info{};
    info.bmiHeader = {sizeof(BITMAPINFOHEADER), side, -side, 1, 32, BI_RGB, 0, 0, 0, 0, 0};
    HDC dc = ::CreateCompatibleDC(nullptr);
    void* pixels = nullptr;
    HBITMAP bitmap = ::CreateDIBSection(dc, &info, DIB_RGB_COLORS, &pixels, nullptr, 0);
    HFONT handle = ::CreateFontIndirectW(&font);
    std::vector<bool> ink;
    if (dc && bitmap && handle) {
        const HGDIOBJ oldBitmap = ::SelectObject(dc, bitmap);
        const HGDIOBJ oldFont = ::SelectObject(dc, handle);
        RECT rect{0, 0, side, side};
        ::FillRect(dc, &rect, static_cast<HBRUSH>(::GetStockObject(WHITE_BRUSH)));
        ::DrawTextW(dc, character, -1, &rect, DT_SINGLELINE | DT_NOPREFIX);
        ::GdiFlush();
        const auto* pixel = static_cast<const std::uint32_t*>(pixels);
        for (int i = 0; i < side * side; ++i) ink.push_back((pixel[i] & 0xFFFFFF) != 0xFFFFFF);
        ::SelectObject(dc, oldFont);
        ::SelectObject(dc, oldBitmap);
    }
    if (handle) ::DeleteObject(handle);
    if (bitmap) ::DeleteObject(bitmap);
    if (dc) ::DeleteDC(dc);
    return ink;
}

// The boxes' texts and titles are drawn in the system's fonts, not in the
// window's: on a Japanese Windows those show kanji and kana through their
// links to the Japanese fonts. Two different kanji drawn alike are the empty
// square of a font that has neither, which is what wine shows when its test
// prefix lacks those links (scripts/wine-prefix-settings.sh).
TEST(Win32Boxes, SystemFontsDrawJapanese) {
    NONCLIENTMETRICSW metrics{};
    metrics.cbSize = sizeof metrics;
    ASSERT_TRUE(::SystemParametersInfoW(SPI_GETNONCLIENTMETRICS, sizeof metrics, &metrics, 0));
    const struct {
        const char* use;
        const LOGFONTW& font;
    } fonts[] = {
        {"message box text", metrics.lfMessageFont},
        {"title bar", metrics.lfCaptionFont},
        {"menu", metrics.lfMenuFont},
    };
    for (const auto& font : fonts) {
        const std::vector<bool> warning = InkOf(font.font, L"警");
        const std::vector<bool> notice = InkOf(font.font, L"告");
        ASSERT_FALSE(warning.empty()) << font.use;
        EXPECT_NE(warning, notice)
            << font.use << ": " << Narrow(font.font.lfFaceName) << " draws 警 and 告 alike";
    }
}

TEST(Win32Boxes, Placement) {
    struct Case {
        RECT screen, window;
        POINT centred, dialog;
    } cases[] = {
        {{0, 0, 1024, 768}, {5, 5, 405, 305}, {312, 234}, {312, 156}},
        // Fractions are dropped.
        {{0, 0, 1025, 769}, {0, 0, 400, 300}, {312, 234}, {312, 156}},
        // A second monitor to the right of the first.
        {{1920, 0, 3200, 1024}, {0, 0, 600, 424}, {2260, 300}, {2260, 200}},
        // Larger than the monitor: it sticks out on all sides.
        {{0, 0, 640, 480}, {0, 0, 700, 510}, {-30, -15}, {-30, -10}},
    };
    for (const Case& c : cases) {
        const POINT centred = CentredPosition(c.screen, c.window);
        const POINT dialog = FileDialogPosition(c.screen, c.window);
        EXPECT_EQ(centred.x, c.centred.x);
        EXPECT_EQ(centred.y, c.centred.y);
        EXPECT_EQ(dialog.x, c.dialog.x);
        EXPECT_EQ(dialog.y, c.dialog.y);
    }
}

TEST(Win32Dialogs, FiltersExtensionsAndFlags) {
    const FileDialogStyle open = FileDialogStyleFor(OpenDialogSettings());
    EXPECT_EQ(open.filter, std::wstring(L"DXF Files(*.dxf)\0*.dxf\0", 23));
    EXPECT_EQ(open.defaultExtension, L"dxf");
    EXPECT_EQ(open.flags, static_cast<DWORD>(OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER |
                                             OFN_ENABLEHOOK | OFN_NOCHANGEDIR | OFN_PATHMUSTEXIST |
                                             OFN_FILEMUSTEXIST));
    const FileDialogStyle save = FileDialogStyleFor(SaveDialogSettings());
    EXPECT_EQ(save.filter, std::wstring(L"CSV Files(*.csv)\0*.csv\0", 23));
    EXPECT_EQ(save.defaultExtension, L"csv");
    EXPECT_EQ(save.flags,
              static_cast<DWORD>(OFN_HIDEREADONLY | OFN_ENABLESIZING | OFN_EXPLORER |
                                 OFN_ENABLEHOOK | OFN_NOCHANGEDIR | OFN_OVERWRITEPROMPT));
}

// Runs answer on the first dialog window of this thread that appears while a
// modal box or dialog is open. A dialog still open two seconds later (one
// that the answer did not close, or a box that it raised) is cancelled and
// its title noted, so that a fault fails the test instead of hanging it.
class ModalAnswer {
  public:
    explicit ModalAnswer(std::function<void(HWND)> answer) {
        current = this;
        answer_ = std::move(answer);
        timer_ = ::SetTimer(nullptr, 0, 100, OnTimer);
    }
    ~ModalAnswer() {
        ::KillTimer(nullptr, timer_);
        current = nullptr;
    }
    bool answered() const { return answered_; }
    const std::wstring& leftOpen() const { return leftOpen_; }

  private:
    static BOOL CALLBACK FindDialog(HWND window, LPARAM found) {
        wchar_t name[16] = {};
        ::GetClassNameW(window, name, 16);
        if (std::wstring_view(name) == L"#32770" && ::IsWindowVisible(window) &&
            ::IsWindowEnabled(window)) {
            *reinterpret_cast<HWND*>(found) = window;
            return FALSE;
        }
        return TRUE;
    }
    static void CALLBACK OnTimer(HWND, UINT, UINT_PTR, DWORD) {
        if (current == nullptr) return;
        HWND dialog = nullptr;
        ::EnumThreadWindows(::GetCurrentThreadId(), FindDialog, reinterpret_cast<LPARAM>(&dialog));
        if (dialog == nullptr) return;
        if (!current->answered_) {
            current->answered_ = true;
            current->answer_(dialog);
        } else if (++current->ticksAfter_ > 20) {
            wchar_t title[256] = {};
            ::GetWindowTextW(dialog, title, 256);
            wchar_t text[256] = {};
            ::GetDlgItemTextW(dialog, 0xFFFF, text, 256);
            current->leftOpen_ += std::wstring(title) + L" " + text + L";";
            ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
        }
    }

    static inline ModalAnswer* current = nullptr;
    std::function<void(HWND)> answer_;
    UINT_PTR timer_ = 0;
    bool answered_ = false;
    int ticksAfter_ = 0;
    std::wstring leftOpen_;
};

RECT PrimaryMonitor() {
    MONITORINFO info{};
    info.cbSize = sizeof info;
    ::GetMonitorInfoW(::MonitorFromPoint({0, 0}, MONITOR_DEFAULTTOPRIMARY), &info);
    return info.rcMonitor;
}

std::wstring TextOf(HWND window) {
    wchar_t text[256] = {};
    ::GetWindowTextW(window, text, 256);
    return text;
}

class Win32SystemDialogs : public ::testing::Test {
  protected:
    Win32SystemDialogs() {
        owner_ = ::CreateWindowExW(0, L"STATIC", L"owner", WS_POPUP | WS_VISIBLE, 100, 100, 200,
                                   100, nullptr, nullptr, nullptr, nullptr);
    }
    ~Win32SystemDialogs() override { ::DestroyWindow(owner_); }

    HWND owner_ = nullptr;
    SystemDialogs dialogs_;
};

TEST_F(Win32SystemDialogs, MessageBoxIsCentredWithItsTitle) {
    std::wstring title;
    RECT rect{};
    bool ownerDisabled = false;
    HICON icon = nullptr;
    ModalAnswer answer([&](HWND box) {
        title = TextOf(box);
        ::EnumChildWindows(
            box,
            [](HWND child, LPARAM found) {
                const auto style = ::GetWindowLongPtrW(child, GWL_STYLE);
                if ((style & SS_TYPEMASK) != SS_ICON) return TRUE;
                *reinterpret_cast<HICON*>(found) =
                    reinterpret_cast<HICON>(::SendMessageW(child, STM_GETICON, 0, 0));
                return FALSE;
            },
            reinterpret_cast<LPARAM>(&icon));
        ::GetWindowRect(box, &rect);
        ownerDisabled = !::IsWindowEnabled(owner_);
        ::SendMessageW(box, WM_COMMAND, IDOK, 0);
    });
    dialogs_.ShowMessageBox(owner_, "変換しました！", MessageKind::Information);
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(Narrow(answer.leftOpen()), "");
    EXPECT_EQ(title, L"情報");
    EXPECT_EQ(icon, ::LoadIconW(nullptr, IDI_INFORMATION));
    EXPECT_TRUE(ownerDisabled);
    const POINT centred = CentredPosition(PrimaryMonitor(), rect);
    EXPECT_EQ(rect.left, centred.x);
    EXPECT_EQ(rect.top, centred.y);
}

TEST_F(Win32SystemDialogs, OpenDialogIsPlacedAndReturnsTheChosenFile) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path() / L"vernolak-開く";
    std::filesystem::create_directories(folder);
    std::ofstream(folder / L"図面.dxf") << "0\r\nEOF\r\n";
    RECT rect{};
    std::wstring nameBox;
    ModalAnswer answer([&](HWND dialog) {
        ::GetWindowRect(dialog, &rect);
        wchar_t text[MAX_PATH] = {};
        ::GetDlgItemTextW(dialog, cmb13, text, MAX_PATH);
        nameBox = text;
        ::SetDlgItemTextW(dialog, cmb13, L"図面.dxf");
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const FileDialogRequest request{&OpenDialogSettings(), "図面", Narrow(folder.wstring())};
    const std::optional<std::string> chosen = dialogs_.RunFileDialog(owner_, request);
    ASSERT_TRUE(answer.answered());
    EXPECT_EQ(Narrow(answer.leftOpen()), "");
    EXPECT_EQ(nameBox, L"図面");
    const POINT placed = FileDialogPosition(PrimaryMonitor(), rect);
    EXPECT_EQ(rect.left, placed.x);
    EXPECT_EQ(rect.top, placed.y);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(*chosen, Narrow((folder / L"図面.dxf").wstring()));
    // The program's working folder stays where it was.
    EXPECT_NE(std::filesystem::current_path(), folder);
    std::error_code ignored;
    std::filesystem::remove_all(folder, ignored);
}

TEST_F(Win32SystemDialogs, SaveDialogAddsItsExtensionAndCancelGivesNothing) {
    const std::filesystem::path folder = std::filesystem::temp_directory_path();
    ModalAnswer typed([](HWND dialog) {
        ::SetDlgItemTextW(dialog, cmb13, L"出力");
        ::PostMessageW(dialog, WM_COMMAND, IDOK, 0);
    });
    const FileDialogRequest request{&SaveDialogSettings(), "out", Narrow(folder.wstring())};
    EXPECT_EQ(dialogs_.RunFileDialog(owner_, request), Narrow((folder / L"出力.csv").wstring()));
    EXPECT_EQ(Narrow(typed.leftOpen()), "");
}

// A field text that cannot be a file name still lets the dialog open, with an
// empty name box.
TEST_F(Win32SystemDialogs, DialogOpensWhateverTheFieldHolds) {
    std::wstring nameBox = L"?";
    ModalAnswer answer([&](HWND dialog) {
        wchar_t text[MAX_PATH] = {};
        ::GetDlgItemTextW(dialog, cmb13, text, MAX_PATH);
        nameBox = text;
        ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0);
    });
    const FileDialogRequest request{&SaveDialogSettings(), "a|b<c>", ""};
    EXPECT_FALSE(dialogs_.RunFileDialog(owner_, request).has_value());
    EXPECT_TRUE(answer.answered());
    EXPECT_TRUE(nameBox.empty() || nameBox == L"a|b<c>") << Narrow(nameBox);
}

TEST_F(Win32SystemDialogs, CancelledDialogGivesNothing) {
    ModalAnswer answer([](HWND dialog) { ::PostMessageW(dialog, WM_COMMAND, IDCANCEL, 0); });
    const FileDialogRequest request{&SaveDialogSettings(), "out", ""};
    EXPECT_FALSE(dialogs_.RunFileDialog(owner_, request).has_value());
    EXPECT_TRUE(answer.answered());
    EXPECT_EQ(Narrow(answer.leftOpen()), "");
}

}  // namespace
}  // namespace vernolak::win32
