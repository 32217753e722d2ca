// Lines too long to hold: what the reader keeps of them (their length, their
// parses and their keywords) gives exactly what the whole-line code gives for
// the same bytes, however the bytes are cut, and a run over such lines writes
// the bytes it would write with the lines held whole.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/numbers/bit_cast.h"
#include "engine/numbers/extended.h"
#include "engine/numbers/number_text.h"
#include "engine/reading/group_pairs.h"
#include "engine/reading/input_lines.h"
#include "engine/reading/line_scans.h"
#include "tests/engine/test_files.h"

namespace vernolak {
namespace {

using namespace std::string_literals;
using testing::Crlf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

constexpr std::size_t kBlock = DxfInput::kReadSize;
constexpr std::size_t kLong = DxfLine::kLongLineBytes;

// Feeds text to the scans in pieces cut at the given offsets (ascending).
LineScans ScanInPieces(const std::string& text, const std::vector<std::size_t>& cuts) {
    LineScans scans;
    std::size_t from = 0;
    for (std::size_t cut : cuts) {
        scans.Feed(text.data() + from, cut - from);
        from = cut;
    }
    scans.Feed(text.data() + from, text.size() - from);
    return scans;
}

// The scans must give what the whole-line parses and tests give.
void ExpectScansAgree(const std::string& text, const LineScans& scans) {
    ASSERT_EQ(scans.length(), text.size());
    const ParsedInteger wholeInteger = ParseInteger(std::string_view(text));
    const ParsedInteger scannedInteger = scans.Integer();
    EXPECT_EQ(scannedInteger.value, wholeInteger.value);
    EXPECT_EQ(scannedInteger.succeeded, wholeInteger.succeeded);
    const ParsedCoordinate wholeCoordinate = ParseCoordinate(std::string_view(text));
    const ParsedCoordinate scannedCoordinate = scans.Coordinate();
    EXPECT_EQ(scannedCoordinate.outcome, wholeCoordinate.outcome);
    if (wholeCoordinate.outcome == CoordinateOutcome::Value) {
        EXPECT_EQ(vernolak::BitCast<std::uint64_t>(scannedCoordinate.value),
                  vernolak::BitCast<std::uint64_t>(wholeCoordinate.value));
    }
    for (std::string_view keyword : kScannedKeywords) {
        EXPECT_EQ(scans.keywords().Has(keyword), ValueHasKeyword(std::string_view(text), keyword))
            << keyword;
    }
}

// Random texts built from the bytes and pieces that steer the parses: digits,
// signs, points, exponents, hexadecimal prefixes, blanks, NUL, Shift-JIS lead
// bytes, and the keywords in both cases, whole or cut.
std::string RandomText(std::mt19937& random) {
    static const std::vector<std::string> pieces = {
        "0",      "1",        "7",        "9",        "00000",    "12345678901234567890",
        ".",      "e",        "E",        "+",        "-",        " ",
        "   ",    "x",        "X",        "$",        "A",        "f",
        "\0"s,    "\t",       ",",        "\x83",     "\x9F",     "\xE0",
        "\xFC",   "\x80",     "\xA0",     "ENTITIES", "entities", "EOF",
        "eof",    "POLYLINE", "Polyline", "VERTEX",   "vertex",   "SEQEND",
        "seqend", "POLY",     "LINE",     "SEQ",      "END",      "VERT",
        "EO",     "ENTI"};
    std::string text;
    const std::size_t count = random() % 12;
    for (std::size_t i = 0; i < count; ++i) text += pieces[random() % pieces.size()];
    return text;
}

TEST(LongLines, ScansAgreeWithTheWholeLineCodeHoweverTheBytesAreCut) {
    const ExtendedArithmeticScope arithmetic;
    std::mt19937 random(8);
    for (int round = 0; round < 40000; ++round) {
        std::string text = RandomText(random);
        // Some texts get a long run of one byte in front or inside, so that
        // they are long lines and their parse state crosses many pieces.
        if (round % 50 == 0) {
            const char fill = " 0a9\x83"[random() % 5];
            text.insert(random() % (text.size() + 1), std::string(1000 + random() % 6000, fill));
        }
        std::vector<std::size_t> cuts;
        const std::size_t pieces = random() % 6;
        for (std::size_t i = 0; i < pieces; ++i) cuts.push_back(random() % (text.size() + 1));
        std::sort(cuts.begin(), cuts.end());
        SCOPED_TRACE("round " + std::to_string(round));
        ExpectScansAgree(text, ScanInPieces(text, cuts));
        // Byte by byte, the finest cut of all.
        std::vector<std::size_t> everyByte;
        for (std::size_t i = 1; i < text.size() && text.size() < 200; ++i) everyByte.push_back(i);
        ExpectScansAgree(text, ScanInPieces(text, everyByte));
        if (::testing::Test::HasFailure()) return;
    }
}

TEST(LongLines, EveryKeywordCutAtEveryByteWithTheDoubleByteRule) {
    for (std::string_view keyword : kScannedKeywords) {
        for (const std::string& before : {""s, "a"s, "\x83"s, "\x83\x83"s,
                                          "\x83"
                                          "a\x83"s}) {
            for (const std::string& after : {""s, "z"s, "\0"s}) {
                const std::string text = "xx" + before + std::string(keyword) + after;
                for (std::size_t cut = 0; cut <= text.size(); ++cut) {
                    SCOPED_TRACE(text + " cut at " + std::to_string(cut));
                    ExpectScansAgree(text, ScanInPieces(text, {cut}));
                }
            }
        }
    }
    // A NUL byte ends the search also where it is the second byte of a
    // double-byte character.
    EXPECT_FALSE(ValueHasKeyword("\x83\0POLYLINE"s, "POLYLINE"));
    EXPECT_FALSE(ScanInPieces("\x83\0POLYLINE"s, {1}).keywords().Has("POLYLINE"));
}

// Reads every line of a file as the run reads them.
struct ReadLine {
    bool isLong;
    std::uint64_t size;
    std::string bytes;  // lines that are not long
};

std::vector<ReadLine> ReadAllLines(const std::string& path) {
    DxfInput input = OpenDxfInput(path);
    std::vector<ReadLine> lines;
    DxfLine line;
    while (!AtEndOfInput(input)) {
        ReadInputLine(input, line);
        lines.push_back({line.IsLong(), line.size(), std::string(line.view())});
    }
    return lines;
}

TEST(LongLines, LinesAcrossReadBlocksAreHeldUpToTheLimitAndScannedBeyondIt) {
    // A line held whole across a block border, with its CR LF cut by the
    // border; then a line of exactly the limit, one just over it, and one of
    // three blocks.
    const std::string acrossBorder(1000, 'y');
    const std::size_t firstStart = kBlock - acrossBorder.size() - 1;
    std::string bytes(firstStart - 2, 'a');
    bytes += "\r\n" + acrossBorder + "\r\n";
    bytes += std::string(kLong, 'b') + "\r\n";
    bytes += std::string(kLong + 1, 'c') + "\r\n";
    bytes += std::string(3 * kBlock + 5, 'd') + "\r\n";
    bytes += "end";
    TempFolder folder;
    WriteBytes(folder / "in.dxf", bytes);
    const std::vector<ReadLine> lines = ReadAllLines(folder / "in.dxf");
    ASSERT_EQ(lines.size(), 6u);
    EXPECT_TRUE(lines[0].isLong);
    EXPECT_EQ(lines[0].size, firstStart - 2);
    EXPECT_FALSE(lines[1].isLong);
    EXPECT_EQ(lines[1].bytes, acrossBorder);
    EXPECT_FALSE(lines[2].isLong);
    EXPECT_EQ(lines[2].bytes, std::string(kLong, 'b'));
    EXPECT_TRUE(lines[3].isLong);
    EXPECT_EQ(lines[3].size, kLong + 1);
    EXPECT_TRUE(lines[4].isLong);
    EXPECT_EQ(lines[4].size, 3 * kBlock + 5);
    EXPECT_FALSE(lines[5].isLong);
    EXPECT_EQ(lines[5].bytes, "end");
}

// A short value that the run treats as it treats the long one: the keyword
// itself when the long value holds it, otherwise a word without keywords.
std::string ShortEquivalent(const std::string& value, std::string_view keyword) {
    return ValueHasKeyword(std::string_view(value), keyword) ? std::string(keyword) : "NONE";
}

// A drawing in which keyword, as the value at valueAt, decides what is
// written. Returns its bytes; value is put at offset valueAt by padding the
// group-999 comment before it.
std::string DrawingWithKeywordValue(std::string_view keyword, const std::string& value,
                                    std::size_t valueAt) {
    std::string head;
    std::string tail;
    if (keyword == "ENTITIES") {
        head = "0\r\nSECTION\r\n2\r\n";
        tail = "\r\n0\r\nVERTEX\r\n10\r\n1\r\n0\r\nEOF\r\n";
    } else if (keyword == "EOF") {
        head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\n";
        tail = "\r\n0\r\nVERTEX\r\n10\r\n1\r\n";
    } else if (keyword == "LWPOLYLINE") {  // converted in the lightweight mode
        head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\n";
        tail = "\r\n70\r\n1\r\n10\r\n2\r\n20\r\n3\r\n0\r\nEOF\r\n";
    } else if (keyword == "POLYLINE") {
        head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\n";
        tail = "\r\n70\r\n1\r\n0\r\nVERTEX\r\n10\r\n2\r\n0\r\nSEQEND\r\n0\r\nEOF\r\n";
    } else {  // VERTEX and SEQEND
        head = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\n";
        tail = "\r\n10\r\n3\r\n20\r\n4\r\n0\r\nEOF\r\n";
    }
    // "999\r\n" + padding + "\r\n" goes before the head; the value follows it.
    const std::size_t fixed = 5 + 2 + head.size();
    const std::string padding(valueAt > fixed ? valueAt - fixed : 0, '.');
    return "999\r\n" + padding + "\r\n" + head + value + tail;
}

TEST(LongLines, EveryKeywordAcrossAReadBlockBorderConvertsAsTheWholeLineWould) {
    TempFolder folder;
    int longValues = 0;
    for (std::string_view keyword : kScannedKeywords) {
        for (std::size_t split = 0; split <= keyword.size(); ++split) {
            // The double-byte rule across the border: a lead byte just before
            // the keyword makes its first byte a second byte; two do not.
            for (const std::string& before : {""s, "\x83"s, "\x83\x83"s}) {
                // The value starts early, so the border meets it as a long
                // line, or 1000 bytes before the border, so the border is
                // where its held bytes give way to the scans.
                for (const std::size_t valueAt : {std::size_t{64}, kBlock - 1000}) {
                    const std::size_t keywordAt = kBlock - split;
                    std::string value(keywordAt - before.size() - valueAt, 'a');
                    value += before + std::string(keyword) + std::string(kLong, 'a');
                    const std::string drawing = DrawingWithKeywordValue(keyword, value, valueAt);
                    ASSERT_EQ(drawing.compare(keywordAt, keyword.size(), keyword), 0);
                    const std::string reference =
                        DrawingWithKeywordValue(keyword, ShortEquivalent(value, keyword), 0);
                    WriteBytes(folder / "long.dxf", drawing);
                    WriteBytes(folder / "short.dxf", reference);
                    SCOPED_TRACE(std::string(keyword) + " split " + std::to_string(split) +
                                 " lead bytes " + std::to_string(before.size()) + " value at " +
                                 std::to_string(valueAt));
                    // The converter's lightweight mode is what looks for LWPOLYLINE.
                    ConversionOptions options;
                    options.lightweightPolylines = keyword == "LWPOLYLINE";
                    ASSERT_TRUE(ConvertDxfToCsv(folder / "long.dxf", folder / "long", options));
                    ASSERT_TRUE(ConvertDxfToCsv(folder / "short.dxf", folder / "short", options));
                    EXPECT_EQ(ReadBytes(folder / "long.csv"), ReadBytes(folder / "short.csv"));
                    ++longValues;
                }
            }
        }
    }
    EXPECT_EQ(longValues, 2 * 3 * (8 + 1 + 3 + 1 + 8 + 1 + 6 + 1 + 6 + 1 + 10 + 1));
}

TEST(LongLines, LongCodeLinesFlagsAndCoordinatesConvertAsTheWholeLineWould) {
    const ExtendedArithmeticScope arithmetic;
    const std::string blanks(kLong, ' ');
    const std::string zeros(kLong + 7, '0');
    // (code line, value line) of the vertex's group, with the value that
    // the whole-line parse gives.
    const struct {
        std::string code;
        std::string value;
    } groups[] = {
        {blanks + "10", "1.5"},                                    // a long group code
        {"10", zeros + "2.25"},                                    // long integer digits
        {"10", "-0." + zeros + "5e" + std::to_string(kLong + 7)},  // long fraction
        {"10", blanks + "+7"},                                     // long leading blanks
        {"10", zeros + "1 "},                                      // a long failure: zero
        {"10", "1" + zeros},                          // beyond 10^308: overflow, X stays
        {"10", "3\0"s + zeros},                       // the text ends at the NUL
        {"10" + blanks, "4"},                         // trailing blanks end the code at 10
        {"0x" + std::string(kLong, '0') + "A", "5"},  // hexadecimal 10
    };
    TempFolder folder;
    for (const auto& g : groups) {
        SCOPED_TRACE(g.code.substr(0, 12) + " / " + g.value.substr(0, 12));
        const std::string drawing = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nVERTEX\r\n10\r\n9\r\n" +
                                    g.code + "\r\n" + g.value + "\r\n0\r\nEOF\r\n";
        WriteBytes(folder / "in.dxf", drawing);
        ASSERT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "out"));
        // What the whole-line parses make of the same group.
        double X = 9;
        if (ParseGroupCode(std::string_view(g.code)) == 10) {
            const ParsedCoordinate parsed = ParseCoordinate(std::string_view(g.value));
            if (parsed.outcome == CoordinateOutcome::Value) X = parsed.value;
            if (parsed.outcome == CoordinateOutcome::ParseFailure) X = 0;
        }
        char text[kMaxCoordinateText];
        const std::string expected = "\"X\",\"Y\",\"Z\"\r\n" +
                                     std::string(text, FormatCoordinate(X, '.', text)) + ",0,0\r\n";
        EXPECT_EQ(ReadBytes(folder / "out.csv"), expected);
    }
    // A long group 70 value closes the polyline only when it parses to an odd number.
    for (const auto& [flags, closed] : {std::pair{zeros + "1", true}, std::pair{zeros + "2", false},
                                        std::pair{blanks + "1 ", false}}) {
        const std::string drawing = "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nPOLYLINE\r\n70\r\n" +
                                    flags +
                                    "\r\n0\r\nVERTEX\r\n10\r\n1\r\n0\r\nSEQEND\r\n0\r\nEOF\r\n";
        WriteBytes(folder / "in.dxf", drawing);
        ASSERT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "out"));
        EXPECT_EQ(ReadBytes(folder / "out.csv"),
                  Crlf(closed ? "\"X\",\"Y\",\"Z\"\n1,0,0\n1,0,0\n\"\",\"\",\"\"\n"
                              : "\"X\",\"Y\",\"Z\"\n1,0,0\n\"\",\"\",\"\"\n"));
    }
}

}  // namespace
}  // namespace vernolak
