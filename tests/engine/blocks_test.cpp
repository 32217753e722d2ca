// Drawings as they come: block references, world coordinates, arcs and
// splines through the whole run, with the warnings, the row limit and the
// counts that the classic reading gives for what it leaves out.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <cmath>
#include <cstdio>
#include <filesystem>
#include <map>
#include <numbers>
#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/drawing_warnings.h"
#include "engine/expansion/block_names.h"
#include "engine/geometry/bulge_arcs.h"
#include "engine/geometry/nurbs_splines.h"
#include "engine/geometry/transforms.h"
#include "engine/reading/block_census.h"
#include "engine/reading/drawing_entities.h"
#include "engine/reading/input_lines.h"
#include "test_files.h"

namespace vernolak {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kHeader = "\"X\",\"Y\",\"Z\"\n";
const std::string kSeparator = "\"\",\"\",\"\"\n";

std::string Polyline(const std::string& vertices, int flags = 0, const std::string& extra = "") {
    std::string text = "0\nPOLYLINE\n66\n1\n70\n" + std::to_string(flags) + "\n" + extra;
    return text + vertices + "0\nSEQEND\n";
}
std::string Vertex(const std::string& x, const std::string& y, const std::string& z = "0",
                   const std::string& extra = "") {
    return "0\nVERTEX\n10\n" + x + "\n20\n" + y + "\n30\n" + z + "\n" + extra;
}
std::string Block(const std::string& name, const std::string& body,
                  const std::string& base = "10\n0\n20\n0\n30\n0\n") {
    return "0\nBLOCK\n2\n" + name + "\n" + base + body + "0\nENDBLK\n";
}
std::string Insert(const std::string& name, const std::string& groups = "") {
    return "0\nINSERT\n2\n" + name + "\n" + groups;
}
std::string Drawing(const std::string& blocks, const std::string& entities) {
    return Crlf("0\nSECTION\n2\nBLOCKS\n" + blocks + "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" +
                entities + "0\nENDSEC\n0\nEOF\n");
}

struct Converted {
    ConversionReport report;
    std::string csv;
    bool csvLeft = false;
};

Converted Convert(const std::string& drawing, const ConversionOptions& options) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", drawing);
    Converted converted;
    converted.report = ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "out", options);
    converted.csvLeft = std::filesystem::exists(folder / "out.csv");
    converted.csv = ReadBytes(folder / "out.csv");
    return converted;
}

ConversionOptions Blocks() {
    ConversionOptions options;
    options.blocks = true;
    return options;
}

const std::string kSquare = Polyline(Vertex("0", "0") + Vertex("1", "0") + Vertex("1", "1"), 1);
const std::string kSquareRows = "0,0,0\n1,0,0\n1,1,0\n0,0,0\n" + kSeparator;

TEST(BlockReferences, RowsOfSmallDrawings) {
    struct Case {
        const char* name;
        std::string blocks, entities, rows;
    };
    const std::vector<Case> cases = {
        {"placed by base point, insertion point and scale",
         Block("Sq", kSquare, "10\n1\n20\n1\n30\n0\n"),
         Insert("SQ", "10\n10\n20\n20\n30\n5\n41\n2\n42\n-3\n"),
         "8,23,5\n10,23,5\n10,20,5\n8,23,5\n" + kSeparator},
        {"nested references compose, the inner one first",
         Block("inner", kSquare) + Block("outer", Insert("Inner", "10\n100\n20\n0\n")),
         Insert("outer", "41\n2\n42\n2\n43\n2\n") + Insert("OUTER", "10\n-1\n"),
         "200,0,0\n202,0,0\n202,2,0\n200,0,0\n" + kSeparator +
             "99,0,0\n100,0,0\n100,1,0\n99,0,0\n" + kSeparator},
        {"MINSERT: rows outer, columns inner, spacing not scaled", Block("sq", kSquare),
         Insert("sq", "41\n2\n42\n2\n70\n2\n71\n2\n44\n10\n45\n100\n"),
         "0,0,0\n2,0,0\n2,2,0\n0,0,0\n" + kSeparator + "10,0,0\n12,0,0\n12,2,0\n10,0,0\n" +
             kSeparator + "0,100,0\n2,100,0\n2,102,0\n0,100,0\n" + kSeparator +
             "10,100,0\n12,100,0\n12,102,0\n10,100,0\n" + kSeparator},
        {"counts of 0 or below count as 1", Block("sq", kSquare),
         Insert("sq", "70\n0\n71\n-5\n44\n10\n"), kSquareRows},
        {"the reference's place in the entity order; attributes and their SEQEND write nothing",
         Block("sq", kSquare + "0\nATTDEF\n2\nTAG\n0\nTEXT\n1\nx\n"),
         Polyline(Vertex("7", "7")) + Insert("sq", "66\n1\n") + "0\nATTRIB\n2\nTAG\n0\nSEQEND\n" +
             Polyline(Vertex("8", "8")),
         "7,7,0\n" + kSeparator + kSquareRows + "8,8,0\n" + kSeparator},
        {"a block's entities are never written on their own", Block("unused", kSquare), "", ""},
        {"a polyline fitted as a spline writes its fitted vertices, not its frame",
         Block("f", Polyline(Vertex("0", "0", "0", "70\n16\n") + Vertex("1", "1", "0", "70\n8\n") +
                                 Vertex("2", "0", "0", "70\n16\n"),
                             4)),
         Insert("f") +
             Polyline(Vertex("5", "5", "0", "70\n16\n") + Vertex("6", "6", "0", "70\n8\n"), 5) +
             Polyline(Vertex("7", "7", "0", "70\n16\n")),
         "1,1,0\n" + kSeparator + "6,6,0\n6,6,0\n" + kSeparator + "7,7,0\n" + kSeparator},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted converted = Convert(Drawing(c.blocks, c.entities), Blocks());
        ASSERT_TRUE(converted.report.succeeded);
        EXPECT_EQ(converted.csv, Crlf(kHeader + c.rows));
        EXPECT_TRUE(DrawingWarnings(converted.report).empty());
    }
}

