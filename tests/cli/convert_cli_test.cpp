/*
 * Runs vernolak-convert as a separate process through RunConvert, each test in a fresh TempFolder,
 * and checks its exit status, stdout, stderr and the bytes of every CSV it writes. Exit status 0
 * means success, 1 means an input failed while the other inputs still converted, and 2 means a
 * usage error. Most tests write the shared kDrawing, whose expected CSV is kConverted; drawings
 * built inline pass through Crlf, because a drawing whose lines end in a bare LF yields only a
 * header in the default legacy line-end mode. Without -o or --output-dir, the CSV lands beside its
 * input.
 */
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

// Only the last extension is swapped, so site.v2.dxf becomes site.v2.csv, and the dot in the
// folder name sub.dir is left alone; without -v nothing reaches stdout.
TEST(ConvertCli, ConvertsEachInputBesideItQuietly) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kDrawing);
    fs::create_directory(folder / "sub.dir");
    WriteBytes(folder / "sub.dir/site.v2.dxf", kDrawing);
    const auto result = RunConvert(folder, {"plan.dxf", "sub.dir/site.v2.dxf"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "");
    EXPECT_EQ(result.err, "");
    EXPECT_EQ(ReadBytes(folder / "plan.csv"), kConverted);
    EXPECT_EQ(ReadBytes(folder / "sub.dir/site.v2.csv"), kConverted);
}

// -o gives the CSV's base name without .csv, so the default plan.csv must not appear; -v prints
// one report line per CSV, here 3 rows for kDrawing's one polyline.
TEST(ConvertCli, OutputBaseAndVerboseReport) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kDrawing);
    const auto result = RunConvert(folder, {"-v", "-o", "out", "plan.dxf"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.out, "out.csv: 3 rows, 1 polyline\n");
    EXPECT_EQ(ReadBytes(folder / "out.csv"), kConverted);
    EXPECT_FALSE(fs::exists(folder / "plan.csv"));
}

// With a comma separator the value 1.5 is written as 1,5, so the row "1,5,2,0" is X=1,5, Y=2 and
// Z=0, while the field separator stays a comma; the second run overwrites the same plan.csv.
TEST(ConvertCli, DecimalSeparatorFromTheOptionOrTheLocale) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kDrawing);
    EXPECT_EQ(RunConvert(folder, {"--decimal-separator=,", "plan.dxf"}).exitStatus, 0);
    EXPECT_EQ(ReadBytes(folder / "plan.csv"),
              Crlf("\"X\",\"Y\",\"Z\"\n1,5,2,0\n3,4,0\n1,5,2,0\n\"\",\"\",\"\"\n"));
    // A locale that cannot be loaded falls back to the point.
    EXPECT_EQ(RunConvert(folder, {"plan.dxf"}, "LC_ALL=xx_NOWHERE.UTF-8").exitStatus, 0);
    EXPECT_EQ(ReadBytes(folder / "plan.csv"), kConverted);
}

TEST(ConvertCli, LineEndModes) {
    TempFolder folder;
    // Removing every CR leaves a drawing whose lines end in a bare LF.
    std::string lf = kDrawing;
    std::erase(lf, '\r');
    WriteBytes(folder / "lf.dxf", lf);

    // The default legacy mode treats only CRLF as a line end, so this file yields just the header
    // row, still with exit 0.
    const auto legacy = RunConvert(folder, {"lf.dxf"});
    EXPECT_EQ(legacy.exitStatus, 0);
    EXPECT_EQ(ReadBytes(folder / "lf.csv"), "\"X\",\"Y\",\"Z\"\r\n");
    EXPECT_NE(legacy.err.find("warning: lf.dxf"), std::string::npos) << legacy.err;
    EXPECT_NE(legacy.err.find("--line-ends=any"), std::string::npos) << legacy.err;
    // Exactly one newline in stderr means the warning is a single line.
    EXPECT_EQ(std::count(legacy.err.begin(), legacy.err.end(), '\n'), 1);

    const auto any = RunConvert(folder, {"--line-ends=any", "lf.dxf"});
    EXPECT_EQ(any.exitStatus, 0);
    EXPECT_EQ(any.err, "");
    EXPECT_EQ(ReadBytes(folder / "lf.csv"), kConverted);
}

