// The converter as a batch tool: standard streams, the output folder, usage
// errors, the warnings of a run and conversions at once.
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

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

// stem, number, extension: appended rather than concatenated, which GCC 12
// at -O3 warns about wrongly (-Wrestrict).
std::string Numbered(const char* stem, int number, const char* extension) {
    std::string name(stem);
    name += std::to_string(number);
    name += extension;
    return name;
}

TEST(BatchCli, StandardInputAndOutput) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kDrawing);

    // - reads standard input and, without -o, writes standard output.
    auto result = RunConvert(folder, {"-"}, "LC_ALL=C", "plan.dxf");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.outBytes, kConverted);
    EXPECT_EQ(result.err, "");

    // -o - writes standard output; the -v line goes to stderr then.
    result = RunConvert(folder, {"-v", "-o", "-", "plan.dxf"});
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.outBytes, kConverted);
    EXPECT_EQ(result.err, "vernolak-convert: -: 3 rows, 1 polyline\n");
    EXPECT_FALSE(fs::exists(folder / "plan.csv"));

    // While any conversion writes standard output, every -v line goes to
    // stderr, in the order of the inputs; standard output holds the CSV alone.
    result = RunConvert(folder, {"-v", "-j2", "plan.dxf", "-"}, "LC_ALL=C", "plan.dxf");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(result.outBytes, kConverted);
    EXPECT_EQ(result.err,
              "vernolak-convert: plan.csv: 3 rows, 1 polyline\n"
              "vernolak-convert: -: 3 rows, 1 polyline\n");
    EXPECT_EQ(ReadBytes(folder / "plan.csv"), kConverted);

    // - with -o BASE writes the file.
    result = RunConvert(folder, {"-o", "piped", "-"}, "LC_ALL=C", "plan.dxf");
    EXPECT_EQ(result.exitStatus, 0);
    EXPECT_EQ(ReadBytes(folder / "piped.csv"), kConverted);

    // A failure on standard output cannot remove what was written: the exit
    // status and the message say so.
    result = RunConvert(folder, {"-o", "-", "missing.dxf"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_NE(result.err.find("missing.dxf: cannot open the drawing"), std::string::npos);
}

TEST(BatchCli, OutputFolder) {
    TempFolder folder;
    fs::create_directories(folder / "a");
    fs::create_directories(folder / "csv");
    WriteBytes(folder / "a/plan.v2.dxf", kDrawing);
    WriteBytes(folder / "site.dxf", kDrawing);
    for (const std::string dir : {"csv", "csv/"}) {
        const auto result =
            RunConvert(folder, {"--output-dir=" + dir, "a/plan.v2.dxf", "site.dxf"});
        EXPECT_EQ(result.exitStatus, 0) << result.err;
        EXPECT_EQ(ReadBytes(folder / "csv/plan.v2.csv"), kConverted);
        EXPECT_EQ(ReadBytes(folder / "csv/site.csv"), kConverted);
        fs::remove(folder / "csv/plan.v2.csv");
    }
    EXPECT_FALSE(fs::exists(folder / "a/plan.v2.csv"));
}

// Each is refused before anything is converted, with its own message and
// the usage: no CSV appears.
TEST(BatchCli, UsageErrorsConvertNothing) {
    TempFolder folder;
    fs::create_directories(folder / "b");
    WriteBytes(folder / "plan.dxf", kDrawing);
    WriteBytes(folder / "b/plan.dxf", kDrawing);
    WriteBytes(folder / "plan.txt", kDrawing);
    const std::string jobs = " takes a number from 1 to 1024";
    const std::string blockSize = "--block-size takes a multiple of 128 from 128 to 268435456";
    const struct {
        std::vector<std::string> arguments;
        std::string message;
    } cases[] = {
        {{""}, "an empty INPUT names no drawing"},
        {{"plan.dxf", ""}, "an empty INPUT names no drawing"},
        {{"-o", "", "plan.dxf"}, "-o needs a BASE that is not empty"},
        {{"--output-dir=", "plan.dxf"}, "--output-dir needs a DIR that is not empty"},
        {{"--output-dir", "", "plan.dxf"}, "--output-dir needs a DIR that is not empty"},
        {{"--output-dir=b", "-o", "x", "plan.dxf"}, "-o and --output-dir cannot be used together"},
        {{"--output-dir", "b", "-ox", "plan.dxf"}, "-o and --output-dir cannot be used together"},
        {{"-j", "0", "plan.dxf"}, "-j" + jobs},
        {{"-jx", "plan.dxf"}, "-j" + jobs},
        {{"--jobs=2000", "plan.dxf"}, "--jobs" + jobs},
        {{"--jobs", "2000", "plan.dxf"}, "--jobs" + jobs},
        {{"--block-size=100", "plan.dxf"}, blockSize},
        {{"--block-size", "0", "plan.dxf"}, blockSize},
        // The next argument is the value, whatever it looks like.
        {{"--block-size", "plan.dxf"}, blockSize},
        {{"plan.dxf", "--block-size"}, "--block-size needs a value"},
        {{"plan.dxf", "--jobs"}, "--jobs needs a value"},
        {{"plan.dxf", "-j"}, "-j needs a value"},
        {{"--verbose=yes", "plan.dxf"}, "--verbose takes no value"},
        {{"-vq", "plan.dxf"}, "unknown option -vq"},
        {{"--output", "b", "plan.dxf"}, "unknown option --output"},
        {{"-", "-"}, "- (standard input) can be given once only"},
        {{"--output-dir=b", "-"},
         "- (standard input) has no name to write under in --output-dir; use -o"},
        // Two inputs that would write the same CSV.
        {{"plan.dxf", "./plan.dxf"}, "plan.dxf and ./plan.dxf would both write ./plan.csv"},
        {{"plan.dxf", "plan.txt"}, "plan.dxf and plan.txt would both write plan.csv"},
        {{"--output-dir=.", "plan.dxf", "b/plan.dxf"},
         "plan.dxf and b/plan.dxf would both write ./plan.csv"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::PrintToString(c.arguments));
        const auto result = RunConvert(folder, c.arguments);
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_EQ(
            result.err.rfind("vernolak-convert: " + c.message + "\nusage: vernolak-convert", 0), 0u)
            << result.err;
        EXPECT_FALSE(fs::exists(folder / "plan.csv"));
        EXPECT_FALSE(fs::exists(folder / "b/plan.csv"));
        EXPECT_FALSE(fs::exists(folder / ".csv"));
    }
}

// Warnings leave the CSV as the reading writes it and the exit status 0;
// -q silences them.
TEST(BatchCli, WarningsAboutTheDrawing) {
    const std::string lwpolyline = "0\nLWPOLYLINE\n90\n1\n10\n1\n20\n2\n";
    struct Case {
        const char* name;
        std::string bytes;
        std::string warning;  // empty: none
    };
    const std::vector<Case> cases = {
        {"plain", kDrawing, ""},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0", 22),
         "warning: in.dxf: a binary DXF file, which is not read; save the drawing as ASCII DXF\n"},
        {"dwg", std::string("AC1032\0\0\0\0\0\0", 12),
         "warning: in.dxf: a DWG file, not a DXF drawing; save the drawing as ASCII DXF\n"},
        {"no entities", Crlf("0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n"),
         "warning: in.dxf: no ENTITIES section found; the CSV holds the header row only\n"},
        {"lf", "0\nSECTION\n2\nENTITIES\n0\nEOF\n",
         "warning: in.dxf: its lines end with LF alone, which the legacy reading takes for one "
         "line; --line-ends=any reads them\n"},
        {"lwpolylines", Crlf("0\nSECTION\n2\nENTITIES\n" + lwpolyline + lwpolyline + "0\nEOF\n"),
         "warning: in.dxf: 2 lightweight polylines (LWPOLYLINE) not converted; --lwpolyline "
         "converts them\n"},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "in.dxf", c.bytes);
        const auto loud = RunConvert(folder, {"in.dxf"});
        EXPECT_EQ(loud.exitStatus, 0);
        EXPECT_EQ(loud.err, c.warning.empty() ? "" : "vernolak-convert: " + c.warning);
        const std::string csv = ReadBytes(folder / "in.csv");
        const auto quiet = RunConvert(folder, {"-q", "in.dxf"});
        EXPECT_EQ(quiet.exitStatus, 0);
        EXPECT_EQ(quiet.err, "");
        EXPECT_EQ(ReadBytes(folder / "in.csv"), csv);
    }
    // With --lwpolyline nothing is left out.
    EXPECT_EQ(RunConvert(folder, {"--lwpolyline", "in.dxf"}).err, "");
}

