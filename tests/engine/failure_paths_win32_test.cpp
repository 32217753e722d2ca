// The run against real files on Windows: the read-only attribute, folders,
// the sharing rules of the open drawing and CSV file, and one file reached
// through different spellings of its path.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
//
#include <gtest/gtest.h>

#include <filesystem>
#include <string>
#include <vector>

#include "engine/conversion_run.h"
#include "engine/files/io_failure.h"
#include "engine/files/platform_files.h"
#include "engine/numbers/extended.h"
#include "engine/output/csv_output.h"
#include "engine/reading/input_lines.h"
#include "test_files.h"

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::Crlf;
using testing::ReadBytes;
using testing::TempFolder;
using testing::Utf8Path;
using testing::WriteBytes;

// A drawing whose one polyline has one vertex, which converts to the three rows of kConverted
// below.
const std::string kDrawing = Crlf(
    "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n0\nVERTEX\n10\n1\n20\n2\n30\n3\n0\nSEQEND\n0\nEOF\n");
// The header row, the vertex row 1,2,3, and the row of empty quoted fields that closes the
// polyline.
const std::string kConverted = Crlf("\"X\",\"Y\",\"Z\"\n1,2,3\n\"\",\"\",\"\"\n");

// Goes through Utf8Path so that the UTF-8 text of a test path reaches the wide Win32 calls
// unchanged.
std::wstring Wide(const std::string& utf8) { return Utf8Path(utf8).wstring(); }

void SetReadOnlyAttribute(const std::string& path) {
    // The call replaces every attribute with read-only alone. A failed ASSERT here returns only
    // from this helper, while the test goes on marked as failed.
    ASSERT_TRUE(::SetFileAttributesW(Wide(path).c_str(), FILE_ATTRIBUTE_READONLY));
}

// A handle of another program on a file: opened with the given access and
// sharing, closed at the end of the scope.
class OtherOpen {
  public:
    // error_ is declared after handle_, so it is set right after CreateFileW and before any other
    // call can change the last error.
    OtherOpen(const std::string& path, DWORD access, DWORD sharing)
        : handle_(::CreateFileW(Wide(path).c_str(), access, sharing, nullptr, OPEN_EXISTING,
                                FILE_ATTRIBUTE_NORMAL, nullptr)),
          error_(handle_ == INVALID_HANDLE_VALUE ? ::GetLastError() : ERROR_SUCCESS) {}
    // Closes only a handle that opened; a failed open holds INVALID_HANDLE_VALUE.
    ~OtherOpen() {
        if (handle_ != INVALID_HANDLE_VALUE) ::CloseHandle(handle_);
    }
    // No copies, so no two objects ever close the same handle.
    OtherOpen(const OtherOpen&) = delete;
    OtherOpen& operator=(const OtherOpen&) = delete;

    bool opened() const { return handle_ != INVALID_HANDLE_VALUE; }
    DWORD error() const { return error_; }
    HANDLE handle() const { return handle_; }

  private:
    HANDLE handle_;
    DWORD error_;
};

// A handle that lets all others in: when such an open is refused, the refusal comes from the
// sharing the run asked for.
constexpr DWORD kShareAll = FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE;

// Unlike POSIX permission bits, the read-only attribute gives permission_denied at CreateOutput
// for the CSV, while a read-only drawing still converts.
TEST(WindowsFiles, ReadOnlyAttributeRefusesTheOutputAndKeepsIt) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    SetReadOnlyAttribute(folder / "in.dxf");  // a read-only drawing converts
    WriteBytes(folder / "locked.csv", "keep me");
    SetReadOnlyAttribute(folder / "locked.csv");
    const ConversionReport report = ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "locked");
    EXPECT_FALSE(report.succeeded);
    EXPECT_EQ(report.failedStep, ConversionStep::CreateOutput);
    EXPECT_EQ(report.error, std::errc::permission_denied);
    // A read-only file is spared by DeleteFileIfPresent, as the two checks after it show.
    DeleteFileIfPresent(folder / "locked.csv");
    EXPECT_EQ(ReadBytes(folder / "locked.csv"), "keep me");
    EXPECT_TRUE(IsExistingFile(folder / "locked.csv"));

    ASSERT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "out"));
    EXPECT_EQ(ReadBytes(folder / "out.csv"), kConverted);
    ::SetFileAttributesW(Wide(folder / "in.dxf").c_str(), FILE_ATTRIBUTE_NORMAL);
    ::SetFileAttributesW(Wide(folder / "locked.csv").c_str(), FILE_ATTRIBUTE_NORMAL);
}