TEST(ConvertCli, LightweightPolylinesOnlyOnRequest) {
    TempFolder folder;
    WriteBytes(folder / "modern.dxf",
               Crlf("0\nSECTION\n2\nENTITIES\n0\nLWPOLYLINE\n90\n2\n70\n1\n38\n5\n"
                    "10\n1\n20\n2\n42\n0.5\n10\n3\n20\n4\n0\nPOLYLINE\n0\nVERTEX\n10\n7\n20\n8\n"
                    "0\nSEQEND\n0\nEOF\n"));
    // Without --lwpolyline the LWPOLYLINE is not read, so only the POLYLINE vertex 7,8 makes a
    // row.
    const auto classic = RunConvert(folder, {"-v", "modern.dxf"});
    EXPECT_EQ(classic.exitStatus, 0);
    EXPECT_EQ(classic.out, "modern.csv: 1 row, 1 polyline\n");
    EXPECT_EQ(ReadBytes(folder / "modern.csv"), Crlf("\"X\",\"Y\",\"Z\"\n7,8,0\n\"\",\"\",\"\"\n"));

    // Group 70 = 1 closes the lightweight polyline, so 1,2 repeats at its end, and elevation 38 =
    // 5 becomes Z; that gives 3 rows plus 7,8, which makes 4 rows. The bulge is counted but adds
    // no row without --arcs.
    const auto converted = RunConvert(folder, {"--lwpolyline", "-v", "modern.dxf"});
    EXPECT_EQ(converted.exitStatus, 0);
    EXPECT_EQ(converted.err, "");
    EXPECT_EQ(converted.out, "modern.csv: 4 rows, 1 polyline, 1 lightweight polyline, 1 bulge\n");
    EXPECT_EQ(
        ReadBytes(folder / "modern.csv"),
        Crlf("\"X\",\"Y\",\"Z\"\n1,2,5\n3,4,5\n1,2,5\n\"\",\"\",\"\"\n7,8,0\n\"\",\"\",\"\"\n"));

    const auto help = RunConvert(folder, {"--help"});
    // The help text must contain the phrase with its line break in exactly this place.
    EXPECT_NE(help.out.find("--lwpolyline"), std::string::npos);
    EXPECT_NE(help.out.find("bulges, widths and the\n"), std::string::npos) << help.out;
}

TEST(ConvertCli, FailuresNameTheInputTheStepAndTheReason) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kDrawing);
    // -o placed after the inputs is still parsed; with two inputs this is a usage error (exit 2)
    // raised before missing.dxf is opened.
    const auto result = RunConvert(folder, {"missing.dxf", "plan.dxf", "-o", "no/such/out"});
    EXPECT_EQ(result.exitStatus, 2);  // -o with two inputs

    // missing.dxf fails with exit 1, but plan.dxf is still converted; each message gives the
    // program, the input, the failed step, the path and the system's reason.
    const auto failed = RunConvert(folder, {"missing.dxf", "plan.dxf"});
    EXPECT_EQ(failed.exitStatus, 1);
    EXPECT_EQ(failed.err, "vernolak-convert: missing.dxf: cannot open the drawing missing.dxf: " +
                              testing::MissingFileReason() + "\n");
    EXPECT_EQ(ReadBytes(folder / "plan.csv"), kConverted);  // the others still convert

    // The missing folder is reported at the "create the output" step, with .csv already added to
    // the base.
    const auto noFolder = RunConvert(folder, {"-o", "no/such/out", "plan.dxf"});
    EXPECT_EQ(noFolder.exitStatus, 1);
    EXPECT_EQ(noFolder.err,
              "vernolak-convert: plan.dxf: cannot create the output no/such/out.csv: " +
                  testing::MissingFolderReason() + "\n");
}

