// The converter against what a shell can do to it on POSIX systems: a closed
// standard input, a pipe whose reader goes away, a file-size limit, and two
// inputs that write one file through a link. Whatever happens, an older CSV
// keeps its bytes and no partial file is left in the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "run_command.h"
#include "shell_command.h"
#include "test_drawings.h"

extern char** environ;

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

// The -v lines into a pipe whose reader has gone after the first: every
// drawing is still converted whole (before, SIGPIPE ended the process in
// the middle, and a CSV just made could stay behind empty).
TEST(ConvertCliShell, AReaderThatGoesLeavesEveryCsvWhole) {
    TempFolder folder;
    std::vector<std::string> names;
    for (int i = 0; i < 12; ++i) {
        names.push_back("p" + std::to_string(i));
        WriteBytes(folder / (names.back() + ".dxf"), kDrawing);
    }
    EXPECT_EQ(RunScript(folder,
                        "for i in 1 2 3 4 5; do \"$CONVERT\" -v -j 2 p*.dxf | head -c 1 "
                        ">/dev/null; echo ${PIPESTATUS[0]} >>rc; done"),
              "0\n0\n0\n0\n0");
    for (const std::string& name : names) {
        EXPECT_EQ(ReadBytes(folder / (name + ".csv")), kConverted) << name;
    }
    EXPECT_EQ(LeftBehind(folder), std::vector<std::string>());
}

// Standard output into a pipe that nobody reads: the CSV's write waits, and
// the first SIGINT ends it, as it ends a read that waits.
TEST(ConvertCliShell, TheFirstSignalEndsAWriteToAStalledReader) {
    TempFolder folder;
    WriteBytes(folder / "big.dxf", LargeDrawing());
    int ends[2];
    ASSERT_EQ(::pipe(ends), 0);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, ends[1], 1);
    posix_spawn_file_actions_addclose(&actions, ends[0]);
    const std::string err = folder / "err.txt";
    posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0600);
    // SIGINT at its default, as a shell's foreground job has it.
    posix_spawnattr_t attributes;
    posix_spawnattr_init(&attributes);
    sigset_t defaults;
    sigemptyset(&defaults);
    sigaddset(&defaults, SIGINT);
    sigaddset(&defaults, SIGPIPE);
    posix_spawnattr_setsigdefault(&attributes, &defaults);
    posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETSIGDEF);
    std::string program = VERNOLAK_CONVERT_PATH, dashO = "-o", dash = "-",
                input = folder / "big.dxf";
    char* argv[] = {program.data(), dashO.data(), dash.data(), input.data(), nullptr};
    pid_t child = 0;
    ASSERT_EQ(::posix_spawn(&child, VERNOLAK_CONVERT_PATH, &actions, &attributes, argv, environ),
              0);
    posix_spawn_file_actions_destroy(&actions);
    posix_spawnattr_destroy(&attributes);
    ::close(ends[1]);
    // The pipe is full by now, and the converter waits in its write.
    std::this_thread::sleep_for(std::chrono::milliseconds(500));
    ASSERT_EQ(::kill(child, SIGINT), 0);
    int status = 0;
    bool ended = false;
    for (int waited = 0; waited < 1000 && !ended; ++waited) {
        ended = ::waitpid(child, &status, WNOHANG) == child;
        if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
    }
    ::close(ends[0]);  // lets a converter that passed the signal over go
    if (!ended) ::waitpid(child, &status, 0);
    EXPECT_TRUE(ended) << "still writing after the signal";
    EXPECT_TRUE(WIFEXITED(status) && WEXITSTATUS(status) == 130) << status;
    EXPECT_EQ(ReadBytes(err),
              "vernolak-convert: interrupted: " + input +
                  " not converted; the CSV written to standard output is incomplete\n");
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
