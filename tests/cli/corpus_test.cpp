// Every real drawing of the corpus converts in both line-end modes, with and
// without lightweight polylines, and the ones that hold old-style polylines in
// their entities give vertex rows once lone LF bytes end lines.
#include <gtest/gtest.h>

#include <algorithm>
#include <cctype>
#include <filesystem>
#include <fstream>
#include <map>
#include <regex>
#include <string>

#include "run_command.h"

namespace vernolak {
namespace {

namespace fs = std::filesystem;
using testing::ReadBytes;
using testing::RunConvert;
using testing::TempFolder;

// File name -> whether its ENTITIES hold POLYLINEs, from the corpus's table.
std::map<std::string, bool> CorpusTable(const fs::path& sources) {
    std::map<std::string, bool> files;
    std::ifstream in(sources);
    const std::regex row(R"(^\| `([^`]+\.dxf)` \|(?:[^|]*\|){7} *(yes|no)\b)");
    std::smatch match;
    for (std::string line; std::getline(in, line);) {
        if (std::regex_search(line, match, row)) files[match[1]] = match[2] == "yes";
    }
    return files;
}

TEST(Corpus, EveryDrawingConvertsInBothLineEndModes) {
    const fs::path corpus = VERNOLAK_CORPUS_DIR;
    ASSERT_TRUE(fs::is_directory(corpus)) << "the corpus is expected at " << corpus;
    const auto table = CorpusTable(corpus.parent_path() / "SOURCES.md");
    ASSERT_GE(table.size(), 80u);
    TempFolder folder;
    int withRows = 0;
    int withLightweightRows = 0;
    for (const auto& [name, hasPolylines] : table) {
        SCOPED_TRACE(name);
        const std::string input = (corpus / name).string();
        ASSERT_TRUE(fs::exists(input));
        const auto legacy = RunConvert(folder, {"-o", "legacy", input});
        EXPECT_EQ(legacy.exitStatus, 0) << legacy.err;
        const auto any = RunConvert(folder, {"--line-ends=any", "-o", "any", input});
        EXPECT_EQ(any.exitStatus, 0) << any.err;
        // Vertex rows are the rows that do not start with a quotation mark
        // (the header and the separator rows do).
        const std::string csv = ReadBytes(folder / "any.csv");
        const bool hasVertexRows = std::regex_search(csv, std::regex("\n[^\"]"));
        EXPECT_EQ(hasVertexRows, hasPolylines);
        withRows += hasVertexRows;

        // With lightweight polylines: a drawing that names none (in any
        // letter case) gives the same bytes as without the option.
        std::string upper = ReadBytes(input);
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        const bool namesLightweight = upper.find("LWPOLYLINE") != std::string::npos;
        for (const std::string lineEnds : {"legacy", "any"}) {
            const auto lightweight = RunConvert(
                folder, {"--lwpolyline", "--line-ends=" + lineEnds, "-o", "lw-" + lineEnds, input});
            EXPECT_EQ(lightweight.exitStatus, 0) << lightweight.err;
            if (!namesLightweight) {
                EXPECT_EQ(ReadBytes(folder / ("lw-" + lineEnds + ".csv")),
                          ReadBytes(folder / (lineEnds + ".csv")));
            }
        }
        const std::string lightweightCsv = ReadBytes(folder / "lw-any.csv");
        const bool lightweightRows = std::regex_search(lightweightCsv, std::regex("\n[^\"]"));
        EXPECT_TRUE(lightweightRows || !hasPolylines);
        withLightweightRows += lightweightRows;
    }
    EXPECT_EQ(withRows, 55);
    // The drawings of lightweight polylines only give rows too.
    EXPECT_EQ(withLightweightRows, 66);
}

}  // namespace
}  // namespace vernolak