// Every option that takes a value takes it as the next argument or joined
// to its name; each spelling gives the same CSV.
TEST(ConvertCli, OptionValuesInBothForms) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kDrawing);
    fs::create_directory(folder / "csv");
    const std::string comma = Crlf("\"X\",\"Y\",\"Z\"\n1,5,2,0\n3,4,0\n1,5,2,0\n\"\",\"\",\"\"\n");
    // bytes is a reference to kConverted or to comma, and both outlive the loop.
    const struct {
        std::vector<std::string> arguments;
        const char* csv;
        const std::string& bytes;
    } cases[] = {
        {{"-o", "out", "plan.dxf"}, "out.csv", kConverted},
        {{"-oout", "plan.dxf"}, "out.csv", kConverted},
        {{"--output-dir", "csv", "plan.dxf"}, "csv/plan.csv", kConverted},
        {{"--output-dir=csv", "plan.dxf"}, "csv/plan.csv", kConverted},
        {{"--decimal-separator", ",", "plan.dxf"}, "plan.csv", comma},
        {{"--decimal-separator=,", "plan.dxf"}, "plan.csv", comma},
        {{"--line-ends", "any", "-j", "1", "plan.dxf"}, "plan.csv", kConverted},
        {{"--line-ends=any", "-j1", "plan.dxf"}, "plan.csv", kConverted},
        {{"--jobs", "2", "--block-size", "256", "plan.dxf"}, "plan.csv", kConverted},
        {{"--jobs=2", "--block-size=256", "plan.dxf"}, "plan.csv", kConverted},
    };
    for (const auto& c : cases) {
        // Labels each failure with the argument list, since all cases share one test.
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto result = RunConvert(folder, c.arguments);
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(ReadBytes(folder / c.csv), c.bytes);
        // Several cases write the same path, so deleting the CSV makes each check read a file that
        // this case wrote.
        fs::remove(folder / c.csv);
    }
}

// Each case must exit 2, leave stdout empty, and start stderr with the message followed by the
// usage text.
TEST(ConvertCli, UsageErrors) {
    TempFolder folder;
    const std::string kArcs = "--arcs takes a number above 0 (a distance in drawing units)";
    // 18446744073709551615 is the largest unsigned 64-bit value; the case one above it is refused,
    // and so are 0, -1 and 1e6.
    const std::string kMaxRows = "--max-rows takes a whole number from 1 to 18446744073709551615";
    const std::string kSeparator =
        "--decimal-separator takes a byte that can stand between the digits of a number: not a "
        "digit, a letter, a sign, a space, a quote or a control character";
    const std::string kFolder =
        "-o takes the CSV file's name without .csv (BASE), not a folder; --output-dir takes a "
        "folder";
    // In {"--line-ends", "x.dxf"} the option takes x.dxf as its value and rejects it, while a
    // trailing "-o" or "--splines" has no value left and gets "needs a value".
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{}, "no INPUT given"},
        {{"--decimal-separator=ab", "x.dxf"}, "--decimal-separator takes one byte"},
        {{"--decimal-separator", "", "x.dxf"}, "--decimal-separator takes one byte"},
        // A byte that cannot mark the decimal point makes a CSV that no
        // reader can take apart.
        {{"--decimal-separator=5", "x.dxf"}, kSeparator},
        {{"--decimal-separator=\r", "x.dxf"}, kSeparator},
        {{"--decimal-separator", "\n", "x.dxf"}, kSeparator},
        {{"--decimal-separator=-", "x.dxf"}, kSeparator},
        {{"--decimal-separator=e", "x.dxf"}, kSeparator},
        {{"--decimal-separator=\"", "x.dxf"}, kSeparator},
        {{"--decimal-separator= ", "x.dxf"}, kSeparator},
        // -o names the CSV file, never a folder.
        {{"-o", "sub/", "x.dxf"}, kFolder},
        {{"-o", ".", "x.dxf"}, kFolder},
        {{"-o..", "x.dxf"}, kFolder},
        {{"-o", "sub/..", "x.dxf"}, kFolder},
        {{"--line-ends=lf", "x.dxf"}, "--line-ends takes legacy or any"},
        {{"--line-ends", "x.dxf"}, "--line-ends takes legacy or any"},
        {{"--frobnicate", "x.dxf"}, "unknown option --frobnicate"},
        {{"x.dxf", "-o"}, "-o needs a value"},
        {{"-o", "a", "x.dxf", "y.dxf"}, "-o takes one INPUT only"},
        {{"--arcs=0", "x.dxf"}, kArcs},
        {{"--arcs=-0.5", "x.dxf"}, kArcs},
        {{"--arcs=1e400", "x.dxf"}, kArcs},
        {{"--arcs=0,1", "x.dxf"}, kArcs},
        {{"--arcs=", "x.dxf"}, kArcs},
        {{"--splines", "abc", "x.dxf"},
         "--splines takes a number above 0 (a distance in drawing units)"},
        {{"x.dxf", "--splines"}, "--splines needs a value"},
        {{"--max-rows=0", "x.dxf"}, kMaxRows},
        {{"--max-rows", "-1", "x.dxf"}, kMaxRows},
        {{"--max-rows=18446744073709551616", "x.dxf"}, kMaxRows},
        {{"--max-rows=1e6", "x.dxf"}, kMaxRows},
        {{"--blocks=yes", "x.dxf"}, "--blocks takes no value"},
    };
    // rfind with position 0 matches only at the start, so the check is a prefix test.
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto result = RunConvert(folder, c.arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(
            result.err.rfind("vernolak-convert: " + c.message + "\nusage: vernolak-convert", 0), 0u)
            << result.err;
        EXPECT_EQ(result.out, "");
    }
    // --help is no usage error: it exits 0 and documents --line-ends=any.
    const auto help = RunConvert(folder, {"--help"});
    EXPECT_EQ(help.exitStatus, 0);
    EXPECT_NE(help.out.find("--line-ends=any"), std::string::npos);
}

