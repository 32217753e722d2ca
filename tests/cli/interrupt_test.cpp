// Real signals to a running converter: it stops, removes the temporary files
// that it was writing, leaves the older CSV files as they were, says so, and
// exits with 130 or, when a signal ends it at once, by that signal.
//
// The drawing comes through a FIFO, so the test decides how far the
// conversion has got when the signal arrives: several MiB of polylines are
// converted (the temporary file has grown on disk), the signal is sent, and
// the drawing goes on streaming until the converter stops reading.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <cstdlib>
#include <filesystem>
#include <string>
#include <thread>
#include <vector>

#include "cli/batch.h"
#include "engine/reading/input_lines.h"
#include "run_command.h"
#include "test_drawings.h"

extern char** environ;

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::PolylineBlock;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// Writes all of bytes; false once the reader has gone.
bool WriteAll(int fd, const std::string& bytes) {
    for (std::size_t done = 0; done < bytes.size();) {
        const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
        if (n < 0) return false;
        done += static_cast<std::size_t>(n);
    }
    return true;
}

// A converter started on drawings that stream through FIFOs, kept well under
// way: each drawing has had rows written to its CSV file before the test
// goes on.
class StreamingConverter {
  public:
    StreamingConverter(const TempFolder& folder, int streams, const std::string& jobs)
        : folder_(folder) {
        std::vector<std::string> arguments = {VERNOLAK_CONVERT_PATH, "-j", jobs};
        for (int i = 0; i < streams; ++i) {
            fifos_.push_back(folder / ("stream" + std::to_string(i) + ".dxf"));
            EXPECT_EQ(::mkfifo(fifos_.back().c_str(), 0600), 0);
            arguments.push_back(fifos_.back());
        }
        // An input after the streams, which an interrupt must leave alone.
        WriteBytes(folder / "after.dxf", "0\r\nEOF\r\n");
        arguments.push_back(folder / "after.dxf");

        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string err = folder / "err.txt";
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        // A process group of its own, as a job runner gives its jobs.
        posix_spawnattr_t attributes;
        posix_spawnattr_init(&attributes);
        posix_spawnattr_setflags(&attributes, POSIX_SPAWN_SETPGROUP);
        posix_spawnattr_setpgroup(&attributes, 0);
        std::vector<char*> argv;
        for (std::string& argument : arguments) argv.push_back(argument.data());
        argv.push_back(nullptr);
        EXPECT_EQ(::posix_spawn(&child_, VERNOLAK_CONVERT_PATH, &actions, &attributes, argv.data(),
                                environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        posix_spawnattr_destroy(&attributes);
        for (const std::string& fifo : fifos_) writers_.push_back(OpenWhenRead(fifo));
    }

    pid_t pid() const { return child_; }
    const std::vector<std::string>& fifos() const { return fifos_; }
    std::string Csv(std::size_t i) const {
        return folder_ / ("stream" + std::to_string(i) + ".csv");
    }

    // The files of the folder that a conversion is writing into: named
    // after the CSV they are to become.
    std::vector<fs::path> TemporaryFiles() const {
        std::vector<fs::path> files;
        for (const auto& entry : fs::directory_iterator(folder_.path())) {
            if (entry.path().filename().string().find(".csv.vernolak-") != std::string::npos) {
                files.push_back(entry.path());
            }
        }
        return files;
    }

    // The size of the temporary file of drawing i; 0 while there is none.
    std::uintmax_t Written(std::size_t i) const {
        const std::string prefix = "stream" + std::to_string(i) + ".csv.vernolak-";
        for (const fs::path& file : TemporaryFiles()) {
            std::error_code ignored;
            if (file.filename().string().starts_with(prefix)) return fs::file_size(file, ignored);
        }
        return 0;
    }

    // Streams each drawing until its temporary file has rows on disk; the
    // CSV's own name still holds what it held before.
    bool StartConversions() {
        const std::string block = PolylineBlock();
        std::string start = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
        while (start.size() < 4 * DxfInput::kReadSize) start += block;
        for (std::size_t i = 0; i < writers_.size(); ++i) {
            if (writers_[i] < 0 || !WriteAll(writers_[i], start)) return false;
            for (int wait = 0; wait < 2000 && Written(i) == 0; ++wait) {
                std::this_thread::sleep_for(std::chrono::milliseconds(5));
            }
            if (Written(i) == 0) return false;
        }
        return true;
    }

    // Waits up to the given time for the converter to end on its own, with
    // the streams held back; true when it has ended.
    bool EndsWithin(std::chrono::milliseconds time) {
        for (auto waited = std::chrono::milliseconds(0); waited < time;
             waited += std::chrono::milliseconds(10)) {
            if (::waitpid(child_, &status_, WNOHANG) == child_) {
                ended_ = true;
                return true;
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        return false;
    }

    // Keeps the drawings coming (never their ends) until the converter stops
    // reading, then waits for it; returns its wait status.
    int Finish() {
        std::string more;
        while (more.size() < DxfInput::kReadSize) more += PolylineBlock();
        for (int round = 0; round < 1000; ++round) {
            bool anyReader = false;
            for (int& fd : writers_) {
                if (fd >= 0 && !WriteAll(fd, more)) {
                    ::close(fd);
                    fd = -1;
                }
                anyReader = anyReader || fd >= 0;
            }
            if (!anyReader) break;
        }
        for (int fd : writers_) {
            if (fd >= 0) ::close(fd);
        }
        if (!ended_) {
            EXPECT_EQ(::waitpid(child_, &status_, 0), child_);
        }
        return status_;
    }

  private:
    // Opening for writing succeeds once the converter has opened the FIFO.
    // Tried without waiting, for at most a minute: a converter that never
    // opens it must fail the test, not hang it.
    static int OpenWhenRead(const std::string& fifo) {
        int fd = -1;
        for (int i = 0; i < 12000 && fd < 0; ++i) {
            fd = ::open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
            if (fd < 0) std::this_thread::sleep_for(std::chrono::milliseconds(5));
        }
        if (fd >= 0) ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
        return fd;
    }

    const TempFolder& folder_;
    std::vector<std::string> fifos_;
    std::vector<int> writers_;
    pid_t child_ = 0;
    bool ended_ = false;
    int status_ = 0;
};

// How a process stopped by a request ends: SIGINT with status 130; SIGTERM
// and SIGHUP by the signal itself once the files are gone, so that the
// caller's shell sees 143 or 129.
::testing::AssertionResult StoppedBy(int signal, int status) {
    if (signal == SIGINT ? WIFEXITED(status) && WEXITSTATUS(status) == 130
                         : WIFSIGNALED(status) && WTERMSIG(status) == signal) {
        return ::testing::AssertionSuccess();
    }
    return ::testing::AssertionFailure()
           << "wait status " << status << (WIFSIGNALED(status) ? ", ended by signal " : ", exit ")
           << (WIFSIGNALED(status) ? WTERMSIG(status) : WEXITSTATUS(status));
}

// Every way a stop request comes: once, once while every conversion waits on
// a stream whose writer has stalled (a conversion that the signal did not
// interrupt waits in its read all the same), twice (the second ends the
// process at once), and to the process and its group at once, as timeout(1)
// and job runners send it (the two may arrive as one); on one conversion and
// on two at a time. Whatever the way, no partial file is left behind, an
// older CSV file keeps its bytes, the user is told, and the input after the
// streams is untouched.
TEST(Interrupt, NoSignalLeavesAPartialCsvFile) {
    // The converter closing its end must not end this process.
    struct sigaction ignore = {};
    ignore.sa_handler = SIG_IGN;
    struct sigaction previous = {};
    ::sigaction(SIGPIPE, &ignore, &previous);
    enum class Delivery { Once, OnceWhileStalled, Twice, ProcessAndGroup };
    const struct {
        Delivery delivery;
        int streams;
    } ways[] = {{Delivery::Once, 1},
                {Delivery::OnceWhileStalled, 1},
                {Delivery::OnceWhileStalled, 2},
                {Delivery::Twice, 1},
                {Delivery::Twice, 2},
                {Delivery::ProcessAndGroup, 2}};
    for (const int signal : {SIGINT, SIGTERM, SIGHUP}) {
        for (const auto& way : ways) {
            SCOPED_TRACE(::testing::Message()
                         << "signal " << signal << ", delivery " << static_cast<int>(way.delivery)
                         << ", streams " << way.streams);
            TempFolder folder;
            // The first drawing had been converted before: its CSV stays.
            WriteBytes(folder / "stream0.csv", "older\r\n");
            StreamingConverter converter(folder, way.streams, std::to_string(way.streams));
            ASSERT_TRUE(converter.StartConversions());
            if (way.delivery == Delivery::OnceWhileStalled) {
                // The converter takes in what has come and waits for more.
                std::this_thread::sleep_for(std::chrono::milliseconds(200));
            }
            ASSERT_EQ(::kill(converter.pid(), signal), 0);
            if (way.delivery == Delivery::OnceWhileStalled) {
                // Ends with the streams still held back; a converter that
                // passed the request over is let go by the streams' end.
                EXPECT_TRUE(converter.EndsWithin(std::chrono::seconds(10)))
                    << "still running after the signal";
            }
            if (way.delivery == Delivery::Twice) {
                // The converter waits on the stream, which the test holds
                // back: the first request is handled and the run has not
                // yet seen it when the second comes.
                std::this_thread::sleep_for(std::chrono::milliseconds(50));
                ::kill(converter.pid(), signal);
            }
            if (way.delivery == Delivery::ProcessAndGroup) ::kill(-converter.pid(), signal);
            const int status = converter.Finish();

            if (way.delivery == Delivery::Once || way.delivery == Delivery::OnceWhileStalled) {
                EXPECT_TRUE(StoppedBy(signal, status));
            } else {
                // Ended at once by the signal, or stopped in time by the first.
                EXPECT_TRUE((WIFSIGNALED(status) && WTERMSIG(status) == signal) ||
                            StoppedBy(signal, status))
                    << status;
            }
            const std::string err = ReadBytes(folder / "err.txt");
            EXPECT_TRUE(converter.TemporaryFiles().empty());
            EXPECT_EQ(ReadBytes(converter.Csv(0)), "older\r\n");
            for (int i = 0; i < way.streams; ++i) {
                if (i != 0) {
                    EXPECT_FALSE(fs::exists(converter.Csv(i)));
                }
                // Only the first drawing had a CSV to keep.
                EXPECT_NE(err.find("vernolak-convert: interrupted: " + converter.fifos()[i] +
                                   " not converted, " + converter.Csv(i) +
                                   (i == 0 ? " left as it was\n" : " not written\n")),
                          std::string::npos)
                    << err;
                EXPECT_EQ(fs::status(converter.fifos()[i]).type(), fs::file_type::fifo);
            }
            EXPECT_FALSE(fs::exists(folder / "after.csv"));
        }
    }
    ::sigaction(SIGPIPE, &previous, nullptr);
}

// A FIFO that no program has opened for writing holds the converter in its
// open; the first signal ends that wait too, and the converter tells that
// the drawing was not converted (no CSV file was made, and an older one of
// the same name is left as it was).
TEST(Interrupt, AFifoWithoutAWriterStopsAtTheFirstSignal) {
    for (const int signal : {SIGINT, SIGTERM}) {
        SCOPED_TRACE(::testing::Message() << "signal " << signal);
        TempFolder folder;
        const std::string fifo = folder / "waiting.dxf";
        ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
        WriteBytes(folder / "waiting.csv", "older\r\n");
        posix_spawn_file_actions_t actions;
        posix_spawn_file_actions_init(&actions);
        const std::string err = folder / "err.txt";
        posix_spawn_file_actions_addopen(&actions, 2, err.c_str(), O_WRONLY | O_CREAT | O_TRUNC,
                                         0600);
        std::string program = VERNOLAK_CONVERT_PATH, input = fifo;
        char* argv[] = {program.data(), input.data(), nullptr};
        pid_t child = 0;
        ASSERT_EQ(::posix_spawn(&child, VERNOLAK_CONVERT_PATH, &actions, nullptr, argv, environ),
                  0);
        posix_spawn_file_actions_destroy(&actions);
        // The converter is in its open by now (or reaches it with the stop
        // already asked for: the same outcome).
        std::this_thread::sleep_for(std::chrono::milliseconds(300));
        ASSERT_EQ(::kill(child, signal), 0);
        int status = 0;
        bool ended = false;
        for (int waited = 0; waited < 1000 && !ended; ++waited) {
            ended = ::waitpid(child, &status, WNOHANG) == child;
            if (!ended) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        }
        if (!ended) {
            // Let it go: a writer that comes and goes ends the drawing.
            const int writer = ::open(fifo.c_str(), O_WRONLY);
            if (writer >= 0) ::close(writer);
            ::waitpid(child, &status, 0);
        }
        EXPECT_TRUE(ended) << "still waiting in its open after the signal";
        EXPECT_TRUE(StoppedBy(signal, status));
        EXPECT_EQ(ReadBytes(err), "vernolak-convert: interrupted: " + fifo + " not converted\n");
        EXPECT_EQ(ReadBytes(folder / "waiting.csv"), "older\r\n");
    }
}

// A request that comes after the conversions have ended, when the batch
// that kept their records is gone, still finds the records it reads: the
// process ends by the signal, and nothing reads freed memory (which the
// sanitizer build would report).
TEST(InterruptDeathTest, ARequestAfterTheBatchReadsNoFreedMemory) {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", testing::kDrawing);
    EXPECT_EXIT(
        {
            cli::Arguments arguments;
            arguments.options.outputBlockSize = cli::kDefaultBlockSize;
            std::vector<cli::Conversion> conversions;
            std::string error;
            cli::PlanConversions(arguments, {{folder / "plan.dxf", {}}, {folder / "b.dxf", {}}},
                                 cli::Language::English, conversions, error);
            cli::RunConversions(conversions, arguments, 2, cli::Language::English);
            // The first asks the conversions to stop; the second reads the
            // records to remove what they were writing.
            ::raise(SIGTERM);
            ::raise(SIGTERM);
            std::_Exit(0);
        },
        ::testing::KilledBySignal(SIGTERM), "");
}

}  // namespace
}  // namespace vernolak
