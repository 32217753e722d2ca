// The converter against what a shell can do to it on POSIX systems: a closed
// standard input, a pipe whose reader goes away, a file-size limit, and two
// inputs that write one file through a link. Whatever happens, an older CSV
// keeps its bytes and no partial file is left in the folder.
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>
#include <vector>

#include "run_command.h"
#include "shell_command.h"
#include "test_drawings.h"

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::kConverted;
using testing::kDrawing;
using testing::PolylineBlock;
using testing::ReadBytes;
using testing::RunConvert;
using testing::ShellQuote;
using testing::TempFolder;
using testing::WriteBytes;

// Runs a bash script in folder with the converter as $CONVERT, its signals
// as a shell's foreground job has them (SIGPIPE and SIGXFSZ at their
// default); returns what the script wrote to folder/rc.
std::string RunScript(const TempFolder& folder, const std::string& script) {
    const std::string command = "cd " + ShellQuote(folder.path().string()) +
                                " && CONVERT=" + ShellQuote(VERNOLAK_CONVERT_PATH) +
                                " LC_ALL=C bash -c " + ShellQuote("trap - PIPE XFSZ; " + script);
    EXPECT_EQ(std::system(command.c_str()), 0) << command;
    std::string rc = ReadBytes(folder / "rc");
    while (!rc.empty() && rc.back() == '\n') rc.pop_back();
    return rc;
}

std::string LargeDrawing() {
    std::string text = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
    const std::string block = PolylineBlock();
    while (text.size() < (std::size_t{2} << 20)) text += block;
    return text + "0\r\nEOF\r\n";
}

// The names in folder that no test put there: what a run left behind.
std::vector<std::string> LeftBehind(const TempFolder& folder) {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (name.find(".vernolak-") != std::string::npos) names.push_back(name);
    }
    return names;
}

TEST(ConvertCliShell, AClosedStandardInputIsAFailureNotAWait) {
    TempFolder folder;
    // Before, the stop pipe took descriptor 0 and the converter waited on
    // its own pipe for ever: timeout ends it with 124.
    EXPECT_EQ(RunScript(folder, "timeout 20 \"$CONVERT\" -q -o x - <&- 2>err; echo $? >rc"), "1");
    EXPECT_NE(ReadBytes(folder / "err").find("standard input"), std::string::npos);
    EXPECT_FALSE(fs::exists(folder / "x.csv"));
    // A closed standard output or error never becomes the CSV file.
    WriteBytes(folder / "plan.dxf", kDrawing);
    EXPECT_EQ(RunScript(folder, "\"$CONVERT\" -v plan.dxf >&- 2>&-; echo $? >rc"), "0");
    EXPECT_EQ(ReadBytes(folder / "plan.csv"), kConverted);
}

TEST(ConvertCliShell, AClosedPipeOrAFileSizeLimitFailsTheRunAndLeavesNothing) {
    TempFolder folder;
    WriteBytes(folder / "big.dxf", LargeDrawing());
    WriteBytes(folder / "big.csv", "older\r\n");
    // 64 blocks of 512 bytes: far less than the CSV.
    EXPECT_EQ(RunScript(folder, "ulimit -f 64; \"$CONVERT\" big.dxf 2>err; echo $? >rc"), "1");
    EXPECT_NE(ReadBytes(folder / "err").find(": File too large\n"), std::string::npos)
        << ReadBytes(folder / "err");
    EXPECT_EQ(ReadBytes(folder / "big.csv"), "older\r\n");
    EXPECT_EQ(LeftBehind(folder), std::vector<std::string>());

    EXPECT_EQ(RunScript(folder,
                        "\"$CONVERT\" -o - big.dxf 2>err | head -c 100 >/dev/null; "
                        "echo ${PIPESTATUS[0]} >rc"),
              "1");
    const std::string err = ReadBytes(folder / "err");
    EXPECT_NE(err.find(": Broken pipe\n"), std::string::npos) << err;
    EXPECT_NE(err.find("the CSV written to standard output is incomplete"), std::string::npos);
    EXPECT_EQ(ReadBytes(folder / "big.csv"), "older\r\n");
}

TEST(ConvertCliShell, InputsThatWriteOneFileAreRefusedAndOnlyThose) {
    TempFolder folder;
    fs::create_directories(folder / "d1");
    WriteBytes(folder / "d1/p.dxf", kDrawing);
    WriteBytes(folder / "d1/p.dxf2", kDrawing);
    fs::create_directory_symlink("d1", folder / "alias");
    for (const std::string jobs : {"1", "2"}) {
        SCOPED_TRACE("-j " + jobs);
        const auto result = RunConvert(folder, {"-j", jobs, "d1/p.dxf", "alias/p.dxf2"});
        EXPECT_EQ(result.exitStatus, 2);
        EXPECT_NE(result.err.find("d1/p.dxf and alias/p.dxf2 would both write alias/p.csv"),
                  std::string::npos)
            << result.err;
        EXPECT_FALSE(fs::exists(folder / "d1/p.csv"));
    }

    // link/.. is the folder above link's target, not this one: two files.
    fs::create_directories(folder / "sub/dir");
    fs::create_directory_symlink("sub/dir", folder / "link");
    WriteBytes(folder / "p.dxf", kDrawing);
    WriteBytes(folder / "sub/p.dxf", kDrawing);
    const auto result = RunConvert(folder, {"p.dxf", "link/../p.dxf"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(ReadBytes(folder / "p.csv"), kConverted);
    EXPECT_EQ(ReadBytes(folder / "sub/p.csv"), kConverted);
}

}  // namespace
}  // namespace vernolak
