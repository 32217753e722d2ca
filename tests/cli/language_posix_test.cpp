// The language of the converter's messages on POSIX systems, from the
// environment (on Windows it is the user's UI language, tested under wine).
#include <gtest/gtest.h>
#include <locale.h>
#include <string.h>

#include <cerrno>
#include <string>

#include "run_command.h"
#include "test_drawings.h"

namespace vernolak {
namespace {

using testing::RunConvert;
using testing::TempFolder;
using testing::WriteBytes;

// Messages follow LC_ALL, LC_MESSAGES and LANG, in that order; option and
// file names and the exit status stay.
TEST(LanguagePosix, MessagesFollowTheEnvironment) {
    TempFolder folder;
    WriteBytes(folder / "plan.dxf", testing::kDrawing);
    const struct {
        const char* environment;
        bool japanese;
        const char* messagesLocale;  // the locale of the system's reasons
    } cases[] = {
        {"LC_ALL= LC_MESSAGES= LANG=ja_JP.UTF-8", true, "ja_JP.UTF-8"},
        {"LC_ALL= LANG=C LC_MESSAGES=ja_JP.UTF-8", true, "ja_JP.UTF-8"},
        {"LANG=ja_JP.UTF-8 LC_ALL=C", false, "C"},
        {"LC_ALL= LC_MESSAGES= LANG=de_DE.UTF-8", false, "de_DE.UTF-8"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.environment);
        const auto failed = RunConvert(folder, {"-v", "missing.dxf", "plan.dxf"}, c.environment);
        EXPECT_EQ(failed.exitStatus, 1);
        EXPECT_EQ(failed.err.find("vernolak-convert: missing.dxf: 変換元DXFファイルを開けません: "
                                  "missing.dxf: ") == 0,
                  c.japanese)
            << failed.err;
        // The system's reason comes in the system's language for the user,
        // where that locale is installed.
        locale_t locale = ::newlocale(LC_MESSAGES_MASK | LC_CTYPE_MASK, c.messagesLocale, nullptr);
        if (locale == nullptr) locale = ::newlocale(LC_ALL_MASK, "C", nullptr);
        const std::string reason = ::strerror_l(ENOENT, locale);
        ::freelocale(locale);
        EXPECT_TRUE(failed.err.ends_with(": " + reason + "\n")) << failed.err << reason;
        EXPECT_EQ(failed.out,
                  c.japanese ? "plan.csv: 3行、ポリライン1個\n" : "plan.csv: 3 rows, 1 polyline\n");
        const auto usage = RunConvert(folder, {"--frobnicate"}, c.environment);
        EXPECT_EQ(usage.exitStatus, 2);
        EXPECT_EQ(usage.err.find("使い方: vernolak-convert") != std::string::npos, c.japanese);
    }
}

}  // namespace
}  // namespace vernolak
