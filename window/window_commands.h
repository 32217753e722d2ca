// What the window's four buttons do, independent of any toolkit: browse for
// the drawing, browse for the CSV file, convert, exit. The commands see the
// window only through WindowFrontEnd, which each toolkit implements and which
// the tests replace with a fake that records what the user would see.
#pragma once

#include <optional>
#include <string>

#include "window/window_layout.h"

namespace vernolak {

enum class MessageKind { Warning, Information };

// The two path fields, both without the extension that the program adds.
enum class PathField {
    Input,   // Edit1: the drawing, without ".dxf"
    Output,  // Edit2: the CSV file, without ".csv"
};

// What a browse command asks of a file dialog. Texts are UTF-8.
struct FileDialogRequest {
    const FileDialogSettings* settings;  // OpenDialogSettings() or SaveDialogSettings()
    std::string fileName;                // preset of the name box; may be empty
    std::string initialFolder;           // empty: the platform's default folder
};

// The window as the commands need it. All texts are UTF-8.
class WindowFrontEnd {
  public:
    virtual ~WindowFrontEnd() = default;

    virtual std::string FieldText(PathField field) = 0;
    virtual void SetFieldText(PathField field, const std::string& text) = 0;
    // Gives the field the focus as the program does: its whole text is
    // selected, so that typing replaces it.
    virtual void FocusField(PathField field) = 0;

    // The platform's alert sound (MessageBeep(0xFFFF) on Windows).
    virtual void Beep() = 0;
    // A modal box, title "警告" with the warning icon or "情報" with the
    // information icon, the text and one OK button, centred on the screen;
    // returns when the user has dismissed it.
    virtual void ShowMessageBox(const std::string& text, MessageKind kind) = 0;
    // A modal box with the stop icon, the application title and the text of
    // an error that escaped a command.
    virtual void ShowErrorBox(const std::string& text) = 0;
    // Shows the file dialog modally; the full path of the file the user
    // confirmed, or nothing when the dialog was cancelled or closed.
    virtual std::optional<std::string> RunFileDialog(const FileDialogRequest& request) = 0;

    // Closes the main window, which ends the program.
    virtual void CloseWindow() = 0;
};

// The texts of the boxes the commands show.
struct CommandMessages {
    static constexpr std::string_view kNoInput = "変換元DXFファイルを指定して下さい";
    static constexpr std::string_view kNoOutput = "変換先CSVファイルを指定して下さい";
    static constexpr std::string_view kMissingInput = "指定したDXFファイルが存在しません";
    static constexpr std::string_view kConverted = "変換しました！";
    static constexpr std::string_view kNotConverted = "変換出来ませんでした！";
};

class WindowCommands {
  public:
    // Reads the user's decimal symbol, which every conversion writes.
    explicit WindowCommands(WindowFrontEnd& frontEnd);

    // The click handlers and the show handler. Each runs to its end; an error
    // that escapes one is shown in the error box and the window carries on.
    void FormShow();
    void Button1Click();  // browse for the drawing
    void Button2Click();  // convert
    void Button3Click();  // browse for the CSV file
    void Button4Click();  // exit

    // The user changed the regional settings: later conversions write the
    // decimal symbol now in force.
    void RegionalSettingsChanged();

    char decimalSeparator() const { return decimalSeparator_; }

  private:
    template <typename Command>
    void Run(Command command);
    void BrowseInput();
    void BrowseOutput();
    void Convert();
    void WarnAbout(std::string_view text, PathField fieldAtFault);
    // Presets the dialog from a field's text, shows it and returns the
    // confirmed path without its extension, or nothing on cancel.
    std::optional<std::string> BrowseFrom(const FileDialogSettings& settings,
                                          const std::string& fieldText);

    WindowFrontEnd& frontEnd_;
    char decimalSeparator_;
};

// The title under which the program shows in the taskbar and in its error
// boxes: the program file's name without its folder, cut before its first
// dot, its first character upper case and the rest lower case (vernolak.exe
// gives "Vernolak", my.tool.exe gives "My"). Takes and gives UTF-8.
std::string ApplicationTitle(const std::string& programPath);

}  // namespace vernolak