// The block Part holds a closed square polyline from (0,0) to (2,0) with bulge 1 on its first
// segment, plus a reference to the missing block nowhere; ENTITIES inserts PART at (10,0) and
// holds a degree-1 spline through (0,0) and (1,1).
TEST(ConvertCli, BlocksWorldArcsAndSplines) {
    TempFolder folder;
    const std::string square =
        "0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n0\n20\n0\n42\n1\n0\nVERTEX\n10\n2\n20\n0\n0\nSEQEND\n";
    WriteBytes(folder / "plan.dxf",
               Crlf("0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nPart\n10\n0\n20\n0\n" + square +
                    "0\nINSERT\n2\nnowhere\n0\nENDBLK\n0\nENDSEC\n0\nSECTION\n2\nENTITIES\n"
                    "0\nINSERT\n2\nPART\n10\n10\n0\nSPLINE\n71\n1\n40\n0\n40\n0\n40\n1\n40\n1\n"
                    "10\n0\n20\n0\n10\n1\n20\n1\n0\nENDSEC\n0\nEOF\n"));
    // Without options nothing in ENTITIES is a polyline, so 0 rows are written, and each skipped
    // kind gets one warning naming the option that converts it.
    const auto classic = RunConvert(folder, {"-v", "plan.dxf"});
    EXPECT_EQ(classic.exitStatus, 0);
    EXPECT_EQ(classic.out, "plan.csv: 0 rows, 0 polylines\n");
    EXPECT_EQ(classic.err,
              "vernolak-convert: warning: plan.dxf: 1 block reference (INSERT) whose block holds "
              "polylines not expanded; --blocks expands it\n"
              "vernolak-convert: warning: plan.dxf: 1 spline (SPLINE) not converted; "
              "--splines=TOLERANCE converts it\n");

    // The insert moves the square by 10 in X; bulge 1 is a half circle from 10,0 to 12,0 whose
    // middle point 11,-1 is the only one at tolerance 0.5, and closing returns to 10,0. Those 4
    // rows plus the 2 spline rows make 6.
    const auto expanded = RunConvert(
        folder, {"-v", "--blocks", "--world", "--arcs", "0.5", "--splines=0.1", "plan.dxf"});
    EXPECT_EQ(expanded.exitStatus, 0);
    // PART matches the block Part despite the letter case.
    EXPECT_EQ(expanded.out, "plan.csv: 6 rows, 1 polyline, 1 block reference, 1 spline, 1 bulge\n");
    EXPECT_EQ(expanded.err,
              "vernolak-convert: warning: plan.dxf: references to blocks that do not exist write "
              "nothing: \"nowhere\"\n");
    EXPECT_EQ(ReadBytes(folder / "plan.csv"),
              Crlf("\"X\",\"Y\",\"Z\"\n10,0,0\n11,-1,0\n12,0,0\n10,0,0\n\"\",\"\",\"\"\n"
                   "0,0,0\n1,1,0\n\"\",\"\",\"\"\n"));

    // The 6 rows exceed --max-rows=3, so the run fails with exit 1 and writes no CSV.
    const auto refused = RunConvert(folder, {"--blocks", "--max-rows=3", "plan.dxf"});
    EXPECT_EQ(refused.exitStatus, 1);
    EXPECT_EQ(refused.err,
              "vernolak-convert: plan.dxf: refused: its CSV would hold more than 3 rows, the limit "
              "that --max-rows=N sets\n");
    // The CSV of the run before stays as it was.
    EXPECT_EQ(ReadBytes(folder / "plan.csv"),
              Crlf("\"X\",\"Y\",\"Z\"\n10,0,0\n11,-1,0\n12,0,0\n10,0,0\n\"\",\"\",\"\"\n"
                   "0,0,0\n1,1,0\n\"\",\"\",\"\"\n"));
}

