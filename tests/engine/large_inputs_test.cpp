// Inputs whose sizes and counts go beyond 32 bits. Slow: these tests carry
// the CTest label "large" and run only when asked for (ctest -L large).
#include <fcntl.h>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cstdint>
#include <fstream>
#include <string>

#include "engine/conversion_run.h"
#include "engine/numbers/coordinate_parse.h"
#include "engine/numbers/extended.h"
#include "test_files.h"

namespace vernolak {
namespace {

using testing::Crlf;
using testing::ReadBytes;
using testing::TempFolder;

constexpr std::uint64_t kGiB = std::uint64_t{1} << 30;

TEST(LargeInputs, ADrawingBeyondFourGibibytesConverts) {
    // 4.5 GiB of zero bytes (a sparse file, so it takes no disk space) make
    // one code line of group 0; after its CR LF come a value line and a polyline.
    TempFolder folder;
    const std::string path = folder / "sparse.dxf";
    const std::uint64_t zeros = 4 * kGiB + kGiB / 2;
    const int fd = ::open(path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    ASSERT_GE(fd, 0);
    ASSERT_EQ(::ftruncate(fd, static_cast<off_t>(zeros)), 0);
    ::close(fd);
    {
        std::ofstream out(path, std::ios::binary | std::ios::app);
        out << Crlf(
            "\nZEROS\n0\nSECTION\n2\nENTITIES\n0\nPOLYLINE\n70\n1\n"
            "0\nVERTEX\n10\n1.5\n20\n-2\n30\n1E20\n0\nVERTEX\n10\n3\n20\n4\n30\n0\n"
            "0\nSEQEND\n0\nEOF\n");
    }
    const ConversionReport report = ConvertDxfToCsvWithReport(path, folder / "out");
    EXPECT_TRUE(report.succeeded) << DescribeStep(report.failedStep);
    EXPECT_EQ(ReadBytes(folder / "out.csv"),
              Crlf("\"X\",\"Y\",\"Z\"\n1.5,-2,1E20\n3,4,0\n1.5,-2,1E20\n\"\",\"\",\"\"\n"));
}

TEST(LargeInputs, OneVertexWithTenMillionGroups) {
    // Every group is read and the last occurrence of each coordinate counts.
    TempFolder folder;
    const std::string path = folder / "groups.dxf";
    {
        std::ofstream out(path, std::ios::binary);
        out << "0\r\nSECTION\r\n2\r\nENTITIES\r\n0\r\nVERTEX\r\n";
        std::string block;
        for (int i = 0; i < 1000; ++i)
            block += "10\r\n1\r\n20\r\n2\r\n42\r\n9\r\n30\r\n3\r\n5\r\nX\r\n";
        for (int i = 0; i < 2000; ++i) out << block;  // 10 million groups
        out << "10\r\n7.5\r\n0\r\nEOF\r\n";
    }
    const ConversionReport report = ConvertDxfToCsvWithReport(path, folder / "out");
    EXPECT_TRUE(report.succeeded);
    EXPECT_EQ(report.rows, 1u);
    EXPECT_EQ(ReadBytes(folder / "out.csv"), Crlf("\"X\",\"Y\",\"Z\"\n7.5,2,3\n"));
}

TEST(LargeInputs, AFractionOfMoreThanTwoToThe32Digits) {
    // 0.000...01 with 2^32 + 10 fraction digits scales to zero; a count that
    // wrapped at 32 bits would give 1E-10.
    const ExtendedArithmeticScope arithmetic;
    CoordinateScan scan;
    scan.Feed("0.", 2);
    const std::string zeros(std::size_t{1} << 20, '0');
    const std::uint64_t total = (std::uint64_t{1} << 32) + 9;
    std::uint64_t fed = 0;
    for (; fed + zeros.size() <= total; fed += zeros.size()) scan.Feed(zeros.data(), zeros.size());
    scan.Feed(zeros.data(), static_cast<std::size_t>(total - fed));
    scan.Feed("1", 1);
    const ParsedCoordinate result = scan.Result();
    EXPECT_EQ(result.outcome, CoordinateOutcome::Value);
    EXPECT_EQ(result.value, 0.0);
}

}  // namespace
}  // namespace vernolak
