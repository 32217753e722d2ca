// Real faults with real files: a disk that fills up part-way and at the last
// write, /dev/full, a drawing that may not be read, a folder that may not be
// written, and a directory or a FIFO where a file is expected. Each run ends
// with false and the right step, leaves the drawing as it was, and leaves no
// output file that it made. Runs as root drop to the user nobody for the
// permission cases, and mount a small tmpfs for the full disk; without root
// the tmpfs cases are skipped.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/mount.h>
#include <sys/stat.h>
#include <unistd.h>

#include <atomic>
#include <filesystem>
#include <string>
#include <thread>

#include "engine/conversion_run.h"
#include "test_files.h"

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::Crlf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::WriteBytes;

// A drawing whose CSV file is the header row and `vertices` rows of
// "1,2,3": 13 + 7 x vertices bytes.
std::string Drawing(int vertices) {
    std::string text = "0\nSECTION\n2\nENTITIES\n";
    for (int i = 0; i < vertices; ++i) text += "0\nVERTEX\n10\n1\n20\n2\n30\n3\n";
    return Crlf(text + "0\nEOF\n");
}

// Runs the file system checks as the user nobody while it lives, when the
// test runs as root (for whom permissions do not count).
class AsUnprivilegedUser {
  public:
    AsUnprivilegedUser() {
        if (::geteuid() == 0) {
            EXPECT_EQ(::setegid(65534), 0);
            EXPECT_EQ(::seteuid(65534), 0);
            dropped_ = true;
        }
    }
    ~AsUnprivilegedUser() {
        if (dropped_) {
            EXPECT_EQ(::seteuid(0), 0);
            EXPECT_EQ(::setegid(0), 0);
        }
    }

  private:
    bool dropped_ = false;
};

// A folder that the user nobody may use like its own.
void OpenToAll(const fs::path& path) { fs::permissions(path, fs::perms::all); }

TEST(RealFaults, PermissionsDirectoriesAndFifos) {
    TempFolder folder;
    OpenToAll(folder.path());
    const std::string drawing = Drawing(2);
    WriteBytes(folder / "plan.dxf", drawing);
    fs::permissions(folder / "plan.dxf",
                    fs::perms::owner_read | fs::perms::group_read | fs::perms::others_read);
    WriteBytes(folder / "secret.dxf", drawing);
    fs::permissions(folder / "secret.dxf", fs::perms::none);
    fs::create_directory(folder / "locked");
    fs::permissions(folder / "locked", fs::perms::owner_read | fs::perms::owner_exec |
                                           fs::perms::others_read | fs::perms::others_exec);
    fs::create_directory(folder / "folder.dxf");
    const struct {
        const char* name;
        std::string input;
        std::string base;
        ConversionStep step;
        std::errc error;
    } cases[] = {
        {"unreadable drawing", folder / "secret.dxf", folder / "out", ConversionStep::OpenInput,
         std::errc::permission_denied},
        {"folder without write permission", folder / "plan.dxf", folder / "locked/out",
         ConversionStep::CreateOutput, std::errc::permission_denied},
        {"directory as the drawing", folder / "folder.dxf", folder / "out",
         ConversionStep::OpenInput, std::errc::is_a_directory},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        ConversionReport report;
        {
            const AsUnprivilegedUser user;
            report = ConvertDxfToCsvWithReport(c.input, c.base);
        }
        EXPECT_FALSE(report.succeeded);
        EXPECT_EQ(report.failedStep, c.step);
        EXPECT_EQ(report.error, c.error);
        EXPECT_FALSE(fs::exists(c.base + ".csv"));
    }
    EXPECT_EQ(ReadBytes(folder / "plan.dxf"), drawing);
}

TEST(RealFaults, FifosAreReadAndWrittenButNeverDeleted) {
    TempFolder folder;
    const std::string drawing = Drawing(40);
    ASSERT_EQ(::mkfifo((folder / "in.dxf").c_str(), 0600), 0);
    ASSERT_EQ(::mkfifo((folder / "out.csv").c_str(), 0600), 0);
    WriteBytes(folder / "plain.dxf", drawing);
    ASSERT_TRUE(ConvertDxfToCsv(folder / "plain.dxf", folder / "plain"));
    const std::string expected = ReadBytes(folder / "plain.csv");

    // A drawing through a FIFO converts like the file, into a FIFO.
    std::thread writer([&] { WriteBytes(folder / "in.dxf", drawing); });
    std::string received;
    std::thread reader([&] { received = ReadBytes(folder / "out.csv"); });
    EXPECT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "out"));
    writer.join();
    reader.join();
    EXPECT_EQ(received, expected);

    // A run that fails after it opened a FIFO as its output leaves the FIFO.
    const int keepOpen = ::open((folder / "out.csv").c_str(), O_RDWR);
    ASSERT_GE(keepOpen, 0);
    std::atomic<bool> cancel{true};
    ConversionOptions options;
    options.cancelRequested = &cancel;
    const ConversionReport report =
        ConvertDxfToCsvWithReport(folder / "plain.dxf", folder / "out", options);
    ::close(keepOpen);
    EXPECT_EQ(report.failedStep, ConversionStep::Cancelled);
    EXPECT_EQ(fs::status(folder / "out.csv").type(), fs::file_type::fifo);
    EXPECT_EQ(fs::status(folder / "in.dxf").type(), fs::file_type::fifo);
}

