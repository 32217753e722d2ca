// Block references as rows of their own: the insertion point of each
// reference and each cell of a multiple one, before its block's rows, and
// the values of its attributes in the attr:TAG columns.
#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/drawing_warnings.h"
#include "test_files.h"

namespace vernolak {
namespace {

using testing::Crlf;

// Tests that a run with the inserts option writes a row for each block reference and for each cell
// of a multiple reference, with attribute values in columns chosen by tag. The helpers build DXF
// text from group code and value lines: Block, Insert and Attrib give entities, and Drawing wraps
// them in BLOCKS and ENTITIES sections with CRLF line ends. Convert writes that text into a fresh
// temporary folder, runs the conversion with a report and reads back out.csv if one was made.
// Inserts turns a column list into options through ParseColumnList. In every expected CSV, each
// entity row is followed by a row of empty quoted fields.
std::string Block(const std::string& name, const std::string& body) {
    return "0\nBLOCK\n2\n" + name + "\n10\n0\n20\n0\n30\n0\n" + body + "0\nENDBLK\n";
}
// The layer is always R, and the extra groups are appended raw, so callers pass whole
// "code\nvalue\n" pairs; a later 8 group in them gives a second layer.
std::string Insert(const std::string& name, const std::string& groups = "") {
    return "0\nINSERT\n8\nR\n2\n" + name + "\n" + groups;
}
// The value (group 1) comes before the tag (group 2), and the attribute sits at 0,0.
std::string Attrib(const std::string& tag, const std::string& value) {
    return "0\nATTRIB\n10\n0\n20\n0\n1\n" + value + "\n2\n" + tag + "\n";
}
// Ends the attribute list that a 66 group of 1 on the reference opened.
const std::string kSeqend = "0\nSEQEND\n";
// A point at (1,2,0) with no layer group; in the rows it shows layer "0".
const std::string kPoint = "0\nPOINT\n10\n1\n20\n2\n30\n0\n";

// The header text goes in front of the sections as it stands, and Crlf is applied to the whole
// drawing.
std::string Drawing(const std::string& blocks, const std::string& entities,
                    const std::string& header = "") {
    return Crlf(header + "0\nSECTION\n2\nBLOCKS\n" + blocks +
                "0\nENDSEC\n0\nSECTION\n2\nENTITIES\n" + entities + "0\nENDSEC\n0\nEOF\n");
}

// csv stays empty when the run made no out.csv.
struct Converted {
    ConversionReport report;
    std::string csv;
};

Converted Convert(const std::string& drawing, const ConversionOptions& options) {
    testing::TempFolder folder;
    testing::WriteBytes(folder / "in.dxf", drawing);
    Converted converted;
    // The output is given without its extension; the run writes out.csv.
    converted.report = ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "out", options);
    if (std::filesystem::exists(folder / "out.csv")) {
        converted.csv = testing::ReadBytes(folder / "out.csv");
    }
    return converted;
}

// Options with --inserts and the given columns, "attr:..." names included.
ConversionOptions Inserts(const std::string& columns, bool blocks = false, bool world = false) {
    ConversionOptions options;
    options.inserts = true;
    options.blocks = blocks;
    options.world = world;
    std::string offending;
    // A fault here is recorded as a test failure, but the options are still returned and used.
    EXPECT_EQ(ParseColumnList(columns, options.columns, options.attributeTags, offending),
              ColumnListFault::None);
    return options;
}

TEST(ReferenceRows, InsertionPointsCellsAndAttributes) {
    // Insertion at (5,6,7). The tags PNT and pnt are the same tag read case-blind, so the first
    // value, "101", wins over "second".
    const std::string attributed = Insert("P", "66\n1\n10\n5\n20\n6\n30\n7\n") +
                                   Attrib("PNT", "101") + Attrib("Code", "TREE \"x\"") +
                                   Attrib("pnt", "second") + Attrib("Z", "") + kSeqend;
    struct Case {
        const char* name;
        std::string entities, columns;
        bool world;
        std::string csv;
    };
    // Multiple reference worked through: 70=3 columns, 71=2 rows, 44=10 and 45=100 spacing,
    // rotated 90 degrees. A column step of 10 becomes +10 in Y, and a row step of 100 becomes -100
    // in X, giving (1000,2000…2020) and then (900,2000…2020). The scale 41=5 leaves the spacing as
    // it is.
    const std::vector<Case> cases = {
        {"PNEZD: tags case-blind, the first of a tag, a missing one empty, header as given",
         attributed, "attr:pnt,y,x,z,attr:CODE,attr:none", false,
         "\"pnt\",\"Y\",\"X\",\"Z\",\"CODE\",\"none\"\n"
         "\"101\",6,5,7,\"TREE \"\"x\"\"\",\"\"\n\"\",\"\",\"\",\"\",\"\",\"\"\n"},
        {"entity, block name, numbering; other rows have empty attribute fields",
         kPoint + attributed, "entity,block,polyline,vertex,closed,layer,attr:PNT", false,
         "\"Entity\",\"Block\",\"Polyline\",\"Vertex\",\"Closed\",\"Layer\",\"PNT\"\n"
         "\"POINT\",\"\",1,1,0,\"0\",\"\"\n\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
         "\"INSERT\",\"P\",2,1,0,\"R\",\"101\"\n\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n"},
        {"a multiple reference: each cell, rows outer and columns inner, in its rotated frame",
         Insert("P", "10\n1000\n20\n2000\n41\n5\n50\n90\n70\n3\n71\n2\n44\n10\n45\n100\n"), "x,y",
         false,
         "\"X\",\"Y\"\n1000,2000\n\"\",\"\"\n1000,2010\n\"\",\"\"\n1000,2020\n\"\",\"\"\n"
         "900,2000\n\"\",\"\"\n900,2010\n\"\",\"\"\n900,2020\n\"\",\"\"\n"},
        {"counts of 0 or below count as 1", Insert("P", "10\n1\n70\n0\n71\n-4\n44\n9\n"), "x",
         false, "\"X\"\n1\n\"\"\n"},
        {"an extruded reference: its own plane as read", Insert("P", "10\n1\n20\n2\n230\n-1\n"),
         "x,y", false, "\"X\",\"Y\"\n1,2\n\"\",\"\"\n"},
        {"... and in world coordinates with --world", Insert("P", "10\n1\n20\n2\n230\n-1\n"), "x,y",
         true, "\"X\",\"Y\"\n-1,2\n\"\",\"\"\n"},
        {"attributes without their reference give nothing",
         Attrib("PNT", "lost") + kSeqend + kPoint + Attrib("PNT", "lost") + Insert("P") + kPoint +
             Attrib("PNT", "after a point"),
         "entity,attr:PNT", false,
         "\"Entity\",\"PNT\"\n\"POINT\",\"\"\n\"\",\"\"\n\"INSERT\",\"\"\n\"\",\"\"\n"
         "\"POINT\",\"\"\n\"\",\"\"\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // Points are turned on too, and every case draws block P holding one point.
        ConversionOptions options = Inserts(c.columns, false, c.world);
        options.points = true;
        const Converted converted = Convert(Drawing(Block("P", kPoint), c.entities), options);
        ASSERT_TRUE(converted.report.succeeded);
        EXPECT_EQ(converted.csv, Crlf(c.csv));
    }
}

// Worked numbers: the top reference is at X 100 with scale 2, so Outer's point at 1 gives 102 and
// the Inner reference at 10 gives 120. Inner's point is then 120+2*1=122, and Missing at 3 gives
// 106. The names "OUTER" and "inner" find their blocks case-blind, and the path uses the block's
// own name.
TEST(ReferenceRows, InsideBlocksBeforeTheirBlocksRowsWithTheirPath) {
    // Outer holds a point and a reference to Inner with its attribute;
    // Inner holds a point. The top reference carries its own attribute.
    const std::string blocks =
        Block("Inner", kPoint) +
        Block("Outer", kPoint + Insert("inner", "66\n1\n8\n0\n10\n10\n") + Attrib("PNT", "in") +
                           kSeqend + Insert("Missing", "10\n3\n"));
    const std::string entities =
        Insert("OUTER", "66\n1\n10\n100\n41\n2\n42\n2\n43\n2\n") + Attrib("pnt", "top") + kSeqend;
    ConversionOptions options = Inserts("entity,block,layer,x,attr:pnt", true);
    options.points = true;
    const Converted converted = Convert(Drawing(blocks, entities), options);
    ASSERT_TRUE(converted.report.succeeded);
    const std::string separator = "\"\",\"\",\"\",\"\",\"\"\n";
    // Every row inside the blocks shows layer R, the top reference's, including the points with no
    // layer and the reference given layer 0.
    EXPECT_EQ(converted.csv, Crlf("\"Entity\",\"Block\",\"Layer\",\"X\",\"pnt\"\n"
                                  "\"INSERT\",\"Outer\",\"R\",100,\"top\"\n" +
                                  separator + "\"POINT\",\"Outer\",\"R\",102,\"\"\n" + separator +
                                  "\"INSERT\",\"Outer/Inner\",\"R\",120,\"in\"\n" + separator +
                                  "\"POINT\",\"Outer/Inner\",\"R\",122,\"\"\n" + separator +
                                  "\"INSERT\",\"Outer/Missing\",\"R\",106,\"\"\n" + separator));
    // Only the reference in ENTITIES is counted; the nested ones are not.
    EXPECT_EQ(converted.report.inserts, 1u);
    // The block that no BLOCK defines is reported under the name as written.
    EXPECT_EQ(converted.report.missingBlocks, (std::vector<std::string>{"Missing"}));
    // The layer filter leaves out the references on the layer it leaves
    // out, and the row limit counts their rows.
    options.excludedLayers = {"R"};
    EXPECT_EQ(Convert(Drawing(blocks, entities), options).csv,
              Crlf("\"Entity\",\"Block\",\"Layer\",\"X\",\"pnt\"\n"));
    options.excludedLayers.clear();
    // Five entity rows plus five empty separator rows make 10, so the separators count: 9 fails
    // and 10 passes.
    options.maxRows = 9;
    EXPECT_EQ(Convert(Drawing(blocks, entities), options).report.failedStep,
              ConversionStep::RowLimit);
    options.maxRows = 10;
    EXPECT_TRUE(Convert(Drawing(blocks, entities), options).report.succeeded);
}

TEST(ReferenceRows, ValuesInTheDrawingsCodePageAndManyTagsInBoundedMemory) {
    // ANSI_1252 makes the bytes \xC9 and \xE9 read as Windows-1252, which come out as UTF-8 É and
    // é.
    const std::string header =
        "0\nSECTION\n2\nHEADER\n9\n$ACADVER\n1\nAC1015\n9\n$DWGCODEPAGE\n3\nANSI_1252\n0\nENDSEC\n";
    std::string attributes;
    for (int i = 0; i < 5000; ++i) {
        // Appended rather than "T" + to_string(i): GCC 12 at -O3 warns of an
        // overlapping copy in that operator+ (a false -Wrestrict).
        std::string tag(1, 'T');
        tag += std::to_string(i);
        attributes += Attrib(tag, "v");
    }
    // T4999 appears twice; the first value, "v", is the one written.
    const std::string entities = Insert("P") + attributes + Attrib("CAF\xC9", "caf\xE9") +
                                 Attrib("T4999", "again") + kSeqend;
    // The column name is UTF-8 and matches the tag CAF\xC9 only once that tag is read in the code
    // page. X is 0 because the reference has no insertion groups.
    ConversionOptions options = Inserts("attr:t4999,attr:caf\xC3\x89,x");
    const Converted converted = Convert(Drawing("", entities, header), options);
    ASSERT_TRUE(converted.report.succeeded);
    EXPECT_EQ(converted.csv, Crlf("\"t4999\",\"caf\xC3\x89\",\"X\"\n\"v\",\"caf\xC3\xA9\",0\n"
                                  "\"\",\"\",\"\"\n"));
}

TEST(ReferenceRows, AHugeMultipleReferenceIsRefusedByTheRowLimit) {
    // 100000 by 100000 cells asks for ten billion rows, which the default row limit refuses.
    const std::string drawing = Drawing("", Insert("P", "70\n100000\n71\n100000\n44\n1\n45\n1\n"));
    const Converted converted = Convert(drawing, Inserts("x"));
    EXPECT_EQ(converted.report.failedStep, ConversionStep::RowLimit);
}

TEST(ReferenceRows, WithoutTheOptionAttributedReferencesAreCountedAsLeftOut) {
    // The polyline's 66 flag is not a reference, the plain Insert("P") has no attributes, and the
    // stray ATTRIB has no reference. That leaves two attributed references.
    const std::string entities = "0\nPOLYLINE\n66\n1\n0\nVERTEX\n10\n1\n20\n2\n" + kSeqend +
                                 Insert("P", "66\n1\n") + Attrib("PNT", "1") + kSeqend +
                                 Insert("P") + Insert("P", "66\n1\n") + Attrib("A", "") +
                                 Attrib("B", "") + kSeqend + Attrib("PNT", "stray");
    const std::string drawing = Drawing(Block("P", kPoint), entities);
    const Converted classic = Convert(drawing, ConversionOptions());
    ASSERT_TRUE(classic.report.succeeded);
    EXPECT_EQ(classic.report.attributedReferencesSkipped, 2u);
    const std::vector<DrawingWarning> warnings = DrawingWarnings(classic.report);
    EXPECT_NE(
        std::find(warnings.begin(), warnings.end(), DrawingWarning::AttributedReferencesLeftOut),
        warnings.end());
    EXPECT_STREQ(DrawingWarningName(DrawingWarning::AttributedReferencesLeftOut),
                 "attributed-references-left-out");
    ConversionOptions world;
    world.world = true;
    // The world option alone does not write references, so the two are still skipped.
    const Converted read = Convert(drawing, world);
    EXPECT_EQ(read.report.attributedReferencesSkipped, 2u);
    const Converted written = Convert(drawing, Inserts("x"));
    EXPECT_EQ(written.report.attributedReferencesSkipped, 0u);
    // With inserts on, all three references are written and none count as skipped.
    EXPECT_EQ(written.report.inserts, 3u);
}

TEST(ColumnLists, AttributeColumnsByTag) {
    const struct {
        const char* text;
        ColumnListFault fault;
        std::vector<Column> columns;
        std::vector<std::string> tags;
    } cases[] = {
        {"attr:PNT,y,x,z,ATTR: Code ",
         ColumnListFault::None,
         {Column::Attribute, Column::Y, Column::X, Column::Z, Column::Attribute},
         {"PNT", "Code"}},
        {"x,attr:", ColumnListFault::EmptyAttributeTag, {}, {}},
        {"x,attr:  ", ColumnListFault::EmptyAttributeTag, {}, {}},
        {"x,attr:a,attr:A", ColumnListFault::Repeated, {}, {}},
        {"attr:a", ColumnListFault::NoRowColumn, {}, {}},
        {"x,attribute", ColumnListFault::Unknown, {}, {}},
    };
    // A fault leaves both columns and tags empty. The "attr:" prefix is read case-blind and the
    // tag is trimmed, so " Code " becomes "Code". Tags differing only in case are Repeated, and an
    // attribute column on its own gives NoRowColumn.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        std::vector<Column> columns;
        std::vector<std::string> tags;
        std::string offending;
        EXPECT_EQ(ParseColumnList(c.text, columns, tags, offending), c.fault);
        EXPECT_EQ(columns, c.columns);
        EXPECT_EQ(tags, c.tags);
    }
    // Where no tags can be taken, an attribute column is unknown.
    std::vector<Column> columns;
    std::string offending;
    // The overload without a tags vector takes no attribute columns. It names the whole item in
    // offending.
    EXPECT_EQ(ParseColumnList("x,attr:PNT", columns, offending), ColumnListFault::Unknown);
    EXPECT_EQ(offending, "attr:PNT");
}

}  // namespace
}  // namespace vernolak
