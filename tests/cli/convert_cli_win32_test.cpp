// The converter on Windows: patterns that the program expands itself, file
// names in any script, and files that another program holds open.
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
//
#include <gtest/gtest.h>

#include <filesystem>
#include <string>

#include "engine/files/platform_files.h"
#include "engine/numbers/extended.h"
#include "engine/output/csv_output.h"
#include "run_command.h"
#include "test_drawings.h"

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunConvert;
using testing::TempFolder;
using testing::Utf8Path;
using testing::WriteBytes;

using testing::kConverted;
using testing::kDrawing;

bool Exists(const std::string& path) { return fs::exists(Utf8Path(path)); }

TEST(ConvertCliWindows, PatternsAreExpandedByTheProgram) {
    TempFolder folder;
    for (const char* name : {"a.dxf", "bx.dxf", "cx.DXF", "plan.dxf_old", "sub\\ex.dxf"}) {
        fs::create_directories(Utf8Path(folder / "sub"));
        WriteBytes(folder / name, kDrawing);
    }
    fs::create_directory(Utf8Path(folder / "dx.dxf"));  // a folder is no drawing

    const auto some = RunConvert(folder, {"-v", "?x.dxf"});
    EXPECT_EQ(some.exitStatus, 0) << some.err;
    EXPECT_EQ(some.out, "bx.csv: 3 rows, 1 polyline\ncx.csv: 3 rows, 1 polyline\n");
    EXPECT_FALSE(Exists(folder / "a.csv"));

    const auto all = RunConvert(folder, {"-v", "*.dxf", "sub/*.dxf"});
    EXPECT_EQ(all.exitStatus, 0) << all.err;
    EXPECT_EQ(all.out,
              "a.csv: 3 rows, 1 polyline\nbx.csv: 3 rows, 1 polyline\n"
              "cx.csv: 3 rows, 1 polyline\nsub/ex.csv: 3 rows, 1 polyline\n");
    EXPECT_EQ(ReadBytes(folder / "a.csv"), kConverted);
    EXPECT_EQ(ReadBytes(folder / "sub\\ex.csv"), kConverted);
    EXPECT_FALSE(Exists(folder / "plan.csv"));  // plan.dxf_old is no .dxf file
    EXPECT_FALSE(Exists(folder / "dx.csv"));

    // As in cmd.exe, a pattern ending in .* takes a name without any dot.
    WriteBytes(folder / "site", kDrawing);
    const auto dotStar = RunConvert(folder, {"-v", "site.*"});
    EXPECT_EQ(dotStar.exitStatus, 0) << dotStar.err;
    EXPECT_EQ(dotStar.out, "site.csv: 3 rows, 1 polyline\n");
}

TEST(ConvertCliWindows, APatternThatMatchesNothingFailsLikeAMissingFile) {
    TempFolder folder;
    WriteBytes(folder / "a.dxf", kDrawing);
    const auto result = RunConvert(folder, {"nothing*.dxf", "a.dxf", "no\\such\\*.dxf"});
    EXPECT_EQ(result.exitStatus, 1);
    EXPECT_EQ(result.err,
              "vernolak-convert: nothing*.dxf: cannot open the drawing nothing*.dxf: " +
                  testing::MissingFileReason() +
                  "\nvernolak-convert: no\\such\\*.dxf: cannot open the drawing no\\such\\*.dxf: " +
                  testing::MissingFolderReason() + "\n");
    EXPECT_EQ(ReadBytes(folder / "a.csv"), kConverted);  // the others still convert

    // -o takes one drawing, also when a pattern names it.
    WriteBytes(folder / "b.dxf", kDrawing);
    EXPECT_EQ(RunConvert(folder, {"-o", "out", "*.dxf"}).exitStatus, 2);
    EXPECT_FALSE(Exists(folder / "out.csv"));
    EXPECT_EQ(RunConvert(folder, {"-o", "out", "b*.dxf"}).exitStatus, 0);
    EXPECT_EQ(ReadBytes(folder / "out.csv"), kConverted);
}

TEST(ConvertCliWindows, NamesInAnyScriptAndWithBlanks) {
    TempFolder folder;
    // Japanese, Greek and Korean in one name: no ANSI code page spells all of
    // them. The folder name ends in a UTF-8 byte that code page 932 would take
    // for the first byte of a character, in front of the separator.
    const std::string names[] = {"図面 1.dxf", "Ελληνικά 한국어 図面.dxf", "x.あ\\plan"};
    fs::create_directory(Utf8Path(folder / "x.あ"));
    for (const std::string& name : names) WriteBytes(folder / name, kDrawing);
    const auto result = RunConvert(folder, {"-v", names[0], names[1], names[2]});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    EXPECT_EQ(result.out,
              "図面 1.csv: 3 rows, 1 polyline\n"
              "Ελληνικά 한국어 図面.csv: 3 rows, 1 polyline\n"
              "x.あ\\plan.csv: 3 rows, 1 polyline\n");
    EXPECT_EQ(ReadBytes(folder / "図面 1.csv"), kConverted);
    EXPECT_EQ(ReadBytes(folder / "Ελληνικά 한국어 図面.csv"), kConverted);
    EXPECT_EQ(ReadBytes(folder / "x.あ\\plan.csv"), kConverted);

    const auto missing = RunConvert(folder, {"図面 2.dxf", "図*.dxf"});
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.err, "vernolak-convert: 図面 2.dxf: cannot open the drawing 図面 2.dxf: " +
                               testing::MissingFileReason() + "\n");
}

