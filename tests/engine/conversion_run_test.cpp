#include "engine/conversion_run.h"

#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/drawing_warnings.h"
#include "engine/numbers/extended.h"
#include "engine/numbers/number_text.h"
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

namespace vernolak {
namespace {

// The drawings of tests/fixtures and of the corpus of real drawings.
std::vector<std::filesystem::path> FixturesAndRealDrawings() {
    std::vector<std::filesystem::path> drawings;
    for (const char* dir : {VERNOLAK_FIXTURES_DIR, VERNOLAK_CORPUS_DIR}) {
        if (!std::filesystem::is_directory(dir)) continue;
        for (const auto& entry : std::filesystem::directory_iterator(dir)) {
            if (entry.path().extension() == ".dxf") drawings.push_back(entry.path());
        }
    }
    return drawings;
}

// The legacy reading, and the reading of any line end with lightweight
// polylines converted too.
std::vector<ConversionOptions> BothReadings() {
    ConversionOptions any;
    any.lineEnds = LineEnds::Any;
    any.lightweightPolylines = true;
    return {ConversionOptions{}, any};
}

// Larger output blocks only pass the same bytes to the file in fewer calls:
// every fixture and every real drawing, in both readings and with
// lightweight polylines, gives the bytes of the 128-byte writes. The sizes
// include one that is no multiple of 128 (rounded up) and one below it.
TEST(ConversionRun, EveryBlockSizeWritesTheSameBytes) {
    TempFolder folder;
    const std::vector<std::filesystem::path> drawings = FixturesAndRealDrawings();
    ASSERT_GE(drawings.size(), 9u);
    for (const auto& drawing : drawings) {
        for (ConversionOptions options : BothReadings()) {
            SCOPED_TRACE(drawing.string());
            ASSERT_TRUE(ConvertDxfToCsv(drawing.string(), folder / "window", options));
            const std::string expected = ReadBytes(folder / "window.csv");
            for (const std::size_t blockSize :
                 {std::size_t{0}, std::size_t{1000}, std::size_t{4096}, std::size_t{1} << 20}) {
                options.outputBlockSize = blockSize;
                ASSERT_TRUE(ConvertDxfToCsv(drawing.string(), folder / "large", options));
                ASSERT_EQ(ReadBytes(folder / "large.csv"), expected) << blockSize;
            }
        }
    }
}

// Rebuilds the CSV rows from what an observer sees.
class RowRecorder : public RowObserver {
  public:
    void OnVertexRow(double X, double Y, double Z) override {
        const ExtendedArithmeticScope arithmetic;
        char text[kMaxCoordinateText];
        rows.append(text, FormatCoordinate(X, '.', text));
        rows += ',';
        rows.append(text, FormatCoordinate(Y, '.', text));
        rows += ',';
        rows.append(text, FormatCoordinate(Z, '.', text));
        rows += "\r\n";
    }
    void OnSeparatorRow() override { rows += "\"\",\"\",\"\"\r\n"; }

