/*
 * Tests the DXF line reader: how CR, CR LF, LF and the 0x1A byte split a file into lines under the
 * LineEnds::Legacy and LineEnds::Any readings, what reads past the end give, and when
 * LineFeedInsideLine is reported. The fast stop-byte searches and the 64-byte stop mask are
 * checked against a bytewise search on random buffers at unaligned starts. Random files, some over
 * 1 MiB, are read one line at a time and two at a time and compared with SplitLines, which states
 * the line rule over a whole string. Each reading loop asks AtEndOfInput before each read.
 */
#include "engine/reading/input_lines.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "engine/reading/group_pairs.h"
#include "tests/engine/test_files.h"

namespace vernolak {
namespace {

using testing::TempFolder;
using testing::WriteBytes;

// Reads every line until the input is at its end.
std::vector<std::string> ReadAllLines(const std::string& path, LineEnds lineEnds) {
    DxfInput input = OpenDxfInput(path, lineEnds);
    std::vector<std::string> lines;
    DxfLine line;
    while (!AtEndOfInput(input)) {
        ReadInputLine(input, line);
        // The string keeps the line's bytes, since the same DxfLine is read into again on the next
        // pass.
        lines.emplace_back(line.view());
    }
    return lines;
}

struct LineCase {
    const char* name;
    std::string bytes;
    std::vector<std::string> legacy;  // lines under the classic reading
    std::vector<std::string> any;     // lines when LF alone ends a line too
};

TEST(InputLines, LineEndsAndEndOfInput) {
    using namespace std::string_literals;
    // Each case gives the expected lines for both readings. For "LF CR", Legacy keeps the LF
    // inside the first line as "a\n", while Any ends a line at the LF and then another at the CR,
    // which gives an empty line between.
    const LineCase cases[] = {
        {"empty file", "", {}, {}},
        {"CR LF", "0\r\nSECTION\r\n", {"0", "SECTION"}, {"0", "SECTION"}},
        {"lone CR", "0\rSECTION\r", {"0", "SECTION"}, {"0", "SECTION"}},
        {"LF alone", "0\nSECTION\n", {"0\nSECTION\n"}, {"0", "SECTION"}},
        {"CR CR LF is two lines", "a\r\r\nb\r\n", {"a", "", "b"}, {"a", "", "b"}},
        {"LF CR", "a\n\rb", {"a\n", "b"}, {"a", "", "b"}},
        {"last line without end", "a\r\nlast", {"a", "last"}, {"a", "last"}},
        {"one more line end", "a\r\n\r\n", {"a", ""}, {"a", ""}},
        {"trailing blank keeps input open", "a\r\n ", {"a", " "}, {"a", " "}},
        {"0x1A ends the input", "a\r\nb\x1A\r\nc\r\n", {"a", "b"}, {"a", "b"}},
        {"0x1A first",
         "\x1A"
         "a\r\n",
         {},
         {}},
        {"NUL is an ordinary byte",
         "1\0"s
         "0\r\n",
         {"1\0"s
          "0"},
         {"1\0"s
          "0"}},
    };
    TempFolder folder;
    for (const LineCase& c : cases) {
        SCOPED_TRACE(c.name);
        // One file is rewritten for every case, and both readings reopen it.
        WriteBytes(folder / "in.dxf", c.bytes);
        EXPECT_EQ(ReadAllLines(folder / "in.dxf", LineEnds::Legacy), c.legacy);
        EXPECT_EQ(ReadAllLines(folder / "in.dxf", LineEnds::Any), c.any);
    }
}

TEST(InputLines, ReadsAtTheEndGiveEmptyLinesAndTheEndLasts) {
    TempFolder folder;
    // Everything after the 0x1A byte, including its CR LF, is never read.
    WriteBytes(folder / "in.dxf", "0\r\nEOF\x1A trailing\r\n");
    DxfInput input = OpenDxfInput(folder / "in.dxf");
    DxfLine code, value;
    ReadGroupPair(input, code, value);
    EXPECT_EQ(code, "0");
    EXPECT_EQ(value, "EOF");
    // Three rounds show that the end stays reached and that each read past it gives two empty
    // lines, not an error.
    for (int i = 0; i < 3; ++i) {
        EXPECT_TRUE(AtEndOfInput(input));
        ReadGroupPair(input, code, value);
        EXPECT_EQ(code, "");
        EXPECT_EQ(value, "");
    }
}

TEST(InputLines, ReportsLineFeedInsideALineUnderTheClassicReadingOnly) {
    TempFolder folder;
    WriteBytes(folder / "lf.dxf", "0\nSECTION\n");
    WriteBytes(folder / "crlf.dxf", "0\r\nSECTION\r\n");
    // Only a bare LF read under Legacy sets the flag; the same file read under Any does not, nor
    // does a CR LF file read under Legacy.
    for (const auto& [file, lineEnds, expected] :
         {std::tuple{"lf.dxf", LineEnds::Legacy, true}, std::tuple{"lf.dxf", LineEnds::Any, false},
          std::tuple{"crlf.dxf", LineEnds::Legacy, false}}) {
        DxfInput input = OpenDxfInput(folder / file, lineEnds);
        DxfLine line;
        while (!AtEndOfInput(input)) ReadInputLine(input, line);
        EXPECT_EQ(input.LineFeedInsideLine(), expected) << file;
    }
}

TEST(InputLines, FastStopSearchAgreesWithTheBytewiseSearch) {
    std::mt19937 random(20261211);
    const char alphabet[] = {'\r', '\n', '\x1A', '0', 'A', ' ', '\0', '\x8D'};
    // 256 + 16 bytes hold the largest case: a start offset of up to 15 plus a size of up to 199.
    std::vector<char> buffer(256 + 16);
    for (int round = 0; round < 20000; ++round) {
        const std::size_t size = random() % 200;
        const int density = 1 + static_cast<int>(random() % 60);
        for (std::size_t i = 0; i < buffer.size(); ++i) {
            buffer[i] =
                random() % density == 0 ? alphabet[random() % 3] : alphabet[3 + random() % 5];
        }
        const std::size_t start = random() % 16;
        const char* begin = buffer.data() + start;
        const char* end = begin + size;
        for (bool stopAtLineFeed : {false, true}) {
            ASSERT_EQ(FindLineStop(begin, end, stopAtLineFeed),
                      FindLineStopBytewise(begin, end, stopAtLineFeed))
                << "round " << round << " size " << size;
            ASSERT_EQ(FindLineStopByWords(begin, end, stopAtLineFeed),
                      FindLineStopBytewise(begin, end, stopAtLineFeed))
                << "round " << round << " size " << size;
        }
    }
}

TEST(InputLines, StopMaskAgreesWithTheBytes) {
    std::mt19937 random(20261213);
    // The 0x8D and 0x9A bytes differ from CR and 0x1A only in the top bit, and NUL and 0xFF are
    // included too, so a mask that ignores any bit would fail here.
    const char alphabet[] = {'\r', '\n', '\x1A', '0', 'A', ' ', '\0', '\x8D', '\x9A', '\xFF'};
    std::vector<char> buffer(64 + 8);
    for (int round = 0; round < 20000; ++round) {
        const int density = 1 + static_cast<int>(random() % 30);
        for (char& byte : buffer) {
            byte = random() % density == 0 ? alphabet[random() % 3] : alphabet[3 + random() % 7];
        }
        // p starts up to 7 bytes into a 72-byte buffer, so all 64 bytes that LineStopMask reads
        // lie inside it.
        const char* p = buffer.data() + random() % 8;
        std::uint64_t expected = 0;
        for (int i = 0; i < 64; ++i) {
            if (p[i] == '\r' || p[i] == '\n' || p[i] == '\x1A') expected |= std::uint64_t{1} << i;
        }
        ASSERT_EQ(LineStopMask(p), expected) << "round " << round;
    }
}

// The line rule stated directly over a whole byte string: the reference for
// the buffered reader.
std::vector<std::string> SplitLines(const std::string& bytes, LineEnds lineEnds) {
    std::vector<std::string> lines;
    // A 0x1A byte ends the input, so nothing after it is split.
    std::size_t end = bytes.find('\x1A');
    if (end == std::string::npos) end = bytes.size();
    std::size_t i = 0;
    while (i < end) {
        std::string line;
        // Under Legacy only CR stops a line, so a bare LF stays inside it.
        while (i < end && bytes[i] != '\r' && !(lineEnds == LineEnds::Any && bytes[i] == '\n')) {
            line += bytes[i++];
        }
        // A CR also takes the LF that follows it. For "a\r\n\r\n" this gives "a", then "", and the
        // CR that ends the input adds no further line.
        if (i < end && bytes[i] == '\r' && ++i < end && bytes[i] == '\n')
            ++i;
        else if (i < end && bytes[i] == '\n')
            ++i;
        lines.push_back(line);
    }
    return lines;
}

TEST(InputLines, RandomBytesSplitAsTheLineRuleSays) {
    // Short lines and long ones, line ends of every kind, and files larger
    // than one read block, so that lines and CR LF pairs straddle refills.
    std::mt19937 random(1211);
    TempFolder folder;
    for (int round = 0; round < 60; ++round) {
        // Every tenth round is just over 1 MiB, so lines and CR LF pairs cross refills of the read
        // buffer.
        const std::size_t size = round % 10 == 9 ? (1u << 20) + random() % 5000 : random() % 3000;
        const int longLines = static_cast<int>(random() % 3);
        std::string bytes;
        while (bytes.size() < size) {
            const unsigned pick = random() % 100;
            if (pick < 12) {
                bytes += "\r\n";
            } else if (pick < 15) {
                bytes += '\r';
            } else if (pick < 18) {
                bytes += '\n';
            } else if (pick == 18 && random() % 40 == 0) {
                bytes += '\x1A';
            } else {
                // In one round of three, characters come in runs of up to 200, which makes long
                // lines.
                bytes.append(longLines == 2 ? 1 + random() % 200 : 1,
                             static_cast<char>('0' + pick % 40));
            }
        }
        WriteBytes(folder / "random.dxf", bytes);
        for (LineEnds lineEnds : {LineEnds::Legacy, LineEnds::Any}) {
            ASSERT_EQ(ReadAllLines(folder / "random.dxf", lineEnds), SplitLines(bytes, lineEnds))
                << "round " << round;
            // Two lines at a time, as group pairs are read: the same lines.
            DxfInput single = OpenDxfInput(folder / "random.dxf", lineEnds);
            DxfInput paired = OpenDxfInput(folder / "random.dxf", lineEnds);
            DxfLine lines[4];
            while (!AtEndOfInput(single)) {
                ReadInputLine(single, lines[0]);
                ReadInputLine(single, lines[1]);
                // ReadInputLinePair must give the same two lines as two ReadInputLine calls, and
                // leave the input at the same end state.
                ReadInputLinePair(paired, lines[2], lines[3]);
                ASSERT_EQ(lines[2].view(), lines[0].view()) << "round " << round;
                ASSERT_EQ(lines[3].view(), lines[1].view()) << "round " << round;
                ASSERT_EQ(AtEndOfInput(paired), AtEndOfInput(single)) << "round " << round;
            }
        }
    }
}

// Both a path that does not exist and a folder must make OpenDxfInput throw, rather than give an
// empty input.
TEST(InputLines, OpeningAMissingFileOrAFolderFails) {
    TempFolder folder;
    EXPECT_ANY_THROW(OpenDxfInput(folder / "missing.dxf"));
    EXPECT_ANY_THROW(OpenDxfInput(folder.path().string()));
}

}  // namespace
}  // namespace vernolak
