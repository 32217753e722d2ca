// The CSV replaced whole or not at all, against real files on POSIX systems:
// the older file keeps its bytes through every kind of failure and stop,
// readers see the older file until the new one is whole, a symbolic link
// stays a link, and nothing of a failed run stays in the folder.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <filesystem>
#include <future>
#include <string>
#include <thread>
#include <vector>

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
const std::string kCsv = "\"X\",\"Y\",\"Z\"\r\n1,2,3\r\n\"\",\"\",\"\"\r\n";
const std::string kOlder = "OLD\r\n";

// A drawing of many polylines: a CSV of several MiB.
std::string LargeDrawing() {
    std::string text = "0\r\nSECTION\r\n2\r\nENTITIES\r\n";
    const std::string polyline = Crlf(
        "0\nPOLYLINE\n0\nVERTEX\n10\n1.25\n20\n2.5\n30\n3\n0\nVERTEX\n10\n4\n20\n5\n30\n6\n"
        "0\nSEQEND\n");
    while (text.size() < (std::size_t{8} << 20)) text += polyline;
    return text + "0\r\nEOF\r\n";
}

// The names in folder other than the ones given.
std::vector<std::string> Others(const TempFolder& folder,
                                std::initializer_list<std::string> known) {
    std::vector<std::string> others;
    for (const auto& entry : fs::directory_iterator(folder.path())) {
        const std::string name = entry.path().filename().string();
        if (std::find(known.begin(), known.end(), name) == known.end()) others.push_back(name);
    }
    return others;
}

// Sets the process's umask for the length of a scope.
class Umask {
  public:
    explicit Umask(mode_t mask) : previous_(::umask(mask)) {}
    ~Umask() { ::umask(previous_); }

  private:
    mode_t previous_;
};

TEST(CsvReplacement, AFailedOrStoppedRunLeavesTheOlderCsvAndNothingElse) {
    std::atomic<bool> stopped{true};
    const struct {
        const char* name;
        ConversionOptions options;
        ConversionStep step;
    } cases[] = {
        {"row limit",
         [] {
             ConversionOptions o;
             o.blocks = true;
             o.maxRows = 1;
             return o;
         }(),
         ConversionStep::RowLimit},
        {"stop",
         [&] {
             ConversionOptions o;
             o.cancelRequested = &stopped;
             return o;
         }(),
         ConversionStep::Cancelled},
    };
    for (const mode_t mask : {mode_t{022}, mode_t{0222}}) {
        for (const auto& c : cases) {
            SCOPED_TRACE(std::string(c.name) + (mask == 0222 ? ", umask 0222" : ""));
            TempFolder folder;
            WriteBytes(folder / "in.dxf", kDrawing);
            WriteBytes(folder / "out.csv", kOlder);
            // Under this mask a new file has no write bits: it is removed
            // after a failure all the same.
            const Umask umask(mask);
            const ConversionReport report =
                ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "out", c.options);
            EXPECT_FALSE(report.succeeded);
            EXPECT_EQ(report.failedStep, c.step);
            EXPECT_EQ(ReadBytes(folder / "out.csv"), kOlder);
            EXPECT_EQ(Others(folder, {"in.dxf", "out.csv"}), std::vector<std::string>());
        }
    }
}

TEST(CsvReplacement, TheNewCsvTakesTheNameWithTheModeOfANewFile) {
    for (const mode_t mask : {mode_t{022}, mode_t{0222}, mode_t{077}}) {
        SCOPED_TRACE(mask);
        TempFolder folder;
        WriteBytes(folder / "in.dxf", kDrawing);
        WriteBytes(folder / "out.csv", "an older and longer file than the new one\r\n");
        ::chmod((folder / "out.csv").c_str(), 0660);
        const Umask umask(mask);
        ASSERT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "out"));
        EXPECT_EQ(ReadBytes(folder / "out.csv"), kCsv);
        struct stat status;
        ASSERT_EQ(::stat((folder / "out.csv").c_str(), &status), 0);
        EXPECT_EQ(status.st_mode & 0777, 0666 & ~mask);
        EXPECT_EQ(Others(folder, {"in.dxf", "out.csv"}), std::vector<std::string>());
    }
}

