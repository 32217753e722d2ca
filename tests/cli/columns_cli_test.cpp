// The drawing's words in the converter's CSV: columns, the CSV's dialect,
// the filters, the layer list and their usage errors.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "run_command.h"
#include "test_drawings.h"

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::Crlf;
using testing::ReadBytes;
using testing::RunConvert;
using testing::TempFolder;
using testing::WriteBytes;

using testing::kConverted;
using testing::kDrawing;

// A LAYER table, a closed polyline on WALLS with a handle, an open one in
// paper space on a layer whose name holds a quote, and a VERTEX that no
// header precedes.
const std::string kLayered = Crlf(
    "0\nSECTION\n2\nTABLES\n0\nTABLE\n2\nLAYER\n0\nLAYER\n2\n0\n0\nLAYER\n2\nWALLS\n"
    "0\nLAYER\n2\nempty\n0\nENDTAB\n0\nENDSEC\n"
    "0\nSECTION\n2\nENTITIES\n"
    "0\nPOLYLINE\n5\n1A\n8\nWALLS\n70\n1\n0\nVERTEX\n10\n1.5\n20\n2\n0\nVERTEX\n10\n3\n20\n4\n"
    "0\nSEQEND\n"
    "0\nPOLYLINE\n8\nsay \"hi\"\n67\n1\n0\nVERTEX\n10\n5\n20\n6\n0\nSEQEND\n"
    "0\nENDSEC\n0\nEOF\n");

// Each case lists options only; the drawing name is added in the loop, and the expected CSV is
// written with \n and passed through Crlf before comparing. The closed polyline on WALLS gives
// three rows, its first vertex repeated as the third, then a row of empty fields; the paper-space
// polyline gives one row and its own empty row.
TEST(ColumnsCli, ColumnsAndDialect) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kLayered);
    // Eight word columns; with ",x" added they make nine, so each separator row holds nine empty
    // quoted fields.
    const std::string words = "--columns=layer,handle,entity,polyline,vertex,closed,block,space";
    const struct {
        std::vector<std::string> arguments;
        std::string csv;
    } cases[] = {
        {{"--columns=x,y,z"},
         "\"X\",\"Y\",\"Z\"\n1.5,2,0\n3,4,0\n1.5,2,0\n\"\",\"\",\"\"\n5,6,0\n\"\",\"\",\"\"\n"},
        {{words + ",x"},
         "\"Layer\",\"Handle\",\"Entity\",\"Polyline\",\"Vertex\",\"Closed\",\"Block\",\"Space\","
         "\"X\"\n"
         "\"WALLS\",\"1A\",\"POLYLINE\",1,1,1,\"\",\"model\",1.5\n"
         "\"WALLS\",\"1A\",\"POLYLINE\",1,2,1,\"\",\"model\",3\n"
         "\"WALLS\",\"1A\",\"POLYLINE\",1,1,1,\"\",\"model\",1.5\n"
         "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n"
         "\"say \"\"hi\"\"\",\"\",\"POLYLINE\",2,1,0,\"\",\"paper\",5\n"
         "\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\",\"\"\n"},
        // Y before X; a comma as decimal separator takes ';' between fields.
        {{"--columns=Y,X,polyline", "--decimal-separator=,"},
         "\"Y\";\"X\";\"Polyline\"\n2;1,5;1\n4;3;1\n2;1,5;1\n\"\";\"\";\"\"\n6;5;2\n\"\";\"\";"
         "\"\"\n"},
        {{"--columns=vertex,y", "--field-separator=tab", "--no-separator-rows"},
         "\"Vertex\"\t\"Y\"\n1\t2\n2\t4\n1\t2\n1\t6\n"},
        // The legacy columns keep their bytes; a field separator given is used.
        {{"--decimal-separator=,", "--field-separator=;"},
         "\"X\";\"Y\";\"Z\"\n1,5;2;0\n3;4;0\n1,5;2;0\n\"\";\"\";\"\"\n5;6;0\n\"\";\"\";\"\"\n"},
        {{"--bom", "--columns=x", "--layers=w*", "--space=model"},
         "\xEF\xBB\xBF\"X\"\n1.5\n3\n1.5\n\"\"\n"},
        {{"--columns=layer,x", "--exclude-layers=walls", "--space=paper"},
         "\"Layer\",\"X\"\n\"say \"\"hi\"\"\",5\n\"\",\"\"\n"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = c.arguments;
        // Every case writes plan.csv again, so each comparison reads only the run just made.
        arguments.push_back("plan.dxf");
        const auto result = RunConvert(folder, arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(ReadBytes(folder / "plan.csv"), Crlf(c.csv));
    }
    // x,y,z named is the legacy CSV itself.
    WriteBytes(folder / "square.dxf", kDrawing);
    // Naming x,y,z with a comma field separator must reproduce the legacy bytes of kConverted
    // exactly.
    ASSERT_EQ(
        RunConvert(folder, {"--columns=x,y,z", "--field-separator=,", "square.dxf"}).exitStatus, 0);
    EXPECT_EQ(ReadBytes(folder / "square.csv"), kConverted);
}

TEST(ColumnsCli, LayerListAndFilterWarnings) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kLayered);
    WriteBytes(folder / "square.dxf", kDrawing);
    // --list-layers writes a tab-separated table to standard output and no CSV. Layers come in
    // LAYER-table order, then the one found only in the entities. Rows count the repeated closing
    // vertex (WALLS: 2 vertices, 3 rows) but not separator rows.
    const auto one = RunConvert(folder, {"--list-layers", "plan.dxf"});
    EXPECT_EQ(one.exitStatus, 0) << one.err;
    EXPECT_EQ(one.out,
              "Layer\tPolylines\tRows\n0\t0\t0\nWALLS\t1\t3\nempty\t0\t0\nsay \"hi\"\t1\t1\n");
    EXPECT_FALSE(fs::exists(folder / "plan.csv"));
    // With two inputs each table is headed by its input name and a colon. --space=paper sets
    // WALLS, a model-space layer, to 0 and 0 while keeping it listed.
    const auto two =
        RunConvert(folder, {"--list-layers", "--space=paper", "plan.dxf", "square.dxf"});
    EXPECT_EQ(two.exitStatus, 0) << two.err;
    EXPECT_EQ(
        two.out,
        "plan.dxf:\nLayer\tPolylines\tRows\n0\t0\t0\nWALLS\t0\t0\nempty\t0\t0\nsay \"hi\"\t1\t1\n"
        "square.dxf:\nLayer\tPolylines\tRows\n0\t0\t0\n");
    EXPECT_FALSE(fs::exists(folder / "square.csv"));

    // The patterns match regardless of case: w* keeps WALLS and E* keeps empty, 2 of the 4 layers.
    // The warning lists every layer found, with inner quotes left as they are.
    const auto kept = RunConvert(folder, {"--layers=w*,E*", "plan.dxf"});
    EXPECT_EQ(kept.exitStatus, 0);
    EXPECT_EQ(kept.err,
              "vernolak-convert: warning: plan.dxf: the filter keeps 2 of the 4 layers found: "
              "\"0\", \"WALLS\", \"empty\", \"say \"hi\"\"\n");
    // Excluding every layer leaves no entity, yet the exit status stays 0 and the warning names
    // the filter options in the order given.
    const auto nothing = RunConvert(folder, {"--exclude-layers=*", "--space=model", "plan.dxf"});
    EXPECT_EQ(nothing.exitStatus, 0);
    EXPECT_NE(nothing.err.find("warning: plan.dxf: the filter (--exclude-layers=* --space=model) "
                               "keeps no entity; the CSV holds the header row only"),
              std::string::npos)
        << nothing.err;
    // The CSV is still written, holding the default header row alone.
    EXPECT_EQ(ReadBytes(folder / "plan.csv"), Crlf("\"X\",\"Y\",\"Z\"\n"));
}

