#include "engine/text/plain_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vernolak {
namespace {

struct PlainCase {
    std::string text;
    std::string plain;
};

TEST(PlainText, OneLineTexts) {
    const PlainCase cases[] = {
        {"12.50", "12.50"},
        {"", ""},
        {"%%c50 45%%d %%p0.1", "\u00d850 45\u00b0 \u00b10.1"},
        {"%%C%%D%%P", "\u00d8\u00b0\u00b1"},
        // Strokes are no characters; other %% codes stay.
        {"%%uNorth%%u %%Oa%%k", "North a"},
        {"100%% %%%d %%x", "100%% %\u00b0 %%x"},
        // Caret codes: ^I a tab, "^ " the caret; line ends and carets at
        // the end go.
        {"a^Ib^ c^J^M", "a\tb^c"},
        {"x^^^", "x\x1e"},
        {"a\nb^", "ab"},
        // Backslashes and braces are characters of a one-line text.
        {"\\P{x}", "\\P{x}"},
        {"道路 \"A\"", "道路 \"A\""},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PlainTextOfText(c.text), c.plain);
    }
}

TEST(PlainText, MultilineTextsOnOneLine) {
    const PlainCase cases[] = {
        {"Spot\\P12.3", "Spot 12.3"},
        {"a\\Nb\\~c", "a b c"},
        {"line\nbreak\r\n", "line break "},
        {"\\\\ \\{x\\}", "\\ {x}"},
        {"{\\fArial|b1|i0|c0|p34;Bold} {\\C1;red}", "Bold red"},
        {"\\A1;\\H2.5x;\\W0.8;\\Q15;\\T1.1;\\pxqc;x", "x"},
        {"\\Lunder\\l \\Oover\\o \\Kout\\k", "under over out"},
        {"1\\S1/2; 3\\S1#4; \\SA^ B;", "11/2 31#4 A^B"},
        {"%%d%%C%%p %%u %%", "\u00b0\u00d8\u00b1 %%u "},
        // A code without its ';' stays as written, and so does everything
        // after it.
        {"\\C1red", "\\C1red"},
        {"a\\Sx/y", "a\\Sx/y"},
        {"end\\", "end"},
        {"\\;x", "x"},
        // Caret codes as characters: a line break is a blank, a carriage
        // return or NUL goes.
        {"a^Jb^Mc^@d^Ie", "a bcd\te"},
        {"道\\P路", "道 路"},
        {"\"quoted\"", "\"quoted\""},
    };
    for (const PlainCase& c : cases) {
        SCOPED_TRACE(c.text);
        EXPECT_EQ(PlainTextOfMText(c.text), c.plain);
    }
}

}  // namespace
}  // namespace vernolak
