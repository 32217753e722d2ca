// Lightweight polylines (LWPOLYLINE) when the run is asked to convert them:
// the rows they give, how their groups are read when they come in an odd
// order or are cut off, and that the old-style polyline state around them is
// left as it was.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/conversion_run.h"
#include "test_files.h"

namespace vernolak {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kEntities = "0\nSECTION\n2\nENTITIES\n";
const std::string kHeader = "\"X\",\"Y\",\"Z\"\n";
const std::string kSeparator = "\"\",\"\",\"\"\n";

struct Converted {
    ConversionReport report;
    std::string csv;
};

Converted Convert(const std::string& drawing, bool lightweightPolylines) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", drawing);
    ConversionOptions options;
    options.lightweightPolylines = lightweightPolylines;
    Converted converted;
    converted.report = ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "out", options);
    converted.csv = ReadBytes(folder / "out.csv");
    return converted;
}

TEST(LightweightPolylines, RowsOfSmallDrawings) {
    const struct {
        const char* name;
        std::string entities;  // after the ENTITIES section name; lines end with CR LF
        std::string rows;      // the CSV after its header row
    } cases[] = {
        {"open, as AutoCAD writes it",
         "0\nLWPOLYLINE\n5\n2F\n330\n1F\n100\nAcDbEntity\n8\n0\n100\nAcDbPolyline\n90\n2\n70\n0\n"
         "43\n0.0\n10\n1.5\n20\n2\n10\n1234567.891\n20\n-0.00001\n0\nEOF\n",
         "1.5,2,0\n1234567.891,-1E-5,0\n" + kSeparator},
        {"closed: the first vertex again",
         "0\nLWPOLYLINE\n90\n3\n70\n1\n10\n1\n20\n2\n10\n3\n20\n4\n10\n5\n20\n6\n0\nEOF\n",
         "1,2,0\n3,4,0\n5,6,0\n1,2,0\n" + kSeparator},
        {"flags 129 close it, 128 does not, a failed parse does not",
         "0\nLWPOLYLINE\n70\n129\n10\n1\n20\n1\n0\nLWPOLYLINE\n70\n128\n10\n2\n20\n2\n"
         "0\nLWPOLYLINE\n70\n1 \n10\n3\n20\n3\n0\nEOF\n",
         "1,1,0\n1,1,0\n" + kSeparator + "2,2,0\n" + kSeparator + "3,3,0\n" + kSeparator},
        {"elevation is Z; a group 30 is not",
         "0\nLWPOLYLINE\n70\n1\n38\n12.5\n10\n1\n20\n2\n30\n99\n10\n3\n20\n4\n0\nEOF\n",
         "1,2,12.5\n3,4,12.5\n1,2,12.5\n" + kSeparator},
        {"bulges, widths, thickness, ids and extrusion are passed over",
         "0\nLWPOLYLINE\n90\n2\n70\n0\n43\n0.5\n39\n3\n10\n0\n20\n0\n40\n1\n41\n2\n42\n1\n91\n7\n"
         "10\n10\n20\n0\n42\n-0.4142\n210\n0\n220\n0\n230\n-1\n0\nEOF\n",
         "0,0,0\n10,0,0\n" + kSeparator},
        {"no vertices: the separator row alone, also when closed",
         "0\nLWPOLYLINE\n90\n0\n70\n1\n0\nLWPOLYLINE\n90\n0\n0\nEOF\n", kSeparator + kSeparator},
        {"a vertex count that disagrees is not trusted",
         "0\nLWPOLYLINE\n90\n0\n10\n1\n20\n2\n10\n3\n20\n4\n0\nEOF\n",
         "1,2,0\n3,4,0\n" + kSeparator},
        {"closed flag after the vertices still closes it",
         "0\nLWPOLYLINE\n10\n1\n20\n2\n10\n3\n20\n4\n70\n1\n0\nEOF\n",
         "1,2,0\n3,4,0\n1,2,0\n" + kSeparator},
        {"out of order: Y before any X is lost, a missing Y is 0, the last Y counts",
         "0\nLWPOLYLINE\n20\n9\n10\n1\n10\n2\n20\n5\n20\n6\n20\n\n0\nEOF\n",
         "1,0,0\n2,6,0\n" + kSeparator},
        {"an elevation counts for the vertices after it",
         "0\nLWPOLYLINE\n10\n1\n20\n1\n38\n7\n10\n2\n20\n2\n38\n\n10\n3\n20\n3\n0\nEOF\n",
         "1,1,0\n2,2,7\n3,3,7\n" + kSeparator},
        {"number rules of every row: failed parse, empty value, exponent, lone point",
         "0\nLWPOLYLINE\n38\n.\n10\n-0\n20\n1.5 \n10\n\n20\n1e3\n10\n1.e2\n20\n.5\n0\nEOF\n",
         "0,0,0\n0,1000,0\n100,0.5,0\n" + kSeparator},
        {"an overflow ends the polyline; its other groups are passed over",
         "0\nLWPOLYLINE\n70\n1\n10\n1\n20\n2\n10\n3\n20\n1e400\n10\n5\n20\n6\n0\nEOF\n",
         "1,2,0\n3,0,0\n1,2,0\n" + kSeparator},
        {"cut off by the EOF pair", "0\nLWPOLYLINE\n70\n1\n10\n1\n20\n2\n10\n3\n0\nEOF\n",
         "1,2,0\n3,0,0\n1,2,0\n" + kSeparator},
        {"cut off by the end of the input", "0\nLWPOLYLINE\n70\n1\n10\n1\n20\n2\n10\n3\n20\n4\n",
         "1,2,0\n3,4,0\n1,2,0\n" + kSeparator},
        {"cut off after a code line", "0\nLWPOLYLINE\n10\n1\n20\n2\n10\n",
         "1,2,0\n0,0,0\n" + kSeparator},
        {"any letter case, and followed by an old-style polyline",
         "0\nlwpolyline\n10\n1\n20\n1\n0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n2\n20\n2\n0\nSEQEND\n"
         "0\nEOF\n",
         "1,1,0\n" + kSeparator + "2,2,0\n2,2,0\n" + kSeparator},
        {"nothing after the EOF pair is read", "0\nEOF\n0\nLWPOLYLINE\n10\n1\n20\n1\n", ""},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const Converted converted = Convert(Crlf(kEntities + c.entities), true);
        ASSERT_TRUE(converted.report.succeeded);
        EXPECT_EQ(converted.csv, Crlf(kHeader + c.rows));
    }
}

