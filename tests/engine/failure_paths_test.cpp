// The run against real files that fail, on any system: what it returns, what
// it reports and what it leaves on disk. The system's own cases are in
// failure_paths_posix_test.cpp and failure_paths_win32_test.cpp.
#include <gtest/gtest.h>

#include <atomic>
#include <cstdint>
#include <filesystem>
#include <string>

#include "engine/conversion_run.h"
#include "engine/files/platform_files.h"
#include "test_files.h"

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::Crlf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kDrawing = Crlf(
    "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\n1\n20\n2\n30\n3\n0\nSEQEND\n0\nEOF\n");
const std::string kConverted = Crlf("\"X\",\"Y\",\"Z\"\n1,2,3\n\"\",\"\",\"\"\n");

void MakeReadOnly(const std::string& path) {
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(FailurePaths, MissingInputCreatesNothingAndKeepsAnExistingOutput) {
    TempFolder folder;
    WriteBytes(folder / "out.csv", "old contents");
    const ConversionReport report =
        ConvertDxfToCsvWithReport(folder / "missing.dxf", folder / "out");
    EXPECT_FALSE(report.succeeded);
    EXPECT_EQ(report.failedStep, ConversionStep::OpenInput);
    EXPECT_EQ(report.failedPath, folder / "missing.dxf");
    EXPECT_EQ(report.error, std::errc::no_such_file_or_directory);
    EXPECT_EQ(ReadBytes(folder / "out.csv"), "old contents");
    EXPECT_FALSE(ConvertDxfToCsv(folder / "missing.dxf", folder / "new"));
    EXPECT_FALSE(fs::exists(folder / "new.csv"));
}

TEST(FailurePaths, ALongerExistingOutputIsReplacedWhole) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    WriteBytes(folder / "out.csv", std::string(5000, 'z'));
    ASSERT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "out"));
    EXPECT_EQ(ReadBytes(folder / "out.csv"), kConverted);
}

TEST(FailurePaths, DeleteFileIfPresentSparesFoldersAndReadOnlyFiles) {
    TempFolder folder;
    fs::create_directory(folder / "dir");
    WriteBytes(folder / "locked", "x");
    MakeReadOnly(folder / "locked");
    WriteBytes(folder / "plain", "x");
    DeleteFileIfPresent(folder / "dir");
    DeleteFileIfPresent(folder / "locked");
    DeleteFileIfPresent(folder / "plain");
    DeleteFileIfPresent(folder / "nothing");
    EXPECT_TRUE(fs::is_directory(folder / "dir"));
    EXPECT_TRUE(fs::exists(folder / "locked"));
    EXPECT_FALSE(fs::exists(folder / "plain"));
    EXPECT_TRUE(IsExistingFile(folder / "locked"));
    EXPECT_FALSE(IsExistingFile(folder / "dir"));
    EXPECT_FALSE(IsExistingFile(folder / "nothing"));
}

}  // namespace
}  // namespace vernolak

namespace vernolak {
namespace {

// Asks the run to stop once it has written a given number of rows.
class StopAfterRows final : public RowObserver {
  public:
    StopAfterRows(std::atomic<bool>& stop, std::uint64_t rows) : stop_(stop), rows_(rows) {}
    void OnVertexRow(double, double, double) override {
        if (++seen_ == rows_) stop_ = true;
    }
    void OnSeparatorRow() override {}
    std::uint64_t seen() const { return seen_; }

  private:
    std::atomic<bool>& stop_;
    std::uint64_t rows_;
    std::uint64_t seen_ = 0;
};

// The loops that write many rows without a read between them: one bulge
// whose arc is some ten million points, a spline and a circle of as many,
// and a multiple reference of nine million cells, each expanded into its
// block. The stop is heeded all the same, within a block of rows, and the
// older CSV stays.
TEST(FailurePaths, AStopReachesTheLongestRunsOfRows) {
    const std::string entities = "0\nSECTION\n2\nENTITIES\n";
    const std::string end = "0\nENDSEC\n0\nEOF\n";
    const std::string grid =
        "0\nSECTION\n2\nBLOCKS\n0\nBLOCK\n2\nB\n10\n0\n20\n0\n0\nPOLYLINE\n"
        "0\nVERTEX\n10\n0\n20\n0\n0\nVERTEX\n10\n1\n20\n1\n0\nSEQEND\n0\nENDBLK\n"
        "0\nENDSEC\n" +
        entities + "0\nINSERT\n2\nB\n10\n0\n20\n0\n70\n3000\n71\n3000\n44\n2\n45\n2\n" + end;
    const struct {
        const char* name;
        std::string drawing;
        void (*set)(ConversionOptions&);
    } runs[] = {
        {"arc",
         entities +
             "0\nPOLYLINE\n0\nVERTEX\n10\n0\n20\n0\n42\n1\n0\nVERTEX\n10\n2\n20\n0\n"
             "0\nSEQEND\n" +
             end,
         [](ConversionOptions& o) { o.arcTolerance = 1e-14; }},
        {"spline",
         entities +
             "0\nSPLINE\n71\n3\n72\n8\n40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n"
             "40\n1\n40\n1\n73\n4\n10\n0\n20\n0\n10\n1\n20\n2\n10\n2\n20\n-2\n"
             "10\n3\n20\n0\n" +
             end,
         [](ConversionOptions& o) { o.splineTolerance = 1e-15; }},
        {"circle", entities + "0\nCIRCLE\n10\n0\n20\n0\n40\n1000\n" + end,
         [](ConversionOptions& o) { o.curveTolerance = 1e-12; }},
        {"multiple reference", grid,
         [](ConversionOptions& o) {
             o.blocks = true;
             o.inserts = true;
             o.maxRows = std::uint64_t{1} << 40;
         }},
    };
    for (const auto& run : runs) {
        SCOPED_TRACE(run.name);
        TempFolder folder;
        WriteBytes(folder / "in.dxf", Crlf(run.drawing));
        WriteBytes(folder / "out.csv", "older\r\n");
        std::atomic<bool> stop{false};
        StopAfterRows observer(stop, 2000);
        ConversionOptions options;
        run.set(options);
        options.outputBlockSize = kLargeOutputBlockSize;
        options.cancelRequested = &stop;
        options.rowObserver = &observer;
        const ConversionReport report =
            ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "out", options);
        EXPECT_EQ(report.failedStep, ConversionStep::Cancelled);
        EXPECT_LT(observer.seen(), 200'000u) << "the stop waited for the loop's end";
        EXPECT_EQ(ReadBytes(folder / "out.csv"), "older\r\n");
    }
}

}  // namespace
}  // namespace vernolak