    std::string rows;
};

// An observer sees every row of every fixture and real drawing, in both
// readings and with lightweight polylines, in order and with the very values
// whose text the row holds, and the CSV keeps its bytes.
TEST(ConversionRun, ARowObserverSeesEveryRowAndChangesNoByte) {
    TempFolder folder;
    const std::vector<std::filesystem::path> drawings = FixturesAndRealDrawings();
    ASSERT_GE(drawings.size(), 9u);
    for (const auto& drawing : drawings) {
        for (ConversionOptions options : BothReadings()) {
            SCOPED_TRACE(drawing.string());
            ASSERT_TRUE(ConvertDxfToCsv(drawing.string(), folder / "plain", options));
            RowRecorder recorder;
            options.rowObserver = &recorder;
            ASSERT_TRUE(ConvertDxfToCsv(drawing.string(), folder / "watched", options));
            const std::string csv = ReadBytes(folder / "watched.csv");
            ASSERT_EQ(csv, ReadBytes(folder / "plain.csv"));
            EXPECT_EQ(recorder.rows, csv.substr(csv.find('\n') + 1));
        }
    }
}

// What a run finds out about its drawing, for the front ends' warnings; the
// CSV stays as the legacy reading writes it.
TEST(ConversionRun, ReportsWhatTheDrawingTurnedOutToBe) {
    struct Case {
        const char* name;
        std::string bytes;
        bool lightweight;
        bool binaryDxf, dwgFile, entitiesFound, lineFeed;
        std::uint64_t skipped;
    };
    const std::string lwpolyline = "0\nLWPOLYLINE\n90\n2\n70\n1\n10\n1\n20\n2\n10\n3\n20\n4\n";
    const Case cases[] = {
        {"ordinary", kClosedSquare, false, false, false, true, false, 0},
        {"binary", std::string("AutoCAD Binary DXF\r\n\x1a\0\0\0SECTION", 31), false, true, false,
         false, false, 0},
        {"dwg R2000", std::string("AC1015\0\0\0\0\0\x0f\x01", 13), false, false, true, false, false,
         0},
        {"dwg R1.4", "AC1.40" + std::string(20, '\x01'), false, false, true, false, false, 0},
        {"not dwg", "ACAD\r\n0\r\nEOF\r\n", false, false, false, false, false, 0},
        {"no entities", Crlf("0\nSECTION\n2\nHEADER\n0\nENDSEC\n0\nEOF\n"), false, false, false,
         false, false, 0},
        {"lf only", "0\nSECTION\n2\nENTITIES\n0\nEOF\n", false, false, false, false, true, 0},
        {"lwpolylines left out",
         Crlf("0\nSECTION\n2\nENTITIES\n" + lwpolyline + lwpolyline + "0\nPOLYLINE\n0\nEOF\n"),
         false, false, false, true, false, 2},
        {"lwpolylines converted", Crlf("0\nSECTION\n2\nENTITIES\n" + lwpolyline + "0\nEOF\n"), true,
         false, false, true, false, 0},
    };
    TempFolder folder;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "drawing.dxf", c.bytes);
        ConversionOptions options;
        options.lightweightPolylines = c.lightweight;
        const ConversionReport report =
            ConvertDxfToCsvWithReport(folder / "drawing.dxf", folder / "drawing", options);
        ASSERT_TRUE(report.succeeded);
        EXPECT_EQ(report.binaryDxf, c.binaryDxf);
        EXPECT_EQ(report.dwgFile, c.dwgFile);
        EXPECT_EQ(report.entitiesSectionFound, c.entitiesFound);
        EXPECT_EQ(report.lineFeedInsideLine, c.lineFeed);
        EXPECT_EQ(report.lightweightPolylinesSkipped, c.skipped);
    }
}

// One rule ranks the warnings for every front end: a DWG or binary DXF file
// gets no offer to read LF line ends, and a drawing read as one line no
// complaint about its missing ENTITIES section.
TEST(ConversionRun, WarningsReplaceThoseTheyExplain) {
    using W = DrawingWarning;
    struct Case {
        const char* name;
        bool dwg, binary, lineFeed, entities;
        std::uint64_t skipped;
        std::vector<W> expected;
    };
    const Case cases[] = {
        {"ordinary", false, false, false, true, 0, {}},
        {"dwg with LF bytes", true, false, true, false, 0, {W::DwgFile}},
        {"binary with LF bytes", false, true, true, false, 0, {W::BinaryDxf}},
        {"lf only", false, false, true, false, 0, {W::LineFeedLineEnds}},
        {"no entities",
         false,
         false,
         false,
         false,
         3,
         {W::NoEntitiesSection, W::LightweightPolylinesLeftOut}},
        {"lightweight left out", false, false, false, true, 1, {W::LightweightPolylinesLeftOut}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionReport report;
        report.succeeded = true;
        report.dwgFile = c.dwg;
        report.binaryDxf = c.binary;
        report.lineFeedInsideLine = c.lineFeed;
        report.entitiesSectionFound = c.entities;
        report.lightweightPolylinesSkipped = c.skipped;
        EXPECT_EQ(DrawingWarnings(report), c.expected);
        report.succeeded = false;
        EXPECT_TRUE(DrawingWarnings(report).empty());
    }
}

}  // namespace
}  // namespace vernolak