// Windows maps these cases differently from POSIX: a folder at the path gives permission_denied,
// and '<' or '>' in a name gives invalid_argument.
TEST(WindowsFiles, OutputThatCannotBeCreated) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    fs::create_directory(Utf8Path(folder / "dir.csv"));
    const struct {
        const char* name;
        std::string base;
        std::errc error;
    } cases[] = {
        {"missing folder", folder / "no\\such\\folder\\out", std::errc::no_such_file_or_directory},
        {"directory at the path", folder / "dir", std::errc::permission_denied},
        {"name the file system does not take", folder / "a<b>", std::errc::invalid_argument},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        const ConversionReport report = ConvertDxfToCsvWithReport(folder / "in.dxf", c.base);
        EXPECT_FALSE(report.succeeded);
        EXPECT_EQ(report.failedStep, ConversionStep::CreateOutput);
        EXPECT_EQ(report.failedPath, c.base + ".csv");
        EXPECT_EQ(report.error, c.error) << report.error.message();
        // Each reason must carry some text of the system's, not only a code.
        EXPECT_FALSE(report.error.message().empty());
    }
    EXPECT_TRUE(fs::is_directory(Utf8Path(folder / "dir.csv")));
    // A folder that carries the CSV's name is neither deleted nor taken for an existing file.
    DeleteFileIfPresent(folder / "dir.csv");
    EXPECT_TRUE(fs::is_directory(Utf8Path(folder / "dir.csv")));
    EXPECT_FALSE(IsExistingFile(folder / "dir.csv"));
}

// The build machine's own path of a file, where the program runs under wine;
// empty on Windows itself.
std::string UnixName(const std::string& path) {
    using UnixFileName = char*(__cdecl*)(const wchar_t*);
    // Looked up by name in kernel32, where only wine has it. The cast through void* turns the
    // looked-up procedure into the function's own type.
    const auto unixFileName = reinterpret_cast<UnixFileName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32.dll"), "wine_get_unix_file_name")));
    if (unixFileName == nullptr) return {};
    char* name = unixFileName(Wide(path).c_str());
    if (name == nullptr) return {};
    // Copied first, because the buffer came from the process heap and is freed right after.
    const std::string unixName = name;
    ::HeapFree(::GetProcessHeap(), 0, name);
    return unixName;
}

std::string ShortName(const std::string& path) {
    wchar_t buffer[MAX_PATH];
    // On success the size leaves out the terminating zero; 0 is a failure and a size of MAX_PATH
    // or more means the buffer was too small, so either gives an empty name and the caller leaves
    // that spelling out.
    const DWORD size = ::GetShortPathNameW(Wide(path).c_str(), buffer, MAX_PATH);
    if (size == 0 || size >= MAX_PATH) return {};
    return testing::Utf8Text(fs::path(std::wstring(buffer, size)));
}

// The drawing has a .csv name, so each base below names the input itself; every spelling must be
// refused at SameFile with the drawing's bytes kept.
TEST(WindowsFiles, OutputNamingTheInputInAnySpellingFailsWithoutTouchingIt) {
    TempFolder folder;
    const std::string input = folder / "site drawing.csv";
    WriteBytes(input, kDrawing);
    fs::create_directory(Utf8Path(folder / "sub"));
    ASSERT_TRUE(
        ::CreateHardLinkW(Wide(folder / "hard link.csv").c_str(), Wide(input).c_str(), nullptr));
    const fs::path previous = fs::current_path();
    // The relative spellings are read from the test folder; the previous current path comes back
    // after the loop.
    fs::current_path(folder.path());
    const std::string full = folder / "site drawing";
    std::string forward = full;
    for (char& c : forward) {
        if (c == '\\') c = '/';
    }
    std::vector<std::string> bases = {
        full,
        forward,
        "site drawing",
        ".\\sub\\..\\site drawing",
        "SITE DRAWING",
        full.substr(0, 3) + "\\" + full.substr(3),  // C:\\users\...
        "\\\\?\\" + full,
        folder / "hard link",
    };
    const std::string shortName = ShortName(input);
    // Where the volume keeps no short name, the call hands back the long path, which is already in
    // the list.
    if (!shortName.empty() && shortName != input) {
        bases.push_back(shortName.substr(0, shortName.size() - 4));  // without .CSV
    }
    const std::string unixName = UnixName(input);
    // forward.substr(2) drops the drive letter and colon: C:/Users/x becomes /Users/x.
    if (unixName.empty()) {
        bases.push_back(forward.substr(2));  // from the root of the current drive: /Users/...
    } else {
        // Under wine a path from the root is the build machine's own path,
        // and its drive Z: holds the build machine's root folder.
        const std::string unixBase = unixName.substr(0, unixName.size() - 4);
        // For the build machine's path /tmp/a/site drawing this gives Z:\tmp\a\site drawing.
        std::string hostDrive = "Z:" + unixBase;
        for (char& c : hostDrive) {
            if (c == '/') c = '\\';
        }
        bases.push_back(unixBase);
        bases.push_back(hostDrive);
    }
    for (const std::string& base : bases) {
        SCOPED_TRACE(base);
        const ConversionReport report = ConvertDxfToCsvWithReport("site drawing.csv", base);
        EXPECT_FALSE(report.succeeded);
        EXPECT_EQ(report.failedStep, ConversionStep::SameFile);
        EXPECT_EQ(ReadBytes(input), kDrawing);
    }
    // Another file of the same name in another folder is another file.
    WriteBytes(folder / "sub\\site drawing.csv", "other");
    // Relative to the test folder, this names sub\site drawing.csv, a different file from the
    // drawing, so the run succeeds.
    EXPECT_TRUE(ConvertDxfToCsv("site drawing.csv", "sub\\site drawing"));
    fs::current_path(previous);
    // The failed runs removed neither the hard link nor the file it shares.
    EXPECT_TRUE(fs::exists(Utf8Path(folder / "hard link.csv")));
}

