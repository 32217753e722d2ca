// The converter's texts: every key in both languages, with the same
// arguments, and help texts that name the same options.
#include "cli/messages.h"

#include <gtest/gtest.h>

#include <regex>
#include <set>
#include <string>

namespace vernolak::cli {
namespace {

std::set<std::string> Matches(std::string_view text, const std::regex& pattern) {
    std::set<std::string> found;
    const std::string whole(text);
    for (auto it = std::sregex_iterator(whole.begin(), whole.end(), pattern);
         it != std::sregex_iterator(); ++it) {
        found.insert(it->str(1));
    }
    return found;
}

TEST(Messages, EveryKeyHasBothLanguagesWithTheSameArguments) {
    const std::regex placeholder(R"((\{[0-9]\}))");
    // Option spellings: what scripts and users type must not be translated.
    const std::regex option(R"((?:^|[^A-Za-z0-9=-])(--?[A-Za-z][A-Za-z-]*(?:=[a-z]+)?))");
    for (std::size_t i = 0; i < kTextCount; ++i) {
        const auto key = static_cast<Text>(i);
        SCOPED_TRACE(i);
        const std::string_view english = TextOf(Language::English, key);
        const std::string_view japanese = TextOf(Language::Japanese, key);
        EXPECT_FALSE(english.empty());
        EXPECT_FALSE(japanese.empty());
        if (key != Text::StandardInputName) {
            EXPECT_NE(english, japanese);
        }
        EXPECT_EQ(Matches(english, placeholder), Matches(japanese, placeholder));
        EXPECT_EQ(Matches(english, option), Matches(japanese, option));
    }
    // The help names every option of the usage line.
    const std::set<std::string> usage = Matches(TextOf(Language::English, Text::Usage), option);
    const std::set<std::string> help = Matches(TextOf(Language::English, Text::Help), option);
    for (const std::string& name : usage) EXPECT_TRUE(help.count(name) != 0) << name;
    EXPECT_GE(help.size(), 14u);
}

TEST(Messages, FormatPutsTheArgumentsInPlace) {
    EXPECT_EQ(Format(Language::English, Text::SameOutput, {"a.dxf", "b.dxf", "a.csv"}),
              "a.dxf and b.dxf would both write a.csv");
    EXPECT_EQ(Format(Language::Japanese, Text::VerboseLine, {"a.csv", "3", "1"}),
              "a.csv: 3行、ポリライン1個");
    // English counts: the singular for 1 alone.
    EXPECT_EQ(Format(Language::English, Text::VerboseLine, {"a.csv", "1", "1"}),
              "a.csv: 1 row, 1 polyline");
    EXPECT_EQ(Format(Language::English, Text::VerboseLine, {"a.csv", "0", "12"}),
              "a.csv: 0 rows, 12 polylines");
    EXPECT_EQ(Format(Language::English, Text::WarningBlockReferencesSkipped, {"a.dxf", "1"}),
              "warning: a.dxf: 1 block reference (INSERT) whose block holds polylines not "
              "expanded; --blocks expands it");
    EXPECT_EQ(Format(Language::English, Text::WarningFitPointSplines, {"a.dxf", "2"}),
              "warning: a.dxf: 2 splines have fit points only; their fit points are written as "
              "they are");
    // Arguments are not read for placeholders again.
    EXPECT_EQ(Format(Language::English, Text::UnknownOption, {"{0}{1}"}), "unknown option {0}{1}");
}

}  // namespace
}  // namespace vernolak::cli