TEST(BlockReferences, MissingAndSelfContainingBlocksAreNamedAndWriteNothing) {
    const std::string blocks = Block("A", kSquare + Insert("b")) + Block("B", Insert("a")) +
                               Block("Self", Insert("self") + kSquare) +
                               Block("Fine", kSquare + Insert("nowhere"));
    const Converted converted = Convert(
        Drawing(blocks, Insert("A") + Insert("Self") + Insert("Fine") + Insert("Gone")), Blocks());
    ASSERT_TRUE(converted.report.succeeded);
    EXPECT_EQ(converted.csv, Crlf(kHeader + kSquareRows));  // only Fine's own square
    EXPECT_EQ(converted.report.missingBlocks, (std::vector<std::string>{"nowhere", "Gone"}));
    EXPECT_EQ(converted.report.selfContainingBlocks, (std::vector<std::string>{"A", "Self"}));
    EXPECT_EQ(DrawingWarnings(converted.report),
              (std::vector<DrawingWarning>{DrawingWarning::MissingBlocks,
                                           DrawingWarning::SelfContainingBlocks}));
}

// A block name and its number: appended rather than concatenated, which
// GCC 12 at -O3 warns about wrongly (-Wrestrict).
std::string Named(const char* prefix, int number) {
    std::string name = prefix;
    name += std::to_string(number);
    return name;
}

// The library's names match as the case-blind key has it: ASCII letters in
// either case alike, the second byte of a double-byte character as it is
// (0x83 0x61 and 0x83 0x41 are two characters); each kept as first written.
TEST(BlockNames, NamesOfOneKeyAreOneName) {
    const std::string alphabet = "aAbB\x83";
    std::vector<std::string> all{""};
    for (std::size_t at = 0; all[at].size() < 4; ++at) {
        for (const char c : alphabet) all.push_back(all[at] + c);
    }
    BlockNames names;
    std::map<std::string, std::pair<std::uint32_t, std::string>> firstOfKey;
    for (const std::string& name : all) {
        const std::uint32_t index = names.Add(name);
        const auto [first, added] = firstOfKey.emplace(CaseBlindKey(name), std::pair{index, name});
        SCOPED_TRACE(::testing::PrintToString(name));
        EXPECT_EQ(index, first->second.first);
        EXPECT_EQ(names[index], first->second.second);
        EXPECT_EQ(BlockNames::KeyHash(name), BlockNames::KeyHash(first->second.second));
    }
    EXPECT_EQ(names.size(), firstOfKey.size());
    for (const std::string& name : all) {
        EXPECT_EQ(names.Find(name), firstOfKey.at(CaseBlindKey(name)).first);
    }
    EXPECT_EQ(names.Find("c"), BlockNames::kNone);
}

// Past the first few, the blocks of a warning are counted, not kept: each
// name once whatever its letter case and however often it is met, in
// blocks and in ENTITIES alike.
TEST(BlockReferences, WarningsNameTheFirstBlocksAndCountTheRest) {
    std::string blocks, entities;
    for (int i = 0; i < 8; ++i) {
        blocks += Block(Named("Holder", i), kSquare + Insert(Named("gone", i)));
        entities += Insert(Named("Holder", i));
    }
    for (int i = 0; i < 14; ++i) {
        blocks += Block(Named("Self", i), Insert(Named("SELF", i)));
        entities += Insert(Named("self", i)) + Insert(Named("Self", i));
    }
    // gone0 to gone7 named in blocks, gone4 to gone15 in ENTITIES, twice
    // each and in either case: 16 distinct names.
    for (int i = 4; i < 16; ++i) entities += Insert(Named("GONE", i)) + Insert(Named("gone", i));
    const Converted converted = Convert(Drawing(blocks, entities), Blocks());
    ASSERT_TRUE(converted.report.succeeded);
    const ConversionReport& report = converted.report;
    EXPECT_EQ(report.missingBlockCount, 16u);
    std::vector<std::string> missing;
    for (int i = 0; i < 8; ++i) missing.push_back(Named("gone", i));
    missing.push_back("GONE8");
    missing.push_back("GONE9");
    EXPECT_EQ(report.missingBlocks, missing);
    EXPECT_EQ(report.selfContainingBlockCount, 14u);
    std::vector<std::string> self;
    for (int i = 0; i < 10; ++i) self.push_back(Named("Self", i));
    EXPECT_EQ(report.selfContainingBlocks, self);
    std::string rows;
    for (int i = 0; i < 8; ++i) rows += kSquareRows;
    EXPECT_EQ(converted.csv, Crlf(kHeader + rows));
}