TEST(WindowsFiles, OpenDrawingLetsOthersReadButNotWrite) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    // The drawing stays open through the block; a reader gets in, and a writer is refused with a
    // sharing violation even though it shares everything itself.
    DxfInput input = OpenDxfInput(folder / "in.dxf");
    {
        OtherOpen reader(folder / "in.dxf", GENERIC_READ, kShareAll);
        EXPECT_TRUE(reader.opened());
        OtherOpen writer(folder / "in.dxf", GENERIC_WRITE, kShareAll);
        EXPECT_FALSE(writer.opened());
        EXPECT_EQ(writer.error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    }
    // Once the input is closed, a writer is let in.
    input.Close();
    OtherOpen writer(folder / "in.dxf", GENERIC_WRITE, kShareAll);
    EXPECT_TRUE(writer.opened());
}

// An open writer on the drawing makes the run's own open fail with device_or_resource_busy, and
// the older CSV is left as it was.
TEST(WindowsFiles, DrawingHeldOpenForWritingCannotBeOpened) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    WriteBytes(folder / "out.csv", "old contents");
    {
        // An editor that writes the drawing and lets everybody else in.
        OtherOpen editor(folder / "in.dxf", GENERIC_READ | GENERIC_WRITE, kShareAll);
        ASSERT_TRUE(editor.opened());
        const ConversionReport report =
            ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "out");
        EXPECT_FALSE(report.succeeded);
        EXPECT_EQ(report.failedStep, ConversionStep::OpenInput);
        EXPECT_EQ(report.error, std::errc::device_or_resource_busy);
        EXPECT_EQ(ReadBytes(folder / "out.csv"), "old contents");
    }
    {
        // A viewer that only reads it is no obstacle.
        OtherOpen viewer(folder / "in.dxf", GENERIC_READ, FILE_SHARE_READ);
        ASSERT_TRUE(viewer.opened());
        EXPECT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "out"));
        EXPECT_EQ(ReadBytes(folder / "out.csv"), kConverted);
    }
}

TEST(WindowsFiles, OutputHeldOpenByAnotherProgram) {
    TempFolder folder;
    WriteBytes(folder / "in.dxf", kDrawing);
    WriteBytes(folder / "out.csv", "old contents");
    // The CSV replaces the file in one step, which a program that holds the
    // file open keeps from happening: refused before anything is written
    // where its sharing tells (no leave to write or to delete), and at the
    // end otherwise. The older file stays as it was either way, and no
    // temporary file is left.
    const struct {
        const char* name;
        DWORD access, sharing;
        ConversionStep step;
    } cases[] = {
        {"a writer", GENERIC_WRITE, kShareAll, ConversionStep::CreateOutput},
        {"a reader that lets nobody write (a spreadsheet)", GENERIC_READ, FILE_SHARE_READ,
         ConversionStep::CreateOutput},
        {"a reader that lets others write but not delete", GENERIC_READ,
         FILE_SHARE_READ | FILE_SHARE_WRITE, ConversionStep::CreateOutput},
        {"a reader that lets others write and delete", GENERIC_READ, kShareAll,
         ConversionStep::CloseOutput},
    };
    // The older file is written again before each case, so every case starts from the same bytes.
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        WriteBytes(folder / "out.csv", "old contents");
        {
            OtherOpen other(folder / "out.csv", c.access, c.sharing);
            ASSERT_TRUE(other.opened());
            const ConversionReport report =
                ConvertDxfToCsvWithReport(folder / "in.dxf", folder / "out");
            EXPECT_FALSE(report.succeeded);
            EXPECT_EQ(report.failedStep, c.step);
            if (c.step == ConversionStep::CreateOutput) {
                EXPECT_EQ(report.error, std::errc::device_or_resource_busy);
            }
        }
        EXPECT_EQ(ReadBytes(folder / "out.csv"), "old contents");
        // Two entries mean no temporary file is left beside the drawing and the CSV.
        std::size_t entries = 0;
        for ([[maybe_unused]] const auto& entry : fs::directory_iterator(folder.path())) {
            ++entries;
        }
        EXPECT_EQ(entries, 2u) << "in.dxf and out.csv only";
    }
    // Once the other program has let go, the CSV replaces the older file.
    EXPECT_TRUE(ConvertDxfToCsv(folder / "in.dxf", folder / "out"));
    EXPECT_EQ(ReadBytes(folder / "out.csv"), kConverted);
}

