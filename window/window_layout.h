// What the one window looks like, independent of any toolkit: the frame, the
// font, every control with its place, size, text and keyboard settings, and
// the settings of the two file dialogs. Each front end builds its window from
// these tables alone, so that both show the same window.
#pragma once

#include <span>
#include <string_view>

namespace vernolak {

enum class ControlKind {
    Label,   // one line of text on the window's background
    Edit,    // single-line text field with a sunken border
    Memo,    // multi-line read-only text box, no scroll bars
    Button,  // ordinary push button
};

struct ControlLayout {
    std::string_view name;  // Edit1, Button2, ...
    ControlKind kind;
    int left, top, width, height;  // client-area pixels, never scaled
    int tabOrder;                  // position in the Tab cycle; -1 for none
    bool tabStop;                  // reached with Tab (Memo1 has a place but no stop)
    bool bold;                     // the window's font in bold
    std::string_view text;         // UTF-8; & marks a button's mnemonic
};

struct WindowFrame {
    std::string_view title;
    int left, top;                  // outer top-left corner, screen pixels
    int clientWidth, clientHeight;  // pixels, fixed
};

struct FontRequest {
    std::string_view face;  // the face the layout was made with
    // Proportional Japanese gothic faces of the same build, in order of
    // preference, for systems without the first face.
    std::span<const std::string_view> fallbackFaces;
    int height;   // negative: the em height in pixels, internal leading not counted
    int charset;  // the Shift-JIS character set of the Windows font mapper
};

struct FileDialogSettings {
    std::string_view name;               // OpenDialog1, SaveDialog1
    std::string_view filterDescription;  // shown in the file-type list
    std::string_view filterPattern;      // the files it lists
    std::string_view defaultExtension;   // appended to a typed name without one
    bool forSaving;                      // else for opening an existing file
};

// A point and an area on the screen, in pixels.
struct ScreenPoint {
    int x, y;
};
struct ScreenArea {
    int left, top, width, height;
};

// The top-left corner that centres a window of the given outer size on a
// screen area (the message boxes).
ScreenPoint CentredPlacement(const ScreenArea& screen, int width, int height);

// The top-left corner of a file dialog of the given outer size on the monitor
// that shows the main window: centred horizontally, its top edge one third of
// the free height below the monitor's top; fractions are dropped.
ScreenPoint FileDialogPlacement(const ScreenArea& monitor, int width, int height);

const WindowFrame& MainWindowFrame();
const FontRequest& MainWindowFont();

// Every control, in the order of declaration of the window class.
std::span<const ControlLayout> MainWindowControls();

// The control of the given name; the name must be one of the table's.
const ControlLayout& MainWindowControl(std::string_view name);

const FileDialogSettings& OpenDialogSettings();
const FileDialogSettings& SaveDialogSettings();

}  // namespace vernolak