TEST(ConvertCliWindows, AnOutputOrDrawingHeldByAnotherProgramIsRefusedAndKept) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kDrawing);
    const std::string busy =
        std::error_code(ERROR_SHARING_VIOLATION, SystemErrorCategory()).message();
    WriteBytes(folder / "out.csv", "older\r\n");
    {
        // Another program holds the CSV open for writing, as a run of the
        // legacy tool did.
        const HANDLE holder =
            ::CreateFileW(Utf8Path(folder / "out.csv").wstring().c_str(), GENERIC_WRITE,
                          FILE_SHARE_READ, nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(holder, INVALID_HANDLE_VALUE);
        const auto result = RunConvert(folder, {"-o", "out", "plan.dxf"});
        ::CloseHandle(holder);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err,
                  "vernolak-convert: plan.dxf: cannot create the output out.csv: " + busy + "\n");
    }
    EXPECT_EQ(ReadBytes(folder / "out.csv"), "older\r\n");
    {
        // An editor holds the drawing open for writing.
        const HANDLE editor = ::CreateFileW(Utf8Path(folder / "plan.dxf").wstring().c_str(),
                                            GENERIC_READ | GENERIC_WRITE,
                                            FILE_SHARE_READ | FILE_SHARE_WRITE | FILE_SHARE_DELETE,
                                            nullptr, OPEN_EXISTING, FILE_ATTRIBUTE_NORMAL, nullptr);
        ASSERT_NE(editor, INVALID_HANDLE_VALUE);
        const auto result = RunConvert(folder, {"-o", "out", "plan.dxf"});
        ::CloseHandle(editor);
        EXPECT_EQ(result.exitStatus, 1);
        EXPECT_EQ(result.err,
                  "vernolak-convert: plan.dxf: cannot open the drawing plan.dxf: " + busy + "\n");
    }
    EXPECT_EQ(RunConvert(folder, {"-o", "out", "plan.dxf"}).exitStatus, 0);
    EXPECT_EQ(ReadBytes(folder / "out.csv"), kConverted);
}

#ifndef SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE
#define SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE 0x2
#endif

// Makes link a symbolic link to the relative path target: as Windows makes
// one, or, under wine (whose links are the host's and whose own call makes
// none), by the host's ln. False where neither can.
bool MakeSymbolicLink(const std::string& link, const std::string& target) {
    const std::wstring wideLink = Utf8Path(link).wstring();
    ::CreateSymbolicLinkW(wideLink.c_str(), Utf8Path(target).wstring().c_str(),
                          SYMBOLIC_LINK_FLAG_ALLOW_UNPRIVILEGED_CREATE);
    if (Exists(link)) return true;
    using UnixName = char*(CDECL*)(const wchar_t*);
    const auto unixName = reinterpret_cast<UnixName>(reinterpret_cast<void*>(
        ::GetProcAddress(::GetModuleHandleW(L"kernel32"), "wine_get_unix_file_name")));
    if (unixName == nullptr) return false;
    char* hostLink = unixName(wideLink.c_str());
    if (hostLink == nullptr) return false;
    std::wstring hostTarget = Utf8Path(target).wstring();
    for (wchar_t& c : hostTarget) c = c == L'\\' ? L'/' : c;
    std::wstring command = L"Z:\\bin\\ln -s " + hostTarget + L" " + Utf8Path(hostLink).wstring();
    ::HeapFree(::GetProcessHeap(), 0, hostLink);
    STARTUPINFOW startup{};
    startup.cb = sizeof startup;
    PROCESS_INFORMATION process{};
    if (!::CreateProcessW(L"Z:\\bin\\ln", command.data(), nullptr, nullptr, FALSE, 0, nullptr,
                          nullptr, &startup, &process)) {
        return false;
    }
    ::CloseHandle(process.hThread);
    ::CloseHandle(process.hProcess);
    // The host's process is not one that wine can wait for.
    for (int waited = 0; waited < 100 && !Exists(link); ++waited) ::Sleep(50);
    return Exists(link);
}

// A CSV path that is a symbolic link keeps its link: the file it leads to
// is replaced, through a temporary file beside it.
TEST(ConvertCliWindows, ACsvThatIsASymbolicLinkKeepsItsLink) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kDrawing);
    fs::create_directory(Utf8Path(folder / "real"));
    WriteBytes(folder / "real\\out.csv", "older\r\n");
    if (!MakeSymbolicLink(folder / "out.csv", "real\\out.csv")) {
        GTEST_SKIP() << "no symbolic links on this system";
    }
    const auto result = RunConvert(folder, {"-o", "out", "plan.dxf"});
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // Had the link been replaced, its target would still hold the older CSV.
    EXPECT_EQ(ReadBytes(folder / "real\\out.csv"), kConverted);
    EXPECT_EQ(ReadBytes(folder / "out.csv"), kConverted);
    std::size_t entries = 0;
    for ([[maybe_unused]] const auto& entry : fs::directory_iterator(Utf8Path(folder / "real"))) {
        ++entries;
    }
    EXPECT_EQ(entries, 1u) << "no temporary file left beside the target";
}

}  // namespace
}  // namespace vernolak