TEST(CsvReplacement, ASymbolicLinkStaysALinkAndItsTargetIsReplaced) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    fs::create_directory(folder / "real");
    WriteBytes(folder / "real/target.csv", kOlder);
    fs::create_symlink("real/target.csv", folder / "out.csv");
    // A link to a link, and one whose target does not exist yet.
    fs::create_symlink("out.csv", folder / "twice.csv");
    fs::create_symlink("real/new.csv", folder / "dangling.csv");

    ASSERT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "twice"));
    EXPECT_TRUE(fs::is_symlink(folder / "twice.csv"));
    EXPECT_TRUE(fs::is_symlink(folder / "out.csv"));
    EXPECT_EQ(ReadBytes(folder / "real/target.csv"), kCsv);

    ASSERT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "dangling"));
    EXPECT_TRUE(fs::is_symlink(folder / "dangling.csv"));
    EXPECT_EQ(ReadBytes(folder / "real/new.csv"), kCsv);

    // A failure leaves the target as it was, and the link.
    WriteBytes(folder / "real/target.csv", kOlder);
    ConversionOptions options;
    options.blocks = true;
    options.maxRows = 1;
    EXPECT_FALSE(ConvertDxfToCsv(folder / "in.dxf", folder / "out", options));
    EXPECT_TRUE(fs::is_symlink(folder / "out.csv"));
    EXPECT_EQ(ReadBytes(folder / "real/target.csv"), kOlder);
    EXPECT_EQ(Others(folder, {"in.dxf", "out.csv", "twice.csv", "dangling.csv", "real"}),
              std::vector<std::string>());
    EXPECT_EQ(fs::directory_entry(folder / "real/target.csv").exists(), true);
    std::size_t inReal = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "real")) ++inReal;
    EXPECT_EQ(inReal, 2u);
}

TEST(CsvReplacement, AFolderThatTakesNoNewFileFailsBeforeAnythingIsWritten) {
    if (::geteuid() == 0) GTEST_SKIP() << "root writes into any folder";
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    fs::create_directory(folder / "shut");
    WriteBytes(folder / "shut/out.csv", kOlder);  // writable itself
    fs::permissions(folder / "shut", fs::perms::owner_read | fs::perms::owner_exec);
    const ConversionReport report =
        ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "shut/out");
    fs::permissions(folder / "shut", fs::perms::owner_all);
    EXPECT_EQ(report.failedStep, ConversionStep::CreateOutput);
    EXPECT_EQ(report.error, std::errc::permission_denied);
    EXPECT_EQ(ReadBytes(folder / "shut/out.csv"), kOlder);
}

// Sees the CSV's name at the first row: a reader there must find the older
// file whole.
class NameReader final : public RowObserver {
  public:
    explicit NameReader(std::string path) : path_(std::move(path)) {}
    void OnVertexRow(double, double, double) override {
        if (seen_.empty()) seen_ = ReadBytes(path_);
    }
    void OnSeparatorRow() override {}
    const std::string& seen() const { return seen_; }

  private:
    std::string path_;
    std::string seen_;
};

TEST(CsvReplacement, ReadersSeeTheOlderFileUntilTheNewOneIsWhole) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    WriteBytes(folder / "out.csv", kOlder);
    NameReader reader(folder / "out.csv");
    ConversionOptions options;
    options.rowObserver = &reader;
    ASSERT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "out", options));
    EXPECT_EQ(reader.seen(), kOlder);
    EXPECT_EQ(ReadBytes(folder / "out.csv"), kCsv);
}