// The classic reading takes an LWPOLYLINE for a POLYLINE header: its own
// groups are consumed and give no row, and its flags become the closed flag.
// Converted lightweight polylines leave that state alone: the rows of the
// old-style entities around one are those of the drawing without it.
TEST(LightweightPolylines, OldStylePolylineStateIsLeftAlone) {
    const std::string closedThenStray = Crlf(
        kEntities +
        "0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n1\n20\n1\n0\nVERTEX\n10\n2\n20\n2\n0\nSEQEND\n"
        "0\nLWPOLYLINE\n70\n0\n10\n5\n20\n5\n"
        "0\nINSERT\n66\n1\n0\nATTRIB\n1\nA\n0\nSEQEND\n"  // closing row from the first POLYLINE
        "0\nPOLYLINE\n70\n1\n0\nSEQEND\n"                 // closed, no vertex: the same
        "0\nPOLYLINE\n70\n0\n0\nVERTEX\n10\n7\n20\n7\n0\nSEQEND\n0\nEOF\n");
    const Converted converted = Convert(closedThenStray, true);
    ASSERT_TRUE(converted.report.succeeded);
    EXPECT_EQ(converted.csv,
              Crlf(kHeader + "1,1,0\n2,2,0\n1,1,0\n" + kSeparator + "5,5,0\n" + kSeparator +
                   "1,1,0\n" + kSeparator + "1,1,0\n" + kSeparator + "7,7,0\n" + kSeparator));
    EXPECT_EQ(converted.report.rows, 7u);
    EXPECT_EQ(converted.report.polylines, 2u);
    EXPECT_EQ(converted.report.lightweightPolylines, 1u);

    // Without the option the same drawing keeps the classic result: the
    // LWPOLYLINE opened the polyline state, so the attribute SEQEND writes no
    // closing row.
    const Converted classic = Convert(closedThenStray, false);
    ASSERT_TRUE(classic.report.succeeded);
    EXPECT_EQ(classic.csv, Crlf(kHeader + "1,1,0\n2,2,0\n1,1,0\n" + kSeparator + kSeparator +
                                "1,1,0\n" + kSeparator + "7,7,0\n" + kSeparator));
    EXPECT_EQ(classic.report.lightweightPolylines, 0u);

    // Between a header and its first VERTEX, a lightweight polyline does not
    // take the place of that first vertex.
    const Converted inside = Convert(
        Crlf(kEntities + "0\nPOLYLINE\n70\n1\n0\nLWPOLYLINE\n70\n1\n10\n5\n20\n5\n10\n6\n20\n6\n"
                         "0\nVERTEX\n10\n1\n20\n1\n0\nVERTEX\n10\n2\n20\n2\n0\nSEQEND\n0\nEOF\n"),
        true);
    ASSERT_TRUE(inside.report.succeeded);
    EXPECT_EQ(inside.csv, Crlf(kHeader + "5,5,0\n6,6,0\n5,5,0\n" + kSeparator +
                               "1,1,0\n2,2,0\n1,1,0\n" + kSeparator));
}

