/*
 * Checks how drawing text bytes become UTF-8 under each supported code page, how the \U+ and \M+
 * escapes are read, and how code pages are found by name. Each decoding case runs
 * DecodeDrawingText with a fresh DecodeStats, so the expected undecodable count belongs to that
 * case alone; every byte or escape that does not decode adds one U+FFFD and one to that count. The
 * name cases try both lookups on the same text: CodePageOfDrawing takes only the ANSI_ forms that
 * a drawing's header holds, while CodePageNamed also takes the aliases a user might type.
 * StoresTextsInUtf8 is checked on version strings, including malformed ones.
 */
#include "engine/text/drawing_text.h"

#include <gtest/gtest.h>

#include <string>

namespace vernolak {
namespace {

// One decoding case; undecodable is the count that DecodeStats must hold after the bytes are
// decoded, and it equals the number of U+FFFD in utf8.
struct DecodeCase {
    CodePage page;
    std::string bytes;
    std::string utf8;
    std::uint64_t undecodable;
};

// The cases run in groups: plain text of each page, then escapes, which are read in every page,
// then inputs that must yield U+FFFD.
TEST(DrawingText, DecodesEachPageAndItsEscapes) {
    const DecodeCase cases[] = {
        // Windows' 932, not JIS: the wave dash and NEC's circled digits, and
        // the bytes Windows maps on its own.
        {CodePage::Windows932, "\x8c\x9a\x95\xa8", "建物", 0},
        {CodePage::Windows932, "\x81\x60", "\uff5e", 0},
        {CodePage::Windows932, "\x87\x40", "①", 0},
        {CodePage::Windows932, "\x80\xa0\xfd\xff", "\u0080\uf8f0\uf8f1\uf8f3", 0},
        {CodePage::Windows932, "\xb1\xdd", "ｱﾝ", 0},
        // 0x5C as a second byte is no backslash of an escape.
        {CodePage::Windows932, "\x95\x5cU+0041", "表U+0041", 0},
        {CodePage::Windows936, "\x80\xb5\xc0", "€道", 0},
        {CodePage::Windows949, "\xb5\xb5\xb7\xce", "도로", 0},
        {CodePage::Windows950, "\xb9\x44\xb8\xf4", "道路", 0},
        {CodePage::Windows1361, "\x95\xa1", "도", 0},
        {CodePage::Windows1251, "\xd1\xeb\xee\xe9", "Слой", 0},
        {CodePage::Windows1252, "Caf\xe9 \x80", "Café €", 0},
        {CodePage::Windows874, "\xa1", "ก", 0},
        {CodePage::Windows1258, "\xd2", "\u0309", 0},
        {CodePage::Utf8, "道路 ü", "道路 ü", 0},
        // Escapes, in every page.
        {CodePage::Windows1252, "\\U+5EFA\\u+7269\\U+7269", "建\\u+7269物", 0},
        {CodePage::Windows1252, "\\U+00e9\\U+00E9", "éé", 0},
        {CodePage::Utf8, "\\U+D83D\\U+DE00", "\U0001F600", 0},
        {CodePage::Windows932, "\\M+18C9A\\M+2B944\\M+3B5B5\\M+495A1\\M+5B5C0", "建道도도道", 0},
        {CodePage::Windows1252, "\\M+6B5C0\\U+12G4\\U+12", "\\M+6B5C0\\U+12G4\\U+12", 0},
        // What does not decode: one U+FFFD each, counted.
        {CodePage::Windows932, "A\x81", "A\ufffd", 1},
        {CodePage::Windows932, "\x81 B", "\ufffd B", 1},
        {CodePage::Windows932, "\x85\x40", "\ufffd@", 1},
        {CodePage::Windows1252, "\x81\x8d", "\ufffd\ufffd", 2},
        {CodePage::Windows936, "\xff", "\ufffd", 1},
        {CodePage::Utf8, "\xe3\x81x\xff\xc0\xaf\xed\xa0\x80",
         "\ufffdx\ufffd\ufffd\ufffd\ufffd\ufffd\ufffd", 7},
        {CodePage::Utf8, "\xf0\x9f\x98", "\ufffd", 1},
        {CodePage::Windows1252, "\\U+DC00\\U+0000\\M+1FFFF", "\ufffd\ufffd\ufffd", 3},
    };
    // A DecodeStats made inside the loop starts each case from zero, so a count left over from an
    // earlier case cannot pass or fail a later one.
    for (const DecodeCase& c : cases) {
        DecodeStats stats;
        // The failure message names the page and prints the raw bytes, since the UTF-8 alone would
        // not show which input failed.
        EXPECT_EQ(DecodeDrawingText(c.bytes, c.page, stats), c.utf8)
            << CodePageName(c.page) << " " << c.bytes;
        EXPECT_EQ(stats.undecodable, c.undecodable) << CodePageName(c.page) << " " << c.bytes;
    }
}

// Decodes 5000 two-byte characters, 10000 bytes in all, to check that a long text is neither
// truncated nor split, and that one bad byte at the very end costs exactly one U+FFFD.
TEST(DrawingText, LongTextsDecodeWhole) {
    std::string bytes;
    std::string expected;
    for (int i = 0; i < 5000; ++i) {
        bytes += "\x8c\x9a";
        expected += "建";
    }
    // Like the case "A\x81" above, a lone 0x81 with nothing after it decodes to one U+FFFD and one
    // undecodable count.
    bytes += '\x81';  // cut off at the end of the line
    expected += "\ufffd";
    DecodeStats stats;
    EXPECT_EQ(DecodeDrawingText(bytes, CodePage::Windows932, stats), expected);
    EXPECT_EQ(stats.undecodable, 1u);
}

// Each name is checked against both lookups. The cases show that surrounding blanks and letter
// case do not matter, and that a name carrying an embedded NUL is refused.
TEST(CodePages, Names) {
    struct NameCase {
        std::string_view name;
        std::optional<CodePage> drawing;  // as $DWGCODEPAGE
        std::optional<CodePage> named;    // as a user's name
    };
    const NameCase cases[] = {
        {"ANSI_932", CodePage::Windows932, CodePage::Windows932},
        {" ansi_1251 ", CodePage::Windows1251, CodePage::Windows1251},
        {"Ansi_1361", CodePage::Windows1361, CodePage::Windows1361},
        {"ANSI_1259", std::nullopt, std::nullopt},
        {"DOS932", std::nullopt, std::nullopt},
        {"UTF-8", std::nullopt, CodePage::Utf8},
        {"utf8", std::nullopt, CodePage::Utf8},
        {"cp932", std::nullopt, CodePage::Windows932},
        {"Shift_JIS", std::nullopt, CodePage::Windows932},
        {"windows-1251", std::nullopt, CodePage::Windows1251},
        {"GBK", std::nullopt, CodePage::Windows936},
        {"big5", std::nullopt, CodePage::Windows950},
        {"EUC-KR", std::nullopt, CodePage::Windows949},
        {"uhc", std::nullopt, CodePage::Windows949},
        {"johab", std::nullopt, CodePage::Windows1361},
        {"cp", std::nullopt, std::nullopt},
        {"cp437", std::nullopt, std::nullopt},
        {"", std::nullopt, std::nullopt},
        {std::string_view("ANSI_932\0", 9), std::nullopt, std::nullopt},
    };
    for (const NameCase& c : cases) {
        EXPECT_EQ(CodePageOfDrawing(c.name), c.drawing) << c.name;
        EXPECT_EQ(CodePageNamed(c.name), c.named) << c.name;
    }
    // A name of 5000 bytes must simply fail to match, with no error raised.
    const std::string longName(5000, 'a');
    EXPECT_EQ(CodePageNamed(longName), std::nullopt);
    // The cases cover AC1009 and AC1018, which are not UTF-8, and AC1021 and AC1032, which are. An
    // empty, short or non-numeric version counts as not UTF-8.
    for (const auto& [version, utf8] : {std::pair{"AC1009", false},
                                        {"AC1018", false},
                                        {"AC1021", true},
                                        {"AC1032", true},
                                        {"", false},
                                        {"AC10", false},
                                        {"ACxxxx", false}}) {
        EXPECT_EQ(StoresTextsInUtf8(version), utf8) << version;
    }
}

}  // namespace
}  // namespace vernolak