// Whatever order the conversions end in, the lines come in the order of the
// inputs, and every conversion gives the bytes of one at a time.
TEST(BatchCli, ConversionsAtOnceReportInInputOrder) {
    TempFolder folder;
    std::vector<std::string> inputs;
    std::string big = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
    for (int i = 0; i < 20000; ++i) {
        big += "0\r\nPOLYLINE\r\n0\r\nVERTEX\r\n10\r\n" + std::to_string(i) + ".5\r\n20\r\n1\r\n";
    }
    big += "0\r\nSEQEND\r\n0\r\nEOF\r\n";
    for (int i = 0; i < 12; ++i) {
        const std::string name = Numbered("d", i, ".dxf");
        // Large and small drawings and missing ones, mixed.
        if (i % 4 == 1) {
            inputs.push_back(Numbered("missing", i, ".dxf"));
            continue;
        }
        WriteBytes(folder / name, i % 3 == 0 ? big : kDrawing);
        inputs.push_back(name);
    }
    std::vector<std::string> one = {"-v", "-j", "1"};
    one.insert(one.end(), inputs.begin(), inputs.end());
    const auto serial = RunConvert(folder, one);
    std::vector<std::string> csvs;
    for (int i = 0; i < 12; ++i) csvs.push_back(ReadBytes(folder / Numbered("d", i, ".csv")));
    for (const std::string jobs : {"-j4", "--jobs=3"}) {
        std::vector<std::string> many = {"-v", jobs};
        many.insert(many.end(), inputs.begin(), inputs.end());
        const auto parallel = RunConvert(folder, many);
        EXPECT_EQ(parallel.exitStatus, 1);
        EXPECT_EQ(parallel.out, serial.out);
        EXPECT_EQ(parallel.err, serial.err);
        for (int i = 0; i < 12; ++i) {
            EXPECT_EQ(ReadBytes(folder / Numbered("d", i, ".csv")), csvs[i]) << i;
        }
    }
    EXPECT_EQ(serial.exitStatus, 1);
    EXPECT_NE(serial.out.find("d0.csv: 20000 rows, 20000 polylines\nd2.csv"), std::string::npos)
        << serial.out;
}

}  // namespace
}  // namespace vernolak
