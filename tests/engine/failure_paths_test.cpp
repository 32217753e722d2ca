// The run against real files that fail, on any system: what it returns, what
// it reports and what it leaves on disk. The system's own cases are in
// failure_paths_posix_test.cpp and failure_paths_win32_test.cpp.
#include <gtest/gtest.h>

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