// Lines, curves, points and texts left out are each told with the option
// that converts them; -v counts what each option wrote.
TEST(ConvertCli, KindsLeftOutAndTheirCounts) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf",
               Crlf("0\nSECTION\n2\nENTITIES\n0\nLINE\n11\n1\n0\nTEXT\n1\nA\n0\nCIRCLE\n40\n1\n"
                    "0\nMTEXT\n1\nB\n0\nPOINT\n0\nENDSEC\n0\nEOF\n"));
    const auto classic = RunConvert(folder, {"plan.dxf"});
    EXPECT_EQ(classic.exitStatus, 0);
    EXPECT_EQ(classic.err,
              "vernolak-convert: warning: plan.dxf: 1 line (LINE) not converted; --lines converts "
              "it\n"
              "vernolak-convert: warning: plan.dxf: 1 circle, arc or ellipse (CIRCLE, ARC, "
              "ELLIPSE) not converted; --curves=TOLERANCE converts it\n"
              "vernolak-convert: warning: plan.dxf: 1 point (POINT) not converted; --points "
              "converts it\n"
              "vernolak-convert: warning: plan.dxf: 2 texts (TEXT, MTEXT) not converted; --texts "
              "converts them\n");
    // LINE gives 2 rows, the radius-1 CIRCLE at tolerance 1 gives 4, and TEXT, MTEXT and POINT
    // give 1 each, 9 in all; --columns picks the two columns and --no-separator-rows drops the
    // empty quoted rows.
    const auto all =
        RunConvert(folder, {"-v", "--lines", "--curves=1", "--points", "--texts",
                            "--columns=entity,text", "--no-separator-rows", "plan.dxf"});
    EXPECT_EQ(all.exitStatus, 0);
    EXPECT_EQ(all.err, "");
    EXPECT_EQ(all.out,
              "plan.csv: 9 rows, 0 polylines, 1 line, 1 point, 1 circle, arc or ellipse, "
              "2 texts\n");
    EXPECT_EQ(ReadBytes(folder / "plan.csv"),
              Crlf("\"Entity\",\"TEXT\"\n\"LINE\",\"\"\n\"LINE\",\"\"\n\"TEXT\",\"A\"\n"
                   "\"CIRCLE\",\"\"\n\"CIRCLE\",\"\"\n\"CIRCLE\",\"\"\n\"CIRCLE\",\"\"\n"
                   "\"MTEXT\",\"B\"\n\"POINT\",\"\"\n"));
}

// A warning names the first ten blocks it is about and counts the rest.
TEST(ConvertCli, BlockWarningsNameTenAndCountTheRest) {
    // x0 to x12 plus X12 are 14 references but 13 names, since X12 matches x12; ten are named and
    // the remaining 3 are counted.
    TempFolder folder;
    std::string entities;
    for (int i = 0; i < 13; ++i) entities += "0\nINSERT\n2\nx" + std::to_string(i) + "\n";
    WriteBytes(folder / "refs.dxf", Crlf("0\nSECTION\n2\nENTITIES\n" + entities +
                                         "0\nINSERT\n2\nX12\n0\nENDSEC\n0\nEOF\n"));
    // None of the blocks exist, so only the missing-block warning is printed.
    const auto result = RunConvert(folder, {"--blocks", "refs.dxf"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.err,
              "vernolak-convert: warning: refs.dxf: references to blocks that do not exist write "
              "nothing: \"x0\", \"x1\", \"x2\", \"x3\", \"x4\", \"x5\", \"x6\", \"x7\", \"x8\", "
              "\"x9\" and 3 more\n");
}

}  // namespace
}  // namespace vernolak
