// The code pages in which drawings store their texts (layer and block names,
// later their texts), and the names they go by: the drawing's own
// ($DWGCODEPAGE, "ANSI_932") and those a user may give.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>

namespace vernolak {

// Windows' code pages, as the programs that wrote the drawings used them,
// and UTF-8 (drawings of AutoCAD 2007 and later).
enum class CodePage : std::uint8_t {
    Windows874,   // Thai
    Windows932,   // Japanese (Shift-JIS with NEC's and IBM's extensions)
    Windows936,   // Simplified Chinese (GBK)
    Windows949,   // Korean (Unified Hangul Code)
    Windows950,   // Traditional Chinese (Big5)
    Windows1250,  // Central European
    Windows1251,  // Cyrillic
    Windows1252,  // Western European
    Windows1253,  // Greek
    Windows1254,  // Turkish
    Windows1255,  // Hebrew
    Windows1256,  // Arabic
    Windows1257,  // Baltic
    Windows1258,  // Vietnamese
    Windows1361,  // Korean (Johab)
    Utf8,
};

// The page of drawings before AutoCAD 2007 whose $DWGCODEPAGE is missing or
// names none of the pages.
inline constexpr CodePage kDefaultDrawingCodePage = CodePage::Windows1252;

// The page that a $DWGCODEPAGE value names ("ANSI_932", any letter case,
// blanks around it ignored), or none.
std::optional<CodePage> CodePageOfDrawing(std::string_view value);

// The page that a user's name for it means: the drawing's names, "UTF-8",
// and the usual others ("cp932", "shift_jis", "windows-1251", "gbk",
// "big5", "euc-kr", "johab", ...), any letter case, '-' and '_' alike.
std::optional<CodePage> CodePageNamed(std::string_view name);

// The page's name as drawings write it ("ANSI_932"), "UTF-8" for UTF-8.
const char* CodePageName(CodePage page);

// The names CodePageNamed knows, for a message that lists them.
std::string_view KnownCodePageNames();

// Whether a drawing of this $ACADVER ("AC1018") stores its texts in UTF-8
// (AutoCAD 2007, AC1021, and later) rather than in its $DWGCODEPAGE.
bool StoresTextsInUtf8(std::string_view acadVersion);

}  // namespace vernolak
