// The rules behind the drawing's words in the CSV: layer patterns and
// column lists; and names no reading should choke on.
#include "engine/row_words.h"

#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>
#include <string>

#include "engine/conversion_run.h"
#include "engine/output/entity_filter.h"
#include "test_files.h"

namespace vernolak {
namespace {

TEST(LayerPatterns, MatchCharactersCaseBlindForAToZOnly) {
    const struct {
        const char* pattern;
        const char* name;
        bool matches;
    } cases[] = {
        {"WALLS", "walls", true},
        {"wall?", "WALLS", true},
        {"wall?", "WALL", false},
        {"*", "", true},
        {"?", "", false},
        {"a*b*c", "aXbYbZc", true},
        {"a*b*c", "aXbYcZ", false},
        {"*.dwg", "x.dwg.dwg", true},
        {"**a**", "bab", true},
        {"等高線?", "等高線1", true},    // '?' is one character of three bytes
        {"等高線??", "等高線1", false},  // not one byte
        {"?", "\xE7\xAD", false},        // a cut-off character is two characters
        {"??", "\xE7\xAD", true},
        {"É", "é", false},  // only A to Z are case-blind
        {"Ä*", "Äpfel", true},
        {"a?c", "a\"c", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(std::string(c.pattern) + " ~ " + c.name);
        EXPECT_EQ(MatchesLayerPattern(c.pattern, c.name), c.matches);
    }
}

TEST(LayerPatterns, ThousandsOfStarsTakeBoundedTime) {
    const std::string stars(20000, '*');
    const std::string name(60000, 'a');
    const auto start = std::chrono::steady_clock::now();
    EXPECT_TRUE(MatchesLayerPattern(stars, name));
    EXPECT_FALSE(MatchesLayerPattern(stars + "b", name));
    std::string alternating;
    for (int i = 0; i < 2000; ++i) alternating += "*a";
    EXPECT_FALSE(MatchesLayerPattern(alternating + "b", std::string(3000, 'a')));
    // Generous: a backtracking match would take ages here.
    EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
}

TEST(ColumnLists, NamesOnceCaseBlindWithARowColumn) {
    const struct {
        const char* text;
        ColumnListFault fault;
        std::size_t count;
    } cases[] = {
        {"x,y,z", ColumnListFault::None, 3},
        {" Y , X ", ColumnListFault::None, 2},
        {"layer,handle,polyline", ColumnListFault::None, 3},
        {"LAYER,Entity", ColumnListFault::None, 2},
        {"x,x", ColumnListFault::Repeated, 0},
        {"x,colour", ColumnListFault::Unknown, 0},
        {"x,", ColumnListFault::Unknown, 0},
        {"", ColumnListFault::NoRowColumn, 0},
        {"layer,closed,block,space,handle", ColumnListFault::NoRowColumn, 0},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Column> columns;
        std::string offending;
        EXPECT_EQ(ParseColumnList(c.text, columns, offending), c.fault);
        EXPECT_EQ(columns.size(), c.count);
    }
    EXPECT_EQ(SplitLayerPatterns(" a , ,b*,"), (std::vector<std::string>{"a", "b*"}));
}

// Layer names of thousands of bytes are written whole in every reading; one
// longer than a line can hold becomes empty, and the run goes on.
TEST(LayerNames, LongNamesInEveryReading) {
    testing::TempFolder folder;
    const std::string longName(5000, 'L');
    const std::string tooLong(100000, 'T');
    const std::string drawing =
        "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nLWPOLYLINE\r\n8\r\n" + longName +
        "\r\n10\r\n1\r\n20\r\n2\r\n0\r\nPOLYLINE\r\n8\r\n" + tooLong +
        "\r\n0\r\nVERTEX\r\n10\r\n3\r\n20\r\n4\r\n0\r\nSEQEND\r\n" + "0\r\nENDSEC\r\n0\r\nEOF\r\n";
    testing::WriteBytes(folder / "long.dxf", drawing);
    for (const bool world : {false, true}) {
        ConversionOptions options;
        options.lightweightPolylines = true;
        options.world = world;
        options.columns = {Column::Layer, Column::X};
        options.layers = {std::string(3000, '*') + "L"};
        const ConversionReport report =
            ConvertDxfToCsvWithReport(folder / "long.dxf", folder / "long", options);
        ASSERT_TRUE(report.succeeded);
        EXPECT_EQ(testing::ReadBytes(folder / "long.csv"),
                  "\"Layer\",\"X\"\r\n\"" + longName + "\",1\r\n\"\",\"\"\r\n");
        ASSERT_EQ(report.layers.size(), 2u);
        EXPECT_EQ(report.layers[1].name, "");
        EXPECT_FALSE(report.layers[1].kept);
    }
}

// Counting the layers (the page does for every drawing) changes no byte of
// the CSV in any reading, and its counts add up to the report's rows.
TEST(LayerCounts, LeaveTheCsvAsItIs) {
    testing::TempFolder folder;
    int drawings = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VERNOLAK_CORPUS_DIR)) {
        if (entry.path().extension() != ".dxf") continue;
        ++drawings;
        for (const bool blocks : {false, true}) {
            SCOPED_TRACE(entry.path().string() + (blocks ? " --blocks" : ""));
            ConversionOptions options;
            options.lineEnds = LineEnds::Any;
            options.lightweightPolylines = true;
            options.blocks = blocks;
            const std::string drawing = testing::Utf8Text(entry.path());
            const ConversionReport plain =
                ConvertDxfToCsvWithReport(drawing, folder / "plain", options);
            options.countLayers = true;
            const ConversionReport counted =
                ConvertDxfToCsvWithReport(drawing, folder / "counted", options);
            ASSERT_EQ(plain.succeeded, counted.succeeded);
            EXPECT_EQ(testing::ReadBytes(folder / "plain.csv"),
                      testing::ReadBytes(folder / "counted.csv"));
            EXPECT_TRUE(plain.layers.empty());
            std::uint64_t rows = 0;
            for (const ConversionReport::Layer& layer : counted.layers) rows += layer.rows;
            EXPECT_EQ(rows, counted.rows);
        }
    }
    EXPECT_GE(drawings, 50);
}

}  // namespace
}  // namespace vernolak
