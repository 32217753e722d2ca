// A real signal to a running converter: it stops, removes the CSV file that
// it created, says so in one line and exits with 130.
//
// The drawing comes through a FIFO, so the test decides how far the
// conversion has got when the signal arrives: several MiB of polylines are
// converted (the CSV file has grown on disk), the signal is sent, and the
// drawing goes on streaming until the converter stops reading.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/input_lines.h"
#include "run_command.h"

extern char** environ;

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::TempFolder;

std::string PolylineBlock() {
    std::string block = "0\r\nPOLYLINE\r\n70\r\n1\r\n";
    for (int i = 0; i < 100; ++i) {
        block += "0\r\nVERTEX\r\n10\r\n" + std::to_string(i) + ".125\r\n20\r\n-" +
                 std::to_string(i) + ".5\r\n30\r\n0.0\r\n";
    }
    return block + "0\r\nSEQEND\r\n";
}

// Writes all of bytes; false once the reader has gone.
bool WriteAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

TEST(Interrupt, ASignalStopsTheRunAndRemovesItsCsvFile) {
    // The converter closing its end must not end this process.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    ::sigaction(SIGPIPE, &ignore, &previous);
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(signal == SIGINT ? "SIGINT" : "SIGTERM");
        TempFolder folder;
        const std::string fifo = folder / "stream.dxf";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        const std::string err = folder / "err.txt";

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        const std::string base = folder / "stream";
        const char* argv[] = {VERNOLAK_CONVERT_PATH, "-o", base.c_str(), fifo.c_str(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, VERNOLAK_CONVERT_PATH, &actions, nullptr,
                                const_cast<char* const*>(argv), environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);

        // Opening for writing succeeds once the converter has opened the FIFO,
        // which it does after it has started watching for interrupts. Tried
        // without waiting, for at most a minute: a converter that never
        // starts must fail the test, not hang it.
        int fd = -1;
        for (int i = 0; i < 12000 && fd < 0; ++i) {
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GE(fd, 0) << "the converter never opened the drawing";
        ASSERT_EQ(::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK), 0);
        const std::string block = PolylineBlock();
        std::string start = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
        while (start.size() < 4 * DxfInput::kReadSize) start += block;
        ASSERT_TRUE(WriteAll(fd, start));
        // Wait until rows have reached the disk: the run is well under way.
        const std::string csv = base + ".csv";
        for (int i = 0; i < 2000 && !(fs::exists(csv) && fs::file_size(csv) > 0); ++i) {
            std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        ASSERT_GT(fs::file_size(csv), 0u);
        ASSERT_EQ(::kill(child, signal), 0);
        // Keep the drawing coming (never its end) until the converter stops reading.
        std::string more;
        while (more.size() < DxfInput::kReadSize) more += block;
        for (int i = 0; i < 1000 && WriteAll(fd, more); ++i) {
        }
        ::close(fd);

        int status = 0;
        ASSERT_EQ(::waitpid(child, &status, 0), child);
        ASSERT_TRUE(WIFEXITED(status)) << "ended by signal " << WTERMSIG(status);
        EXPECT_EQ(WEXITSTATUS(status), 130);
        EXPECT_EQ(ReadBytes(err), "vernolak-convert: interrupted: " + fifo + " not converted, " +
                                      base + ".csv removed\n");
        EXPECT_FALSE(fs::exists(csv));
        EXPECT_EQ(fs::status(fifo).type(), fs::file_type::fifo);
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
}

}  // namespace
}  // namespace vernolak
