// The run against real files that fail on POSIX systems: permission bits,
// links, a full device and the 128-byte blocks seen through a pipe.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <string>

#include "engine/conversion_run.h"
#include "engine/files/platform_files.h"
#include "engine/numbers/extended.h"
#include "engine/output/csv_output.h"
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

void MakeReadOnly(const std::string& path) {
    fs::permissions(path, fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
}

TEST(FailurePaths, OutputThatCannotBeCreated) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    fs::create_directory(folder / "dir.csv");
    WriteBytes(folder / "locked.csv", "keep me");
    MakeReadOnly(folder / "locked.csv");
    const struct {
        const char* name;
        std::string base;
        std::errc error;
    } cases[] = {
        {"missing folder", folder / "no/such/folder/out", std::errc::no_such_file_or_directory},
        {"directory at the path", folder / "dir", std::errc::is_a_directory},
        {"read-only file, also for root", folder / "locked", std::errc::permission_denied},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConversionReport report = ConvertDxfToCsvWithReport(folder / "in.dxf", c.base);
        EXPECT_FALSE(report.succeeded);
        EXPECT_EQ(report.failedStep, ConversionStep::CreateOutput);
        EXPECT_EQ(report.failedPath, c.base + ".csv");
        EXPECT_EQ(report.error, c.error);
    }
    EXPECT_TRUE(fs::is_directory(folder / "dir.csv"));
    EXPECT_EQ(ReadBytes(folder / "locked.csv"), "keep me");
    EXPECT_EQ(ReadBytes(folder / "in.dxf"), kDrawing);
}

TEST(FailurePaths, OutputNamingTheInputFailsWithoutTouchingIt) {
    TempFolder folder;
    WriteBytes(folder / "plan.csv", kDrawing);
    std::error_code linkError;
    fs::create_hard_link(folder / "plan.csv", folder / "hard.csv", linkError);
    // node's file layer under emscripten (the wasm build) makes no hard links.
    if (linkError) GTEST_SKIP() << "no hard links here: " << linkError.message();
    fs::create_symlink(folder / "plan.csv", folder / "soft.csv");
    const fs::path previous = fs::current_path();
    fs::current_path(folder.path());
    for (const std::string& base : {folder / "plan", std::string("./plan"), std::string("plan"),
                                    folder / "hard", folder / "soft", folder / "sub/../plan"}) {
        SCOPED_TRACE(base);
        fs::create_directories(folder / "sub");
        const ConversionReport report = ConvertDxfToCsvWithReport("plan.csv", base);
        EXPECT_FALSE(report.succeeded);
        EXPECT_EQ(report.failedStep, ConversionStep::SameFile);
        EXPECT_EQ(ReadBytes(folder / "plan.csv"), kDrawing);
    }
    fs::current_path(previous);
    EXPECT_TRUE(fs::is_symlink(folder / "soft.csv"));
    EXPECT_TRUE(fs::exists(folder / "hard.csv"));
}

TEST(CsvOutputBlocks, BytesReachTheFileIn128ByteBlocksOnly) {
    // The write end of a pipe as the output file: what the pipe holds is
    // exactly what has been passed to the file so far. The pipe is opened by
    // its path under /proc, which names it only where the process's
    // descriptors are the kernel's: not under node's file layer (the wasm
    // build), whose /proc is node's own.
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    const std::string path = "/proc/self/fd/" + std::to_string(ends[1]);
    struct stat named, open;
    if (::stat(path.c_str(), &named) != 0 || ::fstat(ends[1], &open) != 0 ||
        named.st_ino != open.st_ino || named.st_dev != open.st_dev) {
        ::close(ends[0]);
        ::close(ends[1]);
        GTEST_SKIP() << path << " does not name the pipe here";
    }
    ::fcntl(ends[0], F_SETFL, O_NONBLOCK);
    auto available = [&] {
        char bytes[1024];
        const ssize_t n = ::read(ends[0], bytes, sizeof bytes);
        return n < 0 ? 0 : static_cast<int>(n);
    };
    const ExtendedArithmeticScope arithmetic;
    CsvOutput output = CreateCsvOutput(path, '.');
    WriteHeaderRow(output);                                        // 13 bytes
    for (int i = 0; i < 16; ++i) WriteVertexRow(output, 1, 2, 3);  // 7 bytes each: 125 in all
    EXPECT_EQ(available(), 0);
    WriteSeparatorRow(output);  // 135: one block
    EXPECT_EQ(available(), 128);
    for (int i = 0; i < 17; ++i) WriteVertexRow(output, 1, 2, 3);  // 254: still one block
    EXPECT_EQ(available(), 0);
    WriteVertexRow(output, 1, 2, 3);  // 261: the second block
    EXPECT_EQ(available(), 128);
    CloseCsvOutput(output);
    EXPECT_EQ(available(), 5);
    EXPECT_ANY_THROW(CloseCsvOutput(output));  // no longer open
    ::close(ends[0]);
    ::close(ends[1]);
}

}  // namespace
}  // namespace vernolak
