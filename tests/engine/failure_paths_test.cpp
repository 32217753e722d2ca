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

// One bulge whose arc is written as some ten million points, and a spline
// of as many: no read comes between them, and the stop is heeded all the
// same, within a block of rows.
TEST(FailurePaths, AStopReachesTheLongestArcAndSpline) {
    TempFolder folder;
    WriteBytes(
        folder / "in.dxf",
        Crlf("0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\n0\n20\n0\n42\n1\n"
             "0\nVERTEX\n10\n2\n20\n0\n0\nSEQEND\n0\nSPLINE\n71\n3\n72\n8\n"
             "40\n0\n40\n0\n40\n0\n40\n0\n40\n1\n40\n1\n40\n1\n40\n1\n73\n4\n"
             "10\n0\n20\n0\n10\n1\n20\n2\n10\n2\n20\n-2\n10\n3\n20\n0\n0\nENDSEC\n0\nEOF\n"));
    WriteBytes(folder / "out.csv", "older\r\n");
    for (const bool spline : {false, true}) {
        SCOPED_TRACE(spline ? "spline" : "arc");
        std::atomic<bool> stop{false};
        StopAfterRows observer(stop, spline ? 2000 : 1000);
        ConversionOptions options;
        options.arcTolerance = spline ? 0.0 : 1e-14;
        options.splineTolerance = spline ? 1e-15 : 0.0;
        options.outputBlockSize = kLargeOutputBlockSize;
        options.cancelRequested = &stop;
        options.rowObserver = &observer;
        const ConversionReport report =
            ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "out", options);
        EXPECT_EQ(report.failedStep, ConversionStep::Cancelled);
        EXPECT_LT(observer.seen(), 200'000u) << "the stop waited for the curve's end";
        EXPECT_EQ(ReadBytes(folder / "out.csv"), "older\r\n");
    }
}

}  // namespace
}  // namespace vernolak
