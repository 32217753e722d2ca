/*
 * Keeps the one window's look as constant tables and hands them out through accessors, so every
 * front end reads the same values. The controls, the notes text and the fallback font faces live
 * in static storage, which keeps the string views and spans that the accessors return valid for
 * the whole run. MainWindowControl finds a control in the table by name. The two placement
 * functions work out where message boxes and file dialogs go on a given screen area.
 */
#include "window/window_layout.h"

#include <algorithm>
#include <array>
#include <stdexcept>
#include <string>

namespace vernolak {
namespace {

// The notes under the convert button: six lines, broken where the box's width
// broke them when the text was laid out, so that the breaks fall inside words.
constexpr std::string_view kNotes =
    "ライトウェポンポリライン、スプライン、複合（ブロック）図形、等には対応して\n"
    "いません。\n"
    "必要な複合（ブロック）図形は分解して、R12又はR13形式ＤＸＦとして出力し\n"
    "たものを利用して下さい。ポリラインを分解してしまわないように注意して下さ\n"
    "い。閉じたポリラインの場合には、最後に第１点を入れるようにしています。\n"
    "ポリラインが複数ある場合には、間に１行の空行を入れるようにしています。";

// Tab order runs Edit1, Button1, Button2, Edit2, Button3, Memo1, Button4 (0 to 6); the labels take
// -1, and Memo1 holds place 5 but has no tab stop.
constexpr std::array<ControlLayout, 10> kControls{{
    {"Edit1", ControlKind::Edit, 40, 40, 401, 25, 0, true, false, ""},
    {"Label1", ControlKind::Label, 8, 8, 611, 17, -1, false, false,
     "このツールは、ＤＸＦファイル内のポリライン頂点データの座標をＣＳＶファイルにします。"},
    {"Memo1", ControlKind::Memo, 40, 176, 545, 137, 5, false, false, kNotes},
    {"Button1", ControlKind::Button, 496, 40, 89, 25, 1, true, false, "参照"},
    {"Button2", ControlKind::Button, 256, 72, 113, 41, 2, true, false, "変換↓"},
    {"Edit2", ControlKind::Edit, 40, 120, 401, 25, 3, true, false, ""},
    {"Button3", ControlKind::Button, 496, 120, 89, 25, 4, true, false, "参照"},
    {"Button4", ControlKind::Button, 256, 320, 113, 33, 6, true, false, "終了(&X)"},
    {"Label2", ControlKind::Label, 448, 48, 38, 17, -1, false, true, ".DXF"},
    {"Label3", ControlKind::Label, 448, 128, 40, 17, -1, false, true, ".CSV"},
}};

// The span in MainWindowFont() points at this array, so it must outlive every FontRequest.
constexpr std::array<std::string_view, 4> kFallbackFaces{"MS PGothic", "IPAPGothic",
                                                         "IPA Pゴシック", "Meiryo UI"};

}  // namespace

ScreenPoint CentredPlacement(const ScreenArea& screen, int width, int height) {
    // Integer division drops fractions: a 626×358 window on a 1920×1080 area at 0,0 gives (647,
    // 361); a window larger than the area gets a negative offset.
    return {screen.left + (screen.width - width) / 2, screen.top + (screen.height - height) / 2};
}

ScreenPoint FileDialogPlacement(const ScreenArea& monitor, int width, int height) {
    // Same horizontal centring; vertically (1080−358)/3 = 240 for the example above.
    return {monitor.left + (monitor.width - width) / 2,
            monitor.top + (monitor.height - height) / 3};
}

const WindowFrame& MainWindowFrame() {
    static constexpr WindowFrame frame{"VERNOLAK", 192, 118, 626, 358};
    return frame;
}

const FontRequest& MainWindowFont() {
    static const FontRequest font{"ＭＳ Ｐゴシック", kFallbackFaces, -17, 128};
    return font;
}

std::span<const ControlLayout> MainWindowControls() { return kControls; }

const ControlLayout& MainWindowControl(std::string_view name) {
    const auto found = std::find_if(kControls.begin(), kControls.end(),
                                    [name](const ControlLayout& c) { return c.name == name; });
    // A linear search over ten entries; an unknown name throws rather than returning a default.
    if (found == kControls.end()) throw std::out_of_range("no control " + std::string(name));
    return *found;
}

const FileDialogSettings& OpenDialogSettings() {
    static constexpr FileDialogSettings settings{"OpenDialog1", "DXF Files(*.dxf)", "*.dxf", "dxf",
                                                 false};
    return settings;
}

const FileDialogSettings& SaveDialogSettings() {
    static constexpr FileDialogSettings settings{"SaveDialog1", "CSV Files(*.csv)", "*.csv", "csv",
                                                 true};
    return settings;
}

}  // namespace vernolak