TEST(CsvReplacement, AWriteToAStalledReaderEndsAtTheStop) {
    // The CSV's name is a FIFO whose reader reads nothing: the CSV goes to
    // it as it comes, and the pipe fills up.
    TempFolder folder;
    WriteBytes(folder / "in.dxf", LargeDrawing());
    ASSERT_EQ(::mkfifo((folder / "out.csv").c_str(), 0600), 0);
    const int reader = ::open((folder / "out.csv").c_str(), O_RDONLY | O_NONBLOCK);
    ASSERT_GE(reader, 0);
    int wake[2];
    ASSERT_EQ(::pipe(wake), 0);
    std::atomic<bool> stop{false};
    ConversionOptions options;
    options.cancelRequested = &stop;
    options.cancelWake = wake[0];
    auto run = std::async(std::launch::async, [&] {
        return ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "out", options);
    });
    EXPECT_EQ(run.wait_for(std::chrono::milliseconds(300)), std::future_status::timeout)
        << "the pipe took the whole CSV";
    stop = true;
    ASSERT_EQ(::write(wake[1], "", 1), 1);
    const bool ended = run.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!ended) {
        // Let it go: a reader that drains the pipe ends the run.
        char bytes[65536];
        ::fcntl(reader, F_SETFL, 0);
        while (run.wait_for(std::chrono::milliseconds(0)) != std::future_status::ready) {
            if (::read(reader, bytes, sizeof bytes) <= 0) break;
        }
    }
    EXPECT_TRUE(ended) << "the stop did not reach the waiting write";
    const ConversionReport report = run.get();
    EXPECT_EQ(report.failedStep, ConversionStep::Cancelled);
    EXPECT_EQ(fs::status(folder / "out.csv").type(), fs::file_type::fifo);
    ::close(reader);
    ::close(wake[0]);
    ::close(wake[1]);
}

TEST(CsvReplacement, AFifoWithoutAReaderEndsItsWaitAtTheStop) {
    // Opening a FIFO for writing waits for a reader, which never comes.
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    ASSERT_EQ(::mkfifo((folder / "out.csv").c_str(), 0600), 0);
    int wake[2];
    ASSERT_EQ(::pipe(wake), 0);
    std::atomic<bool> stop{false};
    ConversionOptions options;
    options.cancelRequested = &stop;
    options.cancelWake = wake[0];
    auto run = std::async(std::launch::async, [&] {
        return ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "out", options);
    });
    std::this_thread::sleep_for(std::chrono::milliseconds(200));
    stop = true;
    ASSERT_EQ(::write(wake[1], "", 1), 1);
    const bool ended = run.wait_for(std::chrono::seconds(10)) == std::future_status::ready;
    if (!ended) {
        // Let it go: a reader that comes and drains the FIFO.
        const int reader = ::open((folder / "out.csv").c_str(), O_RDONLY);
        char bytes[4096];
        while (::read(reader, bytes, sizeof bytes) > 0) {
        }
        ::close(reader);
    }
    EXPECT_TRUE(ended) << "the stop did not reach the open";
    EXPECT_EQ(run.get().failedStep, ConversionStep::Cancelled);
    EXPECT_EQ(fs::status(folder / "out.csv").type(), fs::file_type::fifo);
    ::close(wake[0]);
    ::close(wake[1]);
}

TEST(CsvReplacement, OutputIdentityFollowsTheSystemNotTheText) {
    TempFolder folder;
    fs::create_directories(folder / "d1/deeper");
    fs::create_directory_symlink("d1", folder / "alias");
    fs::create_directory_symlink("d1/deeper", folder / "link");
    // Not there yet: the same file through a link to its folder.
    EXPECT_EQ(OutputFileIdentity(folder / "d1/p.csv"), OutputFileIdentity(folder / "alias/p.csv"));
    EXPECT_FALSE(OutputFileIdentity(folder / "d1/p.csv").empty());
    // "link/.." is d1, not the folder that holds link.
    EXPECT_NE(OutputFileIdentity(folder / "p.csv"), OutputFileIdentity(folder / "link/../p.csv"));
    EXPECT_EQ(OutputFileIdentity(folder / "d1/p.csv"),
              OutputFileIdentity(folder / "link/../p.csv"));
    // There: hard links too.
    WriteBytes(folder / "d1/p.csv", "x");
    fs::create_hard_link(folder / "d1/p.csv", folder / "hard.csv");
    EXPECT_EQ(OutputFileIdentity(folder / "alias/p.csv"), OutputFileIdentity(folder / "hard.csv"));
    EXPECT_NE(OutputFileIdentity(folder / "d1/p.csv"), OutputFileIdentity(folder / "d1/q.csv"));
}

}  // namespace
}  // namespace vernolak