// x.dxf is never created, so exit status 2 and the usage text show the options are refused before
// any input is opened.
TEST(ColumnsCli, UsageErrors) {
    TempFolder folder;
    const std::string kColumns =
        "the columns are x, y, z, layer, handle, entity, polyline, vertex, closed, block, space, "
        "cx, cy, cz, text, attr:TAG";
    // An empty column name, as in x,,y, appears as nothing between "named" and ";". Names compare
    // without regard to case, so x and X count as the same column. A list holding only layer and
    // handle is refused like an empty one, since it names none of the row-giving columns.
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{"--columns=x,width"}, "--columns: no column is named width; " + kColumns},
        {{"--columns=x,,y"}, "--columns: no column is named ; " + kColumns},
        {{"--columns=x,layer,X"},
         "--columns: X is named twice; each column may be named once: x, y, z, layer, "
         "handle, entity, polyline, vertex, closed, block, space, cx, cy, cz, text, attr:TAG"},
        {{"--columns="}, "--columns needs one of x, y, z, entity, polyline or vertex; " + kColumns},
        {{"--columns=layer,handle"},
         "--columns needs one of x, y, z, entity, polyline or vertex; " + kColumns},
        {{"--columns=x,attr: "},
         "--columns: attr: names no attribute; write its tag after attr:, as in attr:PNT"},
        {{"--field-separator=|"}, "--field-separator takes , or ; or tab"},
        {{"--field-separator=,", "--decimal-separator=,"},
         "--field-separator and --decimal-separator cannot both be ,"},
        {{"--layers= , "}, "--layers needs at least one layer pattern"},
        {{"--exclude-layers="}, "--exclude-layers needs at least one layer pattern"},
        {{"--space=both"}, "--space takes model or paper"},
        {{"--bom=yes"}, "--bom takes no value"},
        {{"--list-layers=1"}, "--list-layers takes no value"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        std::vector<std::string> arguments = c.arguments;
        arguments.push_back("x.dxf");
        const auto result = RunConvert(folder, arguments);
        EXPECT_EQ(result.exitStatus, 2);
        // rfind at position 0 checks that the error output begins with the prefixed message
        // followed directly by the usage line.
        EXPECT_EQ(
            result.err.rfind("vernolak-convert: " + c.message + "\nusage: vernolak-convert", 0), 0u)
            << result.err;
    }
}

}  // namespace
}  // namespace vernolak
