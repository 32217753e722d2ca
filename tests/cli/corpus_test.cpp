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
#include <utility>
#include <vector>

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

// Vertex rows are the rows that do not start with a quotation mark (the
// header and the separator rows do).
bool HasVertexRows(const std::string& csv) {
    for (auto end = csv.find('\n'); end != std::string::npos && end + 1 < csv.size();
         end = csv.find('\n', end + 1)) {
        if (csv[end + 1] != '"') return true;
    }
    return false;
}

TEST(Corpus, EveryDrawingConvertsInBothLineEndModes) {
    const fs::path corpus = VERNOLAK_CORPUS_DIR;
    ASSERT_TRUE(fs::is_directory(corpus)) << "the corpus is expected at " << corpus;
    const auto table = CorpusTable(corpus.parent_path() / "SOURCES.md");
    ASSERT_GE(table.size(), 80u);
    std::vector<std::string> inputs;
    for (const auto& entry : table) {
        inputs.push_back((corpus / entry.first).string());
        ASSERT_TRUE(fs::exists(inputs.back()));
    }
    // Each reading once over the whole corpus, as a batch: one process per
    // reading rather than per drawing keeps the test quick where starting a
    // process is slow (under wine, node or qemu). A drawing that fails names
    // itself in the batch's messages.
    TempFolder folder;
    const std::vector<std::pair<std::string, std::vector<std::string>>> readings = {
        {"legacy", {}},
        {"any", {"--line-ends=any"}},
        {"lw-legacy", {"--lwpolyline", "--line-ends=legacy"}},
        {"lw-any", {"--lwpolyline", "--line-ends=any"}},
    };
    for (const auto& [name, options] : readings) {
        fs::create_directory(testing::Utf8Path(folder / name));
        std::vector<std::string> arguments = options;
        arguments.push_back("--output-dir=" + folder / name);
        arguments.insert(arguments.end(), inputs.begin(), inputs.end());
        const auto run = RunConvert(folder, arguments);
        EXPECT_EQ(run.exitStatus, 0) << name << ": " << run.err;
    }
    int withRows = 0;
    int withLightweightRows = 0;
    for (const auto& [name, hasPolylines] : table) {
        SCOPED_TRACE(name);
        const std::string csvName = fs::path(name).stem().string() + ".csv";
        const auto csv = [&](const std::string& reading) {
            return ReadBytes(folder / (reading + "/" + csvName));
        };
        const bool hasVertexRows = HasVertexRows(csv("any"));
        EXPECT_EQ(hasVertexRows, hasPolylines);
        withRows += hasVertexRows;

        // With lightweight polylines: a drawing that names none (in any
        // letter case) gives the same bytes as without the option.
        std::string upper = ReadBytes((corpus / name).string());
        std::transform(upper.begin(), upper.end(), upper.begin(),
                       [](unsigned char c) { return std::toupper(c); });
        if (upper.find("LWPOLYLINE") == std::string::npos) {
            EXPECT_EQ(csv("lw-legacy"), csv("legacy"));
            EXPECT_EQ(csv("lw-any"), csv("any"));
        }
        const bool lightweightRows = HasVertexRows(csv("lw-any"));
        EXPECT_TRUE(lightweightRows || !hasPolylines);
        withLightweightRows += lightweightRows;
    }
    EXPECT_EQ(withRows, 55);
    // The drawings of lightweight polylines only give rows too.
    EXPECT_EQ(withLightweightRows, 66);
}

}  // namespace
}  // namespace vernolak