// Bytes are counted through a reader on the temporary file. That reader has to share writing
// because the output holds write access, and a writer is refused even when it shares everything.
TEST(CsvOutputBlocks, OthersReadOnlyWhole128ByteBlocksAndCannotWrite) {
    TempFolder folder;
    const std::string path = folder / "out.csv";
    const ExtendedArithmeticScope arithmetic;
    CsvOutput output = CreateCsvOutput(path, '.');
    // The bytes go to the temporary file until the CSV is finished.
    ASSERT_NE(WrittenPath(output), path);
    OtherOpen reader(WrittenPath(output), GENERIC_READ, FILE_SHARE_READ | FILE_SHARE_WRITE);
    ASSERT_TRUE(reader.opened());
    OtherOpen writer(WrittenPath(output), GENERIC_WRITE, kShareAll);
    EXPECT_FALSE(writer.opened());
    EXPECT_EQ(writer.error(), static_cast<DWORD>(ERROR_SHARING_VIOLATION));
    auto size = [&] {
        LARGE_INTEGER bytes{};
        ::GetFileSizeEx(reader.handle(), &bytes);
        return bytes.QuadPart;
    };
    WriteHeaderRow(output);                                        // 13 bytes
    // Header 13 plus 16 rows of 7 is 125, below one block of 128, so nothing has reached the file
    // yet.
    for (int i = 0; i < 16; ++i) WriteVertexRow(output, 1, 2, 3);  // 7 bytes each: 125 in all
    EXPECT_EQ(size(), 0);
    // The separator row is 10 bytes: 135 passes 128, so exactly one block reaches the file and 7
    // bytes wait.
    WriteSeparatorRow(output);  // 135: one block
    EXPECT_EQ(size(), 128);
    // 135 + 119 is 254, still short of the 256 that a second block needs.
    for (int i = 0; i < 17; ++i) WriteVertexRow(output, 1, 2, 3);  // 254: still one block
    EXPECT_EQ(size(), 128);
    WriteVertexRow(output, 1, 2, 3);  // 261: the second block
    EXPECT_EQ(size(), 256);
    // Closing passes on the last 5 bytes: 128 + 128 + 5 is 261.
    CloseCsvOutput(output);
    EXPECT_EQ(size(), 261);
    // A second close finds nothing open and throws.
    EXPECT_THROW(CloseCsvOutput(output), IoFailure);  // no longer open
}

// A Windows error keeps its own code in the system category, and its message starts with the text
// FormatMessageW gives for that code.
TEST(WindowsFiles, SystemReasonsCarryTheSystemsText) {
    TempFolder folder;
    const ConversionReport report =
        ConvertDxfToCsvWithReport(folder / "missing.dxf", folder / "out");
    ASSERT_EQ(report.failedStep, ConversionStep::OpenInput);
    EXPECT_EQ(report.error.value(), ERROR_FILE_NOT_FOUND);
    EXPECT_EQ(report.error.category(), SystemErrorCategory());
    wchar_t text[512] = {};
    ::FormatMessageW(FORMAT_MESSAGE_FROM_SYSTEM | FORMAT_MESSAGE_IGNORE_INSERTS, nullptr,
                     ERROR_FILE_NOT_FOUND, 0, text, 512, nullptr);
    const std::string expected = testing::Utf8Text(fs::path(std::wstring(text)));
    // rfind from position 0 is a prefix test, so the system text may go on past the report's
    // message, for instance with the line end that system messages carry.
    EXPECT_EQ(expected.rfind(report.error.message(), 0), 0u)
        << report.error.message() << " / " << expected;
}

}  // namespace
}  // namespace vernolak