TEST(BlockReferences, NestingBeyondTheLimitIsCutOffWithAWarning) {
    // B0 holds a square and refers to B1, B1 to B2, ...: a chain deeper
    // than the limit writes the squares of the levels within it.
    std::string blocks;
    const int depth = kMostBlockNesting + 5;
    for (int level = 0; level < depth; ++level) {
        blocks += Block(Named("B", level), kSquare + Insert(Named("B", level + 1)));
    }
    const Converted converted = Convert(Drawing(blocks, Insert("B0")), Blocks());
    ASSERT_TRUE(converted.report.succeeded);
    std::string rows;
    for (int level = 0; level < kMostBlockNesting; ++level) rows += kSquareRows;
    EXPECT_EQ(converted.csv, Crlf(kHeader + rows));
    EXPECT_EQ(converted.report.blocksNestedTooDeep,
              (std::vector<std::string>{Named("B", kMostBlockNesting)}));
    EXPECT_EQ(converted.report.missingBlocks,
              (std::vector<std::string>{}));  // B<depth> is never reached
    EXPECT_EQ(DrawingWarnings(converted.report),
              (std::vector<DrawingWarning>{DrawingWarning::NestingTooDeep}));
}

// Ten levels of ten references each: 10^10 squares. Refused from the count,
// before a row is written, and the CSV removed.
TEST(BlockReferences, AnExpansionBombIsRefusedAtOnce) {
    std::string blocks = Block("L0", kSquare);
    for (int level = 1; level <= 10; ++level) {
        std::string body;
        for (int i = 0; i < 10; ++i) body += Insert(Named("L", level - 1));
        blocks += Block(Named("L", level), body);
    }
    const std::string cells = Insert("L0", "70\n2147483647\n71\n2147483647\n");
    for (const std::string& entities : {Insert("L10"), cells}) {
        const auto start = std::chrono::steady_clock::now();
        const Converted converted = Convert(Drawing(blocks, entities), Blocks());
        EXPECT_FALSE(converted.report.succeeded);
        EXPECT_EQ(converted.report.failedStep, ConversionStep::RowLimit);
        EXPECT_FALSE(converted.csvLeft);
        // A generous bound against a run that writes before it counts.
        EXPECT_LT(std::chrono::steady_clock::now() - start, std::chrono::seconds(20));
    }
}

TEST(BlockReferences, TheLimitCountsEveryRowSeparatorsIncluded) {
    // Three references to a square: 3 x 5 rows, plus one plain polyline of 2.
    const std::string drawing =
        Drawing(Block("sq", kSquare),
                Insert("sq") + Insert("sq") + Insert("sq") + Polyline(Vertex("1", "1")));
    ConversionOptions options = Blocks();
    options.maxRows = 17;
    EXPECT_TRUE(Convert(drawing, options).report.succeeded);
    options.maxRows = 16;
    const Converted refused = Convert(drawing, options);
    EXPECT_EQ(refused.report.failedStep, ConversionStep::RowLimit);
    EXPECT_FALSE(refused.csvLeft);
}

// Without the options the classic reading writes what it always wrote and
// counts what it left out: references whose blocks (or blocks they refer
// to) hold polylines, splines and bulges.
TEST(BlockReferences, TheClassicReadingCountsWhatItLeavesOut) {
    const std::string blocks = Block("Shape", kSquare) + Block("Holder", Insert("shape")) +
                               Block("Empty", "0\nLINE\n10\n0\n");
    const std::string entities = Insert("Holder") + Insert("EMPTY") + Insert("shape") +
                                 Insert("missing") + "0\nSPLINE\n71\n3\n" +
                                 Polyline(Vertex("1", "2", "0", "42\n0.5\n") + Vertex("3", "4"));
    const Converted classic = Convert(Drawing(blocks, entities), ConversionOptions());
    ASSERT_TRUE(classic.report.succeeded);
    EXPECT_EQ(classic.csv, Crlf(kHeader + "1,2,0\n3,4,0\n" + kSeparator));
    EXPECT_EQ(classic.report.blockReferencesSkipped, 2u);
    EXPECT_EQ(classic.report.splinesSkipped, 1u);
    EXPECT_EQ(classic.report.bulges, 1u);
    EXPECT_EQ(DrawingWarnings(classic.report),
              (std::vector<DrawingWarning>{DrawingWarning::BlockReferencesLeftOut,
                                           DrawingWarning::SplinesLeftOut}));
    // The reading by entities counts the same without --blocks.
    ConversionOptions world;
    world.world = true;
    const Converted read = Convert(Drawing(blocks, entities), world);
    EXPECT_EQ(read.csv, classic.csv);
    EXPECT_EQ(read.report.blockReferencesSkipped, 2u);
    EXPECT_EQ(read.report.splinesSkipped, 1u);
    EXPECT_EQ(read.report.bulges, 1u);
}

TEST(OtherEntities, PointsAsPolylinesOfOneVertex) {
    const std::string point = "0\nPOINT\n8\nP\n10\n1\n20\n2\n30\n3\n210\n0\n220\n0\n230\n-1\n";
    const std::string drawing =
        Drawing(Block("b", point), point + Insert("b", "10\n10\n41\n-2\n70\n2\n44\n100\n"));
    ConversionOptions options;
    options.points = true;
    options.world = true;
    const Converted alone = Convert(drawing, options);
    ASSERT_TRUE(alone.report.succeeded);
    EXPECT_EQ(alone.csv, Crlf(kHeader + "1,2,3\n" + kSeparator));
    EXPECT_EQ(alone.report.points, 1u);
    options.blocks = true;
    options.columns = {Column::Entity, Column::Polyline, Column::Vertex, Column::Closed, Column::X};
    const Converted placed = Convert(drawing, options);
    ASSERT_TRUE(placed.report.succeeded);
    EXPECT_EQ(placed.csv, Crlf("\"Entity\",\"Polyline\",\"Vertex\",\"Closed\",\"X\"\n"
                               "\"POINT\",1,1,0,1\n\"\",\"\",\"\",\"\",\"\"\n"
                               "\"POINT\",2,1,0,8\n\"\",\"\",\"\",\"\",\"\"\n"
                               "\"POINT\",3,1,0,108\n\"\",\"\",\"\",\"\",\"\"\n"));
}

