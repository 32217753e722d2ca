// The converter under the user's regional settings. Under wine the Unix
// locale with which a process starts (LC_ALL, LANG) becomes its Windows user
// locale and ANSI code page, and its child processes inherit it; CTest runs
// each test here with its own locale (tests/windows/CMakeLists.txt).
#define WIN32_LEAN_AND_MEAN
#define NOMINMAX
#include <windows.h>
//
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>

#include "../cli/run_command.h"
#include "engine/files/platform_files.h"

namespace vernolak {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::RunConvert;
using testing::TempFolder;
using testing::WriteBytes;

const std::string kDrawing = Crlf(
    "0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n0\nVERTEX\n10\n1.5\n20\n2\n30\n0\n"
    "0\nVERTEX\n10\n3\n20\n4.25\n30\n0\n0\nSEQEND\n0\nEOF\n");
const std::string kPoint = Crlf("\"X\",\"Y\",\"Z\"\n1.5,2,0\n3,4.25,0\n1.5,2,0\n\"\",\"\",\"\"\n");
const std::string kComma = Crlf("\"X\",\"Y\",\"Z\"\n1,5,2,0\n3,4,25,0\n1,5,2,0\n\"\",\"\",\"\"\n");

// The locale this test program was started with.
std::string StartLocale() {
    for (const char* name : {"LC_ALL", "LANG"}) {
        const char* value = std::getenv(name);
        if (value != nullptr && *value != '\0') return value;
    }
    return "";
}

TEST(RegionalSettings, GermanSettingsGiveACommaAsDecimalSeparator) {
    if (StartLocale() != "de_DE.UTF-8") GTEST_SKIP() << "runs with LC_ALL=de_DE.UTF-8";
    EXPECT_EQ(DefaultDecimalSeparator(), ',');
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", kDrawing);
    // The converter is another program, as the user starts it.
    ASSERT_EQ(RunConvert(folder, {"plan.dxf"}, "").exitStatus, 0);
    EXPECT_EQ(ReadBytes(folder / "plan.csv"), kComma);
    ASSERT_EQ(RunConvert(folder, {"--decimal-separator=.", "plan.dxf"}, "").exitStatus, 0);
    EXPECT_EQ(ReadBytes(folder / "plan.csv"), kPoint);
}

TEST(RegionalSettings, JapaneseSettingsWithCodePage932ConvertJapaneseNames) {
    if (StartLocale() != "ja_JP.UTF-8") GTEST_SKIP() << "runs with LANG=ja_JP.UTF-8";
    EXPECT_EQ(::GetACP(), 932u);
    EXPECT_EQ(DefaultDecimalSeparator(), '.');
    TempFolder folder;
    // One name that code page 932 spells (表 has the second byte 0x5C, the
    // byte of '\') and one that it cannot.
    const std::string names[] = {"測量図 表.dxf", "Ελληνικά 図面.dxf"};
    for (const std::string& name : names) WriteBytes(folder / name, kDrawing);
    const auto result = RunConvert(folder, {"-v", names[0], "Ελ*.dxf"}, "");
    EXPECT_EQ(result.exitStatus, 0) << result.err;
    // A Japanese Windows gets the converter's messages in Japanese.
    EXPECT_EQ(result.out,
              "測量図 表.csv: 3行、ポリライン1個\nΕλληνικά 図面.csv: 3行、ポリライン1個\n");
    EXPECT_EQ(ReadBytes(folder / "測量図 表.csv"), kPoint);
    EXPECT_EQ(ReadBytes(folder / "Ελληνικά 図面.csv"), kPoint);

    const auto missing = RunConvert(folder, {"無い.dxf"}, "");
    EXPECT_EQ(missing.exitStatus, 1);
    EXPECT_EQ(missing.err.rfind(
                  "vernolak-convert: 無い.dxf: 変換元DXFファイルを開けません: 無い.dxf: ", 0),
              0u)
        << missing.err;
}

}  // namespace
}  // namespace vernolak
