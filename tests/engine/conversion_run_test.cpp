#include "engine/conversion_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "test_files.h"

namespace vernolak {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Every drawing in tests/fixtures converts to the bytes of its .csv beside it.
TEST(ConversionRun, FixturesConvertToTheirExpectedBytes) {
    TempFolder folder;
    int fixtures = 0;
    for (const auto& entry : std::filesystem::directory_iterator(VERNOLAK_FIXTURES_DIR)) {
        if (entry.path().extension() != ".dxf") continue;
        ++fixtures;
        const std::string name = entry.path().stem().string();
        SCOPED_TRACE(name);
        std::filesystem::path expected = entry.path();
        expected.replace_extension(".csv");
        ASSERT_TRUE(std::filesystem::exists(expected));
        ASSERT_TRUE(ConvertDxfToCsv(entry.path().string(), folder / name));
        EXPECT_EQ(ReadBytes(folder / (name + ".csv")), ReadBytes(expected.string()));
    }
    EXPECT_GE(fixtures, 9);
}

const std::string kClosedSquare = Crlf(
    "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n"
    "0\nVERTEX\n10\n1.5\n20\n2\n30\n0\n"
    "0\nVERTEX\n10\n-0.25\n20\n1E-7\n30\n0\n"
    "0\nSEQEND\n0\nEOF\n");

TEST(ConversionRun, DecimalSeparatorAndLineEndOptions) {
    TempFolder folder;
    WriteBytes(folder / "square.dxf", kClosedSquare);
    ASSERT_TRUE(ConvertDxfToCsv(folder / "square.dxf", folder / "comma", {',', LineEnds::Legacy}));
    EXPECT_EQ(ReadBytes(folder / "comma.csv"),
              Crlf("\"X\",\"Y\",\"Z\"\n1,5,2,0\n-0,25,1E-7,0\n1,5,2,0\n\"\",\"\",\"\"\n"));

    std::string lf = kClosedSquare;
    std::erase(lf, '\r');
    WriteBytes(folder / "lf.dxf", lf);
    ASSERT_TRUE(ConvertDxfToCsv(folder / "lf.dxf", folder / "lf-legacy"));
    EXPECT_EQ(ReadBytes(folder / "lf-legacy.csv"), "\"X\",\"Y\",\"Z\"\r\n");
    ASSERT_TRUE(ConvertDxfToCsv(folder / "lf.dxf", folder / "lf-any", {'.', LineEnds::Any}));
    ASSERT_TRUE(ConvertDxfToCsv(folder / "square.dxf", folder / "crlf"));
    EXPECT_EQ(ReadBytes(folder / "lf-any.csv"), ReadBytes(folder / "crlf.csv"));
}

TEST(ConversionRun, OutputPathGetsCsvAppendedAlways) {
    TempFolder folder;
    WriteBytes(folder / "square.dxf", kClosedSquare);
    ASSERT_TRUE(ConvertDxfToCsv(folder / "square.dxf", folder / "out.csv"));
    EXPECT_TRUE(std::filesystem::exists(folder / "out.csv.csv"));
    EXPECT_FALSE(std::filesystem::exists(folder / "out.csv"));
}

TEST(ConversionRun, ReportsRowsAndPolylines) {
    std::string drawing = "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n";
    for (int i = 0; i < 40; ++i) drawing += "0\nVERTEX\n10\n1\n20\n2\n30\n3\n";
    drawing += "0\nSEQEND\n0\nLWPOLYLINE\n0\nEOF\n";
    TempFolder folder;
    WriteBytes(folder / "many.dxf", Crlf(drawing));
    const ConversionReport report = ConvertDxfToCsvWithReport(folder / "many.dxf", folder / "many");
    ASSERT_TRUE(report.succeeded);
    EXPECT_EQ(report.rows, 41u);      // 40 vertex rows and the closing row
    EXPECT_EQ(report.polylines, 1u);  // the lightweight polyline wrote no row
    EXPECT_FALSE(report.lineFeedInsideLine);
    EXPECT_EQ(ReadBytes(folder / "many.csv").size(), 13u + 41u * 7u + 10u);
}

}  // namespace
}  // namespace vernolak

namespace vernolak {
namespace {

TEST(ConversionRun, ACancelledRunRemovesItsOutputAndReportsIt) {
    TempFolder folder;
    WriteBytes(folder / "square.dxf", kClosedSquare);
    std::atomic<bool> cancel{true};
    ConversionOptions options;
    options.cancelRequested = &cancel;
    const ConversionReport report =
        ConvertDxfToCsvWithReport(folder / "square.dxf", folder / "out", options);
    EXPECT_FALSE(report.succeeded);
    EXPECT_EQ(report.failedStep, ConversionStep::Cancelled);
    EXPECT_FALSE(std::filesystem::exists(folder / "out.csv"));
    cancel = false;
    EXPECT_TRUE(ConvertDxfToCsv(folder / "square.dxf", folder / "out", options));
}

}  // namespace
}  // namespace vernolak