TEST(OtherEntities, LinesAsOpenPolylinesOfTheirTwoEnds) {
    const std::string line = "0\nLINE\n8\nL\n10\n1\n20\n2\n30\n3\n11\n4\n21\n5\n31\n6\n";
    const std::string drawing =
        Drawing(Block("b", line, "10\n1\n20\n2\n30\n3\n"),
                Polyline(Vertex("7", "7")) + line + Insert("b", "10\n10\n41\n2\n42\n2\n43\n2\n"));
    ConversionOptions options;
    options.lines = true;
    const Converted alone = Convert(drawing, options);
    ASSERT_TRUE(alone.report.succeeded);
    EXPECT_EQ(alone.csv, Crlf(kHeader + "7,7,0\n" + kSeparator + "1,2,3\n4,5,6\n" + kSeparator));
    EXPECT_EQ(alone.report.lines, 1u);
    options.blocks = true;
    const Converted placed = Convert(drawing, options);
    ASSERT_TRUE(placed.report.succeeded);
    EXPECT_EQ(placed.csv, Crlf(kHeader + "7,7,0\n" + kSeparator + "1,2,3\n4,5,6\n" + kSeparator +
                               "10,0,0\n16,6,6\n" + kSeparator));
    options.columns = {Column::Entity, Column::Layer, Column::Block, Column::X};
    const Converted named = Convert(drawing, options);
    EXPECT_NE(named.csv.find("\"LINE\",\"L\",\"b\",10"), std::string::npos) << named.csv;
    // Without the option they are counted as left out, and the CSV is as
    // it was.
    const Converted without = Convert(drawing, ConversionOptions());
    EXPECT_EQ(without.csv, Crlf(kHeader + "7,7,0\n" + kSeparator));
}

// A TEXT stands in its own plane like a 2D polyline, an MTEXT in world
// coordinates; each is one row with its plain text, inside blocks too.
TEST(OtherEntities, TextsAsPolylinesOfOneVertexWithTheirPlainText) {
    const std::string text =
        "0\nTEXT\n8\nT\n10\n1\n20\n2\n30\n3\n1\n%%c12 \"x\"\n210\n0\n220\n0\n230\n-1\n";
    // The chunks (group 3) come before group 1; the point of the columns'
    // part (after group 101) is no insertion point.
    const std::string mtext =
        "0\nMTEXT\n8\n0\n10\n4\n20\n5\n30\n6\n3\n{\\C1;Sp\n3\not}\\P1\n1\n2.3\n"
        "101\nEmbedded Object\n10\n99\n20\n99\n";
    const std::string drawing =
        Drawing(Block("b", text + mtext), text + Insert("b", "10\n10\n20\n20\n50\n90\n"));
    ConversionOptions options;
    options.texts = true;
    const Converted alone = Convert(drawing, options);
    ASSERT_TRUE(alone.report.succeeded);
    EXPECT_EQ(alone.csv, Crlf(kHeader + "1,2,3\n" + kSeparator));
    EXPECT_EQ(alone.report.texts, 1u);
    options.world = true;
    options.blocks = true;
    options.columns = {Column::Entity, Column::X,     Column::Y,    Column::Z,
                       Column::Text,   Column::Layer, Column::Block};
    const Converted placed = Convert(drawing, options);
    ASSERT_TRUE(placed.report.succeeded);
    const std::string empty = "\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n";
    EXPECT_EQ(placed.csv, Crlf("\"Entity\",\"X\",\"Y\",\"Z\",\"TEXT\",\"Layer\",\"Block\"\n"
                               "\"TEXT\",-1,2,-3,\"\xC3\x98"
                               "12 \"\"x\"\"\",\"T\",\"\"\n" +
                               empty +
                               "\"TEXT\",8,19,-3,\"\xC3\x98"
                               "12 \"\"x\"\"\",\"T\",\"b\"\n" +
                               empty + "\"MTEXT\",5,24,6,\"Spot 12.3\",\"0\",\"b\"\n" + empty));
    // Other rows have an empty text field.
    options.lines = true;
    const Converted mixed = Convert(Drawing("", "0\nLINE\n10\n1\n11\n2\n" + text), options);
    EXPECT_NE(mixed.csv.find("\"LINE\",1,0,0,\"\",\"0\",\"\"\r\n"), std::string::npos) << mixed.csv;
}