// A lightweight polyline with many vertices is written vertex by vertex; the
// closing row repeats the first row's bytes.
TEST(LightweightPolylines, LongPolylineClosesWithItsFirstRow) {
    std::string drawing = kEntities + "0\nLWPOLYLINE\n90\n100000\n38\n-2.5\n";
    std::string rows;
    for (int i = 0; i < 100000; ++i) {
        const std::string x = std::to_string(i) + ".25";
        std::string y = "-";  // (not "-" + ...: GCC 12 warns wrongly of overlapping copies)
        y += std::to_string(i * 3);
        drawing += "10\n" + x + "\n20\n" + y + "\n42\n0.5\n";
        rows += x + "," + (i == 0 ? "0" : y) + ",-2.5\n";
    }
    drawing += "70\n1\n0\nEOF\n";
    const Converted converted = Convert(Crlf(drawing), true);
    ASSERT_TRUE(converted.report.succeeded);
    EXPECT_EQ(converted.report.rows, 100001u);
    EXPECT_EQ(converted.csv, Crlf(kHeader + rows + "0.25,0,-2.5\n" + kSeparator));
}

// An entity name line too long to be held whole is still recognised: the
// keyword test of long lines knows LWPOLYLINE too.
TEST(LightweightPolylines, LongEntityNameLines) {
    const std::string padding(200000, ' ');
    const std::string drawing =
        kEntities + "0\nLWPOLYLINE" + padding + "\n70\n1\n10\n1\n20\n2\n10\n3\n20\n4\n0\nEOF\n";
    const Converted converted = Convert(Crlf(drawing), true);
    ASSERT_TRUE(converted.report.succeeded);
    EXPECT_EQ(converted.csv, Crlf(kHeader + "1,2,0\n3,4,0\n1,2,0\n" + kSeparator));
}

// The reader absorbs failures of reading only: a row that cannot be written
// fails the run as everywhere else, and no partial file is left.
TEST(LightweightPolylines, AFailingRowWriteFailsTheRun) {
    if (!std::filesystem::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    std::string drawing = kEntities + "0\nLWPOLYLINE\n";
    for (int i = 0; i < 100; ++i) drawing += "10\n1\n20\n2\n";
    TempFolder folder;
    WriteBytes(folder / "in.dxf", Crlf(drawing + "0\nEOF\n"));
    std::filesystem::create_symlink("/dev/full", folder / "full.csv");
    ConversionOptions options;
    options.lightweightPolylines = true;
    const ConversionReport report =
        ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "full", options);
    EXPECT_FALSE(report.succeeded);
    EXPECT_EQ(report.failedStep, ConversionStep::WriteOutput);
    // What stands at the output path is a device, which a failed run never
    // deletes; the device itself holds nothing.
    EXPECT_TRUE(std::filesystem::exists(std::filesystem::symlink_status(folder / "full.csv")));
    EXPECT_TRUE(std::filesystem::exists("/dev/full"));
}

}  // namespace
}  // namespace vernolak
