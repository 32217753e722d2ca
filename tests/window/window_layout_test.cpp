// The window's layout tables as the user sees them: the frame, the font and
// every control with its place, size, Tab order and text. Each front end
// builds its window from these tables and tests only that it did.
#include "window/window_layout.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace vernolak {
namespace {

// The frame's left and top place the outer corner, frame included, while the width and height are
// of the client area only. The negative font height becomes a pixel size in the Qt front end, so
// -17 asks for a 17-pixel em.
TEST(WindowLayout, FrameAndFont) {
    const WindowFrame& frame = MainWindowFrame();
    EXPECT_EQ(frame.title, "VERNOLAK");
    EXPECT_EQ(frame.left, 192);
    EXPECT_EQ(frame.top, 118);
    EXPECT_EQ(frame.clientWidth, 626);
    EXPECT_EQ(frame.clientHeight, 358);

    const FontRequest& font = MainWindowFont();
    EXPECT_EQ(font.face, "ＭＳ Ｐゴシック");
    EXPECT_EQ(font.height, -17);
    EXPECT_EQ(font.charset, 128);
    // The face under its English name comes first among the fallbacks, then
    // the face that Debian ships.
    ASSERT_GE(font.fallbackFaces.size(), 2u);
    EXPECT_EQ(font.fallbackFaces[0], "MS PGothic");
    EXPECT_EQ(font.fallbackFaces[1], "IPAPGothic");
}

// The table lists controls in declaration order, not Tab order. The labels have -1 and no stop,
// and the notes hold number 5 without a stop. Tab therefore runs from Button3 (4) straight to
// Button4 (6).
TEST(WindowLayout, ControlsInOrderOfDeclaration) {
    struct Expected {
        std::string_view name;
        ControlKind kind;
        int left, top, width, height, tabOrder;
        bool tabStop, bold;
        std::string_view text;
    };
    using K = ControlKind;
    const Expected expected[] = {
        {"Edit1", K::Edit, 40, 40, 401, 25, 0, true, false, ""},
        {"Label1", K::Label, 8, 8, 611, 17, -1, false, false,
         "このツールは、ＤＸＦファイル内のポリライン頂点データの座標をＣＳＶファイルにします。"},
        {"Memo1", K::Memo, 40, 176, 545, 137, 5, false, false,
         "ライトウェポンポリライン、スプライン、複合（ブロック）図形、等には対応して\n"
         "いません。\n"
         "必要な複合（ブロック）図形は分解して、R12又はR13形式ＤＸＦとして出力し\n"
         "たものを利用して下さい。ポリラインを分解してしまわないように注意して下さ\n"
         "い。閉じたポリラインの場合には、最後に第１点を入れるようにしています。\n"
         "ポリラインが複数ある場合には、間に１行の空行を入れるようにしています。"},
        {"Button1", K::Button, 496, 40, 89, 25, 1, true, false, "参照"},
        {"Button2", K::Button, 256, 72, 113, 41, 2, true, false, "変換↓"},
        {"Edit2", K::Edit, 40, 120, 401, 25, 3, true, false, ""},
        {"Button3", K::Button, 496, 120, 89, 25, 4, true, false, "参照"},
        {"Button4", K::Button, 256, 320, 113, 33, 6, true, false, "終了(&X)"},
        {"Label2", K::Label, 448, 48, 38, 17, -1, false, true, ".DXF"},
        {"Label3", K::Label, 448, 128, 40, 17, -1, false, true, ".CSV"},
    };
    const auto controls = MainWindowControls();
    ASSERT_EQ(controls.size(), std::size(expected));
    for (std::size_t i = 0; i < controls.size(); ++i) {
        const ControlLayout& c = controls[i];
        const Expected& e = expected[i];
        SCOPED_TRACE(std::string(e.name));
        EXPECT_EQ(c.name, e.name);
        EXPECT_EQ(c.kind, e.kind);
        // Comparing the four numbers as one vector shows the whole rectangle in a failure message.
        EXPECT_EQ((std::vector{c.left, c.top, c.width, c.height}),
                  (std::vector{e.left, e.top, e.width, e.height}));
        EXPECT_EQ(c.tabOrder, e.tabOrder);
        EXPECT_EQ(c.tabStop, e.tabStop);
        EXPECT_EQ(c.bold, e.bold);
        EXPECT_EQ(c.text, e.text);
        // The lookup by name must return the very entry that the list holds, so MainWindowControls
        // has to give the table itself rather than a copy.
        EXPECT_EQ(&MainWindowControl(e.name), &c);
    }
    // A name the table lacks throws instead of returning some control.
    EXPECT_THROW(MainWindowControl("Edit3"), std::out_of_range);
}

// The expected points fit x = left + (screen width - width) / 2 in integer division. A centred box
// gets half the spare height above it and a dialog one third. For example, 768 - 300 = 468 gives y
// 234 and 156, and on the second monitor 1920 + 680 / 2 = 2260.
TEST(WindowLayout, PlacementOfBoxesAndDialogs) {
    struct Case {
        ScreenArea screen;
        int width, height;
        ScreenPoint centred, dialog;
    } cases[] = {
        {{0, 0, 1024, 768}, 400, 300, {312, 234}, {312, 156}},
        {{0, 0, 1025, 769}, 400, 300, {312, 234}, {312, 156}},        // fractions dropped
        {{1920, 0, 1280, 1024}, 600, 400, {2260, 312}, {2260, 208}},  // a second monitor
    };
    for (const Case& c : cases) {
        const ScreenPoint centred = CentredPlacement(c.screen, c.width, c.height);
        const ScreenPoint dialog = FileDialogPlacement(c.screen, c.width, c.height);
        EXPECT_EQ(centred.x, c.centred.x);
        EXPECT_EQ(centred.y, c.centred.y);
        EXPECT_EQ(dialog.x, c.dialog.x);
        EXPECT_EQ(dialog.y, c.dialog.y);
    }
}

}  // namespace
}  // namespace vernolak