// A text of megabytes keeps its first kMostTextBytes, one on a line too long
// to be kept loses that line; either is told. A text without a string is an
// empty one. Its bytes, and the layers of texts and points, are decoded in
// the drawing's code page.
TEST(OtherEntities, TextsCutShortEmptyAndInTheDrawingsCodePage) {
    std::string chunks;
    for (int i = 0; i < 5000; ++i) {
        chunks += "3\n" + std::string(249, static_cast<char>('a' + i % 26)) + "\n";
    }
    const std::string longLine(DxfLine::kLongLineBytes + 1, 'y');
    const std::string entities =
        "0\nMTEXT\n10\n1\n" + chunks + "1\nEND\n" + "0\nTEXT\n10\n2\n1\n" + longLine + "\n" +
        "0\nTEXT\n10\n3\n" + "0\nTEXT\n8\n\xe9\n10\n4\n1\nCaf\xe9\n" + "0\nPOINT\n8\n\xe9\n10\n5\n";
    ConversionOptions options;
    options.texts = true;
    options.points = true;
    options.columns = {Column::X, Column::Text, Column::Layer};
    options.separatorRows = false;
    const Converted read = Convert(
        Crlf("0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1252\n"
             "0\nENDSEC\n") +
            Drawing("", entities),
        options);
    ASSERT_TRUE(read.report.succeeded);
    EXPECT_EQ(read.report.texts, 4u);
    EXPECT_EQ(read.report.textsCut, 2u);
    std::string kept;
    for (int i = 0; i < 5000; ++i) kept += std::string(249, static_cast<char>('a' + i % 26));
    kept.resize(kMostTextBytes);
    EXPECT_EQ(read.csv, Crlf("\"X\",\"TEXT\",\"Layer\"\n1,\"" + kept +
                             "\",\"0\"\n2,\"\",\"0\"\n3,\"\",\"0\"\n"
                             "4,\"Caf\xC3\xA9\",\"\xC3\xA9\"\n5,\"\",\"\xC3\xA9\"\n"));
    EXPECT_EQ(DrawingWarnings(read.report), std::vector<DrawingWarning>{DrawingWarning::TextsCut});
}

// What a drawing holds and the options leave out is counted alike by the
// classic reading and the reading by entities, ENTITIES only.
TEST(OtherEntities, KindsLeftOutAreCountedInEitherReading) {
    const std::string kinds =
        "0\nLINE\n0\nPOINT\n0\nCIRCLE\n0\nARC\n0\nELLIPSE\n0\nTEXT\n"
        "0\nMTEXT\n0\nLINE\n";
    const std::string drawing = Drawing(Block("b", kinds), kinds + Polyline(Vertex("1", "2")));
    ConversionOptions world;
    world.world = true;
    for (const ConversionOptions& options : {ConversionOptions(), world}) {
        const Converted read = Convert(drawing, options);
        ASSERT_TRUE(read.report.succeeded);
        EXPECT_EQ(read.csv, Crlf(kHeader + "1,2,0\n" + kSeparator));
        EXPECT_EQ(read.report.linesSkipped, 2u);
        EXPECT_EQ(read.report.pointsSkipped, 1u);
        EXPECT_EQ(read.report.curvesSkipped, 3u);
        EXPECT_EQ(read.report.textsSkipped, 2u);
        EXPECT_EQ(DrawingWarnings(read.report),
                  (std::vector<DrawingWarning>{
                      DrawingWarning::LinesLeftOut, DrawingWarning::CurvesLeftOut,
                      DrawingWarning::PointsLeftOut, DrawingWarning::TextsLeftOut}));
    }
    ConversionOptions all = world;
    all.lines = all.points = all.texts = true;
    all.curveTolerance = 0.1;
    const Converted read = Convert(drawing, all);
    EXPECT_EQ(read.report.linesSkipped + read.report.pointsSkipped + read.report.curvesSkipped +
                  read.report.textsSkipped,
              0u);
    EXPECT_EQ(read.report.texts, 2u);
}

TEST(WorldCoordinates, TwoDimensionalPolylinesLeaveTheirOwnPlane) {
    struct Case {
        const char* name;
        std::string entities, rows;
    };
    const std::vector<Case> cases = {
        {"extrusion 0,0,-1 mirrors X and takes the elevation as -Z",
         Polyline(Vertex("2", "3", "9"), 0, "10\n0\n20\n0\n30\n5\n210\n0\n220\n0\n230\n-1\n"),
         "-2,3,-5\n"},
        {"the default extrusion keeps every bit, -0 included",
         Polyline(Vertex("-0", "1e300"), 0, "30\n0\n"), "0,1E300,0\n"},
        {"3D polylines are in world coordinates already",
         Polyline(Vertex("2", "3", "9"), 8, "210\n0\n220\n0\n230\n-1\n"), "2,3,9\n"},
        {"an extrusion along X: the arbitrary axis algorithm's own axes",
         Polyline(Vertex("2", "3"), 0, "30\n4\n210\n1\n220\n0\n230\n0\n"), "4,2,3\n"},
        {"a lightweight polyline with its elevation",
         "0\nLWPOLYLINE\n38\n5\n10\n2\n20\n3\n210\n0\n220\n0\n230\n-1\n", "-2,3,-5\n"},
        {"a lightweight polyline's elevation after its vertices is theirs too",
         "0\nLWPOLYLINE\n10\n2\n20\n3\n10\n4\n20\n5\n38\n5\n210\n0\n220\n0\n230\n-1\n",
         "-2,3,-5\n-4,5,-5\n"},
    };
    ConversionOptions options;
    options.world = true;
    options.lightweightPolylines = true;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted converted = Convert(Drawing("", c.entities), options);
        ASSERT_TRUE(converted.report.succeeded);
        EXPECT_EQ(converted.csv, Crlf(kHeader + c.rows + kSeparator));
    }
}

TEST(WorldCoordinates, WholeTurnsOfARotationGoFirstInDegrees) {
    // 1e15 degrees is 280 degrees and some whole turns: placed exactly as
    // 280, where the angle in radians would be off by 5e-4.
    const double angles[][2] = {{1e15, 280}, {-1e15, -280}, {765, 45}, {-3600, 0}};
    for (const auto& angle : angles) {
        SCOPED_TRACE(angle[0]);
        InsertPlacement turned, reduced;
        turned.rotationDegrees = angle[0];
        reduced.rotationDegrees = angle[1];
        turned.insertion = reduced.insertion = {5, 6, 7};
        turned.base = reduced.base = {1, 2, 3};
        const AffineMap a = InsertMap(turned), b = InsertMap(reduced);
        for (int r = 0; r < 3; ++r) {
            for (int c = 0; c < 4; ++c) EXPECT_EQ(a.m[r][c], b.m[r][c]);
        }
    }
}