TEST(RealFaults, DevFullFailsAtAFullBlockOrAtTheClose) {
    if (!fs::exists("/dev/full")) GTEST_SKIP() << "no /dev/full on this system";
    TempFolder folder;
    WriteBytes(folder / "small.dxf", Drawing(1));    // 20 bytes: written at the close
    WriteBytes(folder / "large.dxf", Drawing(100));  // 713 bytes: full blocks fail first
    for (const auto& [input, step] : {std::pair{"small.dxf", ConversionStep::CloseOutput},
                                      std::pair{"large.dxf", ConversionStep::WriteOutput}}) {
        SCOPED_TRACE(input);
        fs::create_symlink("/dev/full", folder / "full.csv");
        const ConversionReport report = ConvertDxfToCsvWithReport(folder / input, folder / "full");
        EXPECT_FALSE(report.succeeded);
        EXPECT_EQ(report.failedStep, step);
        EXPECT_EQ(report.error, std::errc::no_space_on_device);
        // The device is the user's: neither it nor the link to it is deleted.
        EXPECT_TRUE(fs::is_symlink(folder / "full.csv"));
        EXPECT_TRUE(fs::exists("/dev/full"));
        fs::remove(folder / "full.csv");
    }
}

// A tmpfs of a few pages, mounted for the test and unmounted afterwards.
class SmallDisk {
  public:
    explicit SmallDisk(const fs::path& where, int pages) : path_(where) {
        fs::create_directory(path_);
        const std::string options = "size=" + std::to_string(pages * 4096);
        mounted_ = ::mount("tmpfs", path_.c_str(), "tmpfs", 0, options.c_str()) == 0;
    }
    ~SmallDisk() {
        if (mounted_) ::umount2(path_.c_str(), MNT_DETACH);
    }
    bool mounted() const { return mounted_; }

  private:
    fs::path path_;
    bool mounted_ = false;
};

TEST(RealFaults, ADiskThatFillsUpPartWayOrAtTheLastWrite) {
    if (::geteuid() != 0) {
        GTEST_SKIP() << "mounting a small tmpfs needs root; the full-disk cases did not run";
    }
    TempFolder folder;
    const SmallDisk disk(folder.path() / "disk", 4);
    if (!disk.mounted()) {
        GTEST_SKIP() << "cannot mount a tmpfs here (no CAP_SYS_ADMIN?); the full-disk cases "
                        "did not run";
    }
    // 13 + 7 x 584 = 4101 bytes: with one page (32 blocks) free, the full
    // blocks fit and the last 5 bytes, written at the close, do not. 1000
    // rows run out part-way.
    WriteBytes(folder / "last.dxf", Drawing(584));
    WriteBytes(folder / "partway.dxf", Drawing(1000));
    for (const auto& [input, step] : {std::pair{"last.dxf", ConversionStep::CloseOutput},
                                      std::pair{"partway.dxf", ConversionStep::WriteOutput}}) {
        for (const std::string base : {"disk/new", "disk/old"}) {
            SCOPED_TRACE(std::string(input) + " into " + base);
            // old.csv takes a page and stays while the new CSV is written
            // beside it, so the filler leaves one page free either way.
            WriteBytes(folder / "disk/old.csv", "old");
            WriteBytes(folder / "disk/filler", std::string(2 * 4096, 'f'));
            const ConversionReport report =
                ConvertDxfToCsvWithReport(folder / input, folder / base);
            EXPECT_FALSE(report.succeeded);
            EXPECT_EQ(report.failedStep, step);
            EXPECT_EQ(report.error, std::errc::no_space_on_device);
            if (base == "disk/old") {
                EXPECT_EQ(ReadBytes(folder / "disk/old.csv"), "old");
            } else {
                EXPECT_FALSE(fs::exists(folder / (base + ".csv")));
            }
            std::size_t entries = 0;
            for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder / "disk")) {
                ++entries;
            }
            EXPECT_EQ(entries, 2u) << "old.csv and the filler only";
            fs::remove(folder / "disk/filler");
        }
    }
    // With the filler gone the same drawing converts.
    EXPECT_TRUE(ConvertDxfToCsv(folder / "last.dxf", folder / "disk/new"));
    EXPECT_EQ(fs::file_size(folder / "disk/new.csv"), 4101u);
}

}  // namespace
}  // namespace vernolak