TEST(ArcPoints, TheFewestEvenChordsWithinTheTolerance) {
    struct Case {
        double bulge, tolerance;
        std::uint64_t points;
    };
    // A half circle of radius 1 from (-1, 0) to (1, 0): n chords deviate
    // 1 - cos(pi / 2n).
    const Case cases[] = {
        {1.0, 1.0, 0},                  // one chord deviates exactly 1
        {1.0, 0.2929, 1},               // two chords: 0.29289...
        {1.0, 0.01, 11},                // 1 - cos(pi / 24) = 0.0085; 11 chords give 0.0102
        {0.0, 0.001, 0},                // straight
        {NAN, 0.001, 0},                // no arc
        {1.0, 1e-300, UINT64_MAX - 1},  // saturates: refused by the row limit
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.tolerance);
        const BulgeArc arc({-1, 0, 0}, {1, 0, 0}, c.bulge, c.tolerance);
        EXPECT_EQ(arc.PointCount(), c.points);
    }
    const BulgeArc half({-1, 0, 0}, {1, 0, 0}, 1.0, 0.2929);
    EXPECT_NEAR(half.PointAt(1).x, 0.0, 1e-15);
    EXPECT_NEAR(half.PointAt(1).y, -1.0, 1e-15);  // counter-clockwise from (-1, 0)
    const BulgeArc clockwise({-1, 0, 0}, {1, 0, 0}, -1.0, 0.2929);
    EXPECT_NEAR(clockwise.PointAt(1).y, 1.0, 1e-15);
}

TEST(ArcPoints, ArcsOfClosedPolylinesAndTheirLimit) {
    // A closed lightweight polyline of two vertices with bulge 1 on both:
    // a full circle as two half circles; 2D old-style and 3D ones the same
    // only where the polyline is 2D.
    ConversionOptions options;
    options.arcTolerance = 0.2929;
    options.lightweightPolylines = true;
    const std::string circle = "0\nLWPOLYLINE\n70\n1\n10\n-1\n20\n0\n42\n1\n10\n1\n20\n0\n42\n1\n";
    const std::string threeD =
        Polyline(Vertex("-1", "0", "0", "42\n1\n") + Vertex("1", "0", "0", "42\n1\n"), 9);
    const Converted converted = Convert(Drawing("", circle + threeD), options);
    ASSERT_TRUE(converted.report.succeeded);
    // The circle's points at -90 and 90 degrees are off zero in X by the
    // rounding of pi, which the number text shows.
    EXPECT_EQ(
        converted.csv,
        Crlf(kHeader + "-1,0,0\n-1.83697019872103E-16,-1,0\n1,0,0\n6.12323399573677E-17,1,0\n" +
             "-1,0,0\n" + kSeparator + "-1,0,0\n1,0,0\n-1,0,0\n" + kSeparator));
    options.arcTolerance = 1e-300;
    const Converted refused = Convert(Drawing("", circle), options);
    EXPECT_EQ(refused.report.failedStep, ConversionStep::RowLimit);
    EXPECT_FALSE(refused.csvLeft);
}

// A lightweight polyline keeps the bulges that are not 0 apart from its
// vertices: its rows are those of the same polyline written the old way,
// whichever vertices have bulges, a bulge given twice or taken back to 0,
// a bulge of -0, and past the first few thousand vertices; in ENTITIES and
// in a block alike.
TEST(ArcPoints, LightweightBulgesAsAnOldStylePolylineHasThem) {
    struct Vertex2 {
        std::string x, y, groups, bulge;  // groups after X and Y; the bulge they leave
    };
    std::vector<Vertex2> vertices = {
        {"0", "0", "42\n0.5\n", "0.5"},
        {"1", "0", "", "0"},
        {"2", "0", "42\n1\n42\n-0.25\n", "-0.25"},
        {"3", "1", "42\n0.7\n42\n0\n", "0"},
        {"4", "1", "42\n-0\n", "-0"},
        {"5", "2", "42\n0\n", "0"},
    };
    for (int i = 0; i < 9000; ++i) {
        const bool curved = i % 997 == 0 || i == 8185 || i == 8186;
        vertices.push_back(
            {Named("", 6 + i), Named("", i % 7), curved ? "42\n0.3\n" : "", curved ? "0.3" : "0"});
    }
    vertices.push_back({"0", "9", "42\n-1\n", "-1"});  // the closing arc's bulge
    std::string lightweight = "0\nLWPOLYLINE\n70\n1\n", oldStyle;
    for (const Vertex2& vertex : vertices) {
        lightweight += "10\n" + vertex.x + "\n20\n" + vertex.y + "\n" + vertex.groups;
        oldStyle += Vertex(vertex.x, vertex.y, "0", "42\n" + vertex.bulge + "\n");
    }
    lightweight += "38\n2\n";  // the elevation after the vertices
    oldStyle = Polyline(oldStyle, 1, "30\n2\n");
    ConversionOptions options;
    options.arcTolerance = 0.05;
    options.world = true;
    options.lightweightPolylines = true;
    const Converted expected = Convert(Drawing("", oldStyle), options);
    ASSERT_TRUE(expected.report.succeeded);
    ASSERT_GT(expected.csv.size(), 9000u * 6);
    const Converted read = Convert(Drawing("", lightweight), options);
    ASSERT_TRUE(read.report.succeeded);
    EXPECT_TRUE(read.csv == expected.csv);
    EXPECT_EQ(read.report.bulges, expected.report.bulges);
    options.blocks = true;
    const Converted placed = Convert(Drawing(Block("lw", lightweight), Insert("lw")), options);
    ASSERT_TRUE(placed.report.succeeded);
    EXPECT_TRUE(placed.csv == expected.csv);
}

// The vertex rows of a CSV, polyline by polyline.
std::vector<std::vector<Point3>> RowGroups(const std::string& csv) {
    std::vector<std::vector<Point3>> groups(1);
    std::size_t at = csv.find('\n') + 1;
    while (at < csv.size()) {
        const std::size_t end = csv.find('\n', at);
        const std::string line = csv.substr(at, end - at);
        at = end + 1;
        if (line.rfind("\"\"", 0) == 0) {
            groups.emplace_back();
            continue;
        }
        Point3 point;
        std::sscanf(line.c_str(), "%lf,%lf,%lf", &point.x, &point.y, &point.z);
        groups.back().push_back(point);
    }
    groups.pop_back();
    return groups;
}

TEST(ArcPoints, TheToleranceHoldsWhereAScaledBlockIsWritten) {
    // A half circle of radius 1 about the origin in a block, placed at
    // scales 100, 1 and 0.001: every chord within 0.01 of the placed arc,
    // with hardly more chords than that takes.
    const std::string half = Polyline(Vertex("-1", "0", "0", "42\n1\n") + Vertex("1", "0"));
    const double scales[] = {100.0, 1.0, 0.001};
    std::string entities;
    for (const double scale : scales) {
        const std::string factor = std::to_string(scale);
        entities += Insert("half", "41\n" + factor + "\n42\n" + factor + "\n43\n" + factor + "\n");
    }
    ConversionOptions options = Blocks();
    options.arcTolerance = 0.01;
    const Converted converted = Convert(Drawing(Block("half", half), entities), options);
    ASSERT_TRUE(converted.report.succeeded);
    const auto groups = RowGroups(converted.csv);
    ASSERT_EQ(groups.size(), 3u);
    for (std::size_t g = 0; g < 3; ++g) {
        const double radius = scales[g];
        SCOPED_TRACE(radius);
        const auto& points = groups[g];
        ASSERT_GE(points.size(), 2u);
        const std::size_t chords = points.size() - 1;
        const double deviation = radius * (1.0 - std::cos(std::numbers::pi / 2.0 / chords));
        EXPECT_LE(deviation, 0.01 * (1.0 + 1e-9));
        const double fewest =
            std::ceil(std::numbers::pi / (2.0 * std::acos(1.0 - std::fmin(0.01 / radius, 1.0))));
        EXPECT_LE(static_cast<double>(chords), std::ceil(fewest * 1.5));
        for (const Point3& point : points) {
            EXPECT_NEAR(std::hypot(point.x, point.y), radius, 1e-12 * radius);
        }
    }
}

std::string Spline(int degree, int flags, const std::vector<double>& knots,
                   const std::vector<std::string>& points, const std::string& extra = "") {
    std::string text =
        "0\nSPLINE\n70\n" + std::to_string(flags) + "\n71\n" + std::to_string(degree) + "\n";
    for (const double knot : knots) text += "40\n" + std::to_string(knot) + "\n";
    for (const std::string& point : points) text += point;
    return text + extra;
}
std::string Control(const std::string& x, const std::string& y) {
    return "10\n" + x + "\n20\n" + y + "\n30\n0\n";
}

TEST(SplineReading, FormsOfSplines) {
    const std::vector<std::string> line = {Control("0", "0"), Control("4", "0")};
    struct Case {
        const char* name;
        std::string spline;
        SplineForm form;
    };
    const std::vector<Case> cases = {
        {"degree 1, clamped", Spline(1, 0, {0, 0, 1, 1}, line), SplineForm::Curve},
        {"a knot too few", Spline(1, 0, {0, 0, 1}, line), SplineForm::Unreadable},
        {"knots that decrease", Spline(1, 0, {0, 1, 0, 1}, line), SplineForm::Unreadable},
        {"an empty domain", Spline(1, 0, {0, 0, 0, 0}, line), SplineForm::Unreadable},
        {"degree 0", Spline(0, 0, {0, 1}, line), SplineForm::Unreadable},
        {"a weight of 0", Spline(1, 4, {0, 0, 1, 1}, line, "41\n1\n41\n0\n"),
         SplineForm::Unreadable},
        {"a weight for one point of two", Spline(1, 4, {0, 0, 1, 1}, line, "41\n2\n"),
         SplineForm::Unreadable},
        {"fit points only", Spline(3, 0, {}, {}, "11\n1\n21\n2\n31\n3\n11\n4\n21\n5\n31\n6\n"),
         SplineForm::FitPoints},
        {"nothing at all", Spline(3, 0, {}, {}), SplineForm::Unreadable},
    };
    ConversionOptions options;
    options.splineTolerance = 0.01;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted converted = Convert(Drawing("", c.spline), options);
        ASSERT_TRUE(converted.report.succeeded);
        const ConversionReport& report = converted.report;
        EXPECT_EQ(report.splines, c.form == SplineForm::Curve ? 1u : 0u);
        EXPECT_EQ(report.fitPointSplines, c.form == SplineForm::FitPoints ? 1u : 0u);
        EXPECT_EQ(report.unreadableSplines, c.form == SplineForm::Unreadable ? 1u : 0u);
        const std::string rows = c.form == SplineForm::Curve       ? "0,0,0\n4,0,0\n" + kSeparator
                                 : c.form == SplineForm::FitPoints ? "1,2,3\n4,5,6\n" + kSeparator
                                                                   : "";
        EXPECT_EQ(converted.csv, Crlf(kHeader + rows));
    }
}

TEST(SplineReading, AClosedSplineRunsAsItsCurveAndATinyToleranceIsRefused) {
    // A closed (70 = 1) degree-1 spline whose last control point is its
    // first: no closing row beyond the curve's own end.
    const std::string closed =
        Spline(1, 1, {0, 0, 1, 2, 2}, {Control("0", "0"), Control("2", "0"), Control("0", "0")});
    ConversionOptions options;
    options.splineTolerance = 0.5;
    const Converted converted = Convert(Drawing(Block("s", closed), closed + Insert("S")), [&] {
        ConversionOptions o = options;
        o.blocks = true;
        return o;
    }());
    ASSERT_TRUE(converted.report.succeeded);
    EXPECT_EQ(converted.csv, Crlf(kHeader + "0,0,0\n2,0,0\n0,0,0\n" + kSeparator +
                                  "0,0,0\n2,0,0\n0,0,0\n" + kSeparator));
    const std::string curved = Spline(2, 0, {0, 0, 0, 1, 1, 1},
                                      {Control("0", "0"), Control("1", "1e6"), Control("2", "0")});
    options.splineTolerance = 1e-300;
    const Converted refused = Convert(Drawing("", curved), options);
    EXPECT_EQ(refused.report.failedStep, ConversionStep::RowLimit);
}

TEST(SplinePointsEnds, AnEndKnotRepeatedPastTheDegreeStillGivesTheCurvesEnd) {
    // Degree 2 through (0,0) (10,0) (10,10) (20,10) (30,0): where the
    // domain's first or last knot is repeated degree + 1 times with a knot
    // beyond it, the curve starts or ends at the inner control point.
    struct Case {
        const char* name;
        std::int32_t degree;
        std::vector<double> knots;
        std::vector<Point3> points;
        Point3 first, last;
    };
    const std::vector<Point3> five = {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}, {20, 10, 0}, {30, 0, 0}};
    const std::vector<Case> cases = {
        {"clamped", 2, {0, 0, 0, 1, 2, 3, 3, 3}, five, {0, 0, 0}, {30, 0, 0}},
        {"a knot before the start", 2, {-1, 0, 0, 0, 1, 2, 2, 2}, five, {10, 0, 0}, {30, 0, 0}},
        {"a knot after the end", 2, {0, 0, 0, 1, 2, 2, 2, 3}, five, {0, 0, 0}, {20, 10, 0}},
        {"degree 1, an empty first span",
         1,
         {0, 0, 0, 1, 2},
         {{0, 0, 0}, {10, 0, 0}, {10, 10, 0}},
         {10, 0, 0},
         {10, 10, 0}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SplineData spline;
        spline.degree = c.degree;
        spline.knots = c.knots;
        spline.controlPoints = c.points;
        ASSERT_EQ(ClassifySpline(spline), SplineForm::Curve);
        std::vector<Point3> points;
        SplinePoints(spline, 0.01).ForEach([&](Point3 point) { points.push_back(point); });
        ASSERT_GE(points.size(), 2u);
        EXPECT_EQ(points.front().x, c.first.x);
        EXPECT_EQ(points.front().y, c.first.y);
        EXPECT_EQ(points.back().x, c.last.x);
        EXPECT_EQ(points.back().y, c.last.y);
    }
}

TEST(DrawingWarningNames, EveryWarningHasItsOwnName) {
    std::vector<std::string> names;
    for (int w = 0; w <= static_cast<int>(DrawingWarning::UndecodableTexts); ++w) {
        names.emplace_back(DrawingWarningName(static_cast<DrawingWarning>(w)));
        EXPECT_NE(names.back(), "unknown");
    }
    std::sort(names.begin(), names.end());
    EXPECT_EQ(std::unique(names.begin(), names.end()), names.end());
}

}  // namespace
}  // namespace vernolak

namespace vernolak {
namespace {

// The census that tells which left-out references would write keeps a
// bounded record: within its bounds it follows references at any depth;
// past them it counts a reference it cannot tell about as one that writes,
// and keeps what it knew.
TEST(BlockCensusBounds, FollowsReferencesAndStaysBounded) {
    BlockCensus census(false, false);
    census.BeginBlock("Outer");
    census.NoteReference("inner");
    census.EndBlock();
    census.BeginBlock("INNER");
    census.NoteWrittenEntity();
    census.EndBlock();
    census.BeginBlock("empty");
    census.NoteReference("nowhere");
    census.EndBlock();
    EXPECT_TRUE(census.WouldWrite("outer"));
    EXPECT_TRUE(census.WouldWrite("Inner"));
    EXPECT_FALSE(census.WouldWrite("EMPTY"));
    EXPECT_FALSE(census.WouldWrite("nowhere"));

    for (std::size_t i = 0; i < BlockCensus::kMostBlocks; ++i) {
        census.BeginBlock(std::string("b").append(std::to_string(i)));
        census.EndBlock();
    }
    EXPECT_TRUE(census.WouldWrite("outer"));
    EXPECT_TRUE(census.WouldWrite("b1"));  // not recorded as empty for sure
    EXPECT_TRUE(census.WouldWrite("never seen"));
}

}  // namespace
}  // namespace vernolak
